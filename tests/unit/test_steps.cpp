// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of each method: traced runs give exactly the untraced results, and the steps
// they record agree with values worked out apart from the code under test.

#include "actions/aes_actions.h"
#include "actions/enigma_actions.h"
#include "actions/rsa_actions.h"
#include "actions/text_actions.h"
#include "ciphers/binary.h"
#include "ciphers/morse.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"

#include <gtest/gtest.h>

#include <array>

using namespace cipherdesk;

namespace {

// Turns one code point into a QString. A code point above U+FFFF becomes a surrogate pair, so
// cp_text(0x1F600) has size 2 though it is one character; the tests on positions and row counts
// depend on that difference.
QString cp_text(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

// ---- Rotor machine ---------------------------------------------------------------------

// The wirings, copied here so that the paths below are worked from this table alone.
const char *const kRotor[] = {"JGDQOXUSCAMIFRVTPNEWKBLZYH", "NTZPSFBOKMWRCJDIVLAEYUXHGQ",
                              "JVIUBHTCDYAKEQZPOSGXNRMWFL"};
// Indexed by letter, A first. The wiring is made of swapped pairs (A gives Y and Y gives A), and
// no letter maps to itself.
const char *const kReflectorB = "YRUHQSLDPXNGOKMIEBFZCWVJAT";

// The string model: a rotor stepped k times is its wiring rotated left by k; forward is
// the letter at the input's index, backward the index of the input in the wiring.
std::array<char, 9> model_path(char letter, std::array<int, 3> steps, char plug_a, char plug_b)
{
    // One cable swaps two letters in either direction and leaves every other letter alone, so the
    // same lambda serves the way in and the way out.
    auto plug = [&](char c) { return c == plug_a ? plug_b : c == plug_b ? plug_a : c; };
    // Valid for k from 0 to 25, where k = 0 gives the wiring unchanged. Rotor 0 stepped once moves
    // its leading J to the end and starts with G.
    auto rotated = [](int r, int k) {
        const std::string w = kRotor[r];
        return w.substr(static_cast<std::size_t>(k)) + w.substr(0, static_cast<std::size_t>(k));
    };
    // Slot 0 is the letter after the plugboard, 1 to 3 the rotors going in, 4 the reflector, 5 to
    // 7 the rotors coming back and 8 the final letter. The order must match the path in the
    // recorded row, since the two are compared as nine-letter strings.
    std::array<char, 9> path{};
    char c = plug(letter);
    // From here on c must be a capital A to Z, because c - 'A' is used directly as an index into
    // the wirings.
    path[0] = c;
    for (int r = 0; r < 3; ++r)
        path[static_cast<std::size_t>(r) + 1] = c =
            rotated(r, steps[static_cast<std::size_t>(r)])[static_cast<std::size_t>(c - 'A')];
    path[4] = c = kReflectorB[c - 'A'];
    // The way back visits rotors 2, 1, 0 and stores them in slots 5, 6, 7, hence 7 - r. Each
    // wiring holds all 26 letters once, so find always succeeds and exactly undoes the forward
    // lookup. With the same steps the whole path is therefore its own inverse: at steps 0 0 0, A
    // gives T and T gives A.
    for (int r = 2; r >= 0; --r) {
        const std::string w = rotated(r, steps[static_cast<std::size_t>(r)]);
        path[static_cast<std::size_t>(7 - r)] = c = static_cast<char>('A' + w.find(c));
    }
    path[8] = plug(c);
    return path;
}

// Joins the row's path into one string, so that a mismatch prints both full paths instead of a
// single differing letter.
QString path_text(const steps::EnigmaRow &row)
{
    QString text;
    for (QChar c : row.path)
        text += c;
    return text;
}

// Gives every test the same machine, with the plug pair AB that the calls to model_path also use.
// It returns void because ASSERT_TRUE needs that; a failed assertion leaves this helper but not
// the test that called it.
void set_machine(EnigmaEncryptMenu &machine)
{
    const auto set =
        actions::set_enigma_settings(machine, QStringLiteral("I II III"), QStringLiteral("b"),
                                     QStringLiteral("7 0 -3"), QStringLiteral("AB"));
    ASSERT_TRUE(set.ok());
}

// Lower-case input, a space and a digit go through in one call, so the upper-casing, the two
// letter paths and the two kinds of untouched character are all checked from the same four rows.
TEST(EnigmaSteps, HandWorkedPathsThroughEveryPart)
{
    EnigmaEncryptMenu machine;
    set_machine(machine);
    steps::EnigmaSteps steps;
    const auto result = actions::encipher_enigma_text(machine, QStringLiteral("aa 1"), &steps);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(steps.setup.rotors, QStringList({"I", "II", "III"}));
    EXPECT_EQ(steps.setup.reflector, QStringLiteral("B"));
    EXPECT_EQ(steps.setup.offsets, QStringList({"7", "0", "-3"}));
    EXPECT_EQ(steps.setup.plugs, QStringList({"AB"}));
    // The offsets 7, 0 and -3 are recorded as settings but do not turn the rotors. This is why the
    // first row starts at steps 0 0 0 and why model_path takes no offsets.
    EXPECT_FALSE(steps.setup.offsets_move_rotors);

    const auto &rows = steps.rows.list();
    ASSERT_EQ(rows.size(), 4u);
    // A -> plug B; I[B] = G; II[G] = B; III[B] = V; reflector B[V] = W; W is III's 23rd
    // letter -> X; X is II's 22nd -> W; W is I's 19th -> T; no plug on T.
    EXPECT_EQ(path_text(rows[0]), QStringLiteral("BGBVWXWTT"));
    // One step later rotor 1 reads GDQOXUSCAMIFRVTPNEWKBLZYHJ: B -> D; II[D] = P; III[P] = P;
    // B[P] = I; I is III's 2nd -> C; C is II's 12th -> M; M is the 9th of rotated I -> J.
    EXPECT_EQ(path_text(rows[1]), QStringLiteral("BDPPICMJJ"));
    EXPECT_EQ(result.value(), QStringLiteral("TJ 1"));
    EXPECT_EQ(rows[0].steps_before, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rows[1].steps_before, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(rows[0].wiring_first[0], QLatin1Char('J'));
    EXPECT_EQ(rows[1].wiring_first[0], QLatin1Char('G'));
    EXPECT_EQ(rows[1].count_before, 1u);
    EXPECT_EQ(rows[0].input, QLatin1Char('A'));  // after upper-casing
    EXPECT_EQ(rows[2].kind, steps::EnigmaKind::Space);
    EXPECT_EQ(rows[3].kind, steps::EnigmaKind::PassThrough);
    EXPECT_EQ(rows[3].output, QLatin1Char('1'));
}

// Uses 700 letters because the third rotor first moves after 26 * 26 = 676 presses; a shorter text
// would never reach that carry.
TEST(EnigmaSteps, LongPathsFollowTheStringModelAndStepLikeAnOdometer)
{
    EnigmaEncryptMenu traced;
    EnigmaEncryptMenu plain;
    set_machine(traced);
    set_machine(plain);
    QString text;
    // 11 and 26 share no factor, so each run of 26 presses uses every letter once: A, L, W, H and
    // so on.
    for (int i = 0; i < 700; ++i)
        text += QChar(u'A' + (i * 11) % 26);
    steps::EnigmaSteps steps;
    const auto result = actions::encipher_enigma_text(traced, text, &steps);
    // The second machine has the same settings but records nothing, so a difference here would
    // mean that tracing changes the result.
    EXPECT_EQ(result.value(), actions::encipher_enigma_text(plain, text).value());
    const auto &rows = steps.rows.list();
    ASSERT_EQ(rows.size(), 700u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The press number written in base 26, lowest digit first. Press 675 is 25 25 0 and press
        // 676 is 0 0 1.
        const std::array<int, 3> expected_steps{static_cast<int>(i % 26),
                                                static_cast<int>(i / 26 % 26),
                                                static_cast<int>(i / 676 % 26)};
        ASSERT_EQ(rows[i].steps_before, expected_steps) << i;
        const auto path = model_path(static_cast<char>(text.at(static_cast<int>(i)).unicode()),
                                     expected_steps, 'A', 'B');
        ASSERT_EQ(path_text(rows[i]), QString::fromLatin1(path.data(), 9)) << i;
        EXPECT_EQ(rows[i].output, rows[i].path[8]);
        // A rotor moves when the one before it completes a turn: rotor 2 on presses 25, 51 and so
        // on, and rotor 3 only on press 675 in this text.
        EXPECT_EQ(rows[i].stepped[1], i % 26 == 25) << i;
        EXPECT_EQ(rows[i].stepped[2], i % 676 == 675) << i;
    }
}

TEST(EnigmaSteps, FailuresTellWhereAndWhyAndStepNothing)
{
    EnigmaEncryptMenu machine;
    set_machine(machine);
    steps::EnigmaSteps steps;
    // U+1F600, the first character that cannot pass, is the second character.
    const auto bad = actions::encipher_enigma_text(
        machine, QStringLiteral("A") + cp_text(0x1F600) + QStringLiteral("B#"), &steps);
    // The '#' later in the text cannot pass either, but only the first refused character is
    // reported.
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text, QStringLiteral("ERROR"));
    ASSERT_TRUE(steps.failure.has_value());
    EXPECT_EQ(steps.failure->reason, steps::EnigmaRefusal::NotAllowed);
    EXPECT_EQ(steps.failure->position, 2);
    EXPECT_EQ(steps.failure->character, char32_t(0x1F600));
    // The valid A before the refused character leaves no row and no key press, so a refusal keeps
    // the rotors where they were and the user can correct the text and try again.
    EXPECT_EQ(steps.rows.count(), 0);
    EXPECT_EQ(machine.key_presses(), 0u);

    EnigmaEncryptMenu unset;
    steps::EnigmaSteps unset_steps;
    // On a machine without settings the digit and the space are not what fails. Q, the third
    // character, is the first that needs the rotors, so the position is 3.
    EXPECT_FALSE(actions::encipher_enigma_text(unset, QStringLiteral("1 Q"), &unset_steps).ok());
    ASSERT_TRUE(unset_steps.failure.has_value());
    EXPECT_EQ(unset_steps.failure->reason, steps::EnigmaRefusal::NotSet);
    EXPECT_EQ(unset_steps.failure->position, 3);
    EXPECT_EQ(unset_steps.setup.reflector, QString());
}

// ---- Caesar ----------------------------------------------------------------------------

TEST(CaesarSteps, ClassesBasesAndArithmetic)
{
    // One character for each letter class, then a digit. The base depends on the class: 65 for
    // capitals, 97 for any other letter, including the titlecase one, which does not count as
    // upper case.
    const QString text =
        QStringLiteral("A\u00E9\u00DF\u01C5") + cp_text(0x1D400) + QStringLiteral("5");
    steps::CaesarSteps steps;
    const auto result =
        actions::caesar_text(CaesarDirection::Encrypt, text, QStringLiteral("3"), &steps);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), cesar(text, 3));
    EXPECT_EQ(steps.shift, 3);
    struct Expected {
        steps::CaesarClass kind;
        char32_t input;
        int base;
        long long offset;
        int moved;
        char32_t output;
    };
    // (c - base + 3) mod 26 by hand: e-acute 233 - 97 = 136, 139 mod 26 = 9 -> j; sharp s
    // 223 - 97 = 126 -> 25 -> z; Dz titlecase 453 - 97 = 356 -> 21 -> v; bold capital A
    // 119808 - 65 = 119743 -> 16 -> Q.
    const Expected expected[] = {
        {steps::CaesarClass::UpperAZ, U'A', 65, 0, 3, U'D'},
        {steps::CaesarClass::OtherLetter, 0xE9, 97, 136, 9, U'j'},
        {steps::CaesarClass::OtherLetter, 0xDF, 97, 126, 25, U'z'},
        {steps::CaesarClass::OtherLetter, 0x1C5, 97, 356, 21, U'v'},
        {steps::CaesarClass::OtherUpper, 0x1D400, 65, 119743, 16, U'Q'},
    };
    // Five letters give five rows, and the digit gives a sixth that holds a run of text. The loop
    // below stops at 5 because the run has no base or offset to compare.
    const auto &rows = steps.rows.list();
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].input, expected[i].input) << i;
        EXPECT_EQ(rows[i].base, expected[i].base) << i;
        EXPECT_EQ(rows[i].offset, expected[i].offset) << i;
        EXPECT_EQ(rows[i].moved, expected[i].moved) << i;
        EXPECT_EQ(rows[i].output, expected[i].output) << i;
        EXPECT_EQ(rows[i].position, static_cast<qsizetype>(i) + 1);
    }
    EXPECT_EQ(rows[5].kind, steps::CaesarClass::NotLetter);
    EXPECT_EQ(rows[5].run, QStringLiteral("5"));
    EXPECT_EQ(result.value(), QStringLiteral("Djzv") + QStringLiteral("Q5"));
}

