// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "cli/piecewise.h"
#include "cli_support.h"
#include "process_support.h"

#include <gtest/gtest.h>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

// The bytes expected for one written text: its UTF-8 form plus the single line feed the tool adds
// when -n is absent. An empty text therefore still gives "\n". Error messages are compared through
// it too.
QByteArray line(const QString &text)
{
    return encode_utf8_lossy(text) + "\n";
}

// A long text whose pieces meet characters outside the BMP, spaces and line feeds at
// many different places, to show that a result written piece by piece is the whole one.
QString long_mixed_text()
{
    QString text;
    // The loop has no bound on i. The size, in UTF-16 units, is tested before each round, so the
    // text ends at 300000 units or a little more, and always after a complete round.
    for (int i = 0; text.size() < 300000; ++i) {
        text += QStringLiteral("Zebra \U0001F600");
        // Zero to six x's make a round 13 to 19 units long, so the surrogate pair of the emoji
        // keeps moving against any fixed piece length.
        text += QString(i % 7, QLatin1Char('x'));
        text += i % 3 == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        text += QStringLiteral("\u00E9\u212A9 ");
    }
    return text;
}

}  // namespace

// Runs each row through --text and also requires an empty error stream, so a key that is accepted
// but brings a warning fails.
TEST(CliCaesar, ShiftsEachTextWithTheKeyAsTheWindowReadsIt)
{
    struct Case {
        QString action;
        QString key;
        QString text;
        QString result;
    };
    // Keys are reduced modulo 26, so 27 with blanks around it shifts by 1 and 1_0 shifts by 10.
    // Key 0 still changes letters beyond A to Z: U+00C9 is 201, 201 - 65 = 136, and 136 mod 26 =
    // 6, which is G.
    const Case cases[] = {
        {"encrypt", "3", "Hello, World!", "Khoor, Zruog!"},
        {"decrypt", "3", "Khoor, Zruog!", "Hello, World!"},
        {"encrypt", "-1", "abc", "zab"},
        {"encrypt", "+1", "abc", "bcd"},
        {"encrypt", " 27\n", "abc", "bcd"},
        {"encrypt", "1_0", "a", "k"},
        {"encrypt", "\u0663", "a", "d"},                                     // Arabic-Indic three
        {"encrypt", "\uFF12\uFF19", "a", "d"},                               // full-width 29
        {"encrypt", "1234567890123456789012345678901234567890", "a", "k"},   // mod 26 = 10
        {"decrypt", "-1234567890123456789012345678901234567890", "z", "j"},  // back by 16
        {"encrypt", "0", "\u00C9\u00E9 \U0001D400", "Gg N"},
        {"encrypt", "5", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.action + " " + c.key + " " + c.text).toStdString());
        // The key is an argument of its own here, so "-1" has to be taken as the value of --key
        // although it starts with a dash.
        const auto result = run_cli({"caesar", c.action, "--key", c.key, "--text", c.text});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, line(c.result));
        EXPECT_TRUE(result.err.isEmpty());
    }
}

TEST(CliCaesar, ReadsStandardInputAndSeveralTexts)
{
    // With no --text the tool reads standard input. The key is joined to its option by an equals
    // sign here, the other accepted form.
    const auto piped = run_cli({"caesar", "encrypt", "--key=2", "-n"}, "ab\ncd\n");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, QByteArray("cd\nef\n"));  // the input's own newline, none added

    // The line feed is added after each text and not once at the end, so the empty middle text
    // shows as a blank line.
    const auto several =
        run_cli({"caesar", "decrypt", "--key", "1", "--text", "b", "--text", "", "--text", "c"});
    EXPECT_EQ(several.out, QByteArray("a\n\nb\n"));

    // The key is 10 to the power 999999. Powers of 10 modulo 26 repeat every six (10, 22, 12, 16,
    // 4, 14) and 999999 mod 6 is 3, hence 12, which takes a to m.
    const QString key = QStringLiteral("1") + QString(999999, QLatin1Char('0'));  // 12 mod 26
    const auto long_key = run_cli({"caesar", "encrypt", "--key", key, "--text", "a"});
    EXPECT_EQ(long_key.out, QByteArray("m\n"));
}

