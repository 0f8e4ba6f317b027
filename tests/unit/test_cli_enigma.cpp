// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma_settings.h"
#include "cli_support.h"
#include "process_support.h"

#include <gtest/gtest.h>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

// Runs the command-line tool's Enigma method and its general frame and checks the exit status,
// standard output and standard error together. Most tests call run_cli, which gives all three
// back; one starts the built program itself. Status 0 goes with a result, 1 with input or settings
// the cipher refuses, and 2 with a command line that cannot be understood. The Enigma tests extend
// the settings below, and each run starts its rotors again from the given offsets. The help tests
// also rely on a width shared by the whole process.
const QStringList kSettings{"enigma",    "--rotors", "IV I II", "--reflector", "c",
                            "--offsets", "3 0 -1",   "--plugs", "AZ BY CX"};

// The list is taken by value, so appending changes a copy and kSettings stays as it is for the
// next run.
QStringList with(QStringList args, const QStringList &more)
{
    args.append(more);
    return args;
}

}  // namespace

// Enciphering and deciphering are the same operation here: a second run with the same settings,
// given the ciphertext, returns the plaintext.
TEST(CliEnigma, EnciphersLikeTheMachineAndDeciphersBack)
{
    // The same machine, set as the window sets it, gives the expected ciphertext.
    EnigmaEncryptMenu machine;
    // These four strings repeat kSettings by hand. Change one place and the other must follow, or
    // the expected text belongs to a different machine.
    const auto settings = read_enigma_settings("IV I II", "c", "3 0 -1", "AZ BY CX");
    apply_enigma_settings(machine, settings.value());
    const QString expected = machine.encrypt_text(QStringLiteral("ATTACK AT DAWN!"));

    // The text is in small letters while the machine above was given capitals; equal results show
    // that case makes no difference to the ciphertext.
    const auto enc = run_cli(with(kSettings, {"--text", "attack at dawn!"}));
    EXPECT_EQ(enc.status, 0);
    // A newline follows the result unless -n is given, so it is added to the expected bytes here
    // and not in the second half.
    EXPECT_EQ(enc.out, expected.toUtf8() + "\n");
    EXPECT_TRUE(enc.err.isEmpty());

    // With no --text the input comes from standard input. The ciphertext is piped without a line
    // feed, since one would be taken as part of the text.
    const auto dec = run_cli(with(kSettings, {"-n"}), expected.toUtf8());
    EXPECT_EQ(dec.status, 0);
    EXPECT_EQ(dec.out, QByteArray("ATTACK AT DAWN!"));
}

TEST(CliEnigma, SeveralTextsShareOneMachine)
{
    // The same word twice: if the rotors were set back between texts, both lines would be equal.
    const auto both = run_cli(with(kSettings, {"--text", "HELLO", "--text", "HELLO"}));
    ASSERT_EQ(both.status, 0);
    const QList<QByteArray> lines = both.out.split('\n');
    ASSERT_EQ(lines.size(), 3);  // two results and the empty rest after the last newline
    EXPECT_NE(lines[0], lines[1]) << "the second text must meet rotors that have moved on";
    // Ten letters in one text must give the two results joined. Only the rotor positions carry
    // over, and the newline written between results does not move them.
    const auto joined = run_cli(with(kSettings, {"--text", "HELLOHELLO"}));
    EXPECT_EQ(joined.out, lines[0] + lines[1] + "\n");
}

TEST(CliEnigma, FailuresGoToStandardErrorOnly)
{
    // The first text goes through; the second cannot be enciphered.
    const auto partial =
        run_cli(with(kSettings, {"--text", "GOOD", "--text", "bad.", "--text", "X"}));
    // One failed text makes the whole run fail, even though an earlier one succeeded.
    EXPECT_EQ(partial.status, 1);
    // A single newline means only GOOD was written: the run stops at the full stop in the second
    // text, and X is never enciphered.
    EXPECT_EQ(partial.out.count('\n'), 1);
    EXPECT_EQ(partial.err, QByteArray("ERROR\n"));

    // Standard input is taken exactly: a trailing line feed is a character the machine
    // cannot encipher.
    const auto newline = run_cli(kSettings, "ABC\n");
    EXPECT_EQ(newline.status, 1);
    EXPECT_TRUE(newline.out.isEmpty());

    // The byte 0xFF cannot occur in valid UTF-8, so this input is refused as bytes, with a message
    // of its own, before there is a text to encipher.
    const auto bad_utf8 = run_cli(kSettings, QByteArray("AB\xFF"));
    EXPECT_EQ(bad_utf8.status, 1);
    EXPECT_TRUE(bad_utf8.err.contains("UTF-8"));
    EXPECT_TRUE(bad_utf8.out.isEmpty());

    // The settings are written out in full because adding a second --rotors to kSettings would be
    // a usage error with status 2, not the refused rotor meant here.
    const auto bad_rotor = run_cli(
        {"enigma", "--rotors", "I II VI", "--reflector", "B", "--offsets", "0 0 0", "--text", "A"});
    EXPECT_EQ(bad_rotor.status, 1);
    EXPECT_TRUE(bad_rotor.err.startsWith("ERROR: Rotors")) << bad_rotor.err.constData();
    EXPECT_TRUE(bad_rotor.out.isEmpty());
}