TEST(CaesarSteps, KeyReadingAndGroupedRuns)
{
    steps::CaesarSteps steps;
    // -(10^24 + 29) mod 26 = 9, floored.
    const QString key = QStringLiteral("-1_000000000000000000000029");
    // The key is far larger than a 64-bit integer, so it has to be reduced digit by digit. 10^24
    // mod 26 is 14, 14 + 29 = 43 leaves 17, and the minus sign turns that into 26 - 17 = 9.
    const auto result =
        actions::caesar_text(CaesarDirection::Decrypt, QStringLiteral("z, 12 a"), key, &steps);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), caesar_decrypt(QStringLiteral("z, 12 a"), 9));
    EXPECT_TRUE(steps.key.read);
    EXPECT_TRUE(steps.key.negative);
    // Counts digits only: the minus sign and the underscore are left out, so 1 and the 24 digits
    // after it make 25.
    EXPECT_EQ(steps.key.digits, 25u);
    EXPECT_EQ(steps.key.remainder, 9);
    EXPECT_EQ(steps.direction, steps::CaesarDirectionStep::Decrypt);
    const auto &rows = steps.rows.list();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].moved, 16);  // (25 - 9) mod 26
    EXPECT_EQ(rows[1].run, QStringLiteral(", 12 "));
    EXPECT_EQ(rows[1].run_length, 5);
    // Positions count characters of the text, not rows: z is 1, the run of five covers 2 to 6, and
    // a is 7.
    EXPECT_EQ(rows[2].position, 7);
    EXPECT_EQ(rows[2].moved, 17);  // (0 - 9) mod 26

    // A million digits are read, not shown.
    steps::CaesarSteps long_key;
    const auto shifted = actions::caesar_text(CaesarDirection::Encrypt, QStringLiteral("a"),
                                              QString(1000000, QLatin1Char('7')), &long_key);
    ASSERT_TRUE(shifted.ok());
    EXPECT_EQ(long_key.key.digits, 1000000u);
    // The shown form must stay short however long the key is, while the digit count above still
    // reports its full length.
    EXPECT_LT(long_key.key.shown.size(), 100);

    steps::CaesarSteps bad;
    const auto refused = actions::caesar_text(CaesarDirection::Encrypt, QStringLiteral("a"),
                                              QStringLiteral(" "), &bad);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text, QStringLiteral("ERROR: unable to encrypt"));
    // A key without digits stops the method before the text is looked at, so the trace holds no
    // rows.
    EXPECT_FALSE(bad.key.read);
    EXPECT_EQ(bad.rows.count(), 0);
}

