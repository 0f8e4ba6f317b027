// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rotor_break.h"

#include "analysis/statistics.h"
#include "ciphers/enigma.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>

namespace cipherdesk::analysis {

namespace {

constexpr int kRotorChoices = 5;
constexpr int kReflectors = 3;
constexpr std::size_t kLetterCount = 26;
// The machine's positions repeat after this many letters.
constexpr std::uint64_t kCycle = std::uint64_t{26} * 26 * 26;
// Failed changes to a choice's plugboard before it is climbed afresh from no plugs.
constexpr int kPatience = 5;
// Random plug changes away from a plugboard before it is climbed again.
constexpr int kChanges = 5;
// A choice stands out when its best beats every other choice's by this much a quadgram
// (thousandths of a base-10 logarithm): right rotors read as language, wrong ones as
// gibberish that scores about 1.5 lower a quadgram.
constexpr std::int64_t kStandOut = 700;
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
// A decryption reads as a language when its quadgrams fall short of the language's typical
// score by at most this much each (English fortune cookies about 800, random letters about
// 4,400).
constexpr double kReadsAs = 1800;

// The rotor and reflector choices the settings allow, in a fixed order, within the shard,
// each with its index among all 375 (which seeds its generator).
std::vector<std::pair<RotorKey, unsigned>> rotor_choices(const RotorBreakSettings &settings,
                                                         const Shard &shard)
{
    std::vector<std::pair<RotorKey, unsigned>> keys;
    std::size_t index = 0;
    for (int r0 = 0; r0 < kRotorChoices; ++r0) {
        for (int r1 = 0; r1 < kRotorChoices; ++r1) {
            for (int r2 = 0; r2 < kRotorChoices; ++r2) {
                for (int reflector = 0; reflector < kReflectors; ++reflector) {
                    const std::array<int, 3> rotors{r0, r1, r2};
                    const auto all =
                        static_cast<unsigned>(((r0 * 5 + r1) * 5 + r2) * 3 + reflector);
                    if ((settings.rotors && *settings.rotors != rotors) ||
                        (settings.reflector && *settings.reflector != reflector))
                        continue;
                    if (shard.holds(index++))
                        keys.emplace_back(RotorKey{rotors, reflector, no_plugs()}, all);
                }
            }
        }
    }
    return keys;
}

void unplug(Plugboard &plugs, std::size_t letter)
{
    const std::size_t partner = plugs[letter];
    plugs[partner] = static_cast<std::uint8_t>(partner);
    plugs[letter] = static_cast<std::uint8_t>(letter);
}

// Unplugs both letters' partners and plugs the two together.
void connect(Plugboard &plugs, std::size_t a, std::size_t b)
{
    unplug(plugs, a);
    unplug(plugs, b);
    plugs[a] = static_cast<std::uint8_t>(b);
    plugs[b] = static_cast<std::uint8_t>(a);
}

// The measures a climb can follow: the smoother ones lead from an empty plugboard to where
// the quadgrams can take over.
enum class Measure { Coincidence, Letters, Bigrams, Trigrams, Quadgrams };

// One thread's scorer: deciphers into its own buffer and sums the chosen measure, counting
// each decryption as a trial.
class Scorer {
public:
    Scorer(const LanguageModel &model, const std::vector<std::uint8_t> &cipher)
        : model_(&model), cipher_(cipher), out_(cipher.size())
    {
    }
    std::uint64_t trials = 0;

    // The tables to score by from now on.
    void use(const LanguageModel &model) { model_ = &model; }
    // The last decryption scored.
    const std::vector<std::uint8_t> &out() const { return out_; }

