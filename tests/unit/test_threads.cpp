// SPDX-License-Identifier: GPL-3.0-or-later
// The searches on two threads, and stopped while they run (a flag set from another
// thread, their time limit, SIGINT to the command), on small key spaces: what ThreadSanitizer
// is run on (the tests labelled thread), and each result checked against the key that made
// the ciphertext or against the same search on one thread.
#include "analysis/crib.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"
#include "unit/process_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace cipherdesk;
using namespace cipherdesk::analysis;

namespace {

// Written for these tests, not taken from the text the language tables come from.
const QString kGerman = QStringLiteral(
    "DIEKOMPANIEMARSCHIERTMORGENFRUEHUMSECHSUHRXNACHDEMDORFXAMFLUSSXDORTWARTETDERNACHSCHUBMIT"
    "VERPFLEGUNGUNDMUNITIONXDERFUNKVERKEHRBLEIBTBISZURANKUNFTGESCHLOSSENXMELDUNGENNURUEBERBOTEN");

std::vector<std::uint8_t> letters(const QString &text)
{
    const Letters l = letters_of(text);
    return {l.begin(), l.end()};
}

SearchRun run_of(unsigned threads)
{
    SearchRun run;
    run.threads = threads;
    run.seed = 11;
    run.seconds = 1e6;
    return run;
}

wartime::Settings key_of(const char *rotors, const char *rings, const char *start,
                         const char *plugs)
{
    return wartime::read_settings(wartime::Model::I, QString::fromLatin1(rotors),
                                  QStringLiteral("B"), QString::fromLatin1(rings),
                                  QString::fromLatin1(start), QString::fromLatin1(plugs))
        .value();
}

TEST(Threads, OurMachineOnTwoThreadsFindsTheKeyAsOneDoes)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("IV"), QStringLiteral("I"), QStringLiteral("II")},
                                QStringLiteral("B"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM").split(' '));
    const QString cipher = machine.encrypt_text(kGerman);
    RotorBreakSettings settings;  // the reflector fixed, one round of each rotor choice
    settings.reflector = 1;
    settings.rounds = 1;
    const LanguageModel &german = language_model(Language::GermanWartime);
    const auto two = break_rotor_machine(letters(cipher), settings, german, run_of(2));
    const auto one = break_rotor_machine(letters(cipher), settings, german, run_of(1));
    ASSERT_TRUE(two.found);
    EXPECT_EQ(two.plaintext, kGerman);
    EXPECT_EQ(two.plaintext, one.plaintext);
    EXPECT_EQ(two.trials, one.trials);
}

// With the language left to the text each rotor choice switches its tables as its
// decryption comes to read as a language: on two threads as on one.
TEST(Threads, OurMachineWithTheLanguageLeftToTheTextOnTwoThreads)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("IV"), QStringLiteral("I"), QStringLiteral("II")},
                                QStringLiteral("B"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM").split(' '));
    const QString cipher = machine.encrypt_text(kGerman);
    RotorBreakSettings settings;  // the climbs take each language in turn: a few rounds
    settings.reflector = 1;
    settings.rounds = 4;
    const auto two = break_rotor_machine(letters(cipher), settings, LanguageChoice{}, run_of(2));
    const auto one = break_rotor_machine(letters(cipher), settings, LanguageChoice{}, run_of(1));
    ASSERT_TRUE(two.found);
    EXPECT_EQ(two.plaintext, kGerman);
    EXPECT_EQ(two.plaintext, one.plaintext);
    EXPECT_EQ(two.trials, one.trials);
}

TEST(Threads, TheWartimeSearchOnTwoThreadsOverAShard)
{
    // Wheels and rings given, the start searched over a 26th of the offsets (those with the
    // left wheel's offset at 0: start A with ring 01).
    const wartime::Settings key = key_of("II IV V", "01 05 09", "AQR", "AQ BW CE DR FT GZ");
    const QString cipher = wartime::Machine(key).encipher(kGerman);
    WartimeBreakSettings settings;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    settings.rings = std::array<int, 3>{key.rings[1], key.rings[2], key.rings[3]};
    settings.keep = 20;
    settings.refine = 4;
    SearchRun two = run_of(2);
    two.shard = Shard{1, 26};
    SearchRun one = two;
    one.threads = 1;
    const LanguageModel &german = language_model(Language::GermanWartime);
    const auto a = break_wartime(letters(cipher), settings, german, two);
    const auto b = break_wartime(letters(cipher), settings, german, one);
    ASSERT_TRUE(a.found);
    EXPECT_TRUE(a.complete);
    EXPECT_EQ(a.plaintext, kGerman);
    EXPECT_EQ(a.plaintext, b.plaintext);
}