// ---- Morse and binary ------------------------------------------------------------------

TEST(MorseSteps, CodesAndTiming)
{
    // The text is chosen to give one row of every encoding kind: letters with a code, a space, a
    // letter without a code and a character that gets the marker.
    steps::MorseSteps steps;
    const QString text = QStringLiteral("SOS e\u00E9,");
    EXPECT_EQ(actions::encode_morse_text(text, &steps), morse(text));
    const auto &rows = steps.encoded.list();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].output, QStringLiteral("... "));
    EXPECT_EQ(rows[0].units, 5);   // dot gap dot gap dot
    EXPECT_EQ(rows[1].units, 11);  // dash gap dash gap dash
    EXPECT_EQ(rows[3].kind, steps::MorseEncodeKind::Space);
    EXPECT_EQ(rows[5].kind, steps::MorseEncodeKind::NoCode);  // e-acute: a letter, no code
    EXPECT_EQ(rows[6].kind, steps::MorseEncodeKind::Marker);
    EXPECT_EQ(rows[6].output, QStringLiteral("[-]"));
    // S O S: 5 + 3 + 11 + 3 + 5, then a word gap of 7 before e (1).
    EXPECT_EQ(steps.total_units, 35u);

    steps::MorseSteps read;
    // Splits into six pieces: three codes, an empty piece from the second of two spaces, then "."
    // and "x" on either side of the marker.
    const QString code = QStringLiteral("... --- ...  .[-]x");
    EXPECT_EQ(actions::decode_morse_text(code, &read), decrypt_morse(code));
    const auto &pieces = read.decoded.list();
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].piece, QStringLiteral("..."));
    EXPECT_EQ(pieces[0].output, QStringLiteral("s"));
    EXPECT_EQ(pieces[3].kind, steps::MorseDecodeKind::Empty);
    EXPECT_EQ(pieces[4].piece, QStringLiteral("."));
    // The marker ends this piece, not a space, so the token goes on with "x" and token_end is
    // false.
    EXPECT_FALSE(pieces[4].token_end);
    EXPECT_EQ(pieces[5].kind, steps::MorseDecodeKind::Unknown);
    // Positions start at 1 in the code text. The dot is at 14, the marker fills 15 to 17, and x is
    // at 18.
    EXPECT_EQ(pieces[5].position, 18);
    // Same sum as for the encoded text: 27 for SOS, 7 for the word gap and 1 for the dot. The
    // unknown piece after the last code adds no time.
    EXPECT_EQ(read.total_units, 35u);
}

