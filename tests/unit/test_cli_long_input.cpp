// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis commands on standard input longer than their searches' sample: the letter
// tally and the breakers' plaintext streams fed in pieces of every size, and each command's
// result over a long text against its sample's result deciphered whole.

#include "actions/analysis_actions.h"
#include "actions/break_actions.h"
#include "analysis/caesar_break.h"
#include "analysis/statistics.h"
#include "ciphers/caesar.h"
#include "ciphers/letter_streams.h"
#include "ciphers/text.h"
#include "ciphers/wartime_enigma.h"
#include "cli_support.h"
#include "stream_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

// The commands' sample: 10,000 letters A to Z (either case), up to the next one.
constexpr int kSampleLetters = 10000;

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QByteArray sample_of(const QByteArray &utf8)
{
    int seen = 0;
    for (int i = 0; i < utf8.size(); ++i)
        if (is_letter(utf8[i]) && seen++ == kSampleLetters)
            return utf8.left(i);
    return utf8;
}

// Prose with line breaks and characters beyond ASCII, `letters` letters or a few more.
QByteArray prose(int letters)
{
    static const QStringList kLines = {
        QStringLiteral("Send the second battalion across the river before dawn, \u00fcber "
                       "die Br\u00fccke.\n"),
        QStringLiteral("The supply train waits at the old mill \u2014 keep the radio "
                       "silent!\n"),
        QStringLiteral("Nobody crosses the bridge until the signal: three green "
                       "lights \U0001F7E2.\n")};
    QString text;
    int count = 0;
    for (int i = 0; count < letters; ++i) {
        const QString &line = kLines.at(i % kLines.size());
        text += line;
        count += static_cast<int>(analysis::letters_of(line).size());
    }
    return text.toUtf8();
}

QJsonObject json_of(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

QString decrypted(const QByteArray &utf8, int key)
{
    return caesar_decrypt(QString::fromUtf8(utf8), key);
}

}  // namespace

TEST(LetterTally, PiecesOfEverySizeCountAsTheWholeText)
{
    std::mt19937 random(7);
    std::vector<QString> texts{QString(), QStringLiteral("a"), QStringLiteral("ab"),
                               QStringLiteral("A b-C"), QStringLiteral("\u00e9\u00e9x")};
    for (int i = 0; i < 60; ++i)
        texts.push_back(cipherdesk::testing::random_text(random, 1 + i * 3));
    texts.push_back(QString::fromUtf8(prose(3000)));
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        const analysis::Letters letters = analysis::letters_of(text);
        // Cuts anywhere, even inside a character: the tally only looks at single bytes.
        std::vector<std::size_t> cuts;
        for (int k = static_cast<int>(random() % 20); k > 0; --k)
            cuts.push_back(random() % (static_cast<std::size_t>(utf8.size()) + 1));
        std::sort(cuts.begin(), cuts.end());
        analysis::LetterTally tally;
        for (const std::string_view piece : cipherdesk::testing::pieces(utf8, cuts))
            tally.add_utf8(piece);
        EXPECT_EQ(tally.letters(), letters.size());
        EXPECT_EQ(tally.code_points(), static_cast<std::uint64_t>(code_point_count(text)));
        EXPECT_EQ(tally.counts(), analysis::count_letters(letters));
        for (const int n : {1, 2, 3}) {
            const auto expected = analysis::top_ngrams(letters, n, 10);
            const auto got = tally.top(n, 10);
            ASSERT_EQ(got.size(), expected.size()) << text.toStdString();
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].ngram, expected[i].ngram);
                EXPECT_EQ(got[i].count, expected[i].count);
            }
        }
    }
}

TEST(LetterStreams, PiecesOfEverySizeGiveTheWholeTextsPlaintext)
{
    std::mt19937 random(11);
    const auto settings = wartime::read_settings(wartime::Model::I, QStringLiteral("II IV V"),
                                                 QStringLiteral("B"), QStringLiteral("02 21 12"),
                                                 QStringLiteral("BLA"), QStringLiteral("AV BS CG"));
    ASSERT_TRUE(settings);
    analysis::RotorKey key;
    key.rotors = {2, 0, 4};
    key.reflector = 1;
    for (int i = 0; i < 30; ++i) {
        const QString text = i == 0 ? QString::fromUtf8(prose(40000))
                                    : cipherdesk::testing::random_text(random, 1 + i * 7);
        const QByteArray utf8 = text.toUtf8();
        const std::vector<std::size_t> cuts = cipherdesk::testing::random_cuts(utf8, random);

        // The wartime machine enciphers letters as capitals and passes the rest.
        wartime::Machine whole(settings.value());
        WartimeLetterStream wartime_stream(settings.value());
        EXPECT_EQ(cipherdesk::testing::feed_in_pieces(wartime_stream, utf8, cuts),
                  whole.encipher(text).toUtf8());

        // Our rotor machine, moved on by 30 letters, on the letters alone laid out.
        EnigmaEncryptMenu machine;
        actions::set_rotor_key(machine, key, 30);
        const QString letters =
            machine.encrypt_text(analysis::capitals_of(analysis::letters_of(text)));
        EnigmaEncryptMenu streamed;
        actions::set_rotor_key(streamed, key, 30);
        RotorLetterStream rotor_stream(streamed);
        EXPECT_EQ(cipherdesk::testing::feed_in_pieces(rotor_stream, utf8, cuts),
                  actions::laid_out(text, letters).toUtf8());
    }
}

