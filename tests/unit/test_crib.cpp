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

// A clash on any crib letter rules a place out, not only on the first (hand-worked):
//   ABC over XYCZBQ: C/C at place 0 and B/B at place 3 (the third and second letters).
//   WETTER over QWERTZUIOP: W/W at place 1, T/T at place 2 (the third letter).
//   AAAB over CCCBD: B/B at place 0 (the last letter).
TEST(CribMenu, ExcludesAClashOnAnyLetter)
{
    struct Case {
        const char *crib, *cipher;
        std::vector<int> excluded, possible;
    };
    const Case cases[] = {
        {"ABC", "XYCZBQ", {0, 3}, {1, 2}},
        {"WETTER", "QWERTZUIOP", {1, 2}, {0, 3, 4}},
        {"AAAB", "CCCBD", {0}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.crib);
        EXPECT_EQ(excluded_positions(letters(c.crib), letters(c.cipher)), c.excluded);
        EXPECT_EQ(possible_positions(letters(c.crib), letters(c.cipher)), c.possible);
    }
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

std::string core_of(const BombeStop &stop)
{
    std::string out;
    for (const int c : stop.core)
        out += static_cast<char>('A' + c);
    return out + " step " + std::to_string(stop.middle_step) + "/" + std::to_string(stop.left_step);
}

struct Expected {
    std::array<int, 3> core{};
    int middle_step = -1;
    int left_step = -1;
    int middle_moves = 0;  // inside the crib, a double step counted once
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
    auto before = first;
    for (int o = 1; o < length; ++o) {
        machine.press(0);
        const auto now = machine.windows();
        if (out.middle_step < 0 && now[wartime::kMiddle] != first[wartime::kMiddle])
            out.middle_step = o;
        if (out.left_step < 0 && now[wartime::kLeft] != first[wartime::kLeft])
            out.left_step = o;
        out.middle_moves += now[wartime::kMiddle] != before[wartime::kMiddle] ? 1 : 0;
        before = now;
    }
    return out;
}

// Each key's movement under its crib worked by hand from the published notches (III at V,
// V at Z, II at E, IV at J; VI, VII and VIII at Z and M): the middle wheel moves when the
// right one leaves a notch, and again with the left one when it leaves its own.
TEST(CribAttack, FindsTheStopAndCompletesTheKey)
{
    struct Case {
        wartime::Model model;
        const char *rotors, *rings, *start;
        int place, length;
        Expected expected;  // core from the engine
        int right_period;   // a right ring this far off gives the same key
    };
    const Case cases[] = {
        // XWETTERVORHERSAGEFUE at place 28 (from 0). Right wheel III starting at J is at M on
        // the crib's first letter and turns the middle wheel at crib offset 10. With the
        // middle wheel V starting at X, that step takes it from Y to its notch Z, so at
        // offset 11 it steps again with the left wheel (the double step).
        {wartime::Model::I, "II V III", "06 18 10", "QEJ", 28, 20, {{}, 10, -1, 1}, 26},
        {wartime::Model::I, "II V III", "06 18 10", "QXJ", 28, 20, {{}, 10, 11, 2}, 26},
        // The middle wheel IV at its notch J in the window: the first key press is a double
        // step; then VIII, from H, leaves M at the 6th press and Z at the 19th: under a
        // 20-letter crib at the first letter the middle wheel moves twice more.
        {wartime::Model::M3, "II IV VIII", "05 12 20", "AJH", 0, 20, {{}, 5, -1, 2}, 13},
        // VI from Z: presses 1, 14, 27 move the middle wheel V from X to Y, to its notch Z,
        // and (press 15, the double step) on to A with the left wheel; press 27 to B. The
        // crib at place 10 sees a step, the double step, a step: offsets 3, 4, 16.
        {wartime::Model::M3, "I V VI", "03 07 11", "KXZ", 10, 20, {{}, 3, 4, 3}, 13},
        // VII from Y leaves Z or M at presses 2, 15, 28, 41, 54: the middle wheel III from R
        // reaches its notch V at press 41, the crib's first letter at place 40; the double step
        // comes at crib offset 1, the next step at 13.
        {wartime::Model::M3, "VIII III VII", "26 01 13", "BRY", 40, 20, {{}, 1, 1, 2}, 13},
        // A 30-letter crib at place 5 under VIII from F (steps at presses 8, 21, 34): the middle
        // wheel II from D reaches E at press 8 and double steps at 9; four movements, at crib
        // offsets 2, 3, 15 and 28.
        {wartime::Model::M3, "V II VIII", "10 20 05", "QDF", 5, 30, {{}, 2, 3, 4}, 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rotors) + " " + c.start);
        const auto read =
            wartime::read_settings(c.model, QString::fromLatin1(c.rotors), QStringLiteral("B"),
                                   QString::fromLatin1(c.rings), QString::fromLatin1(c.start),
                                   QStringLiteral("AM BT CX DQ EL FW GN HS IK OU"));
        ASSERT_TRUE(read);
        const wartime::Settings key = read.value();
        const std::vector<std::uint8_t> plain = letters(kPlain);
        std::vector<std::uint8_t> cipher(plain.size());
        wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), plain.size());
        const int place = c.place;
        const std::vector<std::uint8_t> crib(plain.begin() + place,
                                             plain.begin() + place + c.length);
        const Expected expected = expected_stop(key, place, c.length);
        ASSERT_EQ(expected.middle_step, c.expected.middle_step);
        ASSERT_EQ(expected.left_step, c.expected.left_step);
        ASSERT_EQ(expected.middle_moves, c.expected.middle_moves);

        CribSettings settings;
        settings.model = c.model;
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
        EXPECT_EQ(result.best.key.rings[wartime::kRight] % c.right_period,
                  key.rings[wartime::kRight] % c.right_period);
    }
}