TEST(BinarySteps, GroupsAndSkippedText)
{
    steps::BinarySteps steps;
    const QString text = QStringLiteral("A ") + cp_text(0x1F600);
    EXPECT_EQ(actions::encode_binary_text(text, &steps), binary(text));
    const auto &rows = steps.encoded.list();
    // The character outside the BMP takes two UTF-16 units but must give one row holding its whole
    // code point.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].output, QStringLiteral("[1000001]"));
    EXPECT_EQ(rows[1].output, QStringLiteral(" "));
    EXPECT_EQ(rows[2].code_point, char32_t(0x1F600));

    steps::BinarySteps read;
    // Each part triggers a different outcome. The last group is 2^20 + 2^16 = 0x110000, one more
    // than U+10FFFF, the highest code point.
    const QString code = QStringLiteral("x[1000001]\n[2][11\n[ ][-1][100010000000000000000]");
    EXPECT_EQ(actions::decode_binary_text(code, &read), decrypt_binary(code));
    using K = steps::BinaryDecodeKind;
    using S = steps::BinarySkip;
    // The rows in order. A line feed cuts off the open group "[11" and then gets a row of its own,
    // so skipped text is not merged across different reasons.
    const struct {
        K kind;
        const char *input;
        S reason;
    } expected[] = {
        {K::Skipped, "x", S::OutsideGroup},
        {K::Group, "[1000001]", S::None},
        {K::Skipped, "\n", S::OutsideGroup},
        {K::Skipped, "[2]", S::NotBase2},
        {K::Skipped, "[11", S::NotClosed},
        {K::Skipped, "\n", S::OutsideGroup},
        {K::Group, "[ ]", S::None},
        {K::Skipped, "[-1]", S::Negative},
        {K::Skipped, "[100010000000000000000]", S::AboveMax},
    };
    const auto &groups = read.decoded.list();
    // Must stop the test on a mismatch, because the loop indexes the expected table by the number
    // of recorded groups.
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].kind, expected[i].kind) << i;
        EXPECT_EQ(groups[i].input, QString::fromLatin1(expected[i].input)) << i;
        EXPECT_EQ(groups[i].reason, expected[i].reason) << i;
    }
    EXPECT_EQ(groups[1].value, char32_t(65));
    EXPECT_EQ(groups[1].output, QStringLiteral("A"));
}

