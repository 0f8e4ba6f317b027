// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/binary.h"

#include "ciphers/text.h"

#include <QChar>

namespace cipherdesk {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The number of base-2 digits of cp without leading zeros; zero has one digit.
inline int digit_count(char32_t cp)
{
    return cp == 0 ? 1 : 32 - __builtin_clz(static_cast<unsigned>(cp));
}

struct NoTrace {
    void code_point(char32_t) {}
    void group(qsizetype, qsizetype, char32_t) {}
    void skipped(qsizetype, qsizetype, steps::BinarySkip) {}
    void finish(qsizetype) {}
};

template <class Trace> QString write_binary(QStringView plaintext, Trace &&trace)
{
    // Two passes: the exact length first, so the result is allocated once.
    qsizetype length = 0;
    for_each_code_point(plaintext,
                        [&length](char32_t cp) { length += cp == U' ' ? 1 : digit_count(cp) + 2; });

    QString out(static_cast<int>(length), Qt::Uninitialized);
    QChar *w = out.data();
    for_each_code_point(plaintext, [&w, &trace](char32_t cp) {
        trace.code_point(cp);
        if (cp == U' ') {
            *w++ = QLatin1Char(' ');
            return;
        }
        *w++ = QLatin1Char('[');
        for (int bit = digit_count(cp) - 1; bit >= 0; --bit)
            *w++ = QLatin1Char(((cp >> bit) & 1u) != 0 ? '1' : '0');
        *w++ = QLatin1Char(']');
    });
    return out;
}

template <class Trace> QString read_binary(QStringView binary_text, Trace &&trace)
{
    const QChar *p = binary_text.data();
    const qsizetype n = binary_text.size();
    // A group of at least three units gives at most two.
    QString out(static_cast<int>(n), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *w = begin;

    qsizetype i = 0;
    while (i < n) {
        if (p[i] != u'[') {
            ++i;
            continue;
        }
        // The first "]" or line feed after this "[" decides. A line feed (or the end)
        // means that no "[" before it starts a group either, so the scan skips to it:
        // this keeps a long line of "[" without "]" linear.
        qsizetype j = i + 1;
        while (j < n && p[j] != u']' && p[j] != u'\n')
            ++j;
        if (j >= n) {
            trace.skipped(i, n, steps::BinarySkip::NotClosed);
            break;
        }
        if (p[j] == u'\n') {
            trace.skipped(i, j, steps::BinarySkip::NotClosed);
            i = j + 1;
            continue;
        }
        const qsizetype from = i;
        const QStringView content = binary_text.mid(i + 1, j - i - 1);
        i = j + 1;
        if (content.size() == 1 && content.at(0) == u' ') {
            *w++ = QLatin1Char(' ');
            trace.group(from, i, U' ');
            continue;
        }
        const std::optional<WholeNumber> number = read_whole_number(content, NumberBase::Binary);
        if (!number || number->negative || number->saturated ||
            number->magnitude > kLastCodePoint) {
            trace.skipped(from, i,
                          !number            ? steps::BinarySkip::NotBase2
                          : number->negative ? steps::BinarySkip::Negative
                                             : steps::BinarySkip::AboveMax);
            continue;
        }
        const auto cp = static_cast<char32_t>(number->magnitude);
        trace.group(from, i, cp);
        if (cp > 0xFFFF) {
            *w++ = QChar(QChar::highSurrogate(cp));
            *w++ = QChar(QChar::lowSurrogate(cp));
        } else {
            *w++ = QChar(static_cast<char16_t>(cp));
        }
    }

    trace.finish(n);

    const qsizetype written = w - begin;
    out.resize(static_cast<int>(written));
    if (written < out.capacity() / 2)
        out.squeeze();
    return out;
}

// Records the rows of a traced reading; text between groups makes rows of its own.
class ReadTracer {
public:
    ReadTracer(QStringView text, steps::BinarySteps &steps) : text_(text), steps_(steps) {}

    void group(qsizetype from, qsizetype to, char32_t cp)
    {
        outside(from);
        steps::BinaryDecodeRow row;
        row.position = from + 1;
        row.kind = steps::BinaryDecodeKind::Group;
        row.input = text_.mid(from, to - from).toString();
        row.value = cp;
        append_code_point(row.output, cp);
        steps_.decoded.add(std::move(row));
        done_ = to;
    }

    void skipped(qsizetype from, qsizetype to, steps::BinarySkip reason)
    {
        outside(from);
        steps::BinaryDecodeRow row;
        row.position = from + 1;
        row.kind = steps::BinaryDecodeKind::Skipped;
        row.input = text_.mid(from, to - from).toString();
        row.reason = reason;
        steps_.decoded.add(std::move(row));
        done_ = to;
    }

    void finish(qsizetype n) { outside(n); }

private:
    void outside(qsizetype upto)
    {
        if (upto <= done_)
            return;
        steps::BinaryDecodeRow row;
        row.position = done_ + 1;
        row.kind = steps::BinaryDecodeKind::Skipped;
        row.input = text_.mid(done_, upto - done_).toString();
        row.reason = steps::BinarySkip::OutsideGroup;
        steps_.decoded.add(std::move(row));
        done_ = upto;
    }

    QStringView text_;
    steps::BinarySteps &steps_;
    qsizetype done_ = 0;
};

}  // namespace

QString binary(QStringView plaintext)
{
    return write_binary(plaintext, NoTrace{});
}

QString decrypt_binary(QStringView binary_text)
{
    return read_binary(binary_text, NoTrace{});
}

QString binary_traced(QStringView plaintext, steps::BinarySteps &steps)
{
    steps.encode = true;
    struct Tracer : NoTrace {
        steps::BinarySteps &steps;
        explicit Tracer(steps::BinarySteps &s) : steps(s) {}
        void code_point(char32_t cp)
        {
            steps::BinaryEncodeRow row;
            row.position = steps.encoded.count() + 1;
            row.code_point = cp;
            row.output = cp == U' ' ? QStringLiteral(" ")
                                    : QLatin1Char('[') + QString::number(cp, 2) + QLatin1Char(']');
            steps.encoded.add(std::move(row));
        }
    };
    return write_binary(plaintext, Tracer(steps));
}

QString decrypt_binary_traced(QStringView binary_text, steps::BinarySteps &steps)
{
    steps.encode = false;
    return read_binary(binary_text, ReadTracer(binary_text, steps));
}

}  // namespace cipherdesk