// A plug cable joins two letters both ways: no letter in two pairs.
bool pairs_hold(const std::array<std::uint8_t, 26> &partners, std::uint32_t known)
{
    for (std::size_t a = 0; a < 26; ++a) {
        if (((known >> a) & 1U) == 0)
            continue;
        const std::uint8_t b = partners[a];
        if (((known >> b) & 1U) == 0 || partners[b] != a)
            return false;
    }
    return true;
}

TEST(CribAttack, AShortCribsStopsJoinEachPlugBothWays)
{
    // A 12-letter crib has few loops and many stops, most false: each must still hold every
    // plug it implies both ways, and so must every key completed from them.
    const wartime::Settings key = crib_key();
    const std::vector<std::uint8_t> plain = letters(kPlain);
    std::vector<std::uint8_t> cipher(plain.size());
    wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), plain.size());
    const int place = 28;
    const std::vector<std::uint8_t> crib(plain.begin() + place, plain.begin() + place + 12);
    CribSettings settings;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    settings.position = place;
    settings.complete = 6;
    SearchRun run;
    run.threads = 2;
    run.seed = 9;
    run.seconds = 1e6;
    const CribResult result =
        break_crib(cipher, crib, settings, language_model(Language::GermanWartime), run);
    ASSERT_GT(result.stops.size(), 100U);
    for (const BombeStop &stop : result.stops) {
        ASSERT_TRUE(pairs_hold(stop.partners, stop.known)) << core_of(stop);
        if (stop.completed) {
            EXPECT_TRUE(pairs_hold(stop.completed->key.plugboard, 0x3FFFFFFU)) << core_of(stop);
        }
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
    // Without --lang the text chose its language, and the score is that language's.
    EXPECT_EQ(json.value(QStringLiteral("language")).toString(), QStringLiteral("de-wartime"));
    EXPECT_TRUE(json.value(QStringLiteral("language_chosen")).toBool());
    EXPECT_DOUBLE_EQ(json.value(QStringLiteral("score")).toDouble(),
                     static_cast<double>(ngram_score(letters_of(QString::fromLatin1(kPlain)),
                                                     language_model(Language::GermanWartime))) /
                         1000.0);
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

// A shard K/N holds the wheel orders K, K + N, ... of the model's fixed order, I II III first
// and then by the left, middle and right wheels (counted by hand: II V I is the 22nd of the
// Enigma I's 60, II V III the 23rd, II V IV the 24th). Of 60 shards each holds one order; the
// crib attack and the ciphertext-only search (with rings and start given) search only it.
TEST(CribCli, ShardsHoldTheirWheelOrders)
{
    const wartime::Settings key = crib_key();
    const std::vector<std::uint8_t> plain = letters(kPlain);
    std::vector<std::uint8_t> cipher(plain.size());
    wartime::Machine(key).encipher_letters(plain.data(), cipher.data(), plain.size());
    QByteArray text;
    for (const std::uint8_t c : cipher)
        text += static_cast<char>('A' + c);
    struct Case {
        const char *shard, *rotors;
    };
    const Case cases[] = {{"22/60", "II V I"}, {"23/60", "II V III"}, {"24/60", "II V IV"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shard);
        // The crib attack: stops only on the shard's order, the key where it is the message's.
        const CliResult crib =
            run_cli(crib_args({"--crib", "wetter vorhersage fuer", "--crib-at", "30", "--shard",
                               c.shard, "--threads", "2", "--seed", "3", "--explain=json"}),
                    text);
        const QJsonObject json = QJsonDocument::fromJson(crib.out).object();
        for (const QJsonValue &stop : json.value(QStringLiteral("stops")).toArray())
            EXPECT_EQ(stop.toObject().value(QStringLiteral("rotors")).toString().toStdString(),
                      c.rotors);
        const bool the_message_order = QLatin1String(c.rotors) == QLatin1String("II V III");
        EXPECT_EQ(crib.status == 0 && json.value(QStringLiteral("result")).toString() ==
                                          QString::fromLatin1(kPlain),
                  the_message_order)
            << crib.err.toStdString();
        // The ciphertext-only search: its best key is of the shard's order.
        const CliResult alone =
            run_cli(crib_args({"--rings", "06 18 10", "--start", "QEJ", "--shard", c.shard,
                               "--threads", "2", "--seed", "3", "--explain=json"}),
                    text);
        ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
        const QJsonObject found = QJsonDocument::fromJson(alone.out).object();
        const QJsonObject found_key = found.value(QStringLiteral("key")).toObject();
        EXPECT_EQ(found_key.value(QStringLiteral("rotors")).toString().toStdString(), c.rotors);
        EXPECT_EQ(found.value(QStringLiteral("result")).toString() == QString::fromLatin1(kPlain),
                  the_message_order);
    }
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
