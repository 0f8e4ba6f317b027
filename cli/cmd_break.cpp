// SPDX-License-Identifier: GPL-3.0-or-later
// enigma break: our rotor machine, or with --model the wartime Enigma I, M3 or M4, found
// from the ciphertext alone.
#include "actions/analysis_actions.h"
#include "actions/break_actions.h"
#include "actions/crib_actions.h"
#include "analysis/statistics.h"
#include "ciphers/letter_streams.h"
#include "ciphers/utf8.h"
#include "cli/analysis_output.h"
#include "cli/commands.h"
#include "cli/crib_output.h"
#include "cli/explain.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace cipherdesk::cli {

namespace {

// Runs a key search over each text and reports the best key with its plaintext. run_enigma_break
// picks the texts and one of three searches: our rotor machine, the wartime machine, or a crib
// attack. Each of these reads its options first, then installs the SIGINT handler, searches with a
// progress callback and a stop flag, and packs the outcome in a Found that the report functions
// write as text or JSON. When standard input is longer than the sample searched, Found also
// carries a function that builds a decipher stream, and the whole input goes through it.
constexpr int kInterrupted = 130;  // as a shell reports a program ended by SIGINT
// Default time limits in seconds, for when --seconds is not given; a crib search takes the wartime
// one whatever the model.
constexpr double kRotorSeconds = 60;
constexpr double kWartimeSeconds = 600;
// A pass over the M3's 336 wheel orders takes minutes on two cores: half an hour allows a
// few.
constexpr double kM3Seconds = 1800;

// Set by SIGINT; a lock-free atomic store is all the handler does.
std::atomic<bool> interrupted{false};
// A handler may interrupt a thread that holds a lock, so an atomic built on one could deadlock.
// The build stops on a platform where that would be the case.
static_assert(std::atomic<bool>::is_always_lock_free);

// The search sees this store through the stop pointer that read_common sets, and the report
// functions read the flag again for the exit status.
extern "C" void on_interrupt(int)
{
    interrupted.store(true);
}

// SIGINT sets the flag while a search runs; the previous handler comes back after it.
class InterruptScope {
public:
    // The flag is cleared before the handler goes in: a SIGINT left over from an earlier run in
    // this process must not stop this search, and one that arrives just after sigaction must not
    // be wiped out.
    InterruptScope()
    {
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = on_interrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptScope() { sigaction(SIGINT, &previous_, nullptr); }
    InterruptScope(const InterruptScope &) = delete;
    InterruptScope &operator=(const InterruptScope &) = delete;

private:
    struct sigaction previous_ {};
};

// A progress bar on standard error, only when it is the terminal's.
class ProgressBar {
public:
    // The streams are compared by address, so a caller with its own err stream, such as a test,
    // gets no bar even when the process has a terminal.
    ProgressBar(const Invocation &call, double limit)
        : shown_(&call.err == &std::cerr && isatty(STDERR_FILENO) == 1), limit_(limit)
    {
    }
    ~ProgressBar()
    {
        if (drawn_)
            std::cerr << "\r\033[K" << std::flush;
    }
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    // The function holds a pointer to this bar, so the bar must live for as long as the search may
    // call it.
    std::function<void(const analysis::SearchProgress &)> callback()
    {
        if (!shown_)
            return {};
        return [this](const analysis::SearchProgress &p) { draw(p); };
    }

private:
    // Redraws the line in place. The time left is the smaller of two figures: with a limit of 60
    // s, 10 s gone and a share of 0.25, the share gives 10 * 0.75 / 0.25 = 30 s and the limit 50
    // s, so 30 is shown; at a share of 0.1 it is 90 against 50, so 50.
    void draw(const analysis::SearchProgress &p)
    {
        // Limits redraws to about five a second, but lets a share of 1 through at once so that the
        // bar can end full. last_ starts at -1, so a first call at 0 seconds is drawn too.
        if (p.seconds - last_ < 0.2 && p.share < 1)
            return;
        last_ = p.seconds;
        drawn_ = true;
        constexpr int kWidth = 20;
        const int filled = static_cast<int>(p.share * kWidth);
        const double rate = p.seconds > 0 ? static_cast<double>(p.trials) / p.seconds : 0;
        // The estimate from the share searched, or the time limit if that comes first.
        const double left = std::min(p.share > 0 ? p.seconds * (1 - p.share) / p.share : limit_,
                                     std::max(0.0, limit_ - p.seconds));
        // The carriage return overwrites the last line, and the closing erase code removes what a
        // longer one left behind. The score is held in thousandths, so -12345 shows as -12.3.
        const QString line =
            QStringLiteral("\r[%1%2] %3% %4 trials/s %5 s left score %6 %7\033[K")
                .arg(QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char('-')))
                .arg(static_cast<int>(p.share * 100), 3)
                .arg(rate, 0, 'g', 3)
                .arg(left, 0, 'f', 0)
                .arg(static_cast<double>(p.best_score) / 1000.0, 0, 'f', 1)
                .arg(p.best_plaintext.left(24));
        std::cerr << line.toStdString() << std::flush;
    }
    const bool shown_;
    const double limit_;
    bool drawn_ = false;
    double last_ = -1;
};

// The common search options, or a usage error's status.
struct CommonOptions {
    analysis::SearchRun run;
    analysis::LanguageChoice language;  // nothing: chosen from the text
};

// An empty return means go on; a status means stop, with the usage error written already. When the
// option is absent `value` is left alone, so the caller's default stands. Both bounds are
// accepted: with --threads, 256 passes and 257 does not.
std::optional<int> read_number(Invocation &call, const QString &option, double low, double high,
                               double &value)
{
    if (!call.has(option))
        return std::nullopt;
    bool ok = false;
    const double read = call.value(option).toDouble(&ok);
    if (!ok || read < low || read > high)
        return call.usage_error(QStringLiteral("option %1 takes a number from %2 to %3, not \"%4\"")
                                    .arg(option)
                                    .arg(low)
                                    .arg(high)
                                    .arg(call.value(option)));
    value = read;
    return std::nullopt;
}

std::optional<int> read_common(Invocation &call, double default_seconds, CommonOptions &options)
{
    analysis::SearchRun &run = options.run;
    run.seconds = default_seconds;
    double threads = analysis::default_threads();
    double seed = 1;
    // Each row names an option, its bounds and where its value goes; threads and seed are read as
    // doubles so that one reader serves all three. The seed's upper bound is 2^53, up to which a
    // double holds every whole number exactly.
    for (const auto &[name, low, high, value] :
         {std::tuple{QStringLiteral("--seconds"), 0.001, 1e9, &run.seconds},
          std::tuple{QStringLiteral("--threads"), 1.0, 256.0, &threads},
          std::tuple{QStringLiteral("--seed"), 0.0, 9007199254740992.0, &seed}}) {
        if (const std::optional<int> usage = read_number(call, name, low, high, *value))
            return usage;
    }
    run.threads = static_cast<unsigned>(threads);
    run.seed = static_cast<std::uint64_t>(seed);
    if (call.has(QStringLiteral("--shard"))) {
        const auto shard = analysis::parse_shard(call.value(QStringLiteral("--shard")));
        if (!shard)
            return call.usage_error(
                QStringLiteral("option --shard takes K/N, a part K from 1 to N, not \"%1\"")
                    .arg(call.value(QStringLiteral("--shard"))));
        run.shard = *shard;
    }
    if (call.has(QStringLiteral("--lang"))) {
        const auto language = actions::read_language_choice(call.value(QStringLiteral("--lang")));
        if (!language)
            return call.usage_error(language.error().text);
        options.language = language.value();
    }
    // The handler that sets this flag is in place only while an InterruptScope lives, so the
    // callers create one before they search.
    run.stop = &interrupted;
    return std::nullopt;
}

using actions::laid_out;

// One text's outcome in the form the reports need, whichever search made it. The break functions
// fill it by position, so a field added or moved here must be moved there as well.
struct Found {
    QString search;  // the search's id
    QString plaintext;
    QString key_options;
    QJsonObject key;
    // In thousandths: -1234567 is reported as -1234.567.
    std::int64_t score = 0;
    std::uint64_t trials = 0;
    double seconds = 0;
    bool complete = false;
    analysis::Language language = analysis::Language::English;  // given, or chosen
    // Standard input longer than the search's sample (nothing when the text is whole): the
    // plaintext written is then the whole input deciphered by `decipher` as it is read.
    const Invocation::Sample *sample = nullptr;
    // Called only when `sample` is set. The stream it builds must stand at the start of the text,
    // since the sample is deciphered again along with the rest.
    std::function<std::unique_ptr<Utf8Stream>()> decipher;
};

// The plaintext of a long standard input, deciphered as it is read; with `json_after`, as
// a JSON document's result followed by the rest of the document.
int stream_plaintext(Invocation &call, const Found &found, const QByteArray *json_after = nullptr)
{
    const std::unique_ptr<Utf8Stream> stream = found.decipher();
    return json_after ? call.stream_sampled(*found.sample, json_result_work(*stream, *json_after))
                      : call.stream_sampled(*found.sample, *stream);
}

// Serves report and report_crib alike. language_chosen is true when no language was fixed by the
// options. The trials go in as a double because Qt's JSON values have no unsigned 64-bit form.
QJsonObject found_json(const Found &found, const CommonOptions &options)
{
    const analysis::Shard &shard = options.run.shard;
    return {{QStringLiteral("method"), QStringLiteral("enigma")},
            {QStringLiteral("action"), QStringLiteral("break")},
            {QStringLiteral("ok"), true},
            {QStringLiteral("language"), analysis::language_name(found.language)},
            {QStringLiteral("language_chosen"), !options.language},
            {QStringLiteral("result"), found.plaintext},
            {QStringLiteral("key"), found.key},
            {QStringLiteral("score"), static_cast<double>(found.score) / 1000.0},
            {QStringLiteral("trials"), static_cast<double>(found.trials)},
            {QStringLiteral("seconds"), rounded(found.seconds, 3)},
            {QStringLiteral("complete"), found.complete},
            {QStringLiteral("search"), found.search},
            {QStringLiteral("shard"),
             QJsonObject{{QStringLiteral("k"), shard.index}, {QStringLiteral("n"), shard.count}}}};
}

// The search's id: the ciphertext's letters, the method and every setting given but those
// that only say how to run it (time, threads, the shard), so that every shard of one search
// names it alike and `enigma merge` can tell the shards of another search apart.
QString search_id(const Invocation &call, const QString &text)
{
    // Only the letters count, in capitals, so the same ciphertext with other spacing or case keeps
    // its id. For a long standard input `text` is the sample, and the letters after it play no
    // part.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(analysis::capitals_of(analysis::letters_of(text)).toLatin1());
    // Goes through the options in the order the command declares them, not as typed, so the same
    // settings in another order give the same id. A setting given with its default value still
    // enters the hash: --seed 1 and no --seed give different ids.
    for (const OptionSpec &option : call.command.options) {
        if (!call.has(option.name) || option.name == QLatin1String("--seconds") ||
            option.name == QLatin1String("--threads") || option.name == QLatin1String("--shard"))
            continue;
        // Spaces are collapsed and case is folded, so " i  ii iii" counts as "I II III". The
        // newline and the name in front keep one option's value from running into the next.
        hash.addData(QStringLiteral("\n%1=%2")
                         .arg(option.name, call.value(option.name).simplified().toUpper())
                         .toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString found_explanation(const Found &found, const CommonOptions &options, const QString &space)
{
    const double rate = found.seconds > 0 ? static_cast<double>(found.trials) / found.seconds : 0.0;
    QString out = QStringLiteral("Searched: %1.\n").arg(space);
    out += QStringLiteral("Scored against %1 (%2%3); shard %4/%5, %6 threads, seed %7.\n")
               .arg(language_title(found.language), analysis::language_name(found.language),
                    options.language ? QString() : QStringLiteral(", chosen from the text"))
               .arg(options.run.shard.index)
               .arg(options.run.shard.count)
               .arg(options.run.threads)
               .arg(options.run.seed);
    out += QStringLiteral("%1 trials in %2 s (%3 a second); %4.\n")
               .arg(found.trials)
               .arg(found.seconds, 0, 'f', 2)
               .arg(rate, 0, 'f', 0)
               .arg(found.complete ? QStringLiteral("the search ran to its end")
                                   : QStringLiteral("stopped early: the best found so far"));
    out += QStringLiteral("Best score: %1 (the sum of its quadgrams' base-10 log-probabilities).\n")
               .arg(static_cast<double>(found.score) / 1000.0, 0, 'f', 3);
    out += QStringLiteral("Key: %1\n").arg(found.key_options);
    return out;
}

// Writes one outcome as a JSON line, or as plaintext with an explanation before it if one was
// asked for. The return value decides whether the break functions go on to their next text: only
// kSuccess lets them.
int report(Invocation &call, const Found &found, const CommonOptions &options, const QString &space)
{
    const std::optional<ExplainFormat> explain = explain_format(call);
    if (explain == ExplainFormat::Json && found.sample) {
        // A long plaintext is not held whole, so the document is cut around it: the part before,
        // the result streamed, the part after. The result made from the sample alone is taken out
        // first, as the streamed one takes its place.
        QJsonObject document = found_json(found, options);
        document.remove(QStringLiteral("result"));
        const JsonAroundResult around = json_around_result(document);
        call.write_raw(around.before);
        if (const int status = stream_plaintext(call, found, &around.after); status != kSuccess)
            return status;
    } else if (explain == ExplainFormat::Json) {
        write_json_line(call, found_json(found, options));
    } else {
        if (explain)
            call.write_raw(found_explanation(found, options, space).toUtf8());
        // Without a sample the search saw the whole text and its plaintext is complete. Otherwise
        // it covers only the beginning, and the stream deciphers everything from the start.
        if (!found.sample)
            call.write_result(found.plaintext);
        else if (const int status = stream_plaintext(call, found); status != kSuccess)
            return status;
        // On standard error, so that without --explain standard output holds the plaintext alone
        // and can be piped on.
        write_utf8(call.err, QStringLiteral("key: %1\n").arg(found.key_options));
    }
    // Read after the output: an interrupted search still has its best key so far written, and the
    // status tells of the interruption.
    return interrupted.load() ? kInterrupted : kSuccess;
}

// `shard_fields` is filled when a search ran but gave no key; other errors leave it empty.
int failure(Invocation &call, const QString &message, const QJsonObject &shard_fields = {})
{
    QJsonObject document{{QStringLiteral("method"), QStringLiteral("enigma")},
                         {QStringLiteral("action"), QStringLiteral("break")}};
    for (auto it = shard_fields.begin(); it != shard_fields.end(); ++it)
        document.insert(it.key(), it.value());
    return analysis_failure(call, explain_format(call) == ExplainFormat::Json, document, message);
}

// A search (or its shard) that found nothing: its line still names the search and shard, so
// that enigma merge counts the shard as seen.
QJsonObject empty_shard(const Invocation &call, const QString &text, const CommonOptions &options,
                        bool complete)
{
    const analysis::Shard &shard = options.run.shard;
    // Names and nesting match those of found_json, so a reader of the lines finds the search, the
    // shard and `complete` in the same place with or without a key.
    return {{QStringLiteral("search"), search_id(call, text)},
            {QStringLiteral("shard"),
             QJsonObject{{QStringLiteral("k"), shard.index}, {QStringLiteral("n"), shard.count}}},
            {QStringLiteral("complete"), complete}};
}

QString nothing_tried()
{
    return QStringLiteral("No key was tried: the shard holds none of the keys the settings "
                          "allow, or the search was stopped at once.");
}

// --rotors and --reflector of our machine, or a usage error's status.
std::optional<int> read_rotor_settings(Invocation &call, analysis::RotorBreakSettings &settings)
{
    // These settings belong to the wartime machine. Passing over them in silence would leave the
    // user thinking that the search had been narrowed.
    for (const QString &option :
         {QStringLiteral("--rings"), QStringLiteral("--start"), QStringLiteral("--plugs")}) {
        if (call.has(option))
            return call.usage_error(
                QStringLiteral("option %1 is for the wartime machine's break: give --model I, "
                               "M3 or M4 with it")
                    .arg(option));
    }
    static const QStringList numerals{QStringLiteral("I"), QStringLiteral("II"),
                                      QStringLiteral("III"), QStringLiteral("IV"),
                                      QStringLiteral("V")};
    if (call.has(QStringLiteral("--rotors"))) {
        const QStringList entries =
            call.value(QStringLiteral("--rotors")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::array<int, 3> rotors{};
        // The second condition keeps the index inside the array when more than three entries are
        // given. A numeral not in the list leaves -1, which the check below finds: "I II VI"
        // becomes 0, 1, -1 and is refused.
        for (int i = 0; i < entries.size() && entries.size() == 3; ++i)
            rotors[static_cast<std::size_t>(i)] = static_cast<int>(numerals.indexOf(entries.at(i)));
        if (entries.size() != 3 || std::find(rotors.begin(), rotors.end(), -1) != rotors.end())
            return call.usage_error(QStringLiteral("option --rotors takes three numerals I to V, "
                                                   "not \"%1\"")
                                        .arg(call.value(QStringLiteral("--rotors"))));
        settings.rotors = rotors;
    }
    if (call.has(QStringLiteral("--reflector"))) {
        const QString reflector = call.value(QStringLiteral("--reflector")).toUpper();
        if (reflector.size() != 1 || reflector.at(0) < QLatin1Char('A') ||
            reflector.at(0) > QLatin1Char('C'))
            return call.usage_error(
                QStringLiteral("option --reflector takes A, B or C, not \"%1\"").arg(reflector));
        // A is 0, B is 1 and C is 2; break_rotor turns the number back into a letter for the JSON
        // key.
        settings.reflector = reflector.at(0).unicode() - u'A';
    }
    if (call.has(QStringLiteral("--count-before"))) {
        bool ok = false;
        settings.count_before = call.value(QStringLiteral("--count-before")).toULongLong(&ok);
        if (!ok)
            return call.usage_error(
                QStringLiteral("option --count-before takes a whole number, not \"%1\"")
                    .arg(call.value(QStringLiteral("--count-before"))));
    }
    return std::nullopt;
}

// Searches each text with the same settings and reports it before the next one starts. A status
// other than kSuccess ends the loop, so the texts after a failure or an interruption are not
// tried, while results already written stand.
int break_rotor(Invocation &call, const QStringList &texts, const Invocation::Sample *sample)
{
    analysis::RotorBreakSettings settings;
    CommonOptions options;
    if (const std::optional<int> usage = read_common(call, kRotorSeconds, options))
        return *usage;
    if (const std::optional<int> usage = read_rotor_settings(call, settings))
        return *usage;
    // Made after the options are read, so a usage error leaves the signal handling alone. One
    // scope covers the texts and their output: Ctrl+C while a long input is being deciphered sets
    // the flag too.
    const InterruptScope scope;
    int status = kSuccess;
    for (const QString &text : texts) {
        // The callback left in options.run by the turn before points at a bar that is gone, so it
        // must be replaced before the next search.
        ProgressBar bar(call, options.run.seconds);
        options.run.progress = bar.callback();
        const auto result =
            actions::break_rotor_text(text, settings, options.language, options.run);
        if (!result)
            return failure(call, result.error().text);
        const auto &r = result.value();
        // Errors from the search were handled above; here it ran but has no key to show.
        if (!r.found)
            return failure(call, nothing_tried(), empty_shard(call, text, options, r.complete));
        const QJsonObject key{{QStringLiteral("rotors"), actions::rotor_numerals(r.key)},
                              {QStringLiteral("reflector"), QString(QChar(u'A' + r.key.reflector))},
                              {QStringLiteral("plugs"), actions::plugs_text(r.key.plugs)}};
        // The values follow the order of Found's fields. The last one keeps the machine in a
        // shared_ptr because std::function needs a callable it can copy; the machine then lives as
        // long as the Found that report streams from.
        const Found found{search_id(call, text),
                          laid_out(text, r.plaintext),
                          actions::rotor_key_options(r.key),
                          key,
                          r.score,
                          r.trials,
                          r.seconds,
                          r.complete,
                          r.language,
                          sample,
                          [machine = std::make_shared<EnigmaEncryptMenu>(), key = r.key,
                           before = settings.count_before]() -> std::unique_ptr<Utf8Stream> {
                              // The key is set at each call, together with the count of letters
                              // enciphered before, so the stream starts where the ciphertext did.
                              actions::set_rotor_key(*machine, key, before);
                              return std::make_unique<RotorLetterStream>(*machine);
                          }};
        status = report(call, found, options,
                        QStringLiteral("our rotor machine after %1 letters: every rotor choice "
                                       "and reflector, one plugboard hill-climb each a round, "
                                       "until one choice stands out or after %2 rounds")
                            .arg(settings.count_before)
                            .arg(settings.rounds));
        if (status != kSuccess)
            return status;
    }
    return status;
}

// The wartime settings given, read as `enigma --model` reads them, or a failure's status.
// On the M4 the Greek wheel's part goes apart: the search runs over its offsets.
std::optional<int> read_wartime_settings(Invocation &call, analysis::WartimeBreakSettings &search)
{
    // Fallbacks stand in for the settings not given, so that read_settings can check the whole set
    // at once. Afterwards only the given ones are copied to `search`; what stays unset is left for
    // the search to find. The reflector is the exception: its fallback B is copied too.
    const QString model_text = call.value(QStringLiteral("--model"));
    const std::optional<wartime::Model> model = wartime::read_model(model_text);
    if (!model)
        return call.usage_error(
            QStringLiteral("enigma break: option --model takes I, M3 or M4, not \"%1\"")
                .arg(model_text));
    if (call.has(QStringLiteral("--count-before")))
        return call.usage_error(QStringLiteral("option --count-before is our rotor machine's: "
                                               "leave out --model with it"));
    const bool four = *model == wartime::Model::M4;
    auto given = [&](const char *option, const QString &fallback) {
        const QString name = QString::fromLatin1(option);
        return call.has(name) ? call.value(name) : fallback;
    };
    const auto read = wartime::read_settings(
        *model,
        given("--rotors", four ? QStringLiteral("Beta I II III") : QStringLiteral("I II III")),
        given("--reflector", QStringLiteral("B")), given("--rings", QString()),
        given("--start", QString()), given("--plugs", QString()));
    // Goes through failure and not usage_error, so with --explain=json it is reported as JSON.
    if (!read)
        return failure(call, read.error().text);
    const wartime::Settings &s = read.value();
    search.model = *model;
    search.reflector = s.reflector;
    // On the M4 both thin reflectors are searched unless one is named; on the other models a
    // missing --reflector means B.
    search.every_reflector = four && !call.has(QStringLiteral("--reflector"));
    // Leaves out element 0. The three wheels sit at 1 to 3 on each model, so the same cut serves
    // the three-wheel machines and the M4.
    auto three = [](const std::array<int, 4> &four_wheels) {
        return std::array<int, 3>{four_wheels[1], four_wheels[2], four_wheels[3]};
    };
    // On the M4, "Beta I II III" puts I, II and III in `wheels` and Beta in `greek`.
    if (call.has(QStringLiteral("--rotors"))) {
        search.wheels = std::array<wartime::Wheel, 3>{s.wheels[1], s.wheels[2], s.wheels[3]};
        if (four)
            search.greek = s.wheels[wartime::kThin];
    }
    // Asks whether the option was given, not what s.rings holds: the fallback went through
    // read_settings as well, and copying its outcome would fix rings that nobody asked for.
    if (call.has(QStringLiteral("--rings"))) {
        search.rings = three(s.rings);
        if (four)
            search.greek_ring = s.rings[wartime::kThin];
    }
    if (call.has(QStringLiteral("--start"))) {
        search.start = three(s.start);
        if (four)
            search.greek_start = s.start[wartime::kThin];
    }
    if (call.has(QStringLiteral("--plugs")))
        search.plugs = s.plugboard;
    return std::nullopt;
}

QJsonObject wartime_key_json(const wartime::Settings &s)
{
    return {{QStringLiteral("model"), wartime::model_name(s.model)},
            {QStringLiteral("rotors"), actions::wheels_text(s)},
            {QStringLiteral("reflector"), wartime::reflector_name(s.reflector)},
            {QStringLiteral("rings"), actions::rings_text(s)},
            {QStringLiteral("start"), actions::start_text(s)},
            {QStringLiteral("plugs"), actions::plugs_text(s.plugboard)}};
}

// The first step's second climb at each spot, in a search small enough for it.
QString climbs_text(int climbs)
{
    // Fits into break_wartime's sentence just before "by the index of coincidence", hence the
    // closing comma and space; with a single climb the sentence reads on without it.
    return climbs > 1 ? QStringLiteral("from no plugs and from a random start, the better kept, ")
                      : QString();
}

int break_wartime(Invocation &call, const QStringList &texts, const Invocation::Sample *sample)
{
    analysis::WartimeBreakSettings settings;
    CommonOptions options;
    if (const std::optional<int> usage = read_common(call, kWartimeSeconds, options))
        return *usage;
    if (const std::optional<int> status = read_wartime_settings(call, settings))
        return *status;
    // Has to wait for read_wartime_settings, which finds the model. The M3 and M4 get 1800 s
    // instead of 600, but a time the user gave is left as it is.
    if (settings.model != wartime::Model::I && !call.has(QStringLiteral("--seconds")))
        options.run.seconds = kM3Seconds;
    const InterruptScope scope;
    int status = kSuccess;
    // Built once, since the settings are the same for each text. The first arg call fills %1 to %3
    // together; then keep goes to %4, refine to %5 and the climbs to %6, though %6 stands before
    // %4 in the sentence. A change to the wording must keep this pairing.
    const QString space =
        QStringLiteral(
            "the Enigma %1: %2, every offset of the three wheels (%3), at each the "
            "plugboard hill-climbed %6by the index of coincidence and the best quarter's "
            "on by the letters' log-probabilities, the best %4 of "
            "each pass climbed on by quadgrams and afresh by bigrams, then the "
            "middle and right rings of the best %5 searched with their offsets kept "
            "and the plugboard improved")
            .arg(wartime::model_name(settings.model),
                 (settings.wheels ? QStringLiteral("the wheel order given")
                                  : QStringLiteral("every wheel order")) +
                     (settings.model == wartime::Model::M4
                          ? QStringLiteral(" with the Greek wheel at each of its 26 offsets")
                          : QString()),
                 settings.rings || settings.start
                     ? QStringLiteral("the rings or start given")
                     : QStringLiteral("in passes of %1 right rings until the plaintext reads "
                                      "as the language, the middle ring keeping the left "
                                      "wheel still")
                           .arg(settings.phases))
            .arg(settings.keep)
            .arg(settings.refine)
            .arg(climbs_text(analysis::first_step_climbs(settings)));
    for (const QString &text : texts) {
        ProgressBar bar(call, options.run.seconds);
        options.run.progress = bar.callback();
        const auto result =
            actions::break_wartime_text(text, settings, options.language, options.run);
        if (!result)
            return failure(call, result.error().text);
        const auto &r = result.value();
        if (!r.found)
            return failure(call, nothing_tried(), empty_shard(call, text, options, r.complete));
        // The lambda holds its own copy of the key, so the stream it builds does not depend on the
        // search's result.
        const Found found{search_id(call, text),
                          laid_out(text, r.plaintext),
                          actions::wartime_key_options(r.key),
                          wartime_key_json(r.key),
                          r.score,
                          r.trials,
                          r.seconds,
                          r.complete,
                          r.language,
                          sample,
                          [key = r.key] { return std::make_unique<WartimeLetterStream>(key); }};
        status = report(call, found, options, space);
        if (status != kSuccess)
            return status;
    }
    return status;
}

// --crib-at (from 1) and the settings a crib attack takes, or a usage error's status.
std::optional<int> read_crib_options(Invocation &call, std::optional<int> &place)
{
    // run_enigma_break sends --crib-at without --crib here as well, and this is where it is turned
    // down.
    if (!call.has(QStringLiteral("--crib")))
        return call.usage_error(QStringLiteral("option --crib-at needs --crib"));
    if (!call.has(QStringLiteral("--model")))
        return call.usage_error(QStringLiteral("option --crib is for the wartime machine: give "
                                               "--model I, M3 or M4 with it"));
    // read_wartime_settings would accept these, but break_with_crib does not pass them on to the
    // attack, so they are refused and not dropped unnoticed.
    for (const QString &option :
         {QStringLiteral("--rings"), QStringLiteral("--start"), QStringLiteral("--plugs")}) {
        if (call.has(option))
            return call.usage_error(
                QStringLiteral("option %1 is not taken with --crib: the bombe finds the wheels' "
                               "positions and plugs, and the rings after them")
                    .arg(option));
    }
    if (call.has(QStringLiteral("--crib-at"))) {
        bool ok = false;
        // toInt also fails on a number too large for an int. The place stays counted from 1, and
        // an empty one leaves the crib's place open.
        const int read = call.value(QStringLiteral("--crib-at")).toInt(&ok);
        if (!ok || read < 1)
            return call.usage_error(
                QStringLiteral("option --crib-at takes the crib's place, a whole number from 1 "
                               "(the text's first letter), not \"%1\"")
                    .arg(call.value(QStringLiteral("--crib-at"))));
        place = read;
    }
    return std::nullopt;
}

// JSON is written here, because the crib's line holds more than report's. The text form adds the
// crib's explanation and leaves the rest to report.
int report_crib(Invocation &call, const Found &found, const CommonOptions &options,
                const analysis::CribResult &result, const QString &crib, std::size_t completed)
{
    const std::optional<ExplainFormat> explain = explain_format(call);
    if (explain == ExplainFormat::Json) {
        // A null plaintext means that the result will be streamed. The writer must then end inside
        // the result's open string, as the last field: the bytes below close the string, the
        // object and the line.
        write_crib_json(call, result, found_json(found, options), crib,
                        found.sample ? nullptr : &found.plaintext);
        if (found.sample) {
            const QByteArray after = "\"}\n";
            if (const int status = stream_plaintext(call, found, &after); status != kSuccess)
                return status;
        }
        return interrupted.load() ? kInterrupted : kSuccess;
    }
    if (explain)
        call.write_raw(crib_explanation(result, crib).toUtf8());
    return report(call, found, options,
                  QStringLiteral("the bombe on the crib, then the best %1 stops completed")
                      .arg(std::min(result.stops.size(), completed)));
}

// Checks the crib's own options first, then the common and wartime ones. Unlike break_wartime it
// keeps the 600 s default for the M3 and M4.
int break_with_crib(Invocation &call, const QStringList &texts, const Invocation::Sample *sample)
{
    std::optional<int> place;
    if (const std::optional<int> usage = read_crib_options(call, place))
        return *usage;
    analysis::WartimeBreakSettings given;
    CommonOptions options;
    if (const std::optional<int> usage = read_common(call, kWartimeSeconds, options))
        return *usage;
    if (const std::optional<int> status = read_wartime_settings(call, given))
        return *status;
    analysis::CribSettings settings;
    settings.model = given.model;
    settings.wheels = given.wheels;
    settings.reflector = given.reflector;
    settings.every_reflector = given.every_reflector;
    settings.greek = given.greek;
    const QString crib = call.value(QStringLiteral("--crib"));
    const InterruptScope scope;
    int status = kSuccess;
    for (const QString &text : texts) {
        // The bar is cleared before anything is written.
        const auto result = [&] {
            ProgressBar bar(call, options.run.seconds);
            options.run.progress = bar.callback();
            auto found = actions::break_crib_text(text, crib, place, settings, options.language,
                                                  options.run);
            // The callback points at the bar, which ends with this lambda. options lives on and
            // goes to the reports, so the pointer must not stay in it.
            options.run.progress = {};
            return found;
        }();
        if (!result)
            return failure(call, result.error().text);
        const analysis::CribResult &r = result.value();
        // A missing key has three causes, tested in this order: the search was cut short; it ended
        // without testing a position; or it tested positions and none gave a stop.
        if (!r.best.found) {
            const int failed = failure(
                call,
                !r.best.complete        ? QStringLiteral("The search was stopped before the bombe "
                                                                "found a stop.")
                : r.position_tests == 0 ? nothing_tried()
                                        : QStringLiteral("The bombe found no stop: the crib does "
                                                         "not stand at the places tried with these "
                                                         "wheels."),
                empty_shard(call, text, options, r.best.complete));
            // Ctrl+C gives 130 even without a result; a search ended by its time limit keeps the
            // failure status.
            return interrupted.load() ? kInterrupted : failed;
        }
        const Found found{
            search_id(call, text),
            laid_out(text, r.best.plaintext),
            actions::wartime_key_options(r.best.key),
            wartime_key_json(r.best.key),
            r.best.score,
            r.best.trials,
            r.best.seconds,
            r.best.complete,
            r.best.language,
            sample,
            [key = r.best.key] { return std::make_unique<WartimeLetterStream>(key); }};
        status = report_crib(call, found, options, r, crib, settings.complete);
        if (status != kSuccess)
            return status;
    }
    return status;
}

// How many letters of standard input the search reads: the sample, or as far as the end
// of a crib placed beyond it.
std::size_t sample_letters(const Invocation &call)
{
    // Runs before the options are checked, so it must cope with a missing or bad --crib-at: the
    // plain sample size is then used, and read_crib_options reports the bad value later.
    bool ok = false;
    const int place = call.value(QStringLiteral("--crib-at")).toInt(&ok);
    // Counts the crib's spaces too, so this is never less than its number of letters and the
    // sample cannot end inside the crib for want of letters.
    const auto crib = static_cast<std::size_t>(call.value(QStringLiteral("--crib")).size());
    // With a sample of 10,000 letters, a crib of 12 characters at place 15,000 asks for 15,012;
    // the same crib at place 50 asks for 10,000.
    return ok && place > 0 ? std::max(kSampleLetters, static_cast<std::size_t>(place) + crib)
                           : kSampleLetters;
}

// Chooses the source of the texts, then the search by which options are present. Option values are
// checked inside the search functions, so input that is not UTF-8 is reported before a bad value.
int run_enigma_break(Invocation &call)
{
    // From standard input only a sample is read for the search; a longer input is then
    // deciphered as it is read (see Found::sample).
    std::optional<Invocation::Sample> sample;
    if (call.reads_standard_input()) {
        sample = call.read_sample(sample_letters(call), kSampleBytes);
        if (!sample)
            return kFailure;
    }
    // The sample was checked as UTF-8 when it was read, so the decoder for valid input will do. It
    // makes a list of one text.
    const std::optional<QStringList> texts =
        sample ? QStringList{decode_valid_utf8(std::string_view(
                     sample->text.constData(), static_cast<std::size_t>(sample->text.size())))}
               : call.input_texts();
    if (!texts)
        return kFailure;
    // Null when the sample is the whole input or the texts came from --text; the plaintext the
    // search found is then written as it is. The pointer leads to `sample` above, which outlives
    // the calls below.
    const Invocation::Sample *rest = sample && !sample->whole ? &*sample : nullptr;
    // Tested ahead of --model, since a crib attack needs --model too.
    if (call.has(QStringLiteral("--crib")) || call.has(QStringLiteral("--crib-at")))
        return break_with_crib(call, *texts, rest);
    return call.has(QStringLiteral("--model")) ? break_wartime(call, *texts, rest)
                                               : break_rotor(call, *texts, rest);
}

}  // namespace

// The options of both machines are listed together. Which of them go with which search is decided
// in the read functions above, so a new option needs its check there too.
Command enigma_break_command()
{
    Command command;
    command.method = QStringLiteral("enigma");
    command.actions = QStringList{QStringLiteral("break")};
    command.summary = QStringLiteral(
        "Finds the key of a ciphertext alone: our rotor machine's rotors, reflector and plugs "
        "(from a fresh window), or with --model the wartime Enigma I, M3 or M4's wheel order, "
        "rings, "
        "start and plugs; with --crib, from a few words of the plaintext by the bombe. Writes the "
        "plaintext and, on standard error, the key as enigma takes "
        "it; Ctrl+C stops with the best found so far (status 130). From standard input the "
        "search reads a sample, its first 10,000 letters (at most 256 KiB, or to the end of a "
        "crib placed beyond), and the whole input is deciphered as it is read.");
    // search_id walks this list in this order, so a new option enters the id whenever it is given,
    // and reordering the list can change ids. An option that only says how to run the search has
    // to be left out there, as --threads is, or shards run with different values would no longer
    // share an id.
    command.options = {
        {QStringLiteral("--model"), QStringLiteral("I|M3|M4"),
         QStringLiteral("break the wartime machine (default: this program's rotor machine)")},
        {QStringLiteral("--rotors"), QStringLiteral("\"I II III\""),
         QStringLiteral("fix the rotors (our machine: rotor 1 first; with --model left to right, "
                        "on the M4 four, the Greek wheel first)")},
        {QStringLiteral("--reflector"), QStringLiteral("A|B|C"),
         QStringLiteral("fix the reflector (with --model default B; on the M4 the thin B or C, "
                        "both searched by default)")},
        {QStringLiteral("--rings"), QStringLiteral("\"01 01 01\""),
         QStringLiteral("with --model: fix the ring settings")},
        {QStringLiteral("--start"), QStringLiteral("\"AAA\""),
         QStringLiteral("with --model: fix the start positions")},
        {QStringLiteral("--plugs"), QStringLiteral("\"AB CD\""),
         QStringLiteral("with --model: plug pairs known; the other letters are searched")},
        {QStringLiteral("--crib"), QStringLiteral("TEXT"),
         QStringLiteral("with --model: words of the plaintext; the crib attack (bombe) finds "
                        "the key from them")},
        {QStringLiteral("--crib-at"), QStringLiteral("N"),
         QStringLiteral("with --crib: the crib's place, counting the text's letters from 1 "
                        "(default: every place where it can stand)")},
        {QStringLiteral("--count-before"), QStringLiteral("N"),
         QStringLiteral("without --model: letters the machine enciphered before this text "
                        "(default 0)")},
        {QStringLiteral("--lang"), QStringLiteral("LANG"),
         QStringLiteral("the language to score against: auto (the default, chosen from the "
                        "text), en, de or de-wartime")},
        {QStringLiteral("--seconds"), QStringLiteral("N"),
         QStringLiteral(
             "stop with the best found so far after N seconds (default: 60 for our "
             "machine, 600 with --model I or a crib, 1800 with --model M3 or M4 from the "
             "ciphertext alone)")},
        {QStringLiteral("--threads"), QStringLiteral("N"),
         QStringLiteral("threads to search with (default: every core)")},
        {QStringLiteral("--seed"), QStringLiteral("N"),
         QStringLiteral("the random seed; the same seed and threads give the same result "
                        "(default 1)")},
        {QStringLiteral("--shard"), QStringLiteral("K/N"),
         QStringLiteral("search only the K-th of N disjoint parts of the key space (enigma merge "
                        "joins their JSON lines)")},
    };
    command.run = run_enigma_break;
    return command;
}

}  // namespace cipherdesk::cli