// Messages are compared byte for byte, so their uneven capitals and full stops count. Wording
// depends on the action and on whether the key is empty or unreadable.
TEST(CliCaesar, RefusesKeysWithTheWindowsMessages)
{
    const QString encrypt_empty =
        QStringLiteral("Please enter a key for Caesar encryption. \U0001F5AE");
    const QString decrypt_empty = QStringLiteral("Please enter a key for Caesar Decryption.");
    const QString encrypt_bad = QStringLiteral("ERROR: unable to encrypt");
    const QString decrypt_bad = QStringLiteral("ERROR: Unable to decrypt plaintext");
    struct Case {
        QStringList args;
        QString message;
    };
    // Only a key of no characters counts as empty; a lone space or line feed gets the other
    // message. One underscore between digits is accepted in the test above, two are not, and
    // superscript two is no decimal digit.
    const Case cases[] = {
        {{"caesar", "encrypt", "--key", ""}, encrypt_empty},
        {{"caesar", "encrypt", "--key="}, encrypt_empty},
        {{"caesar", "decrypt", "--key", ""}, decrypt_empty},
        {{"caesar", "encrypt", "--key", " "}, encrypt_bad},
        {{"caesar", "encrypt", "--key", "\n"}, encrypt_bad},
        {{"caesar", "encrypt", "--key", "1.5"}, encrypt_bad},
        {{"caesar", "encrypt", "--key", "1__0"}, encrypt_bad},
        {{"caesar", "encrypt", "--key", "\u00B2"}, encrypt_bad},
        {{"caesar", "decrypt", "--key", "- 1"}, decrypt_bad},
        {{"caesar", "decrypt", "--key", "0x1A"}, decrypt_bad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The text is a good one, so the key is the only thing that can be refused.
        const auto result = run_cli(c.args + QStringList{"--text", "abc"});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err, line(c.message));
    }
}