// ---- AES -------------------------------------------------------------------------------

QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so a mistyped vector gives a shorter array
    // and shows up as a mismatch in the comparisons.
    return QByteArray::fromHex(text);
}

// NIST SP 800-38A, F.2.1 (CBC-AES128) and F.2.5 (CBC-AES256): each block's input block
// (plaintext XOR the previous ciphertext) and output block.
struct CbcVector {
    const char *key;
    // The first input block is the plaintext XOR the IV: 6bc1bee2 with 00010203 gives 6bc0bce1. It
    // is the same for both keys; from the second block on the values differ, because they depend
    // on the previous ciphertext.
    const char *input[4];
    const char *output[4];
};
// Written as hex because it is used in two ways: decoded to bytes for the cipher, and passed as
// text to the AES actions.
const char *const kIv = "000102030405060708090a0b0c0d0e0f";
const char *const kPlain[4] = {
    "6bc1bee22e409f96e93d7e117393172a", "ae2d8a571e03ac9c9eb76fac45af8e51",
    "30c81c46a35ce411e5fbc1191a0a52ef", "f69f2445df4f9b17ad2b417be66c3710"};
const CbcVector kVectors[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c",
     {"6bc0bce12a459991e134741a7f9e1925", "d86421fb9f1a1eda505ee1375746972c",
      "604ed7ddf32efdff7020d0238b7c2a5d", "8521f2fd3c8eef2cdc3da7e5c44ea206"},
     {"7649abac8119b246cee98e9b12e9197d", "5086cb9b507219ee95db113a917678b2",
      "73bed6b8e3c1743b7116e69e22229516", "3ff1caa1681fac09120eca307586e1a7"}},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     {"6bc0bce12a459991e134741a7f9e1925", "5ba1c653c8e65d26e929c4571ad47587",
      "ac3452d0dd87649c8264b662dc7a7e92", "cf6d172c769621d8081ba318e24f2371"},
     {"f58c4c04d6e5f1ba779eabfb5f7bfbd6", "9cfc4e967edb808d679f777bc6702c7d",
      "39f23369a9d9bacfa530e26304231461", "b2eb05e2c39be9fcda6c19078c6a9d1b"}},
};

