// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/analysis_actions.h"
#include "ciphers/text.h"
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/explain.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace cipherdesk::cli {

namespace {

// Length in characters of the bar for the most common letter; the other bars are scaled to it.
constexpr int kBarWidth = 40;

// The index must lie in 0 to 25: 0 gives "A" and 3 gives "D".
QString letter(std::size_t index)
{
    return QString(QLatin1Char(static_cast<char>('A' + index)));
}

// Joins the entries in the order given, as in "TH 12, HE 9", and gives "none" for an empty list,
// such as a text too short to hold one.
QString ngram_line(const std::vector<analysis::NgramCount> &ngrams)
{
    QStringList parts;
    for (const analysis::NgramCount &ngram : ngrams)
        parts << QStringLiteral("%1 %2").arg(ngram.ngram).arg(ngram.count);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString statistics_text(std::uint64_t code_points, const actions::TextStatistics &stats)
{
    // Needs at least one letter in the text, since both this maximum and the letter total are
    // divisors below.
    const std::uint64_t most = *std::max_element(stats.counts.begin(), stats.counts.end());
    // The subtraction is unsigned, so code_points must cover the same text as the statistics.
    // "Hello, World" has 12 code points and 10 letters, which leaves 2 others.
    const std::uint64_t others = code_points - stats.letters;
    QString out =
        QStringLiteral("Letters: %1 (A to Z in either case; %2 other %3 left out)\n")
            .arg(stats.letters)
            .arg(others)
            .arg(others == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
    for (std::size_t i = 0; i < 26; ++i) {
        const std::uint64_t count = stats.counts[i];
        // Bars are relative to the most common letter, whereas the percentage is a share of all
        // letters. With a maximum of 8, a count of 3 gives 3 x 40 / 8 = 15 marks; a count of 1
        // against 100 rounds to 0 and shows no bar.
        const auto bar = static_cast<int>(
            std::lround(static_cast<double>(count) * kBarWidth / static_cast<double>(most)));
        out += QStringLiteral("  %1 %2 %3%  %4\n")
                   .arg(letter(i))
                   .arg(count, 6)
                   .arg(100.0 * static_cast<double>(count) / static_cast<double>(stats.letters), 5,
                        'f', 1)
                   .arg(QString(bar, QLatin1Char('#')));
    }
    // The index divides by N(N-1), which is 0 for a single letter, hence the optional value and
    // the text in its place.
    out +=
        QStringLiteral("Index of coincidence: %1 (English prose about 0.066, German 0.076, "
                       "random letters 0.038)\n")
            .arg(stats.index_of_coincidence ? QString::number(*stats.index_of_coincidence, 'f', 4)
                                            : QStringLiteral("none (one letter)"));
    // The stated maximum is log2 26, reached when all 26 letters have the same share.
    out += QStringLiteral("Entropy: %1 bits per letter (at most 4.70, for letters all equally "
                          "common)\n")
               .arg(stats.entropy_bits, 0, 'f', 3);
    out += QStringLiteral("Chi-squared against %1: %2 (lower is closer)\n")
               .arg(language_title(stats.language))
               .arg(stats.chi_squared, 0, 'f', 2);
    out += QStringLiteral("Most common bigrams: ") + ngram_line(stats.bigrams) + QLatin1Char('\n');
    // The last line has no newline, unlike the text from workings_text, which ends in one because
    // it is written raw ahead of this.
    out += QStringLiteral("Most common trigrams: ") + ngram_line(stats.trigrams);
    return out;
}

// How each figure comes from the counts, with the text's own numbers.
QString workings_text(const actions::TextStatistics &stats)
{
    const analysis::LanguageModel &model = analysis::language_model(stats.language);
    // Summed as doubles, since the products of large counts could overflow 64-bit integers. Counts
    // of 3, 1 and 1 give 6 + 0 + 0 = 6 over 5 x 4 = 20, an index of 0.3. The test for zero keeps
    // the unsigned count - 1 from wrapping round.
    double pairs = 0;
    for (const std::uint64_t count : stats.counts)
        pairs += static_cast<double>(count) * static_cast<double>(count > 0 ? count - 1 : 0);
    const auto n = static_cast<double>(stats.letters);
    QString out = QStringLiteral("N = %1 letters; n = each letter's count\n").arg(stats.letters);
    out += QStringLiteral("Index of coincidence = sum n(n-1) / N(N-1) = %1 / %2\n")
               .arg(pairs, 0, 'f', 0)
               .arg(n * (n - 1), 0, 'f', 0);
    out += QStringLiteral("Entropy = -sum p log2 p, p = n / N, over the letters present\n");
    out += QStringLiteral("Chi-squared = sum (n - E)^2 / E, E = N x the letter's share in %1:\n")
               .arg(language_title(stats.language));
    // Letters that do not occur are listed too, since a missing letter also adds to the sum. With
    // N = 200 and a share of 0.05, E is 10, and a count of 14 adds 16 / 10 = 1.60. Each share in
    // the model must be above zero, because E is the divisor.
    for (std::size_t i = 0; i < 26; ++i) {
        const double expected = n * model.letter_share[i];
        const double difference = static_cast<double>(stats.counts[i]) - expected;
        out += QStringLiteral("  %1  n %2  E %3  (n - E)^2 / E = %4\n")
                   .arg(letter(i))
                   .arg(stats.counts[i], 6)
                   .arg(expected, 9, 'f', 2)
                   .arg(difference * difference / expected, 0, 'f', 2);
    }
    return out;
}

QJsonArray ngram_json(const std::vector<analysis::NgramCount> &ngrams)
{
    QJsonArray array;
    // JSON numbers are held as doubles here, which are exact for whole numbers up to 2^53.
    for (const analysis::NgramCount &ngram : ngrams)
        array.append(QJsonObject{{QStringLiteral("ngram"), ngram.ngram},
                                 {QStringLiteral("count"), static_cast<double>(ngram.count)}});
    return array;
}

QJsonObject statistics_json(const actions::TextStatistics &stats)
{
    QJsonObject counts;
    // Letters with a count of zero are included, so a reader of the output finds all 26 keys.
    for (std::size_t i = 0; i < 26; ++i)
        counts.insert(letter(i), static_cast<double>(stats.counts[i]));
    // With no index of coincidence the default QJsonValue puts null there, so the key is present
    // either way. Figures are rounded for output only; the statistics keep their full precision.
    return {{QStringLiteral("method"), QStringLiteral("stats")},
            {QStringLiteral("ok"), true},
            {QStringLiteral("language"), analysis::language_name(stats.language)},
            {QStringLiteral("letters"), static_cast<double>(stats.letters)},
            {QStringLiteral("counts"), counts},
            {QStringLiteral("index_of_coincidence"),
             stats.index_of_coincidence ? QJsonValue(rounded(*stats.index_of_coincidence, 6))
                                        : QJsonValue()},
            {QStringLiteral("entropy"), rounded(stats.entropy_bits, 6)},
            {QStringLiteral("chi_squared"), rounded(stats.chi_squared, 4)},
            {QStringLiteral("bigrams"), ngram_json(stats.bigrams)},
            {QStringLiteral("trigrams"), ngram_json(stats.trigrams)}};
}

// One text's statistics, after a blank line unless it is the first; or its failure.
int write_statistics(Invocation &call, const Result<actions::TextStatistics, Message> &stats,
                     std::uint64_t code_points, bool first)
{
    const std::optional<ExplainFormat> explain = explain_format(call);
    // Comparing an empty optional with Json gives false, so a run without an explanation takes the
    // plain text path.
    const bool json = explain == ExplainFormat::Json;
    if (!stats)
        return analysis_failure(call, json, {{QStringLiteral("method"), QStringLiteral("stats")}},
                                stats.error().text);
    // The JSON object holds the figures without the workings, and returns before the blank line
    // that separates plain texts.
    if (json) {
        write_json_line(call, statistics_json(stats.value()));
        return kSuccess;
    }
    if (!first)
        call.write_raw("\n");
    // The workings come before the result and go out raw, as they carry their own line ends.
    if (explain)
        call.write_raw(workings_text(stats.value()).toUtf8());
    call.write_result(statistics_text(code_points, stats.value()));
    return kSuccess;
}

// Standard input counted as it is read, whatever its length.
int stats_of_standard_input(Invocation &call, analysis::Language language)
{
    // Filled by the callback through a reference, so it has to outlive the stream_input call. Only
    // the running tally is kept here, not the text.
    analysis::LetterTally tally;
    // Neither callback touches its output array, and the empty optional they return means no
    // error. The result is written below, once the input has ended.
    const Invocation::PieceWork count{[&tally](std::string_view piece, QByteArray &) {
                                          tally.add_utf8(piece);
                                          return std::optional<QString>();
                                      },
                                      [](QByteArray &) { return std::optional<QString>(); }};
    if (const int status = call.stream_input(count, Invocation::Pass::Check); status != kSuccess)
        return status;
    // Standard input counts as a single text, so it is always the first and gets no blank line
    // before it.
    return write_statistics(call, actions::text_statistics(tally, language), tally.code_points(),
                            true);
}

int run_stats(Invocation &call)
{
    const std::optional<analysis::Language> language = read_language_option(call);
    if (!language)
        return kUsage;
    // Decided before input_texts is called, so that a long input is not loaded whole.
    if (call.reads_standard_input())
        return stats_of_standard_input(call, *language);
    const auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    bool first = true;
    // Stops at the first text that fails, with the earlier results already written. The count is
    // in code points, not QChars, so a character stored as a surrogate pair counts once, in line
    // with the tally used for standard input.
    for (const QString &text : *texts) {
        const int status =
            write_statistics(call, actions::text_statistics(text, *language),
                             static_cast<std::uint64_t>(code_point_count(text)), first);
        if (status != kSuccess)
            return status;
        first = false;
    }
    return kSuccess;
}

}  // namespace

Command stats_command()
{
    // The list of actions stays empty, as run_stats does not look at one.
    Command command;
    command.method = QStringLiteral("stats");
    command.summary = QStringLiteral(
        "The letter statistics of each text: the count of each letter A to Z with a bar chart, "
        "the index of coincidence, the entropy, chi-squared against the language, and the most "
        "common bigrams and trigrams. Standard input is counted as it is read.");
    command.options = {language_option()};
    command.run = run_stats;
    return command;
}

}  // namespace cipherdesk::cli
