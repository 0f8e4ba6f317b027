// SPDX-License-Identifier: GPL-3.0-or-later
// The breakers: our rotor machine and the wartime Enigma found from ciphertext made by the
// engines from fixed keys, the 1941 message's plugboard, the search's stops (time, SIGINT),
// shards, and the refusals. Every search has a fixed seed and a small size.
#include "actions/break_actions.h"
#include "actions/lab_break_actions.h"
#include "analysis/letter_climb.h"
#include "analysis/rotor_break.h"
#include "analysis/search.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "ciphers/enigma.h"
#include "ciphers/wartime_enigma.h"
#include "unit/cli_support.h"
#include "unit/process_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace cipherdesk;
using namespace cipherdesk::analysis;
using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;

namespace {

// Passages written for these tests, not taken from the text the language tables come from.
const QString kEnglish = QStringLiteral(
    "THE FERRY LEFT THE HARBOUR AT DAWN WITH A CARGO OF APPLES AND TWO SLEEPY DOGS THE CAPTAIN "
    "WATCHED THE GREY WATER AND WONDERED WHETHER THE STORM THEY HAD PROMISED ON THE RADIO WOULD "
    "REACH THE ISLAND BEFORE NOON OR WAIT UNTIL THE EVENING WHEN EVERYONE WAS SAFELY HOME");
const QString kGerman = QStringLiteral(
    "DIEKOMPANIEMARSCHIERTMORGENFRUEHUMSECHSUHRXNACHDEMDORFXAMFLUSSXDORTWARTETDERNACHSCHUBMIT"
    "VERPFLEGUNGUNDMUNITIONXDERFUNKVERKEHRBLEIBTBISZURANKUNFTGESCHLOSSENXMELDUNGENNURUEBERBOTEN"
    "XDASWETTERISTKLARXDIEWEGESINDTROCKENUNDDIEBRUECKEISTWIEDERBEFAHRBARXENDE");

const QString k1941Cipher = QStringLiteral(
    "EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT TDEIS MDICA "
    "GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP RKLKA YUPAD TXQSP INQMA "
    "TLPIF SVKDA SCTAC DPBOP VHJK");
// The 1942 U-264 message on the M4.
const QString kU264Cipher = QStringLiteral(
    "NCZWV USXPN YMINH ZXMQX SFWXW LKJAH SHNMC OCCAK UQPMK CSMHK SEINJ USBLK IOSXC KUBHM "
    "LLXCS JUSRR DVKOH ULXWC CBGVL IYXEO AHXRH KKFVD REWEZ LXOBA FGYUJ QUKGR TVUKA MEURB "
    "VEKSU HHVOY HABCJ WMAKL FKLMY FVNRI ZRVVR TKOFD ANJMO LBGFF LEOPR GTFLV RHOWO PBEKV "
    "WMUQF MPWPA RMFHA GKXII BG");

const QString k1941Plain = QStringLiteral(
    "AUFKL XABTE ILUNG XVONX KURTI NOWAX KURTI NOWAX NORDW ESTLX SEBEZ XSEBE ZXUAF FLIEG ERSTR "
    "ASZER IQTUN GXDUB ROWKI XDUBR OWKIX OPOTS CHKAX OPOTS CHKAX UMXEI NSAQT DREIN ULLXU HRANG "
    "ETRET ENXAN GRIFF XINFX RGTX");

std::vector<std::uint8_t> letters(const QString &text)
{
    const Letters l = letters_of(text);
    return {l.begin(), l.end()};
}

QString letters_only(const QString &text)
{
    QString out;
    for (const std::uint8_t l : letters_of(text))
        out += QChar(static_cast<char16_t>(u'A' + l));
    return out;
}

SearchRun small_run(unsigned threads = 2)
{
    SearchRun run;
    run.threads = threads;
    run.seed = 7;
    run.seconds = 1e6;
    return run;
}

TEST(Shard, ReadsKOfNAndRefusesEverythingElse)
{
    const auto shard = parse_shard(u"3/8");
    ASSERT_TRUE(shard);
    EXPECT_EQ(shard->index, 3);
    EXPECT_EQ(shard->count, 8);
    EXPECT_TRUE(shard->holds(2));
    EXPECT_TRUE(shard->holds(10));
    EXPECT_FALSE(shard->holds(3));
    for (const char16_t *bad :
         {u"", u"3", u"0/4", u"5/4", u"1/0", u"-1/4", u"1/4/2", u"a/b", u" 1/4", u"1/+4"})
        EXPECT_FALSE(parse_shard(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(RotorBreak, TablesAreTheEnginesPermutations)
{
    // Position 30 after 5 letters before: the engine enciphering letter C there.
    const auto tables = rotor_tables({2, 0, 4}, 1, 5, 40);
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("III"), QStringLiteral("I"), QStringLiteral("V")},
                                QStringLiteral("B"), {}, {}, {});
    const QString out = machine.encrypt_text(QString(35, QLatin1Char('C')) + QStringLiteral("C"));
    EXPECT_EQ(tables[30 * 26 + 2], out.at(35).unicode() - u'A');
}

TEST(RotorBreak, FindsTheKeyOfTwoHundredLetters)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("IV"), QStringLiteral("II"), QStringLiteral("IV")},
                                QStringLiteral("C"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AK BZ CX DQ EM FW GY HR JT LU").split(' '));
    const QString plain = letters_only(kEnglish).left(200);
    const QString cipher = machine.encrypt_text(plain);
    RotorBreakSettings settings;  // a small search: a few rounds at most
    settings.rounds = 4;
    SearchRun run = small_run();
    run.seed = 1;  // its first round finds the key: the search ends there
    const SearchResult<RotorKey> found =
        break_rotor_machine(letters(cipher), settings, language_model(Language::English), run);
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.plaintext, plain);
    EXPECT_EQ(found.key.rotors, (std::array<int, 3>{3, 1, 3}));
    EXPECT_EQ(found.key.reflector, 2);
    EXPECT_GT(found.trials, 375U);
}

