// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/wartime_enigma.h"
#include "wartime_string_model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace cipherdesk;
using namespace cipherdesk::wartime;
using namespace cipherdesk::testing;

namespace {

// The machine's fast path works on numbers 0 to 25, so this turns them back into 'A' to 'Z'. A
// mismatch is then reported as readable text rather than as a list of small integers.
std::string to_text(const std::vector<std::uint8_t> &letters)
{
    std::string text;
    for (const std::uint8_t l : letters)
        text += static_cast<char>('A' + l);
    return text;
}

// Reads settings that a test expects to be valid. GoogleTest's FAIL() returns without a value, so
// it cannot stand in a function that returns one; a refusal is recorded with ADD_FAILURE instead
// and default settings are returned. The test therefore runs on, and later mismatches follow from
// the first message.
Settings read(Model model, const char *rotors, const char *reflector, const char *rings,
              const char *start, const char *plugs)
{
    auto settings =
        read_settings(model, QString::fromUtf8(rotors), QString::fromUtf8(reflector),
                      QString::fromUtf8(rings), QString::fromUtf8(start), QString::fromUtf8(plugs));
    if (!settings)
        ADD_FAILURE() << settings.error().text.toStdString();
    return settings ? settings.value() : Settings{};
}

}  // namespace

// Ties the engine's tables to those of the string model, which the random comparisons below rely
// on. The loop casts 0 to 9 straight to Wheel, so kWheels must keep the order of that enum;
// reordering either one breaks this test first.
TEST(WartimeEnigma, TablesAreThePublishedOnes)
{
    for (int w = 0; w < 10; ++w) {
        const WheelData &data = kWheels[w];
        EXPECT_EQ(wheel_name(static_cast<Wheel>(w)).toStdString(), data.name);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(wiring(static_cast<Wheel>(w)), data.wiring);
        EXPECT_STREQ(notches(static_cast<Wheel>(w)), data.turnover);
    }
    EXPECT_STREQ(wiring(Reflector::A), kReflectorA);
    EXPECT_STREQ(wiring(Reflector::B), kReflectorB);
    EXPECT_STREQ(wiring(Reflector::C), kReflectorC);
    EXPECT_STREQ(wiring(Reflector::ThinB), kThinB);
    EXPECT_STREQ(wiring(Reflector::ThinC), kThinC);
}