TEST(CliLongInput, CaesarBreakDeciphersTheWholeInputWithTheSamplesKey)
{
    const QByteArray plain = prose(kSampleLetters + 3000);
    const QByteArray cipher = cesar(QString::fromUtf8(plain), 11).toUtf8();
    const QByteArray sample = sample_of(cipher);
    ASSERT_LT(sample.size(), cipher.size());
    const std::vector<analysis::CaesarCandidate> ranked = analysis::break_caesar(
        QString::fromUtf8(sample), analysis::language_model(analysis::Language::English));
    ASSERT_EQ(ranked.front().key, 11);

    for (const bool as_file : {false, true}) {
        const auto best = run_cli({"caesar", "break"}, cipher, as_file);
        EXPECT_EQ(best.status, 0);
        // (Letters beyond A to Z do not come back from a Caesar shift.)
        EXPECT_EQ(best.out, decrypted(cipher, 11).toUtf8() + "\n");
        EXPECT_EQ(best.err, "key: --key 11\n");

        // --top 3: the whole text under each of the sample's three best keys.
        const auto top = run_cli({"caesar", "break", "--top", "3", "-n"}, cipher, as_file);
        EXPECT_EQ(top.status, 0);
        QByteArray expected;
        for (int i = 0; i < 3; ++i)
            expected += decrypted(cipher, ranked[static_cast<std::size_t>(i)].key).toUtf8();
        EXPECT_EQ(top.out, expected);
    }

    // The ranking is the sample's, written as for the sample alone; the plaintext is whole.
    const auto of_sample = run_cli({"caesar", "break", "--explain", "--text", sample});
    const QByteArray ranking =
        of_sample.out.left(of_sample.out.size() - decrypted(sample, 11).toUtf8().size() - 1);
    const auto explained = run_cli({"caesar", "break", "--explain"}, cipher);
    EXPECT_EQ(explained.out, ranking + decrypted(cipher, 11).toUtf8() + "\n");

    // JSON: the candidates' texts are the sample's, the result the whole plaintext.
    const auto json = run_cli({"caesar", "break", "--explain=json", "--top", "4"}, cipher);
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(json.out.endsWith("}\n"));
    const QJsonObject document = json_of(json.out);
    EXPECT_EQ(document.value("result").toString(), decrypted(cipher, 11));
    EXPECT_EQ(document.value("key").toInt(), 11);
    const QJsonArray candidates = document.value("candidates").toArray();
    ASSERT_EQ(candidates.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const int key = ranked[static_cast<std::size_t>(i)].key;
        EXPECT_EQ(candidates[i].toObject().value("key").toInt(), key);
        EXPECT_EQ(candidates[i].toObject().value("text").toString(), decrypted(sample, key));
    }
}

TEST(CliLongInput, TextsUpToTheSampleGiveTheirOutputAsBefore)
{
    // The sample holds the whole text up to the letter after its last: spaces after the
    // 10,000th letter stay in it, and the text is read whole.
    QByteArray cipher = cesar(QString::fromUtf8(prose(kSampleLetters)), 4).toUtf8();
    int letters = 0;
    int end = 0;
    for (; end < cipher.size() && letters < kSampleLetters; ++end)
        letters += is_letter(cipher[end]) ? 1 : 0;
    cipher = cipher.left(end) + "  \n";
    ASSERT_EQ(sample_of(cipher), cipher);
    for (const QStringList &args :
         {QStringList{"caesar", "break", "--top", "2"}, QStringList{"caesar", "break", "--explain"},
          QStringList{"caesar", "break", "--explain=json"}, QStringList{"identify", "--explain"},
          QStringList{"identify", "--explain=json"}}) {
        const auto piped = run_cli(args, cipher);
        const auto given = run_cli(QStringList(args) << "--text" << QString::fromUtf8(cipher));
        EXPECT_EQ(piped.out, given.out) << args.join(' ').toStdString();
        EXPECT_EQ(piped.err, given.err);
    }
}