TEST(CliEnigma, CiphertextReadingErrorIsAResult)
{
    // Find a text whose ciphertext is literally "ERROR": the tool must print it as a
    // result, with status 0, since only failures go to standard error.
    const auto settings = read_enigma_settings("I II III", "B", "0 0 0", "");
    EnigmaEncryptMenu probe;
    apply_enigma_settings(probe, settings.value());
    // Enciphering ERROR from the starting position gives the text that the same starting position
    // turns back into ERROR. The probe has moved on by now, but the run below builds its own
    // machine from offsets 0 0 0.
    const QString plain = probe.encrypt_text(QStringLiteral("ERROR"));  // reciprocal
    const auto r = run_cli({"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets",
                            "0 0 0", "--text", plain});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QByteArray("ERROR\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

// The hint in the second line depends on how far the arguments were understood: with a known
// method it names that method's help, otherwise the tool's own.
TEST(CliFrame, UsageErrorsAndHelp)
{
    struct Case {
        QStringList args;
        int status;
        // Compared as a whole, so a change of wording, quotes or line breaks in a message must be
        // made here too.
        const char *err;
    };
    // A usage error is two lines: what is wrong, then where to read more.
    const Case cases[] = {
        {{},
         2,
         "cipherdesk-cli: no method given\n"
         "Try 'cipherdesk-cli --help' for more information.\n"},
        {{"rot13"},
         2,
         "cipherdesk-cli: unknown method \"rot13\"\n"
         "Try 'cipherdesk-cli --help' for more information.\n"},
        {{"enigma", "--rotors", "I II III", "--reflector", "B"},
         2,
         "cipherdesk-cli: missing required option --offsets\n"
         "Try 'cipherdesk-cli enigma --help' for more information.\n"},
        {{"enigma", "--bogus"},
         2,
         "cipherdesk-cli: unknown option \"--bogus\"\n"
         "Try 'cipherdesk-cli enigma --help' for more information.\n"},
        {{"enigma", "stray"},
         2,
         "cipherdesk-cli: unexpected argument \"stray\"\n"
         "Try 'cipherdesk-cli enigma --help' for more information.\n"},
        {{"enigma", "--rotors"},
         2,
         "cipherdesk-cli: option --rotors needs a value\n"
         "Try 'cipherdesk-cli enigma --help' for more information.\n"},
        {{"enigma", "--rotors", "I", "--rotors", "II"},
         2,
         "cipherdesk-cli: option --rotors given more than once\n"
         "Try 'cipherdesk-cli enigma --help' for more information.\n"},
        {{"caesar", "shift"},
         2,
         "cipherdesk-cli: caesar: unknown action \"shift\"\n"
         "Try 'cipherdesk-cli caesar --help' for more information.\n"},
    };
    for (const Case &c : cases) {
        // Names the failing arguments in the report; the first case has none and shows as an empty
        // trace.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto r = run_cli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, QByteArray(c.err));
        EXPECT_TRUE(r.out.isEmpty());
    }
    // In the last list the help wins although the rotors value is no rotor and the other required
    // options are absent.
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"enigma", "--help"},
                                    QStringList{"enigma", "--rotors", "x", "-h"}}) {
        const auto r = run_cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith("Usage: cipherdesk-cli"));
        EXPECT_TRUE(r.err.isEmpty());
    }
    const auto top = run_cli({"--help"});
    EXPECT_TRUE(top.out.contains("enigma"));
    // The method's help lists its breaking action too.
    EXPECT_TRUE(run_cli({"enigma", "--help"}).out.contains("Usage: cipherdesk-cli enigma break"));
    const auto version = run_cli({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the start is checked, so a new version number does not break the test.
    EXPECT_TRUE(version.out.startsWith("cipherdesk-cli "));
    // --option=value is read like --option value.
    const auto inline_value =
        run_cli({"enigma", "--rotors=I II III", "--reflector=B", "--offsets=0 0 0", "--text=A"});
    EXPECT_EQ(inline_value.status, 0);
}

// Starts the executable as a process of its own, so the real argument list, pipes and exit code
// are covered as well.
TEST(CliBinary, RunsAsAProgram)
{
    using cipherdesk::testing::run_program;
    const QString cli = QStringLiteral(CIPHERDESK_CLI_PATH);
    const auto enc = run_program(
        cli, {"enigma", "--rotors", "V III I", "--reflector", "A", "--offsets", "0 0 0", "-n"},
        "SECRET MESSAGE 123");
    ASSERT_EQ(enc.status, 0) << enc.err.constData();
    // One character out for each one in: 6 + 1 + 7 + 1 + 3 = 18, with no newline because of -n.
    EXPECT_EQ(enc.out.size(), 18);
    const auto dec = run_program(
        cli, {"enigma", "--rotors", "V III I", "--reflector", "A", "--offsets", "0 0 0", "-n"},
        enc.out);
    EXPECT_EQ(dec.status, 0);
    EXPECT_EQ(dec.out, QByteArray("SECRET MESSAGE 123"));

    const auto fail = run_program(cli, {"enigma", "--rotors", "V III I", "--reflector", "A",
                                        "--offsets", "0 0 0", "--text", "a.b"});
    EXPECT_EQ(fail.status, 1);
    EXPECT_EQ(fail.err, QByteArray("ERROR\n"));
    // The letter before the full stop could be enciphered, yet nothing of a failed text is
    // written.
    EXPECT_TRUE(fail.out.isEmpty());

    const auto usage = run_program(cli, {"nothing"});
    EXPECT_EQ(usage.status, 2);
}

namespace {

// Every help the tool has: the top one, each method's and each action's.
std::vector<QStringList> every_help()
{
    std::vector<QStringList> helps{{"--help"}};
    // Built from the tool's own command table, so a method or action added there is checked
    // without a change here.
    for (const cli::Command &command : cli::commands()) {
        helps.push_back({command.method, "--help"});
        for (const QString &action : command.actions)
            helps.push_back({command.method, action, "--help"});
    }
    return helps;
}

}  // namespace

TEST(CliFrame, HelpFitsEightyColumnsWithOptionsAligned)
{
    for (const QStringList &args : every_help()) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const auto r = run_cli(args);
        ASSERT_EQ(r.status, 0);
        const QList<QByteArray> lines = r.out.split('\n');
        // -1 means that no description has been seen yet; the first one sets the column the others
        // must share.
        int column = -1;
        bool in_options = false;
        for (const QByteArray &line : lines) {
            EXPECT_LE(line.size(), 80) << line.constData();
            if (line == "Options:") {
                in_options = true;
                continue;
            }
            // A method of several commands (caesar) shows each one's usage in turn.
            if (line.startsWith("Usage: ")) {
                // Options are aligned within one command's help only, so the next usage starts
                // with a fresh column.
                in_options = false;
                column = -1;
                continue;
            }
            if (!in_options || line.isEmpty())
                continue;
            // "  --head VALUE   description" or a continuation at the description's column.
            const int at = line.startsWith("  -") ? line.indexOf("  ", 2) : 0;
            // For an option, the search for two spaces begins after the indent and finds the end
            // of its head. In "  -n      do not" that is 4, and skipping spaces gives 10; a
            // continuation line is skipped from 0 to its first word.
            int start = at;
            while (start < line.size() && line.at(start) == ' ')
                ++start;
            if (column < 0)
                column = start;
            EXPECT_EQ(start, column) << "not aligned: " << line.constData();
        }
        // Fails for a help with no options section, or whose last usage lacks one.
        EXPECT_TRUE(in_options);
    }
}