TEST(Threads, TheCribAttackOnTwoThreads)
{
    const wartime::Settings key = key_of("I II III", "01 01 01", "ABC", "AR GK OX");
    const QString cipher = wartime::Machine(key).encipher(kGerman);
    CribSettings settings;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    settings.position = 0;
    settings.keep = 50;
    settings.complete = 4;
    const auto found = break_crib(letters(cipher), letters(kGerman.left(20)), settings,
                                  language_model(Language::GermanWartime), run_of(2));
    ASSERT_TRUE(found.best.found);
    EXPECT_EQ(found.best.plaintext, kGerman);
}

TEST(Threads, AFlagSetFromAnotherThreadStopsEverySearch)
{
    const QString cipher =
        wartime::Machine(key_of("III I V", "05 11 20", "QWE", "AZ BY CX")).encipher(kGerman);
    const LanguageModel &german = language_model(Language::GermanWartime);
    // Each search alone would run for hours; the flag ends them with their best so far.
    struct Case {
        const char *name;
        std::function<bool(const SearchRun &)> search;  // gives whether it completed
    };
    const std::vector<Case> cases{
        {"wartime",
         [&](const SearchRun &run) {
             return break_wartime(letters(cipher), WartimeBreakSettings{}, german, run).complete;
         }},
        {"rotor",
         [&](const SearchRun &run) {
             RotorBreakSettings settings;
             settings.rounds = 1000;
             return break_rotor_machine(letters(cipher), settings, german, run).complete;
         }},
        {"crib",
         [&](const SearchRun &run) {
             return break_crib(letters(cipher), letters(kGerman.left(12)), CribSettings{}, german,
                               run)
                 .best.complete;
         }},
    };
    for (const Case &c : cases) {
        std::atomic<bool> stop{false};
        std::atomic<int> reports{0};
        SearchRun run = run_of(2);
        run.stop = &stop;
        run.progress = [&](const SearchProgress &) { reports.fetch_add(1); };
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop.store(true);
        });
        const bool complete = c.search(run);
        stopper.join();
        EXPECT_FALSE(complete) << c.name;
    }
}

TEST(Threads, TheCommandOnTwoThreadsEndsOnSigintWithItsBestSoFar)
{
    const QString cipher =
        wartime::Machine(key_of("III I V", "05 11 20", "QWE", "AZ BY CX")).encipher(kGerman);
    const QString script =
        QStringLiteral("\"%1\" enigma break --model I --threads 2 --seconds 100 "
                       "--explain=json --text \"%2\" & pid=$!; sleep 1; kill -INT $pid; "
                       "wait $pid; echo status=$?")
            .arg(QStringLiteral(CIPHERDESK_CLI_PATH), cipher);
    const cipherdesk::testing::ProcessResult r =
        cipherdesk::testing::run_program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.out.contains("status=130")) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.left(r.out.indexOf('\n'))).object();
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool(true));
    EXPECT_EQ(json.value(QStringLiteral("result")).toString().size(), cipher.size());
}

TEST(Threads, TheTimeLimitOnTwoThreadsEndsTheCommand)
{
    const QString cipher =
        wartime::Machine(key_of("III I V", "05 11 20", "QWE", "AZ BY CX")).encipher(kGerman);
    const cipherdesk::testing::ProcessResult r = cipherdesk::testing::run_program(
        QStringLiteral(CIPHERDESK_CLI_PATH),
        {QStringLiteral("enigma"), QStringLiteral("break"), QStringLiteral("--model"),
         QStringLiteral("I"), QStringLiteral("--crib"), kGerman.left(12),
         QStringLiteral("--seconds"), QStringLiteral("0.5"), QStringLiteral("--threads"),
         QStringLiteral("2"), QStringLiteral("--explain=json"), QStringLiteral("--text"), cipher});
    ASSERT_FALSE(r.timed_out);
    // Whether a stop comes within the limit depends on the machine's load (a sanitizer
    // build beside other tests may find none): either way the command ends, incomplete,
    // and its status says whether it has a key.
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool(true)) << r.out.toStdString();
    if (json.value(QStringLiteral("ok")).toBool()) {
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(json.value(QStringLiteral("result")).toString().size(), cipher.size());
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(json.value(QStringLiteral("message")).toString(),
                  QStringLiteral("The search was stopped before the bombe found a stop."));
    }
}

}  // namespace