TEST(RotorBreak, TheSameSeedAndThreadsGiveTheSameResult)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("I"), QStringLiteral("V"), QStringLiteral("III")},
                                QStringLiteral("A"), {}, {}, {});
    const QString cipher = machine.encrypt_text(letters_only(kEnglish).left(60));
    RotorBreakSettings settings;
    settings.reflector = 0;
    settings.rounds = 2;
    const auto a = break_rotor_machine(letters(cipher), settings, language_model(Language::English),
                                       small_run());
    const auto b = break_rotor_machine(letters(cipher), settings, language_model(Language::English),
                                       small_run());
    EXPECT_EQ(a.plaintext, b.plaintext);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.trials, b.trials);
    // Each rotor choice climbs with its own generator: one thread does the same work.
    const auto c = break_rotor_machine(letters(cipher), settings, language_model(Language::English),
                                       small_run(1));
    EXPECT_EQ(c.plaintext, a.plaintext);
    EXPECT_EQ(c.trials, a.trials);
}

TEST(RotorBreak, ALongTextIsSearchedInPartAndDecipheredWhole)
{
    // 1,500 letters: the search reads the first 1,000, the key found deciphers them all.
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("V"), QStringLiteral("III"), QStringLiteral("II")},
                                QStringLiteral("A"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AB CD EF GH").split(' '));
    const QString plain = letters_only(kGerman.repeated(7)).left(1500);
    const QString cipher = machine.encrypt_text(plain);
    analysis::RotorBreakSettings settings;
    settings.rotors = std::array<int, 3>{4, 2, 1};
    settings.reflector = 0;
    settings.rounds = 1;
    const auto found =
        actions::break_rotor_text(cipher, settings, Language::GermanWartime, small_run(1));
    ASSERT_TRUE(found);
    EXPECT_EQ(found.value().plaintext, plain);
}

// A modern German passage (CH, no X for a full stop), written for these tests.
const QString kModernGerman = QStringLiteral(
    "AM MORGEN SCHIEN DIE SONNE UEBER DEN DAECHERN DER KLEINEN STADT UND DIE KINDER LIEFEN "
    "LACHEND ZUR SCHULE WAEHREND IHRE ELTERN NOCH IN DER KUECHE SASSEN UND DIE ZEITUNG LASEN");

// German as wartime messages wrote it (Q for CH, X for a full stop, numbers spelled out),
// written for these tests.
const QString kWartime = QStringLiteral(
    "FLIEGERVERBANDXMELDETXFEINDLIQEPANZERNORDWESTLIQDESDORFESXZWEIKOMPANIENGREIFENUMNULL"
    "SEQSUHRANXBRUECKEBEIKILOMETERDREINULLISTGESPRENGTXVERSTAERKUNGDURQPIONIEREERBETENX"
    "NAQSCHUBFUERMUNITIONUNDBETRIEBSSTOFFDRINGENDXWETTERKLARXSIQTGUTX");