// Runs each vector in both directions and compares all three stages of every block, so an error in
// the chaining can be told from an error in the block cipher itself.
TEST(AesSteps, ChainMatchesTheStandardCbcTablesBlockByBlock)
{
    for (const CbcVector &v : kVectors) {
        QByteArray plaintext;
        for (const char *p : kPlain)
            plaintext += hex(p);
        // The cipher traces its own chain: the padding block comes after the four.
        const auto cbc = crypto::AesCbc::make(hex(v.key), hex(kIv));
        ASSERT_TRUE(cbc.ok());
        steps::Rows<steps::AesBlockRow> encrypted;
        const auto result = cbc.value().encrypt(plaintext, &encrypted);
        ASSERT_TRUE(result.ok());
        // The plaintext is exactly 64 bytes, and padding is added even to whole blocks, so a fifth
        // block follows the four from the standard.
        ASSERT_EQ(encrypted.count(), 5);
        steps::Rows<steps::AesBlockRow> decrypted;
        QByteArray ciphertext;
        for (const char *c : v.output)
            ciphertext += hex(c);
        // The standard's ciphertext ends without a padding block. decrypt_padded returns the
        // blocks with any padding still in place, so it accepts this input and records four rows.
        ASSERT_TRUE(cbc.value().decrypt_padded(ciphertext, &decrypted).ok());
        ASSERT_EQ(decrypted.count(), 4);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto &e = encrypted.list()[i];
            EXPECT_EQ(e.plain, hex(kPlain[i]));
            EXPECT_EQ(e.xored, hex(v.input[i]));
            EXPECT_EQ(e.cipher, hex(v.output[i]));
            // Decryption runs the stages backwards, from cipher to xored to plain, but xored is
            // the same value as in encryption: the block before the XOR with the previous
            // ciphertext is undone.
            const auto &d = decrypted.list()[i];
            EXPECT_EQ(d.cipher, hex(v.output[i]));
            EXPECT_EQ(d.xored, hex(v.input[i]));
            EXPECT_EQ(d.plain, hex(kPlain[i]));
        }
        // And the chain is OpenSSL's CBC result, the padding block's row included.
        EXPECT_EQ(result.value().left(64), ciphertext);
        // A full padding block is sixteen bytes, each holding the padding length, 16 or 0x10.
        EXPECT_EQ(encrypted.list()[4].plain, QByteArray(16, '\x10'));
        EXPECT_EQ(encrypted.list()[4].cipher, result.value().mid(64));
    }
}