TEST(WartimeEnigma, ShortKnownAnswers)
{
    struct Case {
        const char *rings, *start, *text, *expected;
    };
    // The 30-letter case starts with the same BDZGO as the five-letter one, so a fault after the
    // first letters shows up apart from one at the start. "A A A" and the empty rings both mean
    // ring A on all three wheels.
    const Case cases[] = {
        {"AAA", "AAA", "AAAAA", "BDZGO"},
        {"AAA", "AAA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "BDZGOWCXLTKSBTMCDLPBMUQOFXYHCX"},
        {"BBB", "AAA", "AAAAA", "EWTYX"},
        {"A A A", "MEU", "AAAAA", "GDXTZ"},
        {"", "", "aaaaa", "BDZGO"},  // empty rings and start are all A; lower case in
    };
    for (const Case &c : cases) {
        // Each case needs its own machine, because enciphering leaves the rotors where the last
        // letter put them.
        Machine machine(read(Model::I, "I II III", "B", c.rings, c.start, ""));
        EXPECT_EQ(machine.encipher(QString::fromUtf8(c.text)).toStdString(), c.expected)
            << c.rings << " " << c.start;
    }
}

// Follows the windows and the reason for each step over five presses. Rotor III turns its
// neighbour on as it leaves V, and rotor II does so as it leaves E. From ADU, press 1 moves the
// right rotor alone (ADV); press 2 leaves V and takes the middle rotor to E (AEW); press 3 finds
// the middle rotor on its own notch, so it moves again and takes the left rotor with it (BFX).
TEST(WartimeEnigma, DoubleStepFromADU)
{
    Machine machine(read(Model::I, "I II III", "B", "", "ADU", ""));
    const char *const expected[] = {"ADV", "AEW", "BFX", "BFY", "BFZ"};
    const StepCause n = StepCause::None, r = StepCause::Right, k = StepCause::Notch,
                    d = StepCause::DoubleStep;
    const std::array<StepCause, 4> causes[] = {
        {n, n, n, r}, {n, n, k, r}, {n, k, d, r}, {n, n, n, r}, {n, n, n, r}};
    for (int i = 0; i < 5; ++i) {
        LetterSteps steps;
        machine.press(0, steps);
        std::string windows;
        // Starting from kLeft leaves out the unused thin place, so the text has three letters like
        // the expected windows.
        for (std::size_t w = kLeft; w <= kRight; ++w)
            windows += static_cast<char>('A' + steps.after[w]);
        EXPECT_EQ(windows, expected[i]) << "key press " << i + 1;
        EXPECT_EQ(steps.stepped, causes[i]) << "key press " << i + 1;
    }
}

// Checks whole messages in both directions: the cipher text gives the plain text, and the plain
// text from the same start gives the cipher text, because the Enigma is reciprocal.
TEST(WartimeEnigma, PublishedMessages)
{
    struct Case {
        Model model;
        const char *rotors, *reflector, *rings, *start, *plugs, *cipher, *plain;
    };
    // Both texts are written in groups of five with a short last group where the length needs it,
    // and with no space at the end. The grouped form must produce just that layout, so a text
    // added here has to keep it.
    const Case cases[] = {
        {Model::I, "II I III", "A", "24 13 22", "ABL", "AM FI NV PS TU WZ",
         "GCDSE AHUGW TQGRK VLFGX UCALX VYMIG MMNMF DXTGN VHVRM MEVOU YFZSL RHDRR XFJWC "
         "FHUHM UNZEF RDISI KBGPM YVXUZ",
         "FEIND LIQEI NFANT ERIEK OLONN EBEOB AQTET XANFA NGSUE DAUSG ANGBA ERWAL DEXEN "
         "DEDRE IKMOS TWAER TSNEU STADT"},
        {Model::I, "II IV V", "B", "02 21 12", "BLA", "AV BS CG DL FU HZ IN KM OW RX",
         "EDPUD NRGYS ZRCXN UYTPO MRMBO FKTBZ REZKM LXLVE FGUEY SIOZV EQMIK UBPMM YLKLT "
         "TDEIS MDICA GYKUA CTCDO MOHWX MUUIA UBSTS LRNBZ SZWNR FXWFY SSXJZ VIJHI DISHP "
         "RKLKA YUPAD TXQSP INQMA TLPIF SVKDA SCTAC DPBOP VHJK",
         "AUFKL XABTE ILUNG XVONX KURTI NOWAX KURTI NOWAX NORDW ESTLX SEBEZ XSEBE ZXUAF "
         "FLIEG ERSTR ASZER IQTUN GXDUB ROWKI XDUBR OWKIX OPOTS CHKAX OPOTS CHKAX UMXEI "
         "NSAQT DREIN ULLXU HRANG ETRET ENXAN GRIFF XINFX RGTX"},
        {Model::M4, "Beta II IV I", "B", "A A A V", "VJNA", "AT BL DF GJ HM NW OP QY RZ VX",
         "NCZWV USXPN YMINH ZXMQX SFWXW LKJAH SHNMC OCCAK UQPMK CSMHK SEINJ USBLK IOSXC "
         "KUBHM LLXCS JUSRR DVKOH ULXWC CBGVL IYXEO AHXRH KKFVD REWEZ LXOBA FGYUJ QUKGR "
         "TVUKA MEURB VEKSU HHVOY HABCJ WMAKL FKLMY FVNRI ZRVVR TKOFD ANJMO LBGFF LEOPR "
         "GTFLV RHOWO PBEKV WMUQF MPWPA RMFHA GKXII BG",
         "VONVO NJLOO KSJHF FTTTE INSEI NSDRE IZWOY YQNNS NEUNI NHALT XXBEI ANGRI FFUNT "
         "ERWAS SERGE DRUEC KTYWA BOSXL ETZTE RGEGN ERSTA NDNUL ACHTD REINU LUHRM ARQUA "
         "NTONJ OTANE UNACH TSEYH SDREI YZWOZ WONUL GRADY ACHTS MYSTO SSENA CHXEK NSVIE "
         "RMBFA ELLTY NNNNN NOOOV IERYS ICHTE INSNU LL"},
    };
    for (const Case &c : cases) {
        const Settings settings = read(c.model, c.rotors, c.reflector, c.rings, c.start, c.plugs);
        const QString cipher = QString::fromLatin1(c.cipher);
        // A new Machine is built for each of the three calls below, so each one begins at the
        // start windows and not where the call before it ended.
        const QString plain = QString::fromLatin1(c.plain);
        // Spaces pass through unchanged; in groups the same letters come out.
        EXPECT_EQ(Machine(settings).encipher(cipher), plain) << c.rotors;
        EXPECT_EQ(Machine(settings).encipher_groups(cipher), plain) << c.rotors;
        EXPECT_EQ(Machine(settings).encipher(plain), cipher) << c.rotors;
    }
}

// Random settings of every model, compared with the string model over 700 letters:
// enough for the middle rotor to pass its notches and carry the left rotor on, from
// every ring and start. Every way into the engine gives the same letters.
TEST(WartimeEnigma, MatchesTheStringModelOnEveryModel)
{
    // The fixed seed makes a failing trial come back on the next run. The sequence of mt19937 is
    // set by the C++ standard, but that of std::shuffle is not, so another standard library may
    // try other settings. Adding or removing a draw changes the trials after it.
    std::mt19937 random(17);
    // Gives a number from 0 to n - 1, so n must be above zero.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char *const reflectors[] = {"A", "B", "C"};
    for (const Model model : {Model::I, Model::M3, Model::M4}) {
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
            std::shuffle(order.begin(), order.end() - (model == Model::I ? 3 : 0), random);
            std::vector<std::string> wheels;
            if (model == Model::M4)
                wheels.emplace_back(pick(2) == 0 ? "Beta" : "Gamma");
            for (int i = 0; i < 3; ++i)
                wheels.emplace_back(kWheels[order[static_cast<std::size_t>(i)]].name);
            // Reflector A belongs to Enigma I; M3 and M4 refuse it. For them 1 + pick(2) gives
            // index 1 or 2, that is B or C.
            const std::string reflector = reflectors[model == Model::I ? pick(3) : 1 + pick(2)];
            std::string rings, start;
            for (std::size_t i = 0; i < wheels.size(); ++i) {
                rings += static_cast<char>('A' + pick(26));
                start += static_cast<char>('A' + pick(26));
            }
            std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            // Plugs are cut from a shuffled alphabet two letters at a time, so no letter can fall
            // in two pairs. With the largest count, 13, the last pair takes letters 24 and 25 and
            // the whole alphabet is plugged; with 0 the board is empty.
            std::shuffle(alphabet.begin(), alphabet.end(), random);
            std::vector<std::string> plugs;
            const int pairs = pick(14);
            for (int p = 0; p < pairs; ++p)
                plugs.push_back(alphabet.substr(static_cast<std::size_t>(2 * p), 2));
            std::string text;
            // The literal has 35 characters: 26 capitals, six small letters, a space, a digit and
            // a full stop. pick(35) reaches the last of them but not the terminating zero, so the
            // two numbers must change together.
            for (int i = 0; i < 700; ++i)
                text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz 9."[pick(35)];

            std::string rotor_list, plug_list;
            for (const std::string &w : wheels)
                rotor_list += w + " ";
            for (const std::string &p : plugs)
                plug_list += p + " ";
            const Settings settings = read(model, rotor_list.c_str(), reflector.c_str(),
                                           rings.c_str(), start.c_str(), plug_list.c_str());
            // The M4 takes the thin reflector of the same letter, so the model is needed as well
            // as the letter to find the wiring for the string model.
            const char *reflector_wiring_of = reflector_wiring(model == Model::M4, reflector[0]);
            StringModel expected_machine(wheels, reflector_wiring_of, rings, start, plugs);
            const std::string expected = expected_machine.encipher(text);
            const std::string context = model_name(model).toStdString() + " " + rotor_list +
                                        reflector + " " + rings + " " + start + " " + plug_list;

            Machine by_text(settings);
            EXPECT_EQ(by_text.encipher(QString::fromStdString(text)).toStdString(), expected)
                << context;
            std::string bytes = text;
            Machine by_bytes(settings);
            // The byte form overwrites its buffer, which is why it is given a copy and the text is
            // kept for the other forms.
            by_bytes.encipher_bytes(bytes.data(), bytes.size());
            EXPECT_EQ(bytes, expected) << context;

            // Letter by letter, traced, and through the fast path: the same letters and the
            // same windows at the end.
            Machine traced(settings), fast(settings);
            std::string traced_out, fast_out;
            for (const char c : text) {
                // Setting bit 0x20 folds capitals onto small letters: 'A' is 0x41, becomes 0x61
                // and gives 0. A space stays 0x20, and the unsigned subtraction wraps it round to
                // a huge value, so the one test against 26 drops everything that is not a letter.
                const unsigned letter = (static_cast<unsigned char>(c) | 0x20U) - 'a';
                if (letter >= 26)
                    continue;
                LetterSteps steps;
                traced_out +=
                    static_cast<char>('A' + traced.press(static_cast<int>(letter), steps));
                // The path has nine entries with three rotors, since the current passes each of
                // them twice, and the thin wheel adds two more. This is an ASSERT because the
                // length is used as an index just below.
                ASSERT_EQ(steps.path_length, model == Model::M4 ? 11 : 9);
                ASSERT_EQ(steps.path[static_cast<std::size_t>(steps.path_length - 1)],
                          steps.output);
                std::uint8_t l = static_cast<std::uint8_t>(letter);
                // Input and output are the same one-letter buffer, and the machine keeps its
                // position between calls, so 700 calls of length 1 must equal one long call.
                fast.encipher_letters(&l, &l, 1);
                fast_out += static_cast<char>('A' + l);
            }
            // The letter-only forms have no spaces, digits or stops, so those are taken out of the
            // expected text before comparing. Capitals are enough to look for, as the enciphered
            // letters come out in upper case.
            std::string expected_letters;
            for (const char c : expected) {
                if (c >= 'A' && c <= 'Z')
                    expected_letters += c;
            }
            EXPECT_EQ(traced_out, expected_letters) << context;
            EXPECT_EQ(fast_out, expected_letters) << context;
            // The fast path on all the letters at once, and in pieces of any length.
            std::vector<std::uint8_t> all;
            for (const char c : text) {
                const unsigned letter = (static_cast<unsigned char>(c) | 0x20U) - 'a';
                if (letter < 26)
                    all.push_back(static_cast<std::uint8_t>(letter));
            }
            Machine whole(settings), pieces(settings);
            std::vector<std::uint8_t> at_once = all, in_pieces = all;
            whole.encipher_letters(at_once.data(), at_once.data(), at_once.size());
            for (std::size_t from = 0; from < in_pieces.size();) {
                // A piece has 1 to 40 letters, cut down to what is left, so the last one ends
                // exactly at the end of the buffer and the loop stops.
                const std::size_t n = std::min<std::size_t>(1 + static_cast<std::size_t>(pick(40)),
                                                            in_pieces.size() - from);
                pieces.encipher_letters(in_pieces.data() + from, in_pieces.data() + from, n);
                from += n;
            }
            EXPECT_EQ(to_text(at_once), expected_letters) << context;
            EXPECT_EQ(to_text(in_pieces), expected_letters) << context;
            std::string windows;
            // The string model has one window per wheel, while the machine has four places for
            // every model. Three-wheel models start at place 1 to skip the thin one.
            for (std::size_t w = model == Model::M4 ? 0 : 1; w < 4; ++w)
                windows += static_cast<char>('A' + fast.windows()[w]);
            EXPECT_EQ(windows, expected_machine.windows()) << context;
            if (::testing::Test::HasFailure())
                return;  // one failing key is enough to read
        }
    }
}

