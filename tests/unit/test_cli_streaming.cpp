// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool on standard input longer than one piece: results equal to the
// whole-text engines' wherever a piece ends, faults in the input reported with their byte
// offset, and write errors and closed pipes through the real binary.
#include "actions/aes_actions.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "cli/stream_io.h"
#include "cli_support.h"
#include "crypto/aes.h"
#include "process_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

constexpr int kPiece = static_cast<int>(cli::kInputPiece);

QByteArray line(const QString &text)
{
    return encode_utf8_lossy(text) + "\n";
}

QString not_utf8(qsizetype offset)
{
    return QStringLiteral("cipherdesk-cli: standard input is not valid UTF-8 (byte %1)\n")
        .arg(offset);
}

struct Outcome {
    bool signalled = false;
    int signal = 0;
    int status = -1;
    QByteArray err;
};

// Runs the tool with standard output on `out_fd` and standard input from `input`, with
// SIGPIPE at its default or ignored (an ignored signal stays ignored across exec).
Outcome run_with_output(const QStringList &args, const QByteArray &input, int out_fd,
                        bool ignore_sigpipe)
{
    Outcome outcome;
    QTemporaryDir dir;
    const QByteArray in_path = dir.filePath(QStringLiteral("in")).toLocal8Bit();
    const QByteArray err_path = dir.filePath(QStringLiteral("err")).toLocal8Bit();
    {
        QFile in(QString::fromLocal8Bit(in_path));
        if (!in.open(QIODevice::WriteOnly) || in.write(input) != input.size())
            return outcome;
    }
    std::vector<std::string> storage{CIPHERDESK_CLI_PATH};
    for (const QString &arg : args)
        storage.push_back(arg.toStdString());
    std::vector<char *> argv;
    for (std::string &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(in_path.constData(), O_RDONLY);
        const int err = open(err_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out_fd, 1);
        dup2(err, 2);
        std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid)
        return outcome;
    outcome.signalled = WIFSIGNALED(wstatus);
    outcome.signal = outcome.signalled ? WTERMSIG(wstatus) : 0;
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    QFile err(QString::fromLocal8Bit(err_path));
    if (err.open(QIODevice::ReadOnly))
        outcome.err = err.readAll();
    return outcome;
}

}  // namespace

TEST(CliStreaming, APieceMayEndInsideAnyCharacterCodeOrGroup)
{
    // The first piece ends `back` bytes into each text, for each of its first bytes.
    const QByteArray tails[] = {
        "\xC3\xA9 two-byte",
        "\xE2\x82\xAC three-byte",
        "\xF0\x9F\x98\x80 four-byte",
        "\xE2\x84\xAA kelvin",
        ".-.-- --..-",
        "[-][-]..[-",
        "[1000001][ ][0b_1]",
        "[1101100000111101][1101111000000000]",
        "[\xD9\xA1\xD9\xA0] arabic",
    };
    for (const QByteArray &tail : tails) {
        for (int back = 1; back <= std::min<qsizetype>(tail.size(), 12); ++back) {
            const QByteArray input = QByteArray(kPiece - back, ' ') + tail;
            const QString text = QString::fromUtf8(input);
            SCOPED_TRACE(tail.toStdString() + " cut after " + std::to_string(back));
            const struct {
                QStringList args;
                QString expected;
            } cases[] = {
                {{"caesar", "encrypt", "--key", "3"}, cesar(text, 3)},
                {{"caesar", "decrypt", "--key", "3"}, caesar_decrypt(text, 3)},
                {{"morse", "encode"}, morse(text)},
                {{"morse", "decode"}, decrypt_morse(text)},
                {{"binary", "encode"}, binary(text)},
                {{"binary", "decode"}, decrypt_binary(text)},
            };
            for (const auto &c : cases) {
                const auto result = run_cli(c.args, input);
                ASSERT_EQ(result.status, 0) << c.args.join(' ').toStdString();
                ASSERT_TRUE(result.out == line(c.expected)) << c.args.join(' ').toStdString();
            }
        }
    }
}