// Status 2 marks a command line that cannot be understood, while a refused key or input gives 1.
TEST(CliTextCiphers, UsageErrorsAndHelp)
{
    const QStringList usage_errors[] = {
        {"caesar", "encrypt", "--text", "a"},  // no key
        {"caesar", "shift", "--key", "1"},
        {"caesar"},
        {"morse", "encrypt"},
        {"binary", "encode", "--key", "1"},
        {"binary", "decode", "extra"},
    };
    for (const QStringList &args : usage_errors) {
        const auto result = run_cli(args);
        EXPECT_EQ(result.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        // The hint names the first argument, so a new row must begin with the name of a method.
        EXPECT_TRUE(result.err.endsWith("\nTry 'cipherdesk-cli " + args.first().toUtf8() +
                                        " --help' for more information.\n"))
            << result.err.toStdString();
        // Two line feeds mean one line of message and one line of hint, with no full usage text
        // after them.
        EXPECT_EQ(result.err.count('\n'), 2) << result.err.toStdString();
    }
    for (const QString method : {"caesar", "morse", "binary"}) {
        // Help is asked for at both levels, after the method and after one of its actions; caesar
        // has decrypt where the other two have decode.
        for (const QStringList &args :
             {QStringList{method, "--help"},
              QStringList{method, method == "caesar" ? "decrypt" : "decode", "--help"}}) {
            const auto help = run_cli(args);
            EXPECT_EQ(help.status, 0);
            EXPECT_TRUE(help.out.startsWith("Usage: cipherdesk-cli " + method.toUtf8()));
        }
    }
    EXPECT_TRUE(run_cli({"binary", "--help"}).out.contains("U+FFFD"));
}

TEST(CliMorse, EncodesAndDecodes)
{
    struct Case {
        QString action;
        QByteArray input;
        QByteArray out;
    };
    // A coded letter is followed by a space, but the [-] that stands for a character without a
    // code is not. KELVIN SIGN is coded as K, whose lower case it shares.
    const Case cases[] = {
        {"encode", "SOS", "... --- ... \n"},
        {"encode", "A.", ".- [-]\n"},
        {"encode", "", "\n"},
        {"encode", "\xE2\x84\xAA", "-.- \n"},  // KELVIN SIGN
        {"decode", "... --- ...", "s o s \n"},
        {"decode", "", "  \n"},
        {"decode", "[-]-...", " b \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.action + " " + c.input).toStdString());
        const auto result = run_cli({"morse", c.action}, c.input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
    }
    // The space after the last letter belongs to the result, so -n removes only the line feed.
    EXPECT_EQ(run_cli({"morse", "decode", "-n", "--text", "-.- --"}).out, QByteArray("k m "));
}

TEST(CliBinary, EncodesAndDecodes)
{
    struct Case {
        QString action;
        QByteArray input;
        QByteArray out;
    };
    // A group holds a whole code point in binary: the emoji U+1F600 is one group of 17 digits, not
    // two surrogates. Decoding drops the heading and an unclosed group, and 111100, 1100010,
    // 111110 come out as plain <b>.
    const Case cases[] = {
        {"encode", "Hi", "[1001000][1101001]\n"},
        {"encode", "A B", "[1000001] [1000010]\n"},
        {"encode", "\xF0\x9F\x98\x80", "[11111011000000000]\n"},
        {"decode", "Binary Encrypted Text: [1001000][1101001]", "Hi\n"},
        {"decode", "[111100][1100010][111110][1111000]", "<b>x\n"},
        // A lone surrogate cannot be written as UTF-8: it becomes U+FFFD.
        {"decode", "[1101100000000000]", "\xEF\xBF\xBD\n"},
        // A high and a low surrogate group make one character, even across lines.
        {"decode", "[1101100000111101]\n[1101111000000000]", "\xF0\x9F\x98\x80\n"},
        {"decode", "[1000001", "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.action + " " + c.input).toStdString());
        const auto result = run_cli({"binary", c.action}, c.input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
    }
}

// The bad byte comes after two good letters, and still nothing may reach standard output.
TEST(CliTextCiphers, RefusesInputThatIsNotUtf8)
{
    for (const QString method : {"morse", "binary"}) {
        const auto result = run_cli({method, "encode"}, QByteArray("ab\xFF"));
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_FALSE(result.err.isEmpty());
    }
    // These three bytes follow the UTF-8 pattern but spell the surrogate U+D800, which UTF-8 does
    // not allow.
    const auto caesar = run_cli({"caesar", "encrypt", "--key", "1"}, QByteArray("\xED\xA0\x80"));
    EXPECT_EQ(caesar.status, 1);
    EXPECT_TRUE(caesar.out.isEmpty());
}

TEST(CliTextCiphers, LongInputsGiveTheWholeResult)
{
    const QString text = long_mixed_text();
    const QByteArray input = text.toUtf8();
    // Serves twice, as the expected result of encoding and as the input for decoding.
    const QString written_morse = morse(text);
    struct Case {
        QStringList args;
        QByteArray input;
        QString expected;
    };
    // Expected results come from calling the cipher functions on the whole text. Decoding Morse
    // does not give the first text back, so that row is compared with decrypt_morse and not with
    // text.
    const Case cases[] = {
        {{"caesar", "encrypt", "--key", "7"}, input, cesar(text, 7)},
        {{"caesar", "decrypt", "--key", "7"}, input, caesar_decrypt(text, 7)},
        {{"morse", "encode"}, input, written_morse},
        {{"morse", "decode"}, written_morse.toUtf8(), decrypt_morse(written_morse)},
        {{"morse", "decode"}, input, decrypt_morse(text)},
        // One token far longer than a piece, then spaces.
        {{"morse", "decode"}, QByteArray(200000, '.') + "  .- ", QStringLiteral("   a   ")},
        {{"binary", "encode"}, input, binary(text)},
        {{"binary", "decode"}, binary(text).toUtf8(), decrypt_binary(binary(text))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto result = run_cli(c.args, c.input);
        EXPECT_EQ(result.status, 0);
        // Compared inside EXPECT_TRUE so that a failure does not print both very long outputs.
        EXPECT_TRUE(result.out == line(c.expected)) << "the output differs from the engine's";
    }
}

TEST(CliTextCiphers, PiecesNeverSplitACharacter)
{
    // A character outside the BMP right across the first place where a piece may end.
    const QString text = QString(static_cast<int>(cli::kPieceLength) - 1, QLatin1Char('a')) +
                         QStringLiteral("\U0001D400\U0001F600 tail");
    // After kPieceLength - 1 letters, the two surrogates of U+1D400 sit at indexes kPieceLength -
    // 1 and kPieceLength, so a cut after kPieceLength units would part them.
    const QByteArray input = text.toUtf8();
    EXPECT_EQ(run_cli({"caesar", "encrypt", "--key", "1"}, input).out, line(cesar(text, 1)));
    EXPECT_EQ(run_cli({"morse", "encode"}, input).out, line(morse(text)));
    // A parted pair would show here as two groups of 16 digits in place of one of 17.
    EXPECT_EQ(run_cli({"binary", "encode"}, input).out, line(binary(text)));
}

// Starts the built executable as a process of its own, which covers its real arguments, streams
// and exit status.
TEST(CliTextCiphers, TheBuiltToolRunsFromAShell)
{
    // Decrypting with -3 shifts forward by 3, so X wraps round to A and q becomes t.
    const auto ok = cipherdesk::testing::run_program(
        CIPHERDESK_CLI_PATH, {"caesar", "decrypt", "--key", "-3"}, QByteArray("Xqqxzh"));
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, QByteArray("Attack\n"));

    const auto bad =
        cipherdesk::testing::run_program(CIPHERDESK_CLI_PATH, {"caesar", "encrypt", "--key", "x"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(bad.err, QByteArray("ERROR: unable to encrypt\n"));

    const auto morse_run = cipherdesk::testing::run_program(
        CIPHERDESK_CLI_PATH, {"morse", "encode", "-n"}, QByteArray("Hi!"));
    EXPECT_EQ(morse_run.status, 0);
    EXPECT_EQ(morse_run.out, QByteArray(".... .. [-]"));
}