TEST(CliLongInput, StatsCountTheWholeInputAndIdentifyReadsTheSample)
{
    // Longer than the tool's pieces of standard input.
    const QByteArray text = prose(200000);
    for (const QStringList &options :
         {QStringList{"--lang", "de"}, QStringList{"--explain"}, QStringList{"--explain=json"}}) {
        const auto piped = run_cli(QStringList{"stats"} + options, text);
        const auto given = run_cli(QStringList{"stats"} + options +
                                   QStringList{"--text", QString::fromUtf8(text)});
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.out, given.out) << options.join(' ').toStdString();
    }
    // identify reads the sample's whole lines.
    const QByteArray cipher = cesar(QString::fromUtf8(prose(kSampleLetters + 500)), 9).toUtf8();
    const QByteArray sample = sample_of(cipher);
    for (const char *explain : {"--explain", "--explain=json"}) {
        const auto piped = run_cli({"identify", explain}, cipher);
        const auto of_sample =
            run_cli({"identify", explain, "--text",
                     QString::fromUtf8(sample.left(sample.lastIndexOf('\n') + 1))});
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.out, of_sample.out) << explain;
    }
    // Without a line break, a multiple of 64 bytes: long Base64 of random bytes on one line
    // is still read as AES's whole blocks.
    std::mt19937 random(3);
    QByteArray data(30000, Qt::Uninitialized);
    for (char &byte : data)
        byte = static_cast<char>(random());
    const auto aes = run_cli({"identify"}, data.toBase64());
    EXPECT_TRUE(aes.out.startsWith("aes\n")) << aes.out.toStdString();
}

TEST(CliLongInput, InputThatIsNotUtf8BeyondTheSampleIsStillRefused)
{
    // The fault lies beyond what is read with the sample (some tens of kilobytes).
    const QByteArray cipher = cesar(QString::fromUtf8(prose(8 * kSampleLetters)), 9).toUtf8();
    const QByteArray input = cipher + "\xC3(" + cipher;
    const QByteArray message = "cipherdesk-cli: standard input is not valid UTF-8 (byte " +
                               QByteArray::number(cipher.size()) + ")\n";
    // The plaintext before the fault, as far as it was written, then the message.
    const auto broken = run_cli({"caesar", "break"}, input);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, message);
    EXPECT_TRUE(decrypted(cipher, 9).toUtf8().startsWith(broken.out));
    EXPECT_GE(broken.out.size(), sample_of(cipher).size());
    // Commands that write only at the end write nothing.
    for (const QStringList &args : {QStringList{"identify"}, QStringList{"stats"},
                                    QStringList{"caesar", "break", "--top", "2"}}) {
        const auto refused = run_cli(args, input);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, message) << args.join(' ').toStdString();
        if (args.size() == 1) {
            EXPECT_TRUE(refused.out.isEmpty());
        }
    }
}

TEST(CliLongInput, EnigmaBreakWritesTheWholeInputDecipheredByTheKeyItGives)
{
    // German letters in groups of five, longer than the sample, enciphered with a key whose
    // wheels, rings and start are given to the search (it finds the plugs quickly).
    QByteArray plain;
    const QByteArray words = "AUFKL XABTE ILUNG XVONX KURTI NOWAX NORDW ESTLX SEBEZ XUAFF "
                             "LIEGE RSTRA SZERI QTUNG XDUBR OWKIX OPOTS CHKAX UMXEI NSAQT ";
    while (sample_of(plain).size() == plain.size() || plain.size() < 14000)
        plain += words;
    const auto machine =
        run_cli({"enigma", "--model", "I", "--rotors", "II IV V", "--reflector", "B", "--rings",
                 "02 21 12", "--start", "BLA", "--plugs", "AV BS CG DL FU HZ", "-n"},
                plain);
    ASSERT_EQ(machine.status, 0);
    const QByteArray cipher = machine.out;

    // Whatever key the search gives, the output is the whole input deciphered by it.
    const QStringList search{"enigma",    "break",   "--model",   "I",       "--rotors",
                             "II IV V",   "--rings", "02 21 12",  "--start", "BLA",
                             "--seconds", "20",      "--threads", "1",       "-n"};
    const auto broken = run_cli(search, cipher);
    ASSERT_EQ(broken.status, 0) << broken.err.toStdString();
    ASSERT_TRUE(broken.err.startsWith("key: "));
    const QStringList key = QProcess::splitCommand(QString::fromUtf8(broken.err.mid(5).trimmed()));
    const auto deciphered = run_cli(QStringList{"enigma"} + key + QStringList{"-n"}, cipher);
    EXPECT_EQ(broken.out, deciphered.out);
    EXPECT_EQ(broken.out, plain);

    const auto json = run_cli(QStringList(search) << "--explain=json", cipher);
    EXPECT_EQ(json_of(json.out).value("result").toString(), QString::fromLatin1(plain));

    // Our rotor machine: the same, its key from the search too.
    const auto rotor = run_cli({"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets",
                                "0 0 0", "--plugs", "AB CD", "-n"},
                               plain);
    ASSERT_EQ(rotor.status, 0);
    const auto rotor_broken = run_cli({"enigma", "break", "--rotors", "I II III", "--reflector",
                                       "B", "--seconds", "1", "--threads", "1", "-n"},
                                      rotor.out);
    ASSERT_TRUE(rotor_broken.err.startsWith("key: ")) << rotor_broken.err.toStdString();
    const QStringList rotor_key =
        QProcess::splitCommand(QString::fromUtf8(rotor_broken.err.mid(5).trimmed()));
    EXPECT_EQ(rotor_broken.out,
              run_cli(QStringList{"enigma"} + rotor_key + QStringList{"-n"}, rotor.out).out);
}