TEST(CliStreaming, LongInputsGiveTheWholeResultForEveryCommand)
{
    QString text;
    while (text.size() < 2 * kPiece + 1000)
        text += QStringLiteral("Attack at dawn, 3 ships! \u00DF\u00E9\U0001F600 [1000001] .-.. ");
    const QByteArray input = text.toUtf8();
    const QString key = QStringLiteral("my sixteen b key");
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const QString ciphertext = actions::encrypt_aes_text(text, key, iv).value();
    EXPECT_EQ(run_cli({"aes", "encrypt", "--key", key, "--iv", iv, "-n"}, input).out,
              ciphertext.toLatin1());
    EXPECT_EQ(run_cli({"aes", "decrypt", "--key", key, "--iv", iv}, ciphertext.toLatin1()).out,
              input + "\n");

    // The machine's letters only: anything else in a text stops it.
    QString capitals;
    while (capitals.size() < 2 * kPiece + 1000)
        capitals += QStringLiteral("ATTACK AT DAWN 123!? stra\u00DFe ");
    EnigmaEncryptMenu machine;
    const WholeNumber zero;
    machine.set_enigma_settings({"I", "II", "III"}, "B", zero, zero, zero);
    machine.set_plugboard_settings({"AB", "CD"});
    const auto enigma = run_cli({"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets",
                                 "0 0 0", "--plugs", "AB CD"},
                                capitals.toUtf8());
    EXPECT_EQ(enigma.status, 0);
    EXPECT_TRUE(enigma.out == line(*machine.encipher(to_upper_full(capitals))));

    // One character it cannot encipher, far into the text: nothing is written.
    const auto refused =
        run_cli({"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0"},
                capitals.toUtf8() + "\xC3\xB1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(refused.err, QByteArray("ERROR\n"));
}

TEST(CliStreaming, AFaultInTheFirstPieceStopsEverythingALaterOneStopsThere)
{
    // In the first piece: refused before anything is written, as for a short input.
    const QByteArray first = QByteArray(kPiece - 10, 'a') + "\xE2\x82" + QByteArray(100, 'b');
    for (const QStringList &args : {QStringList{"caesar", "encrypt", "--key", "1"},
                                    QStringList{"morse", "encode"}, QStringList{"binary", "decode"},
                                    QStringList{"aes", "encrypt", "--key", "my sixteen b key",
                                                "--iv", "000102030405060708090a0b0c0d0e0f"}}) {
        const auto result = run_cli(args, first);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err, not_utf8(kPiece - 10).toUtf8());
    }

    // In the third piece: the results of the first two are written, then the message.
    const QByteArray later = QByteArray(2 * kPiece + 5, 'a') + "\xFF" + QByteArray(10, 'a');
    const auto caesar = run_cli({"caesar", "encrypt", "--key", "1"}, later);
    EXPECT_EQ(caesar.status, 1);
    EXPECT_TRUE(caesar.out == QByteArray(2 * kPiece, 'b'));
    EXPECT_EQ(caesar.err, not_utf8(2 * kPiece + 5).toUtf8());

    // A character cut short by the end of a long input.
    const QByteArray cut_short = QByteArray(kPiece + 3, 'a') + "\xF0\x9F\x98";
    const auto morse_run = run_cli({"morse", "encode"}, cut_short);
    EXPECT_EQ(morse_run.status, 1);
    EXPECT_EQ(morse_run.err, not_utf8(kPiece + 3).toUtf8());
    EXPECT_EQ(morse_run.out.size(), 3 * kPiece);  // ".- " for each 'a' of the first piece
}

