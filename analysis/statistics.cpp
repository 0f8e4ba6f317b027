// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cipherdesk::analysis {

// Turns text into letters numbered 0 to 25 and measures them: counts, coincidence, entropy,
// distance from a language's letter shares, commonest n-grams and language scores. Anything but A
// to Z in either case is dropped, so n-grams run across spaces and punctuation. An n-gram is a
// base-26 number with its first letter most significant, and the counters and the model's tables
// are indexed alike by it. For text arriving in pieces, LetterTally counts only runs of three and
// works out the shorter runs when asked.
Letters letters_of(QStringView text)
{
    Letters letters;
    letters.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            letters.push_back(static_cast<std::uint8_t>(u - u'A'));
        else if (u >= u'a' && u <= u'z')
            letters.push_back(static_cast<std::uint8_t>(u - u'a'));
    }
    return letters;
}

// Each value must be 0 to 25, as nothing here checks it. The string starts uninitialised, so the
// loop has to write every position.
QString capitals_of(const std::uint8_t *letters, std::size_t count)
{
    QString text(static_cast<qsizetype>(count), Qt::Uninitialized);
    for (std::size_t i = 0; i < count; ++i)
        text.data()[i] = QChar(static_cast<char16_t>(u'A' + letters[i]));
    return text;
}

LetterCounts count_letters(const Letters &letters)
{
    LetterCounts counts{};
    for (const std::uint8_t letter : letters)
        ++counts[letter];
    return counts;
}

std::uint64_t total(const LetterCounts &counts)
{
    std::uint64_t sum = 0;
    for (const std::uint64_t count : counts)
        sum += count;
    return sum;
}

// The chance that letters picked from two different places are equal: ordered equal pairs over all
// n * (n - 1) ordered pairs. Counts of 2 and 1 give 2 / 6, about 0.33. With fewer than two letters
// there is no pair and the divisor would be 0.
std::optional<double> index_of_coincidence(const LetterCounts &counts)
{
    const std::uint64_t n = total(counts);
    if (n < 2)
        return std::nullopt;
    double pairs = 0;
    for (const std::uint64_t count : counts)
        pairs += static_cast<double>(count) * static_cast<double>(count > 0 ? count - 1 : 0);
    return pairs / (static_cast<double>(n) * static_cast<double>(n - 1));
}

double entropy_bits(const LetterCounts &counts)
{
    const auto n = static_cast<double>(total(counts));
    double bits = 0;
    for (const std::uint64_t count : counts) {
        // log2(0) is minus infinity and 0 times that is NaN, so absent letters are skipped. This
        // also spares an empty text the division by 0 and gives it 0 bits.
        if (count == 0)
            continue;
        const double p = static_cast<double>(count) / n;
        bits -= p * std::log2(p);
    }
    return bits;
}

double chi_squared(const LetterCounts &counts, const LanguageModel &model)
{
    const auto n = static_cast<double>(total(counts));
    double sum = 0;
    if (n == 0)
        return sum;
    for (std::size_t i = 0; i < 26; ++i) {
        // Every share in the model must be above 0, since the expected count is a divisor below.
        const double expected = n * model.letter_share[i];
        const double difference = static_cast<double>(counts[i]) - expected;
        sum += difference * difference / expected;
    }
    return sum;
}

