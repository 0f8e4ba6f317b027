// SPDX-License-Identifier: GPL-3.0-or-later
// The crib attack on the wartime Enigma: the excluded places and the menu of a hand-worked
// crib, the bombe's stop on a message made by the engine from a fixed key, the key it
// completes, and the command's refusals. Every search has a fixed seed and one wheel order.
#include "actions/break_actions.h"
#include "actions/crib_actions.h"
#include "analysis/crib.h"
#include "analysis/statistics.h"
#include "ciphers/wartime_enigma.h"
#include "unit/cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace cipherdesk;
using namespace cipherdesk::analysis;
using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;

namespace {

std::vector<std::uint8_t> letters(const char *text)
{
    const Letters l = letters_of(QString::fromLatin1(text));
    return {l.begin(), l.end()};
}

// Written for these tests, not taken from the text the language tables come from.
const char *const kPlain =
    "ANXOBERKOMMANDOXDERXWEHRMAQTXWETTERVORHERSAGEFUERMORGENXNORDWESTWINDSTAERKEFUENFX"
    "REGENUNDSIQTUNTERDREIHUNDERTMETERXDIEFLUGBEREITSQAFTISTAUFZUHEBENXANGRIFFVERSCHOBEN";

// WETTER under TRWEWTER (hand-worked):
//   place 0: W/T E/R T/W T/E E/W R/T   no letter over itself: possible
//   place 1: W/R E/W T/E T/W E/T R/E   possible
//   place 2: W/W ...                   excluded
// The menu at place 0 has the edges 0 W-T, 1 E-R, 2 T-W, 3 T-E, 4 E-W, 5 R-T on the
// letters E R T W: one part, 6 - 4 + 1 = 3 loops (W-T-W by edges 0 and 2, T-E-R-T,
// W-T-E-W). T has the most edges (0, 2, 3, 5): the centre.
TEST(CribMenu, TheHandWorkedCrib)
{
    const auto crib = letters("WETTER");
    const auto cipher = letters("TRWEWTER");
    EXPECT_EQ(excluded_positions(crib, cipher), std::vector<int>{2});
    EXPECT_EQ(possible_positions(crib, cipher), (std::vector<int>{0, 1}));

    const Menu menu = build_menu(crib, cipher, 0);
    EXPECT_EQ(menu.letters, letters("ERTW"));
    ASSERT_EQ(menu.edges.size(), 6U);
    const char *const pairs[] = {"WT", "ER", "TW", "TE", "EW", "RT"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(menu.edges[i].position, static_cast<int>(i));
        EXPECT_EQ(menu.edges[i].offset, static_cast<int>(i));
        EXPECT_EQ(menu.edges[i].plain, pairs[i][0] - 'A');
        EXPECT_EQ(menu.edges[i].cipher, pairs[i][1] - 'A');
    }
    EXPECT_EQ(menu.loop_count, 3);
    EXPECT_EQ(menu.parts, 1);
    EXPECT_EQ(menu.centre, 'T' - 'A');
    EXPECT_EQ(menu.part, letters("ERTW"));
    // Each loop is a closed walk along its edges, and together they use every edge that a
    // spanning tree of 3 edges leaves over.
    ASSERT_EQ(menu.loops.size(), 3U);
    for (const MenuLoop &loop : menu.loops) {
        ASSERT_EQ(loop.letters.size(), loop.edges.size() + 1);
        EXPECT_EQ(loop.letters.front(), loop.letters.back());
        for (std::size_t i = 0; i < loop.edges.size(); ++i) {
            const MenuEdge &e = menu.edges[static_cast<std::size_t>(loop.edges[i])];
            const std::set<int> ends{e.plain, e.cipher};
            EXPECT_EQ(ends, (std::set<int>{loop.letters[i], loop.letters[i + 1]}));
        }
    }
}

TEST(CribMenu, ThePreviewActionCountsPlacesFromOne)
{
    // The hand-worked text, padded with Z to the 25 letters a breaker takes.
    const QString text = QStringLiteral("TRWEW TERZZ ZZZZZ ZZZZZ ZZZZZ");
    const auto preview = actions::preview_crib(text, QStringLiteral("wet ter"), 1);
    ASSERT_TRUE(preview) << preview.error().text.toStdString();
    ASSERT_TRUE(preview.value().menu);
    EXPECT_EQ(preview.value().menu->position, 0);
    EXPECT_EQ(preview.value().menu->centre, 'T' - 'A');
    EXPECT_EQ(preview.value().menu->loop_count, 3);
    const std::vector<int> &excluded = preview.value().excluded;
    EXPECT_TRUE(std::binary_search(excluded.begin(), excluded.end(), 2));
    EXPECT_FALSE(std::binary_search(excluded.begin(), excluded.end(), 0));
    EXPECT_FALSE(std::binary_search(excluded.begin(), excluded.end(), 1));
    EXPECT_FALSE(actions::preview_crib(text, QStringLiteral("wetter"), 3));  // W over W
}

TEST(CribMenu, PartsPlacesAndLimits)
{
    // AB over CD: two parts of one edge, no loop; the centre is in the first, its lower letter.
    const Menu menu = build_menu(letters("AB"), letters("CD"), 0);
    EXPECT_EQ(menu.parts, 2);
    EXPECT_EQ(menu.loop_count, 0);
    EXPECT_EQ(menu.centre, 0);
    EXPECT_EQ(menu.part, letters("AC"));
    // At place 3 of XXXABCD the edge positions count the ciphertext, the offsets the crib.
    const Menu later = build_menu(letters("QQ"), letters("XXXABCD"), 3);
    EXPECT_EQ(later.edges[1].position, 4);
    EXPECT_EQ(later.edges[1].offset, 1);
    EXPECT_EQ(later.edges[1].cipher, 'B' - 'A');
    // Longer than the text: no place at all; AAA over AAAA: every place excluded.
    EXPECT_TRUE(excluded_positions(letters("ABCDE"), letters("ABC")).empty());
    EXPECT_TRUE(possible_positions(letters("ABCDE"), letters("ABC")).empty());
    EXPECT_EQ(excluded_positions(letters("AAA"), letters("AAAA")), (std::vector<int>{0, 1}));
    EXPECT_TRUE(possible_positions(letters("AAA"), letters("AAAA")).empty());
}

wartime::Settings crib_key(const char *start = "QEJ")
{
    const auto read =
        wartime::read_settings(wartime::Model::I, QStringLiteral("II V III"), QStringLiteral("B"),
                               QStringLiteral("06 18 10"), QString::fromLatin1(start),
                               QStringLiteral("AM BT CX DQ EL FW GN HS IK OU"));
    EXPECT_TRUE(read);
    return read.value();
}

struct Expected {
    std::array<int, 3> core{};
    int middle_step = -1;
    int left_step = -1;
};

// The wheels' offsets at the crib's first letter and where the middle and left wheels
// first move inside the crib, read from the engine's own windows.
Expected expected_stop(const wartime::Settings &key, int position, int length)
{
    wartime::Machine machine(key);
    Expected out;
    for (int i = 0; i <= position; ++i)
        machine.press(0);
    const auto first = machine.windows();
    for (int w = 0; w < 3; ++w)
        out.core[w] = (first[w + 1] - key.rings[w + 1] + 26) % 26;
    for (int o = 1; o < length; ++o) {
        machine.press(0);
        const auto now = machine.windows();
        if (out.middle_step < 0 && now[wartime::kMiddle] != first[wartime::kMiddle])
            out.middle_step = o;
        if (out.left_step < 0 && now[wartime::kLeft] != first[wartime::kLeft])
            out.left_step = o;
    }
    return out;
}

TEST(CribAttack, FindsTheStopAndCompletesTheKey)
{
    // XWETTERVORHERSAGEFUE at place 28 (from 0). Right wheel III (turnover V to W) starting
    // at J is at M on the crib's first letter and turns the middle wheel at crib offset 10.
    // With the middle wheel V starting at X, that step takes it from Y to its notch Z, so
    // at offset 11 it steps again with the left wheel (the double step).
    struct Case {
        const char *start;
        Expected expected;
    };
    const Case cases[] = {{"QEJ", {{}, 10, -1}}, {"QXJ", {{}, 10, 11}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        const wartime::Settings key = crib_key(c.start);
        const std::vector<std::uint8_t> plain = letters(kPlain);
        std::vector<std::uint8_t> cipher(plain.size());
        wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), plain.size());
        const int place = 28;
        const std::vector<std::uint8_t> crib(plain.begin() + place, plain.begin() + place + 20);
        const Expected expected = expected_stop(key, place, 20);
        ASSERT_EQ(expected.middle_step, c.expected.middle_step);
        ASSERT_EQ(expected.left_step, c.expected.left_step);

        CribSettings settings;
        settings.wheels =
            std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
        settings.position = place;
        settings.complete = 8;
        SearchRun run;
        run.threads = 2;
        run.seed = 5;
        run.seconds = 1e6;
        const CribResult result =
            break_crib(cipher, crib, settings, language_model(Language::GermanWartime), run);
        ASSERT_EQ(result.positions, std::vector<int>{place});
        ASSERT_EQ(result.menus.size(), 1U);
        EXPECT_GT(result.menus[0].loop_count, 0);
        const std::uint8_t centre = result.menus[0].centre;
        const auto stop =
            std::find_if(result.stops.begin(), result.stops.end(), [&](const BombeStop &s) {
                return s.core == expected.core && s.middle_step == expected.middle_step &&
                       s.left_step == expected.left_step && s.hypothesis == key.plugboard[centre];
            });
        ASSERT_NE(stop, result.stops.end()) << result.stops.size() << " stops";
        for (int l = 0; l < 26; ++l) {
            if ((stop->known >> l) & 1U) {
                EXPECT_EQ(stop->partners[l], key.plugboard[l]) << l;
            }
        }
        ASSERT_TRUE(result.best.found);
        EXPECT_TRUE(result.best.complete);
        // The key found deciphers the whole text on the program's own machine.
        std::vector<std::uint8_t> again(cipher.size());
        wartime::Machine(result.best.key)
            .encipher_letters(cipher.data(), again.data(), cipher.size());
        EXPECT_EQ(again, plain);
        EXPECT_EQ(result.best.key.plugboard, key.plugboard);
        EXPECT_EQ(result.best.key.rings[wartime::kRight], key.rings[wartime::kRight]);
    }
}