    std::int64_t score(const std::uint8_t *tables, const Plugboard &plugs, Measure how)
    {
        ++trials;
        const std::size_t n = cipher_.size();
        std::uint8_t *out = out_.data();
        for (std::size_t i = 0; i < n; ++i)
            out[i] = plugs[tables[i * kLetterCount + plugs[cipher_[i]]]];
        switch (how) {
        case Measure::Coincidence:
            return coincidence(out, n);
        case Measure::Letters:
            return sum_ngrams<1>(model_->letters.data(), out, n);
        case Measure::Bigrams:
            return sum_ngrams<2>(model_->bigrams.data(), out, n);
        case Measure::Trigrams:
            return sum_ngrams<3>(model_->trigrams.data(), out, n);
        case Measure::Quadgrams:
            break;
        }
        return sum_ngrams<4>(model_->quadgrams.data(), out, n);
    }

private:
    static std::int64_t coincidence(const std::uint8_t *out, std::size_t n)
    {
        std::array<std::int32_t, kLetterCount> counts{};
        for (std::size_t i = 0; i < n; ++i)
            ++counts[out[i]];
        std::int64_t sum = 0;
        for (const std::int32_t count : counts)
            sum += std::int64_t{count} * (count - 1);
        return sum;
    }
    template <std::size_t Length>
    static std::int64_t sum_ngrams(const std::int16_t *table, const std::uint8_t *out,
                                   std::size_t n)
    {
        std::int64_t sum = 0;
        for (std::size_t i = Length - 1; i < n; ++i) {
            std::size_t index = 0;
            for (std::size_t j = i + 1 - Length; j <= i; ++j)
                index = index * kLetterCount + out[j];
            sum += table[index];
        }
        return sum;
    }