TEST(AesSteps, EncryptAndDecryptRecordEveryStage)
{
    const QString key = QStringLiteral("YELLOW SUBMARINE");  // 16 bytes: AES-128
    const QString iv = QString::fromLatin1(kIv);
    const QString plaintext = QStringLiteral("Seventeen bytes!!");
    steps::AesSteps steps;
    const auto encrypted = actions::encrypt_aes_text(plaintext, key, iv, &steps);
    ASSERT_TRUE(encrypted.ok());
    // With a fixed key and IV, CBC gives the same output every time, so two separate runs can be
    // compared directly.
    EXPECT_EQ(encrypted.value(), actions::encrypt_aes_text(plaintext, key, iv).value());
    EXPECT_EQ(steps.key_bytes, QByteArray("YELLOW SUBMARINE"));
    EXPECT_EQ(steps.aes_bits, 128);
    EXPECT_EQ(steps.iv, hex(kIv));
    // The text is 17 bytes long, one more than a block, so 15 padding bytes fill the second block.
    EXPECT_EQ(steps.padding, 15);
    ASSERT_EQ(steps.blocks.count(), 2);
    // The recorded cipher blocks, joined in order, must be the very bytes that the action returned
    // as Base64.
    QByteArray chained;
    for (const auto &row : steps.blocks.list())
        chained += row.cipher;
    EXPECT_EQ(crypto::write_base64(chained), encrypted.value());
    EXPECT_EQ(steps.blocks.list()[1].plain, QByteArray("!") + QByteArray(15, '\x0f'));

    steps::AesSteps back;
    // The leading "*" is not a Base64 character. It has to be counted as skipped and must not
    // change the decoded bytes.
    const auto decrypted =
        actions::decrypt_aes_text(QStringLiteral("*") + encrypted.value(), key, iv, &back);
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(decrypted.value(), plaintext);
    // 32 bytes are 43 data characters and one = sign; the "*" is skipped.
    EXPECT_EQ(back.base64.kept, 43);
    EXPECT_EQ(back.base64.padding, 1);
    EXPECT_EQ(back.base64.skipped, 1);
    ASSERT_TRUE(back.padding_check.has_value());
    // The last byte gives the padding length, and that many bytes are then checked: 15 bytes, each
    // of value 15.
    EXPECT_EQ(back.padding_check->last_byte, 15);
    EXPECT_EQ(back.padding_check->checked, 15);
    EXPECT_TRUE(back.padding_check->ok);
    EXPECT_EQ(back.plaintext, plaintext.toUtf8());

    // A 20-byte key text selects no size, and says why.
    steps::AesSteps refused;
    // AES takes keys of 16, 24 or 32 bytes only. For 20 bytes aes_bits stays 0, and the trace
    // carries both the reason for the key and the reason for the refusal.
    const auto bad =
        actions::encrypt_aes_text(plaintext, QStringLiteral("twenty bytes of key!"), iv, &refused);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(refused.aes_bits, 0);
    EXPECT_TRUE(refused.key_refusal.contains(QStringLiteral("20 bytes")));
    EXPECT_FALSE(refused.refused_by.isEmpty());
}

// ---- RSA -------------------------------------------------------------------------------

TEST(RsaSteps, OaepLimitIs190BytesForA2048BitKey)
{
    steps::RsaSteps made;
    // Generating a key is slow, so this one pair serves all the encryption and decryption cases
    // below.
    const auto pair = actions::generate_rsa_keys(2048, &made);
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(made.key.modulus_bits, 2048);
    EXPECT_EQ(made.key.public_exponent, QStringLiteral("65537"));
    EXPECT_EQ(made.key.prime1_bits, 1024);
    EXPECT_EQ(made.key.prime2_bits, 1024);

    steps::RsaSteps at_limit;
    const auto ok = actions::encrypt_rsa_text(QString(190, QLatin1Char('x')),
                                              pair.value().public_pem, &at_limit);
    ASSERT_TRUE(ok.ok());
    // OAEP costs two hash lengths and two bytes: 256 - 2 * 32 - 2 = 190 for a 2048-bit modulus and
    // SHA-256. Each x is one byte in UTF-8, so 190 characters reach the limit exactly.
    EXPECT_EQ(at_limit.max_message_bytes, 190);
    EXPECT_EQ(at_limit.message_bytes, 190);
    // The ciphertext is as long as the modulus, 2048 / 8 = 256 bytes, whatever the length of the
    // message.
    EXPECT_EQ(at_limit.ciphertext_bytes, 256);
    EXPECT_EQ(at_limit.key.modulus_bits, 2048);
    EXPECT_EQ(at_limit.oaep.hash, QStringLiteral("SHA-256"));
    EXPECT_EQ(at_limit.oaep.mgf1_hash, QStringLiteral("SHA-256"));
    EXPECT_TRUE(at_limit.oaep.label.isEmpty());

    steps::RsaSteps over;
    const auto refused =
        actions::encrypt_rsa_text(QString(191, QLatin1Char('x')), pair.value().public_pem, &over);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().text.startsWith(QStringLiteral("ERROR: ")));
    EXPECT_EQ(over.message_bytes, 191);
    // The reason must name both the actual size and the limit, so that the user can see how much
    // to cut.
    EXPECT_TRUE(over.refused_by.contains(QStringLiteral("191")));
    EXPECT_TRUE(over.refused_by.contains(QStringLiteral("190")));

    steps::RsaSteps back;
    const auto decrypted = actions::decrypt_rsa_text(ok.value(), pair.value().private_pem, &back);
    ASSERT_TRUE(decrypted.ok());
    EXPECT_EQ(back.message_bytes, 190);
    EXPECT_EQ(back.ciphertext_bytes, 256);
    steps::RsaSteps short_one;
    // The ciphertext is hex text, 512 digits for 256 bytes. Keeping 510 leaves 255 whole bytes, so
    // it is the length that is refused and not the hex.
    EXPECT_FALSE(
        actions::decrypt_rsa_text(ok.value().left(510), pair.value().private_pem, &short_one).ok());
    EXPECT_TRUE(short_one.refused_by.contains(QStringLiteral("length")));
    steps::RsaSteps tampered;
    QString changed = ok.value();
    // Always changes the digit and keeps the text valid hex of the same length, so the refusal has
    // to come from the OAEP check and not from an earlier one.
    changed[10] = changed[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(actions::decrypt_rsa_text(changed, pair.value().private_pem, &tampered).ok());
    EXPECT_TRUE(tampered.refused_by.contains(QStringLiteral("OAEP")));
}