TEST(Language, ReadsAutoAndTheNamesAndRefusesOthers)
{
    EXPECT_EQ(actions::read_language_choice(u"auto").value(), LanguageChoice{});
    EXPECT_EQ(actions::read_language_choice(u"en").value(), LanguageChoice{Language::English});
    EXPECT_EQ(actions::read_language_choice(u"de-wartime").value(),
              LanguageChoice{Language::GermanWartime});
    for (const char16_t *bad : {u"", u"Auto", u"fr", u"en "}) {
        const auto read = actions::read_language_choice(bad);
        ASSERT_FALSE(read) << QString::fromUtf16(bad).toStdString();
        EXPECT_TRUE(read.error().text.contains(QStringLiteral("auto, en, de or de-wartime")));
    }
}

TEST(Language, ATextNamesTheLanguageItIsWrittenIn)
{
    const struct {
        const QString &text;
        Language language;
    } cases[] = {{kEnglish, Language::English},
                 {kModernGerman, Language::German},
                 {kWartime, Language::GermanWartime},
                 {k1941Plain, Language::GermanWartime}};
    for (const auto &c : cases) {
        EXPECT_EQ(closest_language(letters_of(c.text)), c.language) << c.text.toStdString();
        // The first hundred letters are enough.
        EXPECT_EQ(closest_language(letters_of(letters_only(c.text).left(100))), c.language);
    }
}

// Our machine's 150 letters of each language, the rotors given and the reflector and plugs
// searched with the language left to the text: each broken, its language named, its score
// that language's.
TEST(RotorBreak, LeftToTheTextEachLanguageIsBrokenAndNamed)
{
    const struct {
        const QString &text;
        Language language;
    } cases[] = {{kEnglish, Language::English},
                 {kModernGerman.repeated(2), Language::German},
                 {kWartime, Language::GermanWartime}};
    for (const auto &c : cases) {
        EnigmaEncryptMenu machine;
        machine.set_enigma_settings(
            {QStringLiteral("III"), QStringLiteral("I"), QStringLiteral("IV")}, QStringLiteral("B"),
            {}, {}, {});
        machine.set_plugboard_settings(QStringLiteral("AR BK CX DS EV FM GT HL IQ JN").split(' '));
        const QString plain = letters_only(c.text).left(150);
        RotorBreakSettings settings;
        settings.rotors = std::array<int, 3>{2, 0, 3};
        settings.rounds = 30;
        const auto found = actions::break_rotor_text(machine.encrypt_text(plain), settings,
                                                     LanguageChoice{}, small_run());
        ASSERT_TRUE(found);
        EXPECT_EQ(found.value().plaintext, plain) << c.text.toStdString();
        EXPECT_EQ(found.value().language, c.language) << c.text.toStdString();
        EXPECT_EQ(found.value().score, ngram_score(letters_of(plain), language_model(c.language)));
    }
}

wartime::Settings german_key()
{
    return wartime::read_settings(wartime::Model::I, QStringLiteral("III I V"), QStringLiteral("B"),
                                  QStringLiteral("05 11 20"), QStringLiteral("QWE"),
                                  QStringLiteral("AZ BY CX DW EV FU"))
        .value();
}

TEST(WartimeBreak, TablesAreTheEnginesPermutations)
{
    const wartime::Settings key = german_key();
    const auto tables = wartime_tables(key, 30);
    wartime::Machine machine(key);  // with plugs: the tables leave them out
    const std::vector<std::uint8_t> in(30, 7);
    std::vector<std::uint8_t> out(30);
    machine.encipher_letters(in.data(), out.data(), in.size());
    // With plugs P: out = P(T(P(in))); H and its partner are unplugged here.
    EXPECT_EQ(key.plugboard[7], 7);
    for (std::size_t i = 0; i < 30; ++i)
        EXPECT_EQ(key.plugboard[tables[i * 26 + 7]], out[i]) << i;
}

TEST(WartimeBreak, TablesFollowTheEngineThroughDoubleSteps)
{
    // Keys whose middle wheel reaches its notch within 700 letters, on both models: the
    // tables, composed from the wirings, against the engine enciphering each letter.
    struct Case {
        wartime::Model model;
        const char *rotors, *rings, *start;
    };
    // On the M4 the Greek wheel and thin reflector C: the tables' turnaround against the
    // engine's, at the Greek wheel's ring and start both off A.
    for (const Case &c : {Case{wartime::Model::I, "II IV V", "02 21 12", "BLA"},
                          Case{wartime::Model::I, "I II III", "01 01 01", "ADU"},
                          Case{wartime::Model::M3, "VI VIII VII", "26 13 05", "QLY"},
                          Case{wartime::Model::M3, "V VII I", "10 03 17", "ZZQ"},
                          Case{wartime::Model::M4, "Gamma VI VIII VII", "04 26 13 05", "XQLY"},
                          Case{wartime::Model::M4, "Beta II IV I", "01 01 01 22", "VJNA"}}) {
        const wartime::Settings key =
            wartime::read_settings(c.model, QString::fromLatin1(c.rotors), QStringLiteral("C"),
                                   QString::fromLatin1(c.rings), QString::fromLatin1(c.start), {})
                .value();
        const std::size_t length = 700;
        const auto tables = wartime_tables(key, length);
        for (std::uint8_t letter = 0; letter < 26; ++letter) {
            wartime::Machine machine(key);
            const std::vector<std::uint8_t> in(length, letter);
            std::vector<std::uint8_t> out(length);
            machine.encipher_letters(in.data(), out.data(), length);
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(tables[i * 26 + letter], out[i]) << c.rotors << " at " << i;
        }
    }
}