TEST(CribAttack, TheU264MessageOnTheM4WithItsGreekWheelAndWheelOrderGiven)
{
    // The published M4 message of 1942 (key Beta II IV I, thin reflector B, rings A A A V,
    // start VJNA), its first 100 letters, its first 20 plaintext letters the crib. The bombe
    // runs over the Greek wheel's offsets as over wheel orders: this shard (9 of 13) holds
    // offsets 8 and 21, the key's V.
    const std::vector<std::uint8_t> cipher = letters(
        "NCZWV USXPN YMINH ZXMQX SFWXW LKJAH SHNMC OCCAK UQPMK CSMHK SEINJ USBLK IOSXC KUBHM "
        "LLXCS JUSRR DVKOH ULXWC CBGVL IYXEO");
    const std::vector<std::uint8_t> plain = letters(
        "VONVO NJLOO KSJHF FTTTE INSEI NSDRE IZWOY YQNNS NEUNI NHALT XXBEI ANGRI FFUNT ERWAS "
        "SERGE DRUEC KTYWA BOSXL ETZTE RGEGN");
    const std::vector<std::uint8_t> crib(plain.begin(), plain.begin() + 20);
    CribSettings settings;
    settings.model = wartime::Model::M4;
    settings.reflector = wartime::Reflector::ThinB;
    settings.greek = wartime::Wheel::Beta;
    settings.wheels =
        std::array<wartime::Wheel, 3>{wartime::Wheel::II, wartime::Wheel::IV, wartime::Wheel::I};
    settings.position = 0;
    settings.complete = 8;
    SearchRun run;
    run.threads = 2;
    run.seed = 5;
    run.seconds = 1e6;
    run.shard = Shard{9, 13};
    const CribResult result =
        break_crib(cipher, crib, settings, language_model(Language::GermanWartime), run);
    ASSERT_TRUE(result.best.found);
    EXPECT_TRUE(result.best.complete);
    std::vector<std::uint8_t> again(cipher.size());
    wartime::Machine(result.best.key).encipher_letters(cipher.data(), again.data(), cipher.size());
    EXPECT_EQ(again, plain);
    const wartime::Settings &key = result.best.key;
    EXPECT_EQ(key.wheels[wartime::kThin], wartime::Wheel::Beta);
    EXPECT_EQ(key.rings[wartime::kThin], 0);
    EXPECT_EQ(key.start[wartime::kThin], 21);
    EXPECT_EQ(key.rings[wartime::kRight], 21);
    EXPECT_EQ(actions::plugs_text(key.plugboard), QStringLiteral("AT BL DF GJ HM NW OP QY RZ VX"));
}