// The M4's thin wheel stands where it is set, whatever the rotors beside it do. By hand
// (notches: I at Q, II at E, III at V, VI to VIII at Z and M): Beta VI VII VIII from A Z M Z
// goes to A A N A (VII at its notch takes itself and VI, which leaves its own notch Z), then
// A A N B, and at the 14th press VIII leaves M: A A O N. Gamma I II III from B Q E V goes to
// B R F W (the double step takes I off its notch Q). Then 5,000 letters, long enough for VI to
// pass its notches again (it moves every 169 letters, a notch every 13 moves), against the
// string model, in every form: the thin wheel's letter never changes.
TEST(WartimeEnigma, TheThinWheelNeverSteps)
{
    // The press numbers count from 1 and must rise within a case: the loop below waits for one
    // entry at a time, and an entry out of order would hold back those after it without a failure.
    struct Case {
        std::vector<std::string> wheels;
        const char *start;
        std::vector<std::pair<int, std::string>> windows;  // after the n-th press
    };
    const Case cases[] = {
        {{"Beta", "VI", "VII", "VIII"}, "AZMZ", {{1, "AANA"}, {2, "AANB"}, {14, "AAON"}}},
        {{"Gamma", "I", "II", "III"}, "BQEV", {{1, "BRFW"}, {2, "BRFX"}}},
    };
    std::string text;
    std::mt19937 random(1943);
    for (int i = 0; i < 5000; ++i)
        text += static_cast<char>('A' + random() % 26);
    for (const Case &c : cases) {
        const std::string rotors =
            c.wheels[0] + " " + c.wheels[1] + " " + c.wheels[2] + " " + c.wheels[3];
        SCOPED_TRACE(rotors);
        // Empty rings mean A on all four wheels, so the string model below is given "AAAA". Its
        // plugs are the same two pairs, passed separately.
        const Settings settings = read(Model::M4, rotors.c_str(), "B", "", c.start, "AZ BY");
        Machine traced(settings);
        std::string traced_out;
        std::size_t next = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            LetterSteps steps;
            traced_out += static_cast<char>('A' + traced.press(text[i] - 'A', steps));
            // Both the cause and the window are checked after each press, and the ASSERT stops at
            // the first wrong one instead of reporting thousands.
            ASSERT_EQ(steps.stepped[kThin], StepCause::None) << i;
            ASSERT_EQ(steps.after[kThin], c.start[0] - 'A') << i;
            if (next < c.windows.size() && c.windows[next].first == static_cast<int>(i) + 1) {
                std::string now;
                for (const int w : steps.after)
                    now += static_cast<char>('A' + w);
                EXPECT_EQ(now, c.windows[next].second) << "after press " << i + 1;
                ++next;
            }
        }
        // Reflector "B" on an M4 is the thin B, so the model must be given kThinB; the ordinary B
        // wiring would give other letters.
        StringModel model(c.wheels, kThinB, "AAAA", c.start, {"AZ", "BY"});
        const std::string expected = model.encipher(text);
        EXPECT_EQ(traced_out, expected);
        std::string bytes = text;
        Machine by_bytes(settings);
        by_bytes.encipher_bytes(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, expected);
        Machine fast(settings);
        std::vector<std::uint8_t> letters(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            letters[i] = static_cast<std::uint8_t>(text[i] - 'A');
        fast.encipher_letters(letters.data(), letters.data(), letters.size());
        EXPECT_EQ(to_text(letters), expected);
        // The machine reports windows as numbers from 0 and the string model as letters, hence the
        // two different comparisons.
        EXPECT_EQ(fast.windows()[kThin], c.start[0] - 'A');
        EXPECT_EQ(model.windows()[0], c.start[0]);
    }
}