namespace {

constexpr std::size_t kRuns = std::size_t{26} * 26 * 26;

std::vector<NgramCount> top_of_counts(const std::vector<std::uint64_t> &counts, int n,
                                      std::size_t limit)
{
    const std::size_t size = counts.size();
    std::vector<std::size_t> seen;
    for (std::size_t index = 0; index < size; ++index)
        if (counts[index] > 0)
            seen.push_back(index);
    // A stable sort keeps equal counts in index order, which is alphabetical order.
    std::stable_sort(seen.begin(), seen.end(),
                     [&counts](std::size_t a, std::size_t b) { return counts[a] > counts[b]; });
    std::vector<NgramCount> top;
    for (std::size_t i = 0; i < std::min(limit, seen.size()); ++i) {
        QString ngram(n, QLatin1Char('A'));
        // Takes the index apart from its last letter backwards: for n = 2, 501 % 26 is 7 (H), then
        // 501 / 26 is 19 (T), giving "TH".
        std::size_t index = seen[i];
        for (int k = n - 1; k >= 0; --k, index /= 26)
            ngram[k] = QLatin1Char(static_cast<char>('A' + index % 26));
        top.push_back({ngram, counts[seen[i]]});
    }
    return top;
}

// Each byte as a letter 0 to 25, or 26 for any other byte.
struct ByteLetters {
    std::array<std::uint8_t, 256> of{};
    ByteLetters()
    {
        of.fill(26);
        for (std::uint8_t i = 0; i < 26; ++i) {
            of[std::size_t{'A'} + i] = i;
            of[std::size_t{'a'} + i] = i;
        }
    }
};

}  // namespace

std::vector<NgramCount> top_ngrams(const Letters &letters, int n, std::size_t limit)
{
    std::size_t size = 1;
    for (int i = 0; i < n; ++i)
        size *= 26;
    std::vector<std::uint64_t> counts(size, 0);
    const auto length = static_cast<std::size_t>(n);
    // Adding the length on the left, rather than subtracting it from the unsigned size, keeps a
    // text shorter than n from wrapping round; it simply has no n-grams.
    for (std::size_t i = 0; i + length <= letters.size(); ++i) {
        std::size_t index = 0;
        for (std::size_t k = 0; k < length; ++k)
            index = index * 26 + letters[i + k];
        ++counts[index];
    }
    return top_of_counts(counts, n, limit);
}

LetterTally::LetterTally() : trigrams_(kRuns, 0)
{
}

// The last two letters, the letter count and the code points carry over between calls, so pieces
// must come in text order, and a run of three may span two pieces or blocks. Bytes of non-ASCII
// characters are 0x80 or above and so never pass for letters.
void LetterTally::add_utf8(std::string_view piece)
{
    static const ByteLetters table;
    // The letters of a block gathered first (without branches: a byte that is no letter
    // is written and then written over), then their runs of three counted: the two loops
    // are each far quicker than one that does both.
    constexpr std::size_t kBlock = 4096;
    // Two places more than a block: the carried letters take 0 and 1, and a block made up wholly
    // of letters fills the rest.
    std::array<std::uint8_t, kBlock + 2> letters{};
    std::uint64_t *const runs = trigrams_.data();
    for (std::size_t from = 0; from < piece.size(); from += kBlock) {
        const std::size_t to = std::min(piece.size(), from + kBlock);
        // The last two letters so far lead the block.
        letters[0] = static_cast<std::uint8_t>(last_ / 26);
        letters[1] = static_cast<std::uint8_t>(last_ % 26);
        std::size_t count = 2;
        for (std::size_t i = from; i < to; ++i) {
            const std::uint8_t letter = table.of[static_cast<unsigned char>(piece[i])];
            letters[count] = letter;
            count += letter < 26;
        }
        // The text's first two letters start no run of three.
        const std::size_t first = 2 + static_cast<std::size_t>(letters_ >= 2 ? 0 : 2 - letters_);
        // With no letters before this block, first is 4, because places 0 and 1 are only filler
        // and the third real letter ends the first run. With one letter before, place 1 is real
        // and first is 3.
        for (std::size_t i = first; i < count; ++i)
            ++runs[(letters[i - 2] * 26U + letters[i - 1]) * 26U + letters[i]];
        letters_ += count - 2;
        // With two or more new letters the carried pair is replaced; a single one moves in behind
        // the previous letter; with none, last_ must stay as it was.
        if (count >= 4)
            last_ = letters[count - 2] * 26U + letters[count - 1];
        else if (count == 3)
            last_ = (last_ % 26) * 26 + letters[2];
    }
    // Every byte but a continuation byte starts a code point.
    std::uint64_t continuations = 0;
    // Judging each byte by itself means a character split between two pieces is still counted
    // once, at its leading byte.
    for (const char c : piece)
        continuations += (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
    code_points_ += piece.size() - continuations;
}

// Shortens runs by summing over their final letter, then adds the one run at the text's end that
// nothing follows. "ABAB" has ABA and BAB, which give AB 1 and BA 1; the closing AB makes AB 2.
// The next pass gives A 2 and B 1, and the closing B makes B 2.
std::vector<std::uint64_t> LetterTally::counts_of(int n) const
{
    std::vector<std::uint64_t> counts(trigrams_.begin(), trigrams_.begin() + kRuns);
    // Each shorter run is the start of a longer one, but for the text's last one.
    for (int length = 3; length > n; --length) {
        std::vector<std::uint64_t> shorter(counts.size() / 26, 0);
        for (std::size_t run = 0; run < counts.size(); ++run)
            shorter[run / 26] += counts[run];
        // Without this check a text too short to hold a run of the shorter length would be
        // credited with one.
        if (letters_ >= static_cast<std::uint64_t>(length - 1))
            ++shorter[length == 3 ? last_ : last_ % 26];
        counts = std::move(shorter);
    }
    return counts;
}

LetterCounts LetterTally::counts() const
{
    const std::vector<std::uint64_t> single = counts_of(1);
    LetterCounts counts{};
    std::copy(single.begin(), single.end(), counts.begin());
    return counts;
}

std::vector<NgramCount> LetterTally::top(int n, std::size_t limit) const
{
    return top_of_counts(counts_of(n), n, limit);
}

namespace {

// The order of n-grams scored for a text of `count` letters: 4, or fewer for a short text.
int scored_order(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, 4));
}