// The first step's climbers score each plugboard they try from what the change touches
// only: every score must be that of the engine's own decryption with that plugboard (the
// letters' log-probabilities summed, or the squares of the letters' counts). The positions'
// permutations come from the engine too (one letter pressed at a time, no plugs); the climbs
// start from no plugs and from random pairs.
TEST(WartimeBreak, TheFirstStepsShortcutsScoreAsTheEnginesDecryption)
{
    const wartime::Settings key = german_key();
    const QString plain = letters_only(kGerman).left(150);
    const std::vector<std::uint8_t> cipher = letters(wartime::Machine(key).encipher(plain));
    const LanguageModel &model = language_model(Language::GermanWartime);
    LetterClimber climber(cipher, model);
    wartime::Settings bare = key;
    bare.plugboard = wartime::unplugged();
    std::vector<std::array<std::uint8_t, 26>> rows(cipher.size());
    for (std::uint8_t letter = 0; letter < 26; ++letter) {
        wartime::Machine machine(bare);
        const std::vector<std::uint8_t> in(cipher.size(), letter);
        std::vector<std::uint8_t> out(cipher.size());
        machine.encipher_letters(in.data(), out.data(), in.size());
        for (std::size_t i = 0; i < cipher.size(); ++i)
            rows[i][letter] = out[i];
    }
    for (std::size_t i = 0; i < cipher.size(); ++i)
        climber.set_row(i, rows[i].data());
    auto engine_score = [&](const Plugboard &plugs, bool by_index) {
        wartime::Settings s = key;
        std::copy(plugs.begin(), plugs.end(), s.plugboard.begin());
        std::vector<std::uint8_t> out(cipher.size());
        wartime::Machine(s).encipher_letters(cipher.data(), out.data(), cipher.size());
        std::array<std::int64_t, 26> counts{};
        std::int64_t sum = 0;
        for (const std::uint8_t l : out) {
            ++counts[l];
            sum += model.letters[l];
        }
        if (by_index) {
            sum = 0;
            for (const std::int64_t n : counts)
                sum += n * n;
        }
        return sum;
    };
    std::mt19937_64 random(11);
    for (const bool by_index : {false, true}) {
        for (int start = 0; start < 2; ++start) {
            Plugboard plugs = no_plugs();
            for (int pair = 0; start == 1 && pair < 10; ++pair) {
                const auto a = static_cast<std::size_t>(random() % 26);
                const auto b = static_cast<std::size_t>(random() % 26);
                if (plugs[a] == a && plugs[b] == b) {
                    plugs[a] = static_cast<std::uint8_t>(b);
                    plugs[b] = static_cast<std::uint8_t>(a);
                }
            }
            int tried = 0;
            int wrong = 0;
            climber.on_trial = [&](const Plugboard &candidate, std::int64_t score) {
                ++tried;
                const std::int64_t whole = engine_score(candidate, by_index);
                if (score != whole && ++wrong <= 3)
                    ADD_FAILURE() << (by_index ? "index" : "letters") << ": a trial scored "
                                  << score << ", its decryption " << whole;
            };
            std::uint64_t trials = 0;
            const std::int64_t reached = by_index ? climber.climb_coincidence(plugs, 0, trials)
                                                  : climber.climb(plugs, 0, trials);
            EXPECT_EQ(reached, engine_score(plugs, by_index));
            EXPECT_EQ(tried, static_cast<int>(trials));
            EXPECT_GT(tried, 325);  // more than one sweep
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(WartimeBreak, AStopAfterTheFirstStepIsIncomplete)
{
    // Wheels, rings and start given: the first step is one spot, always begun. With no time
    // at all, the refinement after it is stopped before it begins: the search is not
    // complete, and says so.
    const wartime::Settings key = german_key();
    const QString cipher = wartime::Machine(key).encipher(letters_only(kGerman));
    WartimeBreakSettings settings;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    settings.rings = std::array<int, 3>{key.rings[1], key.rings[2], key.rings[3]};
    settings.start = std::array<int, 3>{key.start[1], key.start[2], key.start[3]};
    SearchRun run = small_run(1);
    run.seconds = 0;
    const auto found =
        break_wartime(letters(cipher), settings, language_model(Language::GermanWartime), run);
    ASSERT_TRUE(found.found);
    EXPECT_FALSE(found.complete);
}

// The 1941 message searched with its wheel order given, over a thirteenth of the offsets
// (the shard holding the left wheel's, 0 as start B less ring 02), the best 10 of each pass
// climbed on and the shard's share of 40 (4) refined: the true spot's climb by quadgrams
// ends short of the key's plugboard, below two or three wrong spots' (its refinement then
// finds it).
SearchResult<wartime::Settings> break_1941(std::optional<std::array<int, 3>> rings)
{
    WartimeBreakSettings settings;
    settings.wheels =
        std::array<wartime::Wheel, 3>{wartime::Wheel::II, wartime::Wheel::IV, wartime::Wheel::V};
    settings.rings = rings;
    settings.keep = 10;
    settings.refine = 40;
    SearchRun run = small_run();
    run.shard = Shard{1, 13};
    return break_wartime(letters(k1941Cipher), settings, language_model(Language::GermanWartime),
                         run);
}

TEST(WartimeBreak, TheMessageOf1941WithItsWheelOrderAndRingsGiven)
{
    // Start and plugs unknown: 1,352 offsets.
    const auto found = break_1941(std::array<int, 3>{1, 20, 11});
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.plaintext, letters_only(k1941Plain));
    EXPECT_EQ(found.key.start, (std::array<int, 4>{0, 1, 11, 0}));
    EXPECT_EQ(actions::plugs_text(found.key.plugboard),
              QStringLiteral("AV BS CG DL FU HZ IN KM OW RX"));
}

TEST(WartimeBreak, AnM4MessageWithTheGreekWheelsOffsetSearched)
{
    // German enciphered on the M4 (the engine is checked against the published U-boat
    // message of 1942); the three rotors' order, rings and start given, the Greek wheel's
    // offset (its 26 machines, each with the thin reflector its own reflector) and the plugs
    // searched.
    const wartime::Settings key =
        wartime::read_settings(wartime::Model::M4, QStringLiteral("Gamma V I III"),
                               QStringLiteral("C"), QStringLiteral("01 01 01 08"),
                               QStringLiteral("KQEW"), QStringLiteral("AZ BY CX DW EV FU"))
            .value();
    const QString plain = letters_only(kGerman);
    const QString cipher = wartime::Machine(key).encipher(plain);
    WartimeBreakSettings settings;
    settings.model = wartime::Model::M4;
    settings.reflector = wartime::Reflector::ThinC;
    settings.greek = wartime::Wheel::Gamma;
    settings.wheels =
        std::array<wartime::Wheel, 3>{wartime::Wheel::V, wartime::Wheel::I, wartime::Wheel::III};
    settings.rings = std::array<int, 3>{0, 0, 7};
    settings.start = std::array<int, 3>{16, 4, 22};
    settings.keep = 10;
    settings.refine = 10;
    const auto found = break_wartime(letters(cipher), settings,
                                     language_model(Language::GermanWartime), small_run());
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.plaintext, plain);
    // Written as enigma --model M4 takes it: the Greek wheel first, its ring A, its offset
    // (K) as its start.
    EXPECT_EQ(actions::wartime_key_options(found.key),
              QStringLiteral("--model M4 --rotors \"Gamma V I III\" --reflector C --rings "
                             "\"01 01 01 08\" --start \"KQEW\" --plugs \"AZ BY CX DW EV FU\""));
}

TEST(WartimeBreak, TheM4sUnitsAreReflectorGreekWheelOffsetAndWheelOrder)
{
    const auto sets = wheel_sets(WheelChoice{
        wartime::Model::M4, std::nullopt, wartime::Reflector::ThinB, true, std::nullopt, {}});
    ASSERT_EQ(sets.size(), 2U * 2U * 26U * 336U);
    // Reflector outermost, the wheel order innermost.
    EXPECT_EQ(sets[0].turnaround.reflector, wartime::Reflector::ThinB);
    EXPECT_EQ(sets.back().turnaround.reflector, wartime::Reflector::ThinC);
    EXPECT_EQ(sets[336].turnaround.greek_offset, 1);
    EXPECT_EQ(sets[26 * 336].turnaround.greek, wartime::Wheel::Gamma);
    EXPECT_EQ(sets[1].wheels, wheel_orders(wartime::Model::M4)[1]);
    // Every turnaround is a reflector: each letter's partner another letter, both ways.
    for (const WheelSet &set : {sets[0], sets[17 * 336], sets.back()}) {
        const auto turn = turnaround_wiring(wartime::Model::M4, set.turnaround);
        for (std::uint8_t x = 0; x < 26; ++x) {
            EXPECT_NE(turn[x], x);
            EXPECT_EQ(turn[turn[x]], x);
        }
    }
}

TEST(WartimeBreak, TheLabsM4FieldsSetTheGreekWheelApart)
{
    actions::BreakFields fields;
    fields.machine = actions::BreakMachine::M4;
    fields.rotors = QStringLiteral("Gamma II IV I");
    fields.rings = QStringLiteral("C A A V");
    const auto read = actions::read_break_fields(fields);
    ASSERT_TRUE(read);
    const auto &search = std::get<WartimeBreakSettings>(read.value());
    EXPECT_EQ(search.model, wartime::Model::M4);
    EXPECT_EQ(search.greek, wartime::Wheel::Gamma);
    EXPECT_EQ(search.greek_ring, 2);
    EXPECT_FALSE(search.greek_start);
    EXPECT_EQ(search.rings, (std::array<int, 3>{0, 0, 21}));
    EXPECT_TRUE(search.every_reflector);  // no reflector given: thin B and C
    fields.reflector = QStringLiteral("C");
    const auto crib = actions::read_crib_fields(fields);
    ASSERT_TRUE(crib);
    EXPECT_FALSE(crib.value().every_reflector);
    EXPECT_EQ(crib.value().reflector, wartime::Reflector::ThinC);
    EXPECT_EQ(crib.value().greek, wartime::Wheel::Gamma);
}

TEST(WartimeBreak, TheMessageOf1941WithItsWheelOrderGiven)
{
    // Rings, start and plugs unknown. The right ring (L) is three letters from the first
    // pass's A, I and R, so the passes go on until one finds it.
    const auto found = break_1941(std::nullopt);
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.plaintext, letters_only(k1941Plain));
    EXPECT_EQ(actions::plugs_text(found.key.plugboard),
              QStringLiteral("AV BS CG DL FU HZ IN KM OW RX"));
    // The key enciphers the message back: the offsets are the key sheet's (rings 02 21 12,
    // start BLA), the right ring among them.
    EXPECT_EQ(wartime::Machine(found.key).encipher(letters_only(k1941Plain)),
              letters_only(k1941Cipher));
}