// Long inputs to the byte form go through its laid-out cycle of key presses: the same
// letters as the text form, in one call or in pieces with single key presses between,
// from starts inside the loop of positions and before it (a middle rotor at its notch).
TEST(WartimeEnigma, LongByteRunsMatchTheTextForm)
{
    std::mt19937 random(1930);
    // The two bytes before the newline are the UTF-8 form of one accented letter, but bytes are
    // drawn singly and may be parted. For this reason the test reads text as Latin-1, one
    // character for each byte. The size less one leaves out the terminating zero, which would cut
    // the text short at c_str().
    const char pieces[] = "Mixed text: 123 ABC xyz! \xC3\xA9\n";
    std::string text;
    while (text.size() < 100000)
        text += pieces[random() % (sizeof pieces - 1)];
    struct Case {
        Model model;
        const char *rotors, *reflector, *rings, *start;
    };
    // Each start has its middle rotor on a notch: II at E, VII at Z, VIII at Z. The first press
    // therefore moves the middle and left rotors together, before the regular round of positions
    // begins.
    const Case cases[] = {{Model::I, "I II III", "B", "", "AEA"},
                          {Model::M3, "VI VII VIII", "C", "05 17 26", "QZM"},
                          {Model::M4, "Gamma V VIII I", "C", "B C D E", "LMZZ"}};
    for (const Case &c : cases) {
        const Settings settings = read(c.model, c.rotors, c.reflector, c.rings, c.start, "AZ BY");
        Machine by_text(settings);
        const QString expected = by_text.encipher(QString::fromLatin1(text.c_str()));
        std::string whole = text;
        Machine in_one(settings);
        in_one.encipher_bytes(whole.data(), whole.size());
        EXPECT_EQ(QString::fromLatin1(whole.c_str()), expected) << c.rotors;
        // Equal text could still hide a wrong final position, so the windows are compared too; a
        // later call would go on from them.
        EXPECT_EQ(in_one.windows(), by_text.windows()) << c.rotors;

        // Pieces of 40,000 bytes, a letter pressed on its own after each.
        std::string in_pieces = text;
        Machine stepwise(settings), reference(settings);
        // The step is one more than the piece, because the byte in between is left out and a
        // single key press takes its place. With 100,000 bytes the pieces start at 0, 40,001 and
        // 80,002; the last has 19,998 bytes and reaches the end, so there are two single presses.
        for (std::size_t from = 0; from < in_pieces.size(); from += 40001) {
            const std::size_t n = std::min<std::size_t>(40000, in_pieces.size() - from);
            stepwise.encipher_bytes(in_pieces.data() + from, n);
            EXPECT_EQ(QString::fromLatin1(in_pieces.substr(from, n).c_str()),
                      reference.encipher(QString::fromLatin1(text.substr(from, n).c_str())));
            if (from + n < in_pieces.size()) {
                // Both machines must press the key, or the reference would be one step behind for
                // the next piece. 7 is the letter H.
                EXPECT_EQ(stepwise.press(7), reference.press(7));
            }
        }
        EXPECT_EQ(stepwise.windows(), reference.windows()) << c.rotors;
    }
}