TEST(CliStreaming, TheBuiltToolReportsAFaultMidStreamAndWriteErrors)
{
    const QByteArray later = QByteArray(kPiece + 7, 'a') + "\xC0\x80" + "tail";
    const auto fault = cipherdesk::testing::run_program(CIPHERDESK_CLI_PATH,
                                                        {"caesar", "decrypt", "--key", "1"}, later);
    EXPECT_EQ(fault.status, 1);
    EXPECT_TRUE(fault.out == QByteArray(kPiece, 'z'));
    EXPECT_EQ(fault.err, not_utf8(kPiece + 7).toUtf8());

    // A full disk, for a streamed command and for one that writes its result whole.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const QStringList &args : {QStringList{"morse", "encode"},
                                    QStringList{"caesar", "encrypt", "--key", "1", "--text", "x"},
                                    QStringList{"aes", "keygen"}}) {
        const Outcome outcome = run_with_output(args, QByteArray(3 * kPiece, 'e'), full, false);
        EXPECT_EQ(outcome.status, 1) << args.join(' ').toStdString();
        EXPECT_EQ(outcome.err, QByteArray("cipherdesk-cli: cannot write to standard output: ") +
                                   QByteArray(std::strerror(ENOSPC)) + "\n");
    }
    close(full);

    // A closed pipe: SIGPIPE ends the tool silently, as it ends any tool in a pipeline;
    // where SIGPIPE is ignored, the failed write ends it with a message.
    for (const bool ignore : {false, true}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        close(fds[0]);
        const Outcome outcome =
            run_with_output({"binary", "encode"}, QByteArray(3 * kPiece, 'e'), fds[1], ignore);
        close(fds[1]);
        if (ignore) {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.err, QByteArray("cipherdesk-cli: cannot write to standard output: ") +
                                       QByteArray(std::strerror(EPIPE)) + "\n");
        } else {
            EXPECT_TRUE(outcome.signalled);
            EXPECT_EQ(outcome.signal, SIGPIPE);
            EXPECT_TRUE(outcome.err.isEmpty());
        }
    }
}

// Standard input that is a file is read twice by the rotor machine, once to check it and
// once to encipher it; a pipe is read whole. Both must write and report alike.
TEST(CliStreaming, TheRotorMachineReadsAFileTwiceAndAPipeOnceAlike)
{
    const QStringList args = {"enigma",    "--rotors", "IV II V", "--reflector", "C",
                              "--offsets", "0 0 0",    "--plugs", "QW ER TY"};
    // Now and then a character that upper-cases to two (which Qt's upper-casing of a
    // long text makes slow when it is frequent).
    const QByteArray unit = "Stra\xC3\x9F"
                            "e " +
                            QByteArray("ATTACK at dawn 123!? zz ").repeated(100);
    QByteArray long_text;
    while (long_text.size() < 3 * kPiece)
        long_text += unit;
    EnigmaEncryptMenu machine;
    const WholeNumber zero;
    machine.set_enigma_settings({"IV", "II", "V"}, "C", zero, zero, zero);
    machine.set_plugboard_settings({"QW", "ER", "TY"});
    const QByteArray expected =
        encode_utf8_lossy(machine.encipher(to_upper_full(QString::fromUtf8(long_text))).value()) +
        "\n";

    const QByteArray refused_late = long_text + "4" + long_text;
    const QByteArray refused_then_not_utf8 =
        QByteArray(10, 'A') + "." + QByteArray(2 * kPiece, 'B') + "\xFF";
    const struct {
        const char *name;
        QByteArray input;
        int status;
        QByteArray out;
        QByteArray err;
    } cases[] = {
        {"long", long_text, 0, expected, {}},
        {"empty", {}, 0, "\n", {}},
        {"refused far in", refused_late, 1, {}, "ERROR\n"},
        // A refused character early on and input that is not UTF-8 further on: the
        // UTF-8 fault is told, as when the text is read whole.
        {"refused, then not UTF-8",
         refused_then_not_utf8,
         1,
         {},
         not_utf8(2 * kPiece + 11).toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto piped = run_cli(args, c.input);
        const auto from_file = cipherdesk::testing::run_cli_on_file(args, c.input);
        for (const auto *result : {&piped, &from_file}) {
            EXPECT_EQ(result->status, c.status);
            EXPECT_TRUE(result->out == c.out);
            EXPECT_EQ(result->err, c.err);
        }
    }

    // The built tool, on a file and through a pipe.
    const auto from_file = cipherdesk::testing::run_program(CIPHERDESK_CLI_PATH, args, long_text);
    const auto piped =
        cipherdesk::testing::run_program_on_pipe(CIPHERDESK_CLI_PATH, args, long_text);
    EXPECT_EQ(from_file.status, 0);
    EXPECT_EQ(piped.status, 0);
    EXPECT_TRUE(from_file.out == expected);
    EXPECT_TRUE(piped.out == expected);
}