    const LanguageModel *model_;
    const std::vector<std::uint8_t> &cipher_;
    std::vector<std::uint8_t> out_;
};

// First-improvement sweeps over every pair of letters (in a random order) until none helps:
// a pair plugged together is unplugged, any other is plugged together (their partners
// freed), and then the freed partners are tried together as well.
std::int64_t climb(Scorer &scorer, const std::uint8_t *tables, Plugboard &plugs, Measure how,
                   std::mt19937_64 &random)
{
    std::int64_t best = scorer.score(tables, plugs, how);
    auto try_plugs = [&](const Plugboard &candidate) {
        const std::int64_t s = scorer.score(tables, candidate, how);
        if (s <= best)
            return false;
        best = s;
        plugs = candidate;
        return true;
    };
    std::array<std::size_t, kLetterCount> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (bool improved = true; improved;) {
        improved = false;
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t a : order) {
            for (std::size_t b = a + 1; b < kLetterCount; ++b) {
                Plugboard candidate = plugs;
                if (plugs[a] == b) {
                    unplug(candidate, a);
                    improved |= try_plugs(candidate);
                    continue;
                }
                const std::size_t pa = plugs[a];
                const std::size_t pb = plugs[b];
                connect(candidate, a, b);
                if (try_plugs(candidate)) {
                    improved = true;
                } else if (pa != a && pb != b) {
                    connect(candidate, pa, pb);
                    improved |= try_plugs(candidate);
                }
            }
        }
    }
    return best;
}

// One rotor choice's search: its tables, its own generator (so that its climbs do not
// depend on which thread runs them), its best plugboard and the one its walk is at.
struct Choice {
    RotorKey key;
    std::vector<std::uint8_t> tables;
    std::mt19937_64 random;
    const LanguageModel *model = nullptr;  // the tables its climbs score by
    std::int64_t best = kNone;             // by those tables
    std::int64_t common_best = kNone;      // by the tables every choice is compared by
    Plugboard walk = no_plugs();
    std::int64_t walk_score = kNone;
    int failures = kPatience;  // changes to the walk that did not help
    int fresh = 0;             // climbs from no plugs so far
    std::size_t turns = 0;     // steps taken by each language in turn (the language followed)
};

// The measures of a climb from no plugs, in turn: the two ways find different keys on hard
// texts.
constexpr std::array<std::array<Measure, 4>, 2> kFreshClimbs{{
    {Measure::Coincidence, Measure::Letters, Measure::Trigrams, Measure::Quadgrams},
    {Measure::Coincidence, Measure::Letters, Measure::Bigrams, Measure::Quadgrams},
}};

// One more climb for a choice: afresh from no plugs, or from a few random changes to its
// walk's plugboard, kept if it scores higher. Whether its best improved.
bool step(Choice &choice, Scorer &scorer)
{
    const std::uint8_t *tables = choice.tables.data();
    Plugboard plugs = no_plugs();
    std::int64_t score = 0;
    if (choice.failures >= kPatience) {
        for (const Measure how : kFreshClimbs[static_cast<std::size_t>(choice.fresh++) % 2])
            score = climb(scorer, tables, plugs, how, choice.random);
        choice.failures = 0;
        choice.walk_score = kNone;
    } else {
        plugs = choice.walk;
        for (int change = 0; change < kChanges; ++change) {
            const auto a = static_cast<std::size_t>(choice.random() % kLetterCount);
            const auto b = static_cast<std::size_t>(choice.random() % kLetterCount);
            if (a != b)
                connect(plugs, a, b);
        }
        for (const Measure how : {Measure::Letters, Measure::Trigrams, Measure::Quadgrams})
            score = climb(scorer, tables, plugs, how, choice.random);
    }
    if (score <= choice.walk_score) {
        ++choice.failures;
        return false;
    }
    choice.walk = plugs;
    choice.walk_score = score;
    if (score <= choice.best)
        return false;
    choice.best = score;
    choice.key.plugs = plugs;
    return true;
}

// Whether one choice's best beats every other's by the margin (with two choices or more),
// compared by the common tables.
bool one_stands_out(const std::vector<Choice> &choices, std::size_t letters)
{
    std::int64_t first = kNone;
    std::int64_t second = kNone;
    for (const Choice &choice : choices) {
        if (choice.common_best > first) {
            second = first;
            first = choice.common_best;
        } else if (choice.common_best > second) {
            second = choice.common_best;
        }
    }
    const auto quadgrams = static_cast<std::int64_t>(letters > 3 ? letters - 3 : 1);
    return second != kNone && first - second >= kStandOut * quadgrams;
}

// The tables of a search: those every choice's best is compared by (and the board's), and
// whether each choice climbs by the language its best decryption reads as (with the
// language left to the text; each language in turn until it reads as one) or by the
// common tables.
struct Tables {
    const LanguageModel &common;
    bool follow = false;
};

// With the language followed: once a choice's best decryption reads as a language, the
// choice goes on by that language's tables; until then its climbs take each language's in
// turn (by the mixed tables alone, English texts were broken more slowly). Its best and
// walk are scored again when the tables change.
void follow_language(Choice &choice, Scorer &scorer)
{
    const std::uint8_t *tables = choice.tables.data();
    scorer.score(tables, choice.key.plugs, Measure::Quadgrams);
    const LanguageReading reading = read_language(scorer.out().data(), scorer.out().size());
    const Language next = reading.shortfall <= kReadsAs
                              ? reading.language
                              : kLanguages[choice.turns++ % kLanguages.size()];
    const LanguageModel &model = language_model(next);
    if (&model == choice.model)
        return;
    choice.model = &model;
    scorer.use(model);
    choice.best = scorer.score(tables, choice.key.plugs, Measure::Quadgrams);
    if (choice.walk_score != kNone)
        choice.walk_score = scorer.score(tables, choice.walk, Measure::Quadgrams);
}

// One more step for a choice, by its tables; whether its best changed, its best then scored
// by the common tables too.
bool step_choice(Choice &choice, Scorer &scorer, const Tables &tables)
{
    scorer.use(*choice.model);
    const bool improved = step(choice, scorer);
    if (!tables.follow) {
        choice.common_best = choice.best;
        return improved;
    }
    if (improved) {
        scorer.use(tables.common);
        choice.common_best =
            scorer.score(choice.tables.data(), choice.key.plugs, Measure::Quadgrams);
        scorer.use(*choice.model);
    }
    follow_language(choice, scorer);
    return improved;
}

}  // namespace

