// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rotor_break.h"

#include "ciphers/enigma.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace cipherdesk::analysis {

namespace {

constexpr int kRotorChoices = 5;
constexpr int kReflectors = 3;
// The machine's positions repeat after this many letters.
constexpr std::uint64_t kCycle = std::uint64_t{26} * 26 * 26;
constexpr std::size_t kBest = 8;  // rotor choices climbed again
constexpr int kRounds = 8;        // rounds of each restart's improvement

QString letters_text(const std::vector<std::uint8_t> &letters)
{
    QString text(static_cast<qsizetype>(letters.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < letters.size(); ++i)
        text.data()[i] = QChar(static_cast<char16_t>(u'A' + letters[i]));
    return text;
}

// The rotor and reflector choices the settings allow, in a fixed order, within the shard.
std::vector<RotorKey> rotor_choices(const RotorBreakSettings &settings, const Shard &shard)
{
    std::vector<RotorKey> keys;
    std::size_t index = 0;
    for (int r0 = 0; r0 < kRotorChoices; ++r0) {
        for (int r1 = 0; r1 < kRotorChoices; ++r1) {
            for (int r2 = 0; r2 < kRotorChoices; ++r2) {
                for (int reflector = 0; reflector < kReflectors; ++reflector) {
                    const std::array<int, 3> rotors{r0, r1, r2};
                    if ((settings.rotors && *settings.rotors != rotors) ||
                        (settings.reflector && *settings.reflector != reflector))
                        continue;
                    if (shard.holds(index++))
                        keys.push_back(RotorKey{rotors, reflector, no_plugs()});
                }
            }
        }
    }
    return keys;
}

// The better of two climbs from an empty plugboard: one led by the index of coincidence, one
// by bigrams (on short texts the index alone can lead astray).
PlugClimber::Outcome first_climb(const PlugClimber &climber, const std::uint8_t *tables,
                                 std::mt19937_64 &random)
{
    PlugClimber::Outcome outcome = climber.climb(tables, no_plugs(), 0, random);
    PlugClimber::Outcome by_bigrams{no_plugs(), 0, outcome.trials};
    climber.climb_stage(tables, by_bigrams.plugs, 0, PlugScore::Bigrams, random, by_bigrams.trials);
    by_bigrams.score = climber.climb_stage(tables, by_bigrams.plugs, 0, PlugScore::Quadgrams,
                                           random, by_bigrams.trials);
    if (by_bigrams.score > outcome.score)
        return by_bigrams;
    outcome.trials = by_bigrams.trials;
    return outcome;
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

SearchResult<RotorKey> break_rotor_machine(const std::vector<std::uint8_t> &cipher,
                                           const RotorBreakSettings &settings,
                                           const LanguageModel &model, const SearchRun &run)
{
    const std::vector<RotorKey> keys = rotor_choices(settings, run.shard);
    const std::size_t best_count = std::min(kBest, keys.size());
    const auto restarts = static_cast<std::size_t>(std::max(settings.restarts, 0));
    SearchBoard<RotorKey> board(run, keys.size() + best_count);
    const PlugClimber climber(model, cipher);
    const unsigned threads = std::max(1U, run.threads);
    std::vector<std::int64_t> first_scores(keys.size());
    std::vector<Plugboard> first_plugs(keys.size());

    auto offer = [&](RotorKey key, const PlugClimber::Outcome &outcome, std::size_t order,
                     const std::vector<std::uint8_t> &tables, std::vector<std::uint8_t> &out) {
        key.plugs = outcome.plugs;
        climber.decrypt(tables.data(), outcome.plugs, out.data());
        board.add_trials(outcome.trials);
        board.offer(key, outcome.score, order, letters_text(out));
    };
    // Every rotor choice climbed from an empty plugboard.
    run_threads(threads, [&](unsigned thread) {
        std::mt19937_64 random = thread_random(run.seed, thread);
        std::vector<std::uint8_t> out(cipher.size());
        for (std::size_t k = thread; k < keys.size() && !board.stopping(); k += threads) {
            const auto tables = rotor_tables(keys[k].rotors, keys[k].reflector,
                                             settings.count_before, cipher.size());
            // A single climb ranks the choices poorly on 100 letters: improve each a little.
            const PlugClimber::Outcome outcome =
                climber.improve(tables.data(), first_climb(climber, tables.data(), random), 0,
                                random, settings.first_rounds);
            first_scores[k] = outcome.score;
            first_plugs[k] = outcome.plugs;
            offer(keys[k], outcome, k, tables, out);
            board.unit_done();
        }
    });
    // The best choices again, from perturbed plugboards, by quadgrams.
    std::vector<std::size_t> ranked(keys.size());
    std::iota(ranked.begin(), ranked.end(), std::size_t{0});
    std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
        return first_scores[a] > first_scores[b];
    });
    if (!board.stopping()) {
        run_threads(threads, [&](unsigned thread) {
            std::mt19937_64 random = thread_random(run.seed, thread + threads);
            std::vector<std::uint8_t> out(cipher.size());
            for (std::size_t r = 0; r < best_count && !board.stopping(); ++r) {
                const std::size_t k = ranked[r];
                const auto tables = rotor_tables(keys[k].rotors, keys[k].reflector,
                                                 settings.count_before, cipher.size());
                for (std::size_t j = thread; j < restarts && !board.stopping(); j += threads) {
                    const PlugClimber::Outcome outcome = climber.improve(
                        tables.data(), PlugClimber::Outcome{first_plugs[k], first_scores[k], 0}, 0,
                        random, kRounds);
                    offer(keys[k], outcome, keys.size() + r * restarts + j, tables, out);
                }
                board.unit_done(1.0 / threads);
            }
        });
    }
    const auto best = board.best();
    return SearchResult<RotorKey>{best.key,        best.plaintext,   best.score, board.trials(),
                                  board.seconds(), !board.stopped(), best.found};
}

}  // namespace cipherdesk::analysis
