// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/analysis_actions.h"
#include "ciphers/utf8.h"
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QJsonArray>

namespace cipherdesk::cli {

namespace {

// Guesses below this confidence are left out of the plain listing (JSON keeps them).
constexpr double kShownConfidence = 0.001;
// Counted in QString's UTF-16 units. It shortens the listing only: guesses_json writes the decoded
// text whole.
constexpr int kDecodedShown = 70;

// Needs at least one guess, as the front one's kind becomes the first line. `reasons` adds each
// guess's reasons, indented below its row.
QString guesses_text(const std::vector<analysis::Guess> &guesses, bool reasons)
{
    QString out = guesses.front().kind + QLatin1Char('\n');
    for (const analysis::Guess &guess : guesses) {
        // The addresses are compared to recognise the first guess, which is shown however low its
        // confidence, so that the headline has a row below it. This works only while the loop
        // takes the guesses by reference.
        if (guess.confidence < kShownConfidence && &guess != &guesses.front())
            continue;
        // The kind is padded on the right to 16 characters and the confidence turned into a
        // percentage: 0.873 gives " 87.3%". The last % of the format has no digit after it and
        // stays as it is.
        out += QStringLiteral("  %1 %2%")
                   .arg(guess.kind, -16)
                   .arg(100.0 * guess.confidence, 5, 'f', 1);
        if (guess.key)
            out += QStringLiteral("  key %1").arg(*guess.key);
        if (guess.decoded)
            out += QStringLiteral("  decoded: ") +
                   guess.decoded->left(kDecodedShown).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += QLatin1Char('\n');
        if (reasons)
            for (const QString &reason : guess.reasons)
                out += QStringLiteral("      - ") + reason + QLatin1Char('\n');
    }
    // Each row ends with a line break; the last is dropped here, leaving the end of the text to
    // write_result.
    out.chop(1);
    return out;
}

QJsonObject guesses_json(const std::vector<analysis::Guess> &guesses)
{
    QJsonArray candidates;
    for (const analysis::Guess &guess : guesses) {
        // The confidence stays a fraction here: 0.87346 becomes 0.8735, where the listing says
        // 87.3%.
        QJsonObject candidate{
            {QStringLiteral("kind"), guess.kind},
            {QStringLiteral("confidence"), rounded(guess.confidence, 4)},
            {QStringLiteral("reasons"), QJsonArray::fromStringList(guess.reasons)}};
        // A guess without a decoded text or key gets no such field, rather than a null one.
        if (guess.decoded)
            candidate.insert(QStringLiteral("decoded"), *guess.decoded);
        if (guess.key)
            candidate.insert(QStringLiteral("key"), *guess.key);
        candidates.append(candidate);
    }
    return {{QStringLiteral("method"), QStringLiteral("identify")},
            {QStringLiteral("ok"), true},
            {QStringLiteral("result"), guesses.front().kind},
            {QStringLiteral("candidates"), candidates}};
}

int write_guesses(Invocation &call, const QString &text)
{
    const std::optional<ExplainFormat> explain = explain_format(call);
    const auto guesses = actions::identify_text(text);
    if (!guesses)
        return analysis_failure(call, explain == ExplainFormat::Json,
                                {{QStringLiteral("method"), QStringLiteral("identify")}},
                                guesses.error().text);
    if (explain == ExplainFormat::Json)
        write_json_line(call, guesses_json(guesses.value()));
    else
        call.write_result(guesses_text(guesses.value(), explain.has_value()));
    // An uncertain guess is still a success; only an error from identify_text gives another
    // status.
    return kSuccess;
}

// The part of a sample cut from a longer text that the guesses read: its whole lines, or
// without a line break a multiple of 64 bytes, so that Base64 (four characters to three
// bytes, AES's 16-byte blocks in 64 characters) and hexadecimal keep their form.
std::string_view whole_part(const Invocation::Sample &sample)
{
    // A view, not a copy: the sample must outlive what this function returns.
    const std::string_view bytes(sample.text.constData(),
                                 static_cast<std::size_t>(sample.text.size()));
    if (sample.whole)
        return bytes;
    const std::size_t line_end = bytes.rfind('\n');
    // Keeps the last line break and drops the cut line after it: "abc\nde" gives "abc\n".
    if (line_end != std::string_view::npos)
        return bytes.substr(0, line_end + 1);
    // Rounds down: 200 bytes give 192, and fewer than 64 give an empty text.
    std::size_t end = bytes.size() / 64 * 64;
    // Bytes 0x80 to 0xBF continue a UTF-8 character, so a cut before one would split it. With a
    // two-byte character at 63 and 64, the end moves from 64 to 63. ASCII text never moves, which
    // keeps the multiple of 64. The test against size() avoids reading past the end when nothing
    // was cut off.
    while (end > 0 && end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.substr(0, end);
}

// Standard input: the guesses come from its sample; the rest is only checked as UTF-8,
// before anything is written.
int identify_standard_input(Invocation &call)
{
    const std::optional<Invocation::Sample> sample = call.read_sample(kSampleLetters, kSampleBytes);
    if (!sample)
        return kFailure;
    if (!sample->whole) {
        // Work that writes nothing and refuses nothing, so that the pass below serves only for its
        // check of the input.
        const Invocation::PieceWork nothing{
            [](std::string_view, QByteArray &) { return std::optional<QString>(); },
            [](QByteArray &) { return std::optional<QString>(); }};
        if (const int status = call.stream_sampled(*sample, nothing, Invocation::Pass::Check);
            status != kSuccess)
            return status;
    }
    // The check above must come first: bad input further on then ends the command with no guesses
    // written.
    return write_guesses(call, decode_valid_utf8(whole_part(*sample)));
}

int run_identify(Invocation &call)
{
    if (call.reads_standard_input())
        return identify_standard_input(call);
    const auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    for (const QString &text : *texts) {
        // The first text that fails ends the run; guesses for the texts before it are already
        // written.
        if (const int status = write_guesses(call, text); status != kSuccess)
            return status;
    }
    return kSuccess;
}

}  // namespace

Command identify_command()
{
    Command command;
    command.method = QStringLiteral("identify");
    // The sample size given here repeats kSampleLetters and kSampleBytes, and must change with
    // them.
    command.summary = QStringLiteral(
        "Guesses what each text is: English or German prose, Morse code, the bracketed binary "
        "code, a Caesar text (with its key), rotor-machine ciphertext, AES ciphertext in "
        "Base64, RSA ciphertext in hexadecimal, a PEM private or public key, other Base64 or "
        "hexadecimal. The first line is the likeliest kind; then every guess with its "
        "confidence, and the decoded text where no key is needed. --explain adds the reasons. "
        "From standard input the guesses come from a sample, its first 10,000 letters (at most "
        "256 KiB); the rest is only checked as UTF-8.");
    command.run = run_identify;
    return command;
}

}  // namespace cipherdesk::cli