QStringList crib_args(std::initializer_list<const char *> extra)
{
    QStringList args{QStringLiteral("enigma"), QStringLiteral("break"), QStringLiteral("--model"),
                     QStringLiteral("I")};
    for (const char *e : extra)
        args << QString::fromLatin1(e);
    return args;
}

TEST(CribCli, Refusals)
{
    struct Case {
        QStringList args;
        QByteArray input;
        int status;
        const char *message;
    };
    const QByteArray text = "QWERTZUIOPASDFGHJKLYXCVBNMQWERTZUIOP";
    const std::vector<Case> cases{
        {crib_args({"--crib", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS"}), text, 1,
         "longer than the text"},
        {crib_args({"--crib", "1234 !?"}), text, 1, "no letters"},
        {crib_args({"--crib", "QQQQ"}), "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQ", 1, "every place"},
        {crib_args({"--crib", "WETTER", "--crib-at", "0"}), text, 2, "--crib-at"},
        {crib_args({"--crib", "WETTER", "--crib-at", "32"}), text, 1, "--crib-at"},
        {crib_args({"--crib", "WETTER", "--crib-at", "x"}), text, 2, "--crib-at"},
        {crib_args({"--crib-at", "3"}), text, 2, "--crib"},
        {crib_args({"--crib", "WETTER", "--rings", "01 01 01"}), text, 2, "--crib"},
        // The crib's W over the text's W at place 2.
        {crib_args({"--crib", "WETTER", "--crib-at", "2"}), "AWWWWWWWWWWWWWWWWWWWWWWWWW", 1,
         "itself"},
    };
    for (const Case &c : cases) {
        const CliResult r = run_cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(CribCli, BreaksTheMessageAndExplainsItAsJson)
{
    const wartime::Settings key = crib_key();
    const std::vector<std::uint8_t> plain = letters(kPlain);
    std::vector<std::uint8_t> cipher(plain.size());
    wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), plain.size());
    QByteArray text;
    for (const std::uint8_t c : cipher)
        text += static_cast<char>('A' + c);
    // WETTERVORHERSAGEFUER is the message's letters 30 to 49.
    const CliResult r =
        run_cli(crib_args({"--rotors", "II V III", "--crib", "wetter vorhersage fuer", "--crib-at",
                           "30", "--threads", "2", "--seed", "3", "--explain=json"}),
                text);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(json.value(QStringLiteral("complete")).toBool());
    EXPECT_EQ(json.value(QStringLiteral("result")).toString(), QString::fromLatin1(kPlain));
    // Every place listed as excluded has a crib letter over the same ciphertext letter.
    const auto crib = letters("WETTERVORHERSAGEFUER");
    const QJsonArray excluded = json.value(QStringLiteral("excluded")).toArray();
    EXPECT_FALSE(excluded.isEmpty());
    for (const QJsonValue &place : excluded) {
        const int at = place.toInt() - 1;
        EXPECT_NE(at, 29);
        bool over_itself = false;
        for (std::size_t i = 0; i < crib.size(); ++i)
            over_itself = over_itself || crib[i] == cipher[static_cast<std::size_t>(at) + i];
        EXPECT_TRUE(over_itself) << at;
    }
    const QJsonObject menu = json.value(QStringLiteral("menu")).toObject();
    EXPECT_EQ(menu.value(QStringLiteral("place")).toInt(), 30);
    EXPECT_EQ(menu.value(QStringLiteral("edges")).toArray().size(), 20);
    const QJsonArray stops = json.value(QStringLiteral("stops")).toArray();
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.at(0).toObject().value(QStringLiteral("place")).toInt(), 30);
    EXPECT_TRUE(stops.at(0).toObject().value(QStringLiteral("crib_holds")).toBool());
    // The key as the JSON gives it deciphers the text on the program's machine.
    const QJsonObject k = json.value(QStringLiteral("key")).toObject();
    EXPECT_EQ(k.value(QStringLiteral("rotors")).toString(), QStringLiteral("II V III"));
    const auto found = wartime::read_settings(
        wartime::Model::I, k.value(QStringLiteral("rotors")).toString(),
        k.value(QStringLiteral("reflector")).toString(),
        k.value(QStringLiteral("rings")).toString(), k.value(QStringLiteral("start")).toString(),
        k.value(QStringLiteral("plugs")).toString());
    ASSERT_TRUE(found);
    std::vector<std::uint8_t> again(cipher.size());
    wartime::Machine(found.value()).encipher_letters(cipher.data(), again.data(), cipher.size());
    EXPECT_EQ(again, plain);
}

TEST(CribCli, SecondsStopTheSearch)
{
    // Every place of one wheel order takes several seconds; a tenth of one stops it with the
    // best key so far, or says that no stop had come yet.
    const CliResult r = run_cli(crib_args({"--rotors", "I II III", "--crib", "WETTERVORHERSAGE",
                                           "--seconds", "0.1", "--threads", "1", "--explain=json"}),
                                QByteArray(kPlain));
    if (r.status == 0) {
        const QJsonObject json = QJsonDocument::fromJson(r.out).object();
        EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool(true));
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains("stopped")) << r.err.toStdString();
    }
}

}  // namespace