TEST(WartimeBreak, TheFirstStepClimbsMoreWhereTheSearchIsSmall)
{
    // Spots a pass (3 right rings): the Enigma I 60 x 26^3 x 3 = 3,163,680; the M3 336
    // orders, 17.7 million; the M4 with its Greek wheel, reflector and order given 26
    // offsets x 26^3 x 3 = 1,370,928; one order of the Enigma I 52,728. Under 4 million a
    // pass allows a second climb.
    WartimeBreakSettings i;
    WartimeBreakSettings m3;
    m3.model = wartime::Model::M3;
    WartimeBreakSettings m4;
    m4.model = wartime::Model::M4;
    m4.reflector = wartime::Reflector::ThinB;
    m4.greek = wartime::Wheel::Beta;
    m4.wheels =
        std::array<wartime::Wheel, 3>{wartime::Wheel::II, wartime::Wheel::IV, wartime::Wheel::I};
    WartimeBreakSettings m4_any_greek = m4;
    m4_any_greek.greek.reset();
    WartimeBreakSettings order = i;
    order.wheels = m4.wheels;
    WartimeBreakSettings one = order;
    one.climbs = 1;
    EXPECT_EQ(first_step_climbs(i), 1);
    EXPECT_EQ(first_step_climbs(m3), 1);
    EXPECT_EQ(first_step_climbs(m4), 2);
    EXPECT_EQ(first_step_climbs(m4_any_greek), 1);  // 2,741,856 spots
    EXPECT_EQ(first_step_climbs(order), 2);
    EXPECT_EQ(first_step_climbs(one), 1);
}

