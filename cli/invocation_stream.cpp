// SPDX-License-Identifier: GPL-3.0-or-later
// The Invocation's streaming of standard input: pieces read, checked as UTF-8, handed to
// the command and their results written as they come.
#include "cli/cli.h"

#include <cstring>
#include <ostream>

namespace cipherdesk::cli {

namespace {

// The parts in which checked text goes to an engine and its result is written.
constexpr std::size_t kWorkPiece = std::size_t(1) << 16;

QString not_utf8_message(std::size_t offset)
{
    // The offset counts from zero at the start of the input and equals the number of valid bytes
    // before the fault.
    return QStringLiteral("cipherdesk-cli: standard input is not valid UTF-8 (byte %1)")
        .arg(static_cast<qulonglong>(offset));
}

// Where a piece of valid UTF-8 may end at or after `at`: the start of the next code point.
std::size_t cut_between_code_points(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return text.size();
    // Bytes of the form 10xxxxxx continue a code point. If a four-byte character starts at 65535,
    // a cut wanted at 65536 moves to 65539. Moving forward, never back, means that a part is never
    // empty and the callers' loops advance.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

}  // namespace

QString write_error_message(const ByteOutput &output)
{
    return QStringLiteral("cipherdesk-cli: cannot write to standard output: ") + output.error() +
           QLatin1Char('\n');
}

bool Invocation::reads_standard_input() const
{
    return !has(QStringLiteral("--text"));
}

int Invocation::output_failure()
{
    out.flush();
    output_.mark_reported();
    write_utf8(err, write_error_message(output_));
    err.flush();
    return kFailure;
}

bool Invocation::write_piece(const QByteArray &bytes)
{
    // The bytes go to output_ directly, past the stream's buffer, so text still waiting in the
    // stream must go out first to keep the order.
    out.flush();
    return !output_.failed() &&
           output_.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray Invocation::read_input_bytes()
{
    QByteArray bytes;
    for (;;) {
        const int at = bytes.size();
        // The buffer grows by a full piece for the read, then shrinks to what arrived; a failed
        // read counts as nothing and the earlier bytes stay.
        bytes.resize(at + static_cast<int>(kInputPiece));
        const std::optional<std::size_t> got = input_.read_full(bytes.data() + at, kInputPiece);
        bytes.resize(at + static_cast<int>(got.value_or(0)));
        if (!got) {
            // The flag lets the caller tell a failed read from a short or empty input, as bytes
            // are returned in either case.
            read_failed_ = true;
            break;
        }
        // A short read marks the end. An input that is an exact multiple of the piece takes one
        // more read, which gives 0 bytes.
        if (*got < kInputPiece)
            break;
    }
    return bytes;
}

std::optional<QByteArray> Invocation::read_input_utf8()
{
    QByteArray bytes = read_input_bytes();
    if (read_failed_) {
        fail(QStringLiteral("cipherdesk-cli: cannot read standard input: ") + input_.error());
        return std::nullopt;
    }
    const Utf8Scan scan =
        scan_utf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // This one test covers an invalid byte and a code point left unfinished at the end; in both
    // cases the valid part is shorter than the input.
    if (scan.whole != static_cast<std::size_t>(bytes.size())) {
        fail(not_utf8_message(scan.whole));
        return std::nullopt;
    }
    return bytes;
}

LineReader Invocation::input_lines(std::size_t longest)
{
    return LineReader(input_, longest);
}

int Invocation::write_result_bytes(const QByteArray &result)
{
    // The newline is tried only after the result was written in full, and -n leaves it out.
    if (!write_piece(result) ||
        (!has(QStringLiteral("-n")) && !write_piece(QByteArrayLiteral("\n"))))
        return output_failure();
    return kSuccess;
}

bool Invocation::input_rereadable() const
{
    return input_.rewindable();
}

int Invocation::check_then_stream(const PieceWork &check, const PieceWork &work)
{
    // The whole input goes through the check, its finish included, before anything is written, so
    // a fault in the last byte leaves standard output empty. The second pass needs an input that
    // can be rewound (see input_rereadable).
    if (const int status = stream_input(check, Pass::Check); status != kSuccess)
        return status;
    if (!input_.rewind())
        return fail(QStringLiteral("cipherdesk-cli: cannot read standard input: ") +
                    input_.error());
    return stream_input(work, Pass::WriteChecked);
}

int Invocation::feed_parts(std::string_view checked, const PieceWork &work, bool writes,
                           QByteArray &result)
{
    // The checked text goes to the command in parts, whose results are written one by
    // one: the buffers stay small enough for the processor's caches.
    for (std::size_t from = 0; from < checked.size();) {
        const std::size_t to = cut_between_code_points(checked, from + kWorkPiece);
        // Setting the size to 0 keeps the allocated memory for the next part, where clear() would
        // release it. The command appends to this buffer, so it must start empty.
        result.resize(0);
        if (std::optional<QString> message = work.feed(checked.substr(from, to - from), result))
            return fail(*message);
        if (writes && !write_piece(result))
            return output_failure();
        from = to;
    }
    return kSuccess;
}

int Invocation::stream_input(const PieceWork &work, Pass pass)
{
    return stream_from(input_, work, pass, {}, 0);
}

// Here `pending` holds bytes read earlier but not yet fed, and `consumed` is the offset of its
// first byte in the input, used for error messages.
int Invocation::stream_from(ByteInput &input, const PieceWork &work, Pass pass,
                            std::string_view pending, std::size_t consumed)
{
    const bool writes = pass != Pass::Check;
    const std::size_t piece = pass == Pass::Write ? kInputPiece : kWorkPiece;
    // The buffer holds what is carried from the last piece (the bytes read already, then
    // the start of an unfinished code point, at most three bytes) and then one piece.
    QByteArray buffer(static_cast<int>(pending.size() + kInputPiece + 4), Qt::Uninitialized);
    if (!pending.empty())  // an empty view may hold no pointer, which memcpy must not get
        std::memcpy(buffer.data(), pending.data(), pending.size());
    QByteArray result;
    result.reserve(static_cast<int>(16 * kWorkPiece));  // kept between parts
    std::size_t carried = pending.size();
    for (;;) {
        const std::optional<std::size_t> got = input.read_full(buffer.data() + carried, piece);
        if (!got)
            return fail(QStringLiteral("cipherdesk-cli: cannot read standard input: ") +
                        input.error());
        // A read that fills the piece says nothing about the end, so the end may be found by a
        // following read of 0 bytes.
        const bool at_end = *got < piece;
        const std::string_view bytes(buffer.constData(), carried + *got);
        const Utf8Scan scan = scan_utf8(bytes);
        // A code point cut off by the end of a piece is no error until the input ends. The test
        // comes before feeding, so nothing of a piece with a fault is written, though results of
        // earlier pieces may already be out.
        if (scan.fault || (at_end && scan.whole != bytes.size()))
            return fail(not_utf8_message(consumed + scan.whole));
        if (const int status = feed_parts(bytes.substr(0, scan.whole), work, writes, result);
            status != kSuccess)
            return status;
        result.resize(0);
        if (at_end) {
            // Called once, after all text was fed, and in a checking pass too, so an error known
            // only at the end is found there.
            if (std::optional<QString> message = work.finish(result))
                return fail(*message);
            if (work.newline && !has(QStringLiteral("-n")))
                result.append('\n');
        }
        if (writes && !write_piece(result))
            return output_failure();
        if (at_end)
            return kSuccess;
        // The unfinished code point moves to the front, and `consumed` grows only by what was fed,
        // so it stays the offset of the buffer's first byte. If a piece of 65536 bytes ends in the
        // first byte of a two-byte character, 1 byte is carried and `consumed` becomes 65535;
        // should the next byte not fit, the message names 65535.
        carried = bytes.size() - scan.whole;
        std::memmove(buffer.data(), buffer.constData() + scan.whole, carried);
        consumed += scan.whole;
    }
}

// The sample ends just before the ASCII letter that would exceed `letters`, or at the `bytes`
// limit if that comes first. With 3 letters, "ab, cd!" is cut at offset 5: the text is "ab, c" and
// "d!" goes to `after`.
std::optional<Invocation::Sample> Invocation::read_sample(std::size_t letters, std::size_t bytes)
{
    // Read in small pieces, so that little is read beyond the sample.
    Sample sample;
    QByteArray &read = sample.text;
    std::size_t checked = 0;  // bytes of whole code points, counted
    std::optional<std::size_t> cut;
    bool at_end = false;
    while (!cut) {
        const int at = read.size();
        read.resize(at + static_cast<int>(kWorkPiece));
        const std::optional<std::size_t> got = input_.read_full(read.data() + at, kWorkPiece);
        read.resize(at + static_cast<int>(got.value_or(0)));
        if (!got) {
            fail(QStringLiteral("cipherdesk-cli: cannot read standard input: ") + input_.error());
            return std::nullopt;
        }
        at_end = *got < kWorkPiece;
        const std::string_view view(read.constData(), static_cast<std::size_t>(read.size()));
        // Only bytes not yet counted are scanned; an unfinished code point at the end of one piece
        // is scanned again with the next.
        const Utf8Scan scan = scan_utf8(view.substr(checked));
        const std::size_t end = checked + scan.whole;
        if (scan.fault || (at_end && end != view.size())) {
            fail(not_utf8_message(end));
            return std::nullopt;
        }
        for (std::size_t i = checked; i < end && !cut; ++i) {
            if (i >= bytes) {
                // The limit may fall inside a character, so the cut moves back to its start: with
                // a limit of 4 and a three-byte character at offset 3, the cut is 3.
                std::size_t at_start = i;
                while (at_start > 0 && (static_cast<unsigned char>(view[at_start]) & 0xC0) == 0x80)
                    --at_start;
                cut = at_start;
            } else if (((static_cast<unsigned char>(view[i]) | 0x20U) - 'a') < 26U) {
                // Setting bit 0x20 folds the case, and the unsigned subtraction wraps for bytes
                // below 'a', so one comparison finds a letter. Bytes of multi-byte characters
                // never count.
                if (sample.letters == letters)
                    cut = i;
                else
                    ++sample.letters;
            }
        }
        checked = end;
        // Neither limit was reached, so the sample is the entire input.
        if (!cut && at_end)
            cut = view.size();
    }
    sample.whole = at_end && *cut == static_cast<std::size_t>(read.size());
    // The rest is copied before the text is truncated, or it would be lost. It can end in an
    // unfinished code point, which stream_from completes.
    sample.after = read.mid(static_cast<int>(*cut));
    read.truncate(static_cast<int>(*cut));
    return sample;
}

int Invocation::stream_sampled(const Sample &sample, const PieceWork &work, Pass pass)
{
    QByteArray result;
    const std::string_view text(sample.text.constData(),
                                static_cast<std::size_t>(sample.text.size()));
    // The sample comes first, then the bytes read beyond it, then the remaining input. Passing the
    // sample's size as the offset keeps positions in messages counted from the start of the input,
    // and stream_from calls finish once for all of it.
    if (const int status = feed_parts(text, work, pass != Pass::Check, result); status != kSuccess)
        return status;
    return stream_from(
        input_, work, pass,
        std::string_view(sample.after.constData(), static_cast<std::size_t>(sample.after.size())),
        text.size());
}

int Invocation::stream_copy(ByteInput &copy, const PieceWork &work)
{
    return stream_from(copy, work, Pass::WriteChecked, {}, 0);
}

int Invocation::stream_sampled(const Sample &sample, Utf8Stream &stream)
{
    return stream_sampled(sample, stream_work(stream));
}

Invocation::PieceWork Invocation::stream_work(Utf8Stream &stream)
{
    // Both functions hold the stream by reference, so it must outlive the returned work. They
    // return no message, so such work fails only through reading, writing or invalid UTF-8.
    return {[&stream](std::string_view piece, QByteArray &result) -> std::optional<QString> {
                stream.feed(piece, result);
                return std::nullopt;
            },
            [&stream](QByteArray &result) -> std::optional<QString> {
                stream.finish(result);
                return std::nullopt;
            }};
}

int Invocation::stream_input(Utf8Stream &stream)
{
    return stream_input(stream_work(stream));
}

// The text is not scanned here and must already be valid UTF-8. An empty text skips the loop but
// still gets the stream's finish and the newline.
int Invocation::stream_text(std::string_view text, Utf8Stream &stream)
{
    QByteArray result;
    result.reserve(static_cast<int>(4 * kWorkPiece));  // kept between parts
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t to = cut_between_code_points(text, from + kWorkPiece);
        result.resize(0);
        stream.feed(text.substr(from, to - from), result);
        if (!write_piece(result))
            return output_failure();
        from = to;
    }
    result.resize(0);
    stream.finish(result);
    return write_result_bytes(result);
}

}  // namespace cipherdesk::cli