// Uses 13 pairs, so no letter is left unplugged, and rings in mixed letters and numbers. Two
// machines are needed, as deciphering has to begin from the same windows.
TEST(WartimeEnigma, EncipheringTwiceFromTheSameSettingsGivesTheTextBack)
{
    const Settings settings =
        read(Model::M3, "VIII VI VII", "C", "Z 1 26", "YLM", "QW ER TY UI OP AS DF GH JK ZX CV BN");
    const QString text = QStringLiteral("Attack at dawn, 0600! Über den Fluß.");
    const QString once = Machine(settings).encipher(text);
    EXPECT_NE(once, text.toUpper());
    // Letters A to Z come back as capitals, while the accented capital and the sharp s pass
    // through as typed: the case change applies to the 26 letters, not to the whole text.
    EXPECT_EQ(Machine(settings).encipher(once),
              QStringLiteral("ATTACK AT DAWN, 0600! ÜBER DEN FLUß."));
}

TEST(WartimeEnigma, NonLettersPassAndNothingSteps)
{
    const Settings settings = read(Model::I, "I II III", "B", "", "", "");
    Machine machine(settings);
    // The characters @, [, ` and { stand directly before and after A to Z and a to z in ASCII, so
    // a range test that is off by one would encipher one of them. The last symbols lie outside
    // Latin-1 or are control characters, and one takes two QChars.
    const QString others = QStringLiteral("0123456789 .,;:!?-_@[`{\u00e9\u00df\U0001F600\t\n");
    EXPECT_EQ(machine.encipher(others), others);
    EXPECT_EQ(machine.encipher_groups(others), QString());
    EXPECT_EQ(machine.windows(), settings.start);
    // The same machine is used after all those characters, and its letters are still B, D, Z, the
    // first three from AAA. The hyphen and the space between them move nothing either.
    EXPECT_EQ(machine.encipher(QStringLiteral("A-A A")), QStringLiteral("B-D Z"));
    Machine grouped(settings);
    // Thirty letters make six full groups, with no space after the last one.
    EXPECT_EQ(grouped.encipher_groups(QString(30, QLatin1Char('a'))),
              QStringLiteral("BDZGO WCXLT KSBTM CDLPB MUQOF XYHCX"));
}