TEST(WartimeBreak, ARandomStartFindsTheU264MessagesPlugboardWhereNoPlugsDoNot)
{
    // At the 1942 message's own key, the plugboard climbed from no plugs ends far from the
    // key's: the key scores below most random places of the same wheels, where a search keeps
    // its best 1.5%. Climbed also from a random start, as a search of its size does, it
    // scores above every one (3 of 5 starts here).
    const wartime::Settings key =
        wartime::read_settings(wartime::Model::M4, QStringLiteral("Beta II IV I"),
                               QStringLiteral("B"), QStringLiteral("A A A V"),
                               QStringLiteral("VJNA"),
                               QStringLiteral("AT BL DF GJ HM NW OP QY RZ VX"))
            .value();
    const std::vector<std::uint8_t> cipher = letters(kU264Cipher);
    const LanguageModel &model = language_model(Language::GermanWartime);
    std::mt19937_64 random(264);
    std::vector<wartime::Settings> others(200, key);
    for (wartime::Settings &other : others) {
        for (int &start : other.start)
            start = static_cast<int>(random() % 26);
        other.rings[wartime::kMiddle] = static_cast<int>(random() % 26);
        other.rings[wartime::kRight] = static_cast<int>(random() % 26);
    }
    auto above_key = [&](int climbs, std::uint64_t seed) {
        const std::int64_t truth =
            first_step_scores_of_key(cipher, key, model, climbs, seed).letters;
        int above = 0;
        for (std::size_t k = 0; k < others.size(); ++k) {
            const auto scores =
                first_step_scores_of_key(cipher, others[k], model, climbs, seed + k + 1);
            if (scores.letters > truth)
                ++above;
        }
        return above;
    };
    EXPECT_GT(above_key(1, 0), 100);
    // A random start finds it often, not always: a search meets the key's offsets at more
    // than one right ring, each with starts of its own.
    int found = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed)
        found += above_key(2, seed * 1000) == 0 ? 1 : 0;
    EXPECT_GE(found, 3);
}

