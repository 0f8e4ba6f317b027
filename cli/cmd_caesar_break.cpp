// SPDX-License-Identifier: GPL-3.0-or-later
// caesar break: every key tried with the Caesar decryption and the results ranked.
#include "actions/analysis_actions.h"
#include "ciphers/caesar.h"
#include "ciphers/utf8.h"
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QJsonArray>
#include <QTemporaryFile>

#include <vector>

namespace cipherdesk::cli {

namespace {

// Ranks the 26 Caesar shifts of a text and writes the likeliest plaintext or plaintexts, with the
// best key on standard error unless JSON is asked for. run_caesar_break reads the options, then
// hands each given text, or standard input that fits in its sample, to write_break, which works on
// the whole text in memory. Longer standard input goes to break_long_input, which ranks the keys
// on the sample alone and leaves the deciphering to CaesarStream. Both paths share ranking_text
// and ranking_json, so their tables and JSON fields are built the same way.
constexpr int kKeys = 26;

// --top N: how many candidates to show, 1 to 26, or nothing after a usage error.
std::optional<int> read_top(Invocation &call, int fallback)
{
    if (!call.has(QStringLiteral("--top")))
        return fallback;
    bool ok = false;
    const int top = call.value(QStringLiteral("--top")).toInt(&ok);
    // toInt clears ok for text such as "3x" or an empty value; the range then refuses 0 and 27.
    // The upper bound also protects the loops that index the ranking up to `top` without a check.
    if (!ok || top < 1 || top > kKeys) {
        call.usage_error(
            QStringLiteral("option --top takes a whole number from 1 to 26, not \"%1\"")
                .arg(call.value(QStringLiteral("--top"))));
        return std::nullopt;
    }
    return top;
}

// Scores are held in whole thousandths: -12345 prints as "-12.345". ranking_json divides by the
// same 1000, so the two must change together.
QString score_text(std::int64_t score)
{
    return QString::number(static_cast<double>(score) / 1000.0, 'f', 3);
}

QString ranking_text(const std::vector<analysis::CaesarCandidate> &ranked, int top,
                     analysis::Language language)
{
    // One arg() call fills both %1 markers with the language's title.
    QString out =
        QStringLiteral("Every key 0 to 25 tried; the n-gram score is the sum of the quadgrams' "
                       "base-10 log-probabilities in %1 (higher is better), chi-squared compares "
                       "the single letters' counts with %1 (lower is better).\n")
            .arg(language_title(language));
    out += QStringLiteral("  rank  key     n-gram  chi-squared  text\n");
    for (int i = 0; i < top; ++i) {
        const analysis::CaesarCandidate &c = ranked[static_cast<std::size_t>(i)];
        // The plaintext is the last arg(), so a "%1" inside it is never taken for a marker. left()
        // returns a copy, so replacing the line breaks keeps the row on one line without touching
        // the candidate.
        out += QStringLiteral("  %1  %2  %3  %4  %5\n")
                   .arg(i + 1, 4)
                   .arg(c.key, 3)
                   .arg(score_text(c.score), 9)
                   .arg(c.chi_squared, 11, 'f', 2)
                   .arg(c.text.left(60).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return out;
}

// Needs at least one candidate: "key" and "result" come from the front of the ranking whatever
// `top` is, and `top` only limits the "candidates" array. The texts go in whole here, not cut to
// 60 characters as in the table.
QJsonObject ranking_json(const std::vector<analysis::CaesarCandidate> &ranked, int top,
                         analysis::Language language)
{
    QJsonArray candidates;
    for (int i = 0; i < top; ++i) {
        const analysis::CaesarCandidate &c = ranked[static_cast<std::size_t>(i)];
        candidates.append(
            QJsonObject{{QStringLiteral("key"), c.key},
                        {QStringLiteral("score"), static_cast<double>(c.score) / 1000.0},
                        {QStringLiteral("chi_squared"), rounded(c.chi_squared, 4)},
                        {QStringLiteral("text"), c.text}});
    }
    return {{QStringLiteral("method"), QStringLiteral("caesar")},
            {QStringLiteral("action"), QStringLiteral("break")},
            {QStringLiteral("ok"), true},
            {QStringLiteral("language"), analysis::language_name(language)},
            {QStringLiteral("key"), ranked.front().key},
            {QStringLiteral("result"), ranked.front().text},
            {QStringLiteral("candidates"), candidates}};
}

// One text's ranking and plaintexts, as the command has always written them.
int write_break(Invocation &call, const QString &text, analysis::Language language, int top)
{
    // Without --explain this is empty, and an empty optional never equals Json, so `json` is then
    // false.
    const std::optional<ExplainFormat> explain = explain_format(call);
    const bool json = explain == ExplainFormat::Json;
    const auto ranked = actions::break_caesar_text(text, language);
    if (!ranked)
        return analysis_failure(call, json,
                                {{QStringLiteral("method"), QStringLiteral("caesar")},
                                 {QStringLiteral("action"), QStringLiteral("break")}},
                                ranked.error().text);
    if (json) {
        write_json_line(call, ranking_json(ranked.value(), top, language));
        return kSuccess;
    }
    // JSON has returned by now. With --explain --top 5 the table has five rows, but only the best
    // plaintext follows it.
    if (explain)
        call.write_raw(ranking_text(ranked.value(), top, language).toUtf8());
    // Without --explain, --top N gives the N best plaintexts, one a line.
    for (int i = 0; i < (explain ? 1 : top); ++i)
        call.write_result(ranked.value()[static_cast<std::size_t>(i)].text);
    write_utf8(call.err, QStringLiteral("key: --key %1\n").arg(ranked.value().front().key));
    return kSuccess;
}

// The whole of standard input deciphered with each key in turn, as it is read. After the
// first, the input is read again from a copy kept in a temporary file.
int write_decryptions(Invocation &call, const Invocation::Sample &sample,
                      const std::vector<int> &keys)
{
    // A single key needs one pass only, so no copy is made. `keys` must not be empty, as its front
    // is read on either path.
    if (keys.size() == 1) {
        CaesarStream stream(CaesarDirection::Decrypt, keys.front());
        return call.stream_sampled(sample, stream);
    }
    // QTemporaryFile deletes its file when it goes out of scope, which covers each early return
    // below.
    QTemporaryFile copy;
    if (!copy.open())
        return call.fail(QStringLiteral("cipherdesk-cli: cannot keep a copy of standard input: ") +
                         copy.errorString());
    CaesarStream first(CaesarDirection::Decrypt, keys.front());
    // The work for the first key is kept apart from its feed step, which is replaced by one that
    // also saves the input. The lambda holds `first` and `copy` by reference, so both must outlive
    // the stream_sampled call.
    Invocation::PieceWork tee = Invocation::stream_work(first);
    tee.feed = [&first, &copy](std::string_view piece, QByteArray &out) {
        first.feed(piece, out);
        // The piece is saved as it was read, not deciphered, since the later keys start from the
        // ciphertext. A short write counts as a failure too, or those keys would work on a text
        // with a gap.
        if (copy.write(piece.data(), static_cast<qint64>(piece.size())) ==
            static_cast<qint64>(piece.size()))
            return std::optional<QString>();
        return std::optional<QString>(
            QStringLiteral("cipherdesk-cli: cannot keep a copy of standard input: ") +
            copy.errorString());
    };
    if (const int status = call.stream_sampled(sample, tee); status != kSuccess)
        return status;
    // QFile buffers what it writes, while FdInput reads through the descriptor: without the flush
    // the end of the copy could be missed.
    if (!copy.flush() || !copy.seek(0))
        return call.fail(QStringLiteral("cipherdesk-cli: cannot read the copy of standard "
                                        "input: ") +
                         copy.errorString());
    FdInput input(copy.handle());
    // Starts at 1 because the first key's plaintext was written while the copy was being made.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        CaesarStream stream(CaesarDirection::Decrypt, keys[i]);
        // The pass before left the copy at its end, so each key starts by going back to the
        // beginning.
        if (!input.rewind())
            return call.fail(QStringLiteral("cipherdesk-cli: cannot read the copy of standard "
                                            "input: ") +
                             input.error());
        if (const int status = call.stream_copy(input, Invocation::stream_work(stream));
            status != kSuccess)
            return status;
    }
    return kSuccess;
}

// Standard input longer than the sample: the keys ranked on the sample, and the results
// deciphered from the whole input as it is read.
int break_long_input(Invocation &call, const Invocation::Sample &sample,
                     analysis::Language language, int top)
{
    const std::optional<ExplainFormat> explain = explain_format(call);
    const bool json = explain == ExplainFormat::Json;
    const auto ranked = actions::break_caesar_text(
        decode_valid_utf8(std::string_view(sample.text.constData(),
                                           static_cast<std::size_t>(sample.text.size()))),
        language);
    // A sample that cannot be ranked ends the command here, before any part of the result is
    // written.
    if (!ranked)
        return analysis_failure(call, json,
                                {{QStringLiteral("method"), QStringLiteral("caesar")},
                                 {QStringLiteral("action"), QStringLiteral("break")}},
                                ranked.error().text);
    const int best = ranked.value().front().key;
    if (json) {
        QJsonObject document = ranking_json(ranked.value(), top, language);
        // This "result" is the plaintext of the sample only. It is taken out so that the whole
        // input's plaintext can be streamed into its place, between the two halves of the JSON
        // line. The texts under "candidates" remain those of the sample.
        document.remove(QStringLiteral("result"));
        const JsonAroundResult around = json_around_result(document);
        call.write_raw(around.before);
        CaesarStream stream(CaesarDirection::Decrypt, best);
        return call.stream_sampled(sample, json_result_work(stream, around.after));
    }
    if (explain)
        call.write_raw(ranking_text(ranked.value(), top, language).toUtf8());
    std::vector<int> keys;
    keys.reserve(static_cast<std::size_t>(top));
    // Best key first, which is also the order the plaintexts are written in. --top 3 means three
    // passes over the input; --explain leaves one key and so needs no temporary file.
    for (int i = 0; i < (explain ? 1 : top); ++i)
        keys.push_back(ranked.value()[static_cast<std::size_t>(i)].key);
    if (const int status = write_decryptions(call, sample, keys); status != kSuccess)
        return status;
    // Reached only when each requested plaintext was written to its end.
    write_utf8(call.err, QStringLiteral("key: --key %1\n").arg(best));
    return kSuccess;
}

int run_caesar_break(Invocation &call)
{
    const std::optional<analysis::Language> language = read_language_option(call);
    const std::optional<ExplainFormat> explain = explain_format(call);
    // The default depends on --explain: the table shows all 26 keys, the plain output one
    // plaintext.
    const std::optional<int> top = read_top(call, explain ? kKeys : 1);
    // Both options are read before either is tested, so a bad --top is reported even when the
    // language was refused as well.
    if (!language || !top)
        return kUsage;
    if (call.reads_standard_input()) {
        const std::optional<Invocation::Sample> sample =
            call.read_sample(kSampleLetters, kSampleBytes);
        if (!sample)
            return kFailure;
        // The sample did not reach the end of the input, so the text cannot be ranked and
        // deciphered from memory alone.
        if (!sample->whole)
            return break_long_input(call, *sample, *language, *top);
        return write_break(
            call,
            decode_valid_utf8(std::string_view(sample->text.constData(),
                                               static_cast<std::size_t>(sample->text.size()))),
            *language, *top);
    }
    const auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    // The texts are ranked independently, each with its own key line. The first failure stops the
    // loop, with the results of earlier texts already written.
    for (const QString &text : *texts) {
        if (const int status = write_break(call, text, *language, *top); status != kSuccess)
            return status;
    }
    return kSuccess;
}

}  // namespace

Command caesar_break_command()
{
    Command command;
    command.method = QStringLiteral("caesar");
    command.actions = QStringList{QStringLiteral("break")};
    // The sample limits named here are kSampleLetters and kSampleBytes, passed to read_sample
    // above; the text must follow them if they change.
    command.summary = QStringLiteral(
        "Finds the key of a Caesar text: every key 0 to 25 is tried with the Caesar decryption "
        "and scored against the language's quadgrams. Writes the best plaintext and, on "
        "standard error, the key as caesar decrypt takes it; --explain ranks the keys with both "
        "the n-gram score and single-letter chi-squared. From standard input the keys are "
        "ranked on a sample, its first 10,000 letters (at most 256 KiB), and the whole input "
        "is deciphered as it is read.");
    // The defaults described for --top repeat the fallback run_caesar_break gives read_top.
    command.options = {
        language_option(),
        {QStringLiteral("--top"), QStringLiteral("N"),
         QStringLiteral("how many keys to show, best first, 1 to 26 (default: 1, or all 26 with "
                        "--explain)")},
    };
    command.run = run_caesar_break;
    return command;
}

}  // namespace cipherdesk::cli