const std::int16_t *table_of_order(int order, const LanguageModel &model)
{
    switch (order) {
    case 1:
        return model.letters.data();
    case 2:
        return model.bigrams.data();
    case 3:
        return model.trigrams.data();
    default:
        return model.quadgrams.data();
    }
}

}  // namespace

std::int64_t ngram_score(const std::uint8_t *letters, std::size_t count, const LanguageModel &model)
{
    const int order = scored_order(count);
    // An empty text has to leave here: the loops below start from order - 1, which would wrap
    // round as an unsigned number.
    if (order == 0)
        return 0;
    if (order == 4) {
        // The hot path of every search: each quadgram's index made afresh, so that no
        // step waits on the one before and no division is needed.
        const std::int16_t *quadgrams = model.quadgrams.data();
        std::int64_t score = 0;
        for (std::size_t i = 3; i < count; ++i)
            score +=
                quadgrams[((static_cast<std::size_t>(letters[i - 3]) * 26 + letters[i - 2]) * 26 +
                           letters[i - 1]) *
                              26 +
                          letters[i]];
        return score;
    }
    // Reached with one to three letters only, where order equals count, so exactly one n-gram is
    // scored. The index is first loaded with all letters but the last, and the loop adds that one.
    const std::int16_t *table = table_of_order(order, model);
    std::size_t modulus = 1;
    for (int i = 0; i < order; ++i)
        modulus *= 26;
    std::size_t index = 0;
    for (int i = 0; i < order - 1; ++i)
        index = index * 26 + letters[i];
    std::int64_t score = 0;
    for (std::size_t i = static_cast<std::size_t>(order) - 1; i < count; ++i) {
        index = (index * 26 + letters[i]) % modulus;
        score += table[index];
    }
    return score;
}

std::optional<double> mean_ngram_score(const Letters &letters, const LanguageModel &model)
{
    const int order = scored_order(letters.size());
    if (order == 0)
        return std::nullopt;
    // Overlapping n-grams: 10 letters hold 10 - 4 + 1 = 7 quadgrams. Table entries are
    // thousandths, so a sum of -28000 over those 7 gives a mean of -4.0.
    const std::size_t scored = letters.size() - static_cast<std::size_t>(order) + 1;
    return static_cast<double>(ngram_score(letters, model)) / 1000.0 / static_cast<double>(scored);
}

}  // namespace cipherdesk::analysis