TEST(WartimeBreak, AWrongKeysBestReadsAsNoLanguageUnderEveryLanguagesTables)
{
    // The plaintext of a wrong key that a search of the 1941 message from its ciphertext
    // alone, left to choose its language, once stopped at after its first pass. Every
    // language's tables at once, each quadgram at its highest among them, lift it past the
    // bar of a readable text; under any one language's tables it stays below.
    const Letters wrong = letters_of(QStringLiteral(
        "NGSEV ELYVT XCLEO VEMXS RCZEL SHDER SAGEU OAVIN OTERD EVDXS OKAHT PDIDW OCHBL EFOBU "
        "HTJEX FELMO IRDRS TTRTL AVORE ICHIK KHWLO GTYPP SQNLI EYEOG DTEIL TUTEV IMPCD EHFOR "
        "LYAHJ APASD RIERX DANOH OQETH SFARE EKPW"));
    const auto bar = -6000 * static_cast<std::int64_t>(wrong.size() - 3);
    EXPECT_GE(ngram_score(wrong, mixed_language_model()), bar);
    EXPECT_FALSE(reads_as_language(wrong, mixed_language_model()));
    for (const Language language : kLanguages)
        EXPECT_FALSE(reads_as_language(wrong, language_model(language))) << int(language);
    // The message's own plaintext reads as German either way.
    const Letters right = letters_of(letters_only(k1941Plain));
    EXPECT_TRUE(reads_as_language(right, mixed_language_model()));
    EXPECT_TRUE(reads_as_language(right, language_model(Language::GermanWartime)));
}

TEST(WartimeBreak, AKeyWhoseLeftWheelMovesNearTheStart)
{
    // Start Z I W: the right wheel's notch turns the middle one to its own notch (J) at the
    // fourth letter, and at the fifth the middle wheel turns itself and the left one (Z to
    // A). The first step reads the text after that move, from the left wheel at A, which
    // the refinement must step back from to read the first letters too. The search covers a
    // 26th of the offsets: those with the left wheel at A.
    const wartime::Settings key =
        wartime::read_settings(wartime::Model::I, QStringLiteral("II IV V"), QStringLiteral("B"),
                               QStringLiteral("01 01 01"), QStringLiteral("ZIW"),
                               QStringLiteral("AQ BW CE DR FT GZ HU IJ KO LP"))
            .value();
    wartime::Machine machine(key);
    const QString plain = letters_only(kGerman);
    const QString cipher = machine.encipher(plain);
    WartimeBreakSettings settings;
    settings.wheels = std::array<wartime::Wheel, 3>{key.wheels[1], key.wheels[2], key.wheels[3]};
    settings.keep = 20;
    settings.refine = 5;
    SearchRun run = small_run();
    run.shard = Shard{1, 26};
    const auto found =
        break_wartime(letters(cipher), settings, language_model(Language::GermanWartime), run);
    ASSERT_TRUE(found.found);
    EXPECT_TRUE(found.complete);
    EXPECT_EQ(found.plaintext, plain);
    wartime::Machine check(found.key);
    EXPECT_EQ(check.encipher(plain), cipher);
}