TEST(CliFrame, HelpWrapsToTheWidthGiven)
{
    // Worked by hand: words move to the next line when they would pass column 40; a
    // word longer than the line stands alone; continuation lines keep their indent.
    cli::set_help_width(40);
    const auto narrow = run_cli({"learn", "--help"});
    cli::set_help_width(10);  // too narrow to read: treated as 40
    const auto narrower = run_cli({"learn", "--help"});
    // The width is shared state that outlives this test, so it must go back to 80 for the last
    // check and for tests run later.
    cli::set_help_width(80);
    // "Prints one of the Learn window's texts," has 39 characters, so the next word must wrap. The
    // 35-character list of names passes 40 even on its own line, after the 22-column indent that
    // matches "Usage: cipherdesk-cli ".
    EXPECT_EQ(narrow.out, QByteArray("Usage: cipherdesk-cli learn\n"
                                     "                      app|binary|morse|caesars|enigma|aes\n"
                                     "                      [-n]\n"
                                     "Prints one of the Learn window's texts,\n"
                                     "exactly as the window shows it.\n"
                                     "\n"
                                     "Options:\n"
                                     "  -n      do not write a newline after\n"
                                     "          the text\n"
                                     "  --help  show this help\n"));
    EXPECT_EQ(narrower.out, narrow.out);
    // At 80 columns the same help keeps each part on one line.
    EXPECT_EQ(run_cli({"learn", "--help"}).out,
              QByteArray("Usage: cipherdesk-cli learn app|binary|morse|caesars|enigma|aes [-n]\n"
                         "Prints one of the Learn window's texts, exactly as the window shows "
                         "it.\n"
                         "\n"
                         "Options:\n"
                         "  -n      do not write a newline after the text\n"
                         "  --help  show this help\n"));
}