// The two machines differ in their start windows alone. Once set_windows has moved all four,
// including the thin wheel that no key press moves, they must give the same text.
TEST(WartimeEnigma, SetWindowsMovesTheThinWheelToo)
{
    const Settings settings = read(Model::M4, "gamma VI I VIII", "c", "05 10 15 20", "QRST", "");
    Machine moved(read(Model::M4, "gamma VI I VIII", "c", "05 10 15 20", "AAAA", ""));
    moved.set_windows(settings.start);
    const QString text(200, QLatin1Char('E'));
    EXPECT_EQ(moved.encipher(text), Machine(settings).encipher(text));
}

TEST(WartimeEnigma, SettingsAreReadInEveryWrittenForm)
{
    // Three spellings of one key: rings as numbers, as letters together and as letters apart,
    // where 02 21 12 is B U L. Case, extra spaces and the order of letters within a pair make no
    // difference.
    const Settings a = read(Model::I, "ii iv v", "b", "02 21 12", "B L A", "av bs");
    const Settings b = read(Model::I, " II  IV V ", "B", "BUL", "bla", "AV BS");
    const Settings c = read(Model::I, "II IV V", "B", "b u l", "BLA", "VA SB");
    for (const Settings *s : {&a, &b, &c}) {
        EXPECT_EQ(s->wheels[kLeft], Wheel::II);
        EXPECT_EQ(s->wheels[kRight], Wheel::V);
        EXPECT_EQ(s->reflector, Reflector::B);
        // Settings keep four places for every model. With three wheels the thin place holds 0 and
        // the rest follow from left to right, so B U L becomes 0, 1, 20, 11.
        EXPECT_EQ(s->rings, (std::array<int, 4>{0, 1, 20, 11}));
        EXPECT_EQ(s->start, (std::array<int, 4>{0, 1, 11, 0}));
        // A pair is stored in both directions, and a letter without a plug maps to itself.
        EXPECT_EQ(s->plugboard['A' - 'A'], 'V' - 'A');
        EXPECT_EQ(s->plugboard['V' - 'A'], 'A' - 'A');
        EXPECT_EQ(s->plugboard['C' - 'A'], 'C' - 'A');
    }
    EXPECT_EQ(read(Model::M4, "BETA I II III", "B", "", "", "").reflector, Reflector::ThinB);
    EXPECT_EQ(read(Model::M4, "Beta I II III", "B", "", "", "").wheels[kThin], Wheel::Beta);
    // One leading zero is accepted, so 01 equals 1, but 001 is refused in the test below. The
    // values are kept from 0, which turns 26 into 25.
    EXPECT_EQ(read(Model::I, "I II III", "B", "1 01 26", "", "").rings,
              (std::array<int, 4>{0, 0, 0, 25}));
    EXPECT_EQ(read_model(QStringLiteral("m3")), Model::M3);
    EXPECT_EQ(read_model(QStringLiteral("M5")), std::nullopt);
}