QStringList break_args(std::initializer_list<const char *> extra)
{
    QStringList args{QStringLiteral("enigma"), QStringLiteral("break")};
    for (const char *e : extra)
        args << QString::fromLatin1(e);
    return args;
}

TEST(BreakCli, OurMachineKeyAndJson)
{
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("II"), QStringLiteral("V"), QStringLiteral("I")},
                                QStringLiteral("B"), {}, {}, {});
    machine.set_plugboard_settings(QStringLiteral("AQ BW CE DR FT GZ HU IJ KO LP").split(' '));
    const QString plain = letters_only(kGerman);
    const QString cipher = machine.encrypt_text(plain);
    const CliResult r = run_cli(break_args({"--rotors", "II V I", "--seed", "3", "--threads", "2",
                                            "--lang", "auto", "--explain=json"}),
                                cipher.toUtf8());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(json.value(QStringLiteral("complete")).toBool());
    EXPECT_EQ(json.value(QStringLiteral("result")).toString(), plain);
    const QJsonObject key = json.value(QStringLiteral("key")).toObject();
    EXPECT_EQ(key.value(QStringLiteral("rotors")).toString(), QStringLiteral("II V I"));
    EXPECT_EQ(key.value(QStringLiteral("reflector")).toString(), QStringLiteral("B"));
    EXPECT_EQ(key.value(QStringLiteral("plugs")).toString(),
              QStringLiteral("AQ BW CE DR FT GZ HU IJ KO LP"));
    EXPECT_GT(json.value(QStringLiteral("trials")).toDouble(), 0);
    // The language the text chose: German (the passage has X for a full stop but keeps CH,
    // so either German table may fit it best).
    EXPECT_TRUE(json.value(QStringLiteral("language")).toString().startsWith(QStringLiteral("de")));
    EXPECT_TRUE(json.value(QStringLiteral("language_chosen")).toBool());
}

TEST(BreakCli, SecondsStopTheSearchWithItsBestSoFar)
{
    const CliResult r = run_cli(break_args({"--model", "I", "--seconds", "0.3", "--threads", "1",
                                            "--explain=json", "--text"}) +
                                QStringList{k1941Cipher});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool());
    EXPECT_EQ(json.value(QStringLiteral("result")).toString().size(), k1941Cipher.size());
}

TEST(BreakCli, Refusals)
{
    struct Case {
        QStringList args;
        QByteArray input;
        int status;
        const char *message;
    };
    const std::vector<Case> cases{
        {break_args({"--shard", "3/2"}), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, "--shard"},
        {break_args({"--shard", "x"}), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, "--shard"},
        {break_args({}), "", 1, "empty"},
        {break_args({"--model", "I"}), "  \n", 1, "empty"},
        {break_args({}), "12 !? 3", 1, "no letters"},
        {break_args({"--model", "I"}), "ABCDE", 1, "at least 25"},
        {break_args({"--model", "M5"}), "ABCDE", 2, "I, M3 or M4"},
        {break_args({"--model", "I", "--rotors", "II IV IX"}), "ABCDE", 1, "Rotors"},
        {break_args({"--rotors", "I II"}), "ABCDE", 2, "three numerals"},
        {break_args({"--start", "AAA"}), "ABCDE", 2, "--model"},
        {break_args({"--threads", "0"}), "ABCDE", 2, "--threads"},
        {break_args({"--lang", "fr"}), "ABCDE", 2, "use auto, en, de or de-wartime"},
    };
    for (const Case &c : cases) {
        const CliResult r = run_cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(BreakCli, AnEmptyShardIsAFailure)
{
    // Rotors and reflector fixed leave one choice, which shard 2/2 does not hold.
    const CliResult r =
        run_cli(break_args({"--rotors", "I II III", "--reflector", "B", "--shard", "2/2"}),
                letters_only(kEnglish).toUtf8());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("shard")) << r.err.toStdString();
}

TEST(BreakCli, SigintEndsWithTheBestSoFar)
{
    // The shell sends SIGINT a moment after the search starts and prints its exit status.
    const QString script =
        QStringLiteral("\"%1\" enigma break --model I --threads 1 --seconds 100 "
                       "--explain=json --text \"%2\" & pid=$!; sleep 1; kill -INT $pid; "
                       "wait $pid; echo status=$?")
            .arg(QStringLiteral(CIPHERDESK_CLI_PATH), k1941Cipher);
    const cipherdesk::testing::ProcessResult r =
        cipherdesk::testing::run_program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.out.contains("status=130")) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.left(r.out.indexOf('\n'))).object();
    EXPECT_FALSE(json.value(QStringLiteral("complete")).toBool(true));
    EXPECT_TRUE(json.value(QStringLiteral("ok")).toBool());
}

}  // namespace