std::vector<std::uint8_t> rotor_tables(const std::array<int, 3> &rotors, int reflector,
                                       std::uint64_t count_before, std::size_t length)
{
    EnigmaEncryptMenu machine;
    QStringList numerals;
    for (const int r : rotors)
        numerals << machine.roman_numerals.at(r);
    machine.set_enigma_settings(numerals, QString(QChar(u'A' + reflector)), WholeNumber{},
                                WholeNumber{}, WholeNumber{});
    const auto skip = static_cast<qsizetype>(count_before % kCycle);
    if (skip > 0)
        machine.encipher(QString(skip, QLatin1Char('A')));
    std::vector<std::uint8_t> tables(length * 26);
    for (int letter = 0; letter < 26; ++letter) {
        EnigmaEncryptMenu copy = machine;
        const std::optional<QString> out = copy.encipher(
            QString(static_cast<qsizetype>(length), QChar(static_cast<char16_t>(u'A' + letter))));
        for (std::size_t i = 0; i < length && out; ++i)
            tables[i * 26 + static_cast<std::size_t>(letter)] =
                static_cast<std::uint8_t>(out->at(static_cast<qsizetype>(i)).unicode() - u'A');
    }
    return tables;
}

namespace {

SearchResult<RotorKey> search(const std::vector<std::uint8_t> &cipher,
                              const RotorBreakSettings &settings, const Tables &by,
                              const SearchRun &run)
{
    std::vector<Choice> choices;
    for (const auto &[key, index] : rotor_choices(settings, run.shard))
        choices.push_back(Choice{key,
                                 {},
                                 thread_random(run.seed, index),
                                 by.follow ? &language_model(kLanguages[0]) : &by.common});
    const auto rounds = static_cast<std::size_t>(std::max(settings.rounds, 1));
    SearchBoard<RotorKey> board(run, choices.size() * rounds);
    const unsigned threads = std::max(1U, run.threads);
    bool decided = false;
    for (std::size_t round = 0; round < rounds && !decided && !board.stopping(); ++round) {
        // The threads take the choices in turn; each choice's climb is its own, so the
        // round's outcome does not depend on the dealing.
        std::atomic<std::size_t> next{0};
        run_threads(threads, [&](unsigned) {
            Scorer scorer(by.common, cipher);
            std::vector<std::uint8_t> out(cipher.size());
            for (std::size_t k = next++; k < choices.size() && !board.stopping(); k = next++) {
                Choice &choice = choices[k];
                if (choice.tables.empty())
                    choice.tables = rotor_tables(choice.key.rotors, choice.key.reflector,
                                                 settings.count_before, cipher.size());
                const std::uint64_t before = scorer.trials;
                if (step_choice(choice, scorer, by)) {
                    for (std::size_t i = 0; i < cipher.size(); ++i)
                        out[i] = choice.key.plugs[choice.tables[i * kLetterCount +
                                                                choice.key.plugs[cipher[i]]]];
                    board.offer(choice.key, choice.common_best, k, capitals_of(out));
                }
                board.add_trials(scorer.trials - before);
                board.unit_done();
            }
        });
        decided = one_stands_out(choices, cipher.size());
    }
    const auto best = board.best();
    return SearchResult<RotorKey>{best.key,        best.plaintext,   best.score, board.trials(),
                                  board.seconds(), !board.stopped(), best.found};
}

}  // namespace

SearchResult<RotorKey> break_rotor_machine(const std::vector<std::uint8_t> &cipher,
                                           const RotorBreakSettings &settings,
                                           const LanguageModel &model, const SearchRun &run)
{
    return search(cipher, settings, Tables{model, false}, run);
}

SearchResult<RotorKey> break_rotor_machine(const std::vector<std::uint8_t> &cipher,
                                           const RotorBreakSettings &settings,
                                           const LanguageChoice &language, const SearchRun &run)
{
    return language ? break_rotor_machine(cipher, settings, language_model(*language), run)
                    : search(cipher, settings, Tables{mixed_language_model(), true}, run);
}

}  // namespace cipherdesk::analysis