// The messages are compared in full, so any change of wording in read_settings has to be made here
// too. An entry is counted from 1 and quoted as it was typed, even where it was matched without
// regard to case, as with "iii" and "eb".
TEST(WartimeEnigma, WrongSettingsAreRefusedNamingTheSettingAndEntry)
{
    struct Case {
        Model model;
        const char *rotors, *reflector, *rings, *start, *plugs, *message;
    };
    const Case cases[] = {
        {Model::I, "I II", "B", "", "", "",
         "Rotors: expected three rotor numerals (I to V) separated by spaces, found 2"},
        {Model::M3, "I II III IV", "B", "", "", "",
         "Rotors: expected three rotor numerals (I to VIII) separated by spaces, found 4"},
        {Model::M4, "I II III", "B", "", "", "",
         "Rotors: expected four wheels, Beta or Gamma then three rotor numerals (I to VIII), "
         "separated by spaces, found 3"},
        {Model::I, "I IIII III", "B", "", "", "",
         "Rotors: entry 2, \"IIII\", is not a rotor numeral; expected I, II, III, IV or V"},
        {Model::I, "I VI III", "B", "", "", "",
         "Rotors: entry 2, \"VI\", is not a rotor of Enigma I; expected I, II, III, IV or V"},
        {Model::M3, "I Beta III", "B", "", "", "",
         "Rotors: entry 2, \"Beta\", is not a rotor numeral; expected I, II, III, IV, V, VI, "
         "VII or VIII"},
        {Model::M4, "I II III IV", "B", "", "", "",
         "Rotors: entry 1, \"I\", is not a thin wheel; expected Beta or Gamma first"},
        {Model::M4, "Beta II III Gamma", "B", "", "", "",
         "Rotors: entry 4, \"Gamma\", is not a rotor numeral; expected I, II, III, IV, V, VI, "
         "VII or VIII"},
        {Model::I, "III II iii", "B", "", "", "",
         "Rotors: entry 3, \"iii\", repeats entry 1; each rotor can be used once"},
        {Model::I, "\u0131 II III", "B", "", "", "",
         "Rotors: entry 1, \"\u0131\", is not a rotor numeral; expected I, II, III, IV or V"},
        {Model::M3, "I II III", "A", "", "", "",
         "Reflector: expected one letter, B or C, with no spaces, found \"A\""},
        {Model::M4, "Beta I II III", "thin B", "", "", "",
         "Reflector: expected one letter, B or C (the thin reflectors), with no spaces, found "
         "\"thin B\""},
        {Model::I, "I II III", "", "", "", "",
         "Reflector: expected one letter, A, B or C, with no spaces, found \"\""},
        {Model::I, "I II III", "B", "AB", "", "",
         "Rings: expected three ring settings (letters A to Z or numbers 1 to 26), one per "
         "wheel, found 2"},
        {Model::I, "I II III", "B", "1 27 3", "", "",
         "Rings: entry 2, \"27\", is not a ring setting; expected a letter A to Z or a number 1 "
         "to 26"},
        {Model::I, "I II III", "B", "0 1 2", "", "",
         "Rings: entry 1, \"0\", is not a ring setting; expected a letter A to Z or a number 1 "
         "to 26"},
        {Model::I, "I II III", "B", "A 001 C", "", "",
         "Rings: entry 2, \"001\", is not a ring setting; expected a letter A to Z or a number "
         "1 to 26"},
        {Model::M4, "Beta I II III", "B", "ABC", "", "",
         "Rings: expected four ring settings (letters A to Z or numbers 1 to 26), one per "
         "wheel, found 3"},
        {Model::I, "I II III", "B", "", "AB3", "",
         "Start: entry 3, \"3\", is not a window letter; expected a letter A to Z"},
        {Model::I, "I II III", "B", "", "A 1 C", "",
         "Start: entry 2, \"1\", is not a window letter; expected a letter A to Z"},
        {Model::I, "I II III", "B", "", "ABCD", "",
         "Start: expected three window letters, one per wheel, found 4"},
        {Model::I, "I II III", "B", "", "", "AB CD EF GH IJ KL MN OP QR ST UV WX YZ AC",
         "Plugboard: expected at most 13 pairs, found 14"},
        {Model::I, "I II III", "B", "", "", "AB C",
         "Plugboard: entry 2, \"C\", is not a pair of two letters A to Z written together"},
        {Model::I, "I II III", "B", "", "", "AB C1",
         "Plugboard: entry 2, \"C1\", is not a pair of two letters A to Z written together"},
        {Model::I, "I II III", "B", "", "", "AB QQ",
         "Plugboard: entry 2, \"QQ\", plugs Q to itself"},
        {Model::I, "I II III", "B", "", "", "AB CD eb",
         "Plugboard: entry 3, \"eb\", uses B again; a letter can be in one pair only"},
        {Model::I, "I II III", "B", "", "", "AB ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "Plugboard: entry 2, \"ABCDEFGHIJKLMNOPQRSTUVWX...\", is not a pair of two letters A "
         "to Z written together"},
    };
    for (const Case &c : cases) {
        const auto settings = read_settings(
            c.model, QString::fromUtf8(c.rotors), QString::fromUtf8(c.reflector),
            QString::fromUtf8(c.rings), QString::fromUtf8(c.start), QString::fromUtf8(c.plugs));
        // This must be an ASSERT: if the settings were accepted there would be no error to read on
        // the next line.
        ASSERT_FALSE(settings.ok()) << c.message;
        EXPECT_EQ(settings.error().text.toStdString(), std::string("ERROR: ") + c.message);
    }
}