// ---- Traced and untraced agree ---------------------------------------------------------

TEST(Steps, TracedRunsGiveTheUntracedResults)
{
    // A high surrogate without its partner, which is not valid UTF-16. Tracing has to treat it
    // just as the plain run does.
    const QString lone = QString(QChar(0xD800));
    // Covers the empty text, plain ASCII, letters beyond ASCII, a mix of codes that both decoders
    // can partly read, and U+0000, which a QString holds like any other character.
    const QStringList texts = {QString(), QStringLiteral("HELLO WORLD 123 !?"),
                               QStringLiteral("Gr\u00FC\u00DFe, \u00C9mile \u01C5") + lone,
                               cp_text(0x1F600) + QStringLiteral("[101][ ] .- -... [-] x"),
                               QString(3, QChar(0))};
    for (const QString &text : texts) {
        for (const CaesarDirection direction :
             {CaesarDirection::Encrypt, CaesarDirection::Decrypt}) {
            steps::CaesarSteps s;
            // A shift of -27 is outside 0 to 25 and negative, so it must first be reduced: -27 +
            // 52 = 25.
            EXPECT_EQ(actions::caesar_text(direction, text, QStringLiteral("-27"), &s).value(),
                      actions::caesar_text(direction, text, QStringLiteral("-27")).value());
        }
        steps::MorseSteps m1, m2;
        EXPECT_EQ(actions::encode_morse_text(text, &m1), actions::encode_morse_text(text));
        EXPECT_EQ(actions::decode_morse_text(text, &m2), actions::decode_morse_text(text));
        steps::BinarySteps b1, b2;
        EXPECT_EQ(actions::encode_binary_text(text, &b1), actions::encode_binary_text(text));
        EXPECT_EQ(actions::decode_binary_text(text, &b2), actions::decode_binary_text(text));
        // Enciphering turns the rotors, so a single machine used twice would start its second run
        // from other positions. Each text gets two fresh machines with equal settings.
        EnigmaEncryptMenu traced, plain;
        set_machine(traced);
        set_machine(plain);
        steps::EnigmaSteps e;
        const auto a = actions::encipher_enigma_text(traced, text, &e);
        const auto b = actions::encipher_enigma_text(plain, text);
        EXPECT_EQ(a.ok(), b.ok());
        // Some of these texts may be refused, so this compares the result when there is one and
        // the error text otherwise, without reading a value that does not exist.
        EXPECT_EQ(a ? a.value() : a.error().text, b ? b.value() : b.error().text);
        // Equal counts show that recording the steps does not press any extra keys, and that a
        // refused text leaves both machines alike.
        EXPECT_EQ(traced.key_presses(), plain.key_presses());
    }
}

}  // namespace
