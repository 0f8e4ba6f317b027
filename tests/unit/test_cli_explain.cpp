// SPDX-License-Identifier: GPL-3.0-or-later
// --explain in the command-line tool: the JSON documents read back with QJsonDocument, the
// text form's shape, and standard error and the exit status as without the option.

#include "cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cipherdesk;
using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;

namespace {

// Runs commands with --explain and compares what they report with values worked out by hand, or
// with the same command run without the option. In the JSON form each text gives one line holding
// one object, and failed texts give one too. The tests therefore parse the output line by line,
// assert the number of objects before indexing, and then look into the fields. The explanation
// must agree with the real result, so several tests rebuild that result from the reported steps.
// The initialisation vector below is 32 hex digits, the 16 bytes of one AES block.
const QString kIv = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// Returns a new list each time, so a test can append its texts and options without touching
// another's.
QStringList enigma_args()
{
    return {"enigma",    "--rotors", "I II III", "--reflector", "B",
            "--offsets", "0 0 0",    "--plugs",  "AB"};
}

// Each line of standard output as a JSON object.
std::vector<QJsonObject> documents(const QByteArray &out)
{
    std::vector<QJsonObject> docs;
    for (const QByteArray &line : out.split('\n')) {
        // Splitting leaves an empty piece after the last newline; it is not a document.
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // A line that does not parse is reported but still adds an empty object, so the count of
        // documents stays the count of lines. The cut to 200 bytes keeps the message short.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.left(200).toStdString();
        docs.push_back(doc.object());
    }
    return docs;
}

// A value that is not an array gives an empty list, and an item that is not a string gives an
// empty string, so a wrong type shows up as a failed comparison.
QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

TEST(CliExplain, EnigmaJsonHasEachLettersPath)
{
    QStringList args = enigma_args();
    args << "--text"
         << "aa 1"
         << "--text"
         << "A"
         << "--explain=json";
    const CliResult run = run_cli(args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const auto docs = documents(run.out);
    // Asserted, not expected, because both documents are indexed below.
    ASSERT_EQ(docs.size(), 2u);  // one per text
    const QJsonObject &first = docs[0];
    EXPECT_EQ(first["method"].toString(), "enigma");
    EXPECT_EQ(first["action"].toString(), "encrypt");
    EXPECT_TRUE(first["ok"].toBool());
    EXPECT_EQ(first["result"].toString(), "TJ 1");
    const QJsonArray steps = first["steps"].toArray();
    // Every character has a step, also the space and the digit that pass through unchanged.
    ASSERT_EQ(steps.size(), 4);
    // Worked by hand from the wirings in test_steps.cpp.
    EXPECT_EQ(strings(steps[0]["path"]),
              QStringList({"B", "G", "B", "V", "W", "X", "W", "T", "T"}));
    // One letter has been enciphered, so the first rotor stands one step on.
    EXPECT_EQ(steps[1]["steps_before"].toArray(), QJsonArray({1, 0, 0}));
    EXPECT_EQ(steps[2]["path"].toArray().size(), 0);  // the space
    EXPECT_EQ(steps[3]["input"].toString(), "1");
    // The second text goes on with the same machine.
    EXPECT_EQ(docs[1]["steps"].toArray().at(0)["steps_before"].toArray(), QJsonArray({2, 0, 0}));
    EXPECT_FALSE(first["settings"]["offsets_move_rotors"].toBool());
}

TEST(CliExplain, FailuresKeepTheirStatusAndStandardError)
{
    QStringList args = enigma_args();
    args << "--text"
         << "A#";
    // This run comes before the option is appended to the same list, so the two differ only in
    // --explain=json.
    const CliResult plain = run_cli(args);
    args << "--explain=json";
    const CliResult json = run_cli(args);
    EXPECT_EQ(json.status, plain.status);
    EXPECT_EQ(json.err, plain.err);
    const auto docs = documents(json.out);
    // A failure still gives a document, on standard output, while the message also goes to
    // standard error as usual.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_FALSE(docs[0]["ok"].toBool());
    EXPECT_EQ(docs[0]["message"].toString(), "ERROR");
    // Positions count from 1: the # is the second character.
    EXPECT_EQ(docs[0]["failure"]["position"].toInt(), 2);

    const QStringList caesar{"caesar", "encrypt", "--key", " ", "--text", "x"};
    const CliResult bad_key = run_cli(caesar);
    // The option alone and both of its named forms must leave the failure as it was. Each run
    // appends to a copy of the list.
    for (const char *format : {"--explain", "--explain=text", "--explain=json"}) {
        const CliResult explained = run_cli(QStringList(caesar) << format);
        EXPECT_EQ(explained.status, bad_key.status) << format;
        EXPECT_EQ(explained.err, bad_key.err) << format;
    }
    const auto key_docs = documents(run_cli(QStringList(caesar) << "--explain=json").out);
    ASSERT_EQ(key_docs.size(), 1u);
    EXPECT_EQ(key_docs[0]["message"].toString(), "ERROR: unable to encrypt");

    // An unknown format is a fault in the command line, so it gives the usage status and not that
    // of a failed text.
    EXPECT_EQ(run_cli({"caesar", "encrypt", "--key", "1", "--text", "x", "--explain=yaml"}).status,
              cli::kUsage);
}

TEST(CliExplain, CaesarJsonBasesAndShift)
{
    const CliResult run =
        run_cli({"caesar", "encrypt", "--key", "-23", "--explain=json"}, QByteArray("A\xC3\xA9 5"));
    ASSERT_EQ(run.status, 0);
    const auto docs = documents(run.out);
    ASSERT_EQ(docs.size(), 1u);
    // The shift is the key brought into the alphabet's range: -23 + 26 = 3.
    EXPECT_EQ(docs[0]["shift"].toInt(), 3);
    const QJsonArray steps = docs[0]["steps"].toArray();
    // Three rows for four characters: the space and the digit are left alone and share one row.
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0]["base"].toInt(), 65);
    EXPECT_EQ(steps[0]["output"].toString(), "D");
    // The second letter is U+00E9, 233, counted from the base of the small letters: 233 - 97 + 3 =
    // 139, and 139 modulo 26 is 9, which gives j. This is why such a letter cannot be recovered by
    // shifting back.
    EXPECT_EQ(steps[1]["base"].toInt(), 97);
    EXPECT_EQ(steps[1]["output"].toString(), "j");
    // The field must be there and hold null; an absent field would read as undefined and fail.
    EXPECT_TRUE(steps[2]["base"].isNull());
    EXPECT_EQ(steps[2]["input"].toString(), " 5");
    EXPECT_EQ(docs[0]["result"].toString(), QString::fromUtf8("Dj 5"));
}

TEST(CliExplain, LoneSurrogateIsReplacementCharacterInJson)
{
    // [1101100000000000] is U+D800 alone.
    const CliResult run =
        run_cli({"binary", "decode", "--text", "[1101100000000000][1000001]", "--explain=json"});
    ASSERT_EQ(run.status, 0);
    const auto docs = documents(run.out);
    ASSERT_EQ(docs.size(), 1u);
    // The literal is split because the A after \xBD would otherwise be read as another hex digit
    // of the escape.
    EXPECT_EQ(docs[0]["result"].toString(), QString::fromUtf8("\xEF\xBF\xBD"
                                                              "A"));
    // The number keeps the surrogate itself, so the row still tells what was decoded although its
    // text can only show U+FFFD.
    EXPECT_EQ(docs[0]["steps"][0]["code_point"].toInt(), 0xD800);
    EXPECT_EQ(docs[0]["steps"][0]["output"].toString(), QString(QChar(0xFFFD)));
}

TEST(CliExplain, ByteOrderMarkIsEscapedAndReadsBack)
{
    // Raw at the start of a JSON string, U+FEFF is dropped by Qt's reader; escaped, every
    // reader keeps it. Here it starts the result, a row's input and the key's text.
    const QString mark(QChar(0xFEFF));
    const QByteArray bom("\xEF\xBB\xBF");
    const CliResult plain = run_cli({"caesar", "encrypt", "--key", "3", "--text", mark + "abc"});
    // Asserted first, as the text to compare with later: the mark passes through unshifted and abc
    // becomes def.
    ASSERT_EQ(plain.out, bom + "def\n");
    const CliResult run =
        run_cli({"caesar", "encrypt", "--key", "3", "--text", mark + "abc", "--explain=json"});
    ASSERT_EQ(run.status, 0);
    // The raw bytes must not appear anywhere in the output, since reading the document back could
    // hide a mark that was dropped.
    EXPECT_FALSE(run.out.contains(bom));
    const auto docs = documents(run.out);
    ASSERT_EQ(docs.size(), 1u);
    // Turned back into UTF-8, the result must be byte for byte what the plain run wrote, mark
    // included.
    EXPECT_EQ(docs[0]["result"].toString().toUtf8() + '\n', plain.out);
    EXPECT_EQ(docs[0]["steps"][0]["input"].toString(), mark);

    // Here the mark makes the key unreadable as a number. The refusal quotes the key, so the mark
    // must be escaped on this path too.
    const CliResult bad =
        run_cli({"caesar", "encrypt", "--key", mark + "3", "--text", "abc", "--explain=json"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_FALSE(bad.out.contains(bom));
    const auto refused = documents(bad.out);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]["key"]["text"].toString(), mark + "3");
}

TEST(CliExplain, MorseAndBinaryRows)
{
    const auto morse =
        documents(run_cli({"morse", "encode", "--text", "SOS", "--explain=json"}).out);
    ASSERT_EQ(morse.size(), 1u);
    // The space that separates letters belongs to the row's output.
    EXPECT_EQ(morse[0]["steps"][1]["output"].toString(), "--- ");
    // A dot is 1 unit, a dash 3, the gap inside a letter 1 and between letters 3: S is 5, O is 11,
    // S is 5, and two gaps add 6, 27 in all.
    EXPECT_EQ(morse[0]["total_units"].toInt(), 27);
    const auto binary =
        documents(run_cli({"binary", "encode", "--text", "A ", "--explain=json"}).out);
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_EQ(binary[0]["steps"][0]["code_point"].toInt(), 65);
    // Seven digits for 65: no leading zeros are added. The space in the next row stays outside the
    // brackets as it is.
    EXPECT_EQ(binary[0]["steps"][0]["output"].toString(), "[1000001]");
    EXPECT_EQ(binary[0]["steps"][1]["output"].toString(), " ");
}

TEST(CliExplain, AesJsonBlocksChainToTheResult)
{
    const CliResult plain = run_cli({"aes", "encrypt", "--key", "YELLOW SUBMARINE", "--iv", kIv,
                                     "--text", "Seventeen bytes!!"});
    const CliResult run = run_cli({"aes", "encrypt", "--key", "YELLOW SUBMARINE", "--iv", kIv,
                                   "--text", "Seventeen bytes!!", "--explain=json"});
    ASSERT_EQ(run.status, 0);
    const auto docs = documents(run.out);
    ASSERT_EQ(docs.size(), 1u);
    const QJsonObject &doc = docs[0];
    EXPECT_EQ(doc["key_bytes"].toString(), "59454c4c4f57205355424d4152494e45");
    EXPECT_EQ(doc["aes_bits"].toInt(), 128);
    EXPECT_EQ(doc["iv"].toString(), kIv);
    // The text has 17 bytes, so 15 more fill the second block of 16.
    EXPECT_EQ(doc["padding"].toInt(), 15);
    const QJsonArray blocks = doc["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 2);
    QByteArray chained;
    // In CBC mode each block is combined with the ciphertext block before it; the first has none
    // and takes the initialisation vector.
    QByteArray previous = QByteArray::fromHex(kIv.toLatin1());
    for (const QJsonValue &block : blocks) {
        const QByteArray plain_block = QByteArray::fromHex(block["plain"].toString().toLatin1());
        const QByteArray xored = QByteArray::fromHex(block["xored"].toString().toLatin1());
        // The exclusive or works on int, so the cast brings it back to a byte before the
        // comparison.
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(char(plain_block[k] ^ previous[k]), xored[k]);
        // This block's ciphertext feeds the next round, so it must be replaced only after the
        // check above.
        previous = QByteArray::fromHex(block["cipher"].toString().toLatin1());
        chained += previous;
    }
    // The reported blocks, joined and written as Base64, must be the output of the run without
    // --explain.
    EXPECT_EQ(chained.toBase64() + "\n", plain.out);
    EXPECT_EQ(doc["result"].toString().toLatin1() + "\n", plain.out);

    // The padding check of a decryption that fails.
    const CliResult bad = run_cli({"aes", "decrypt", "--key", "YELLOW SUBMARINE", "--iv", kIv,
                                   "--text", "AAAAAAAAAAAAAAAAAAAAAA==", "--explain=json"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Error: Unable to decrypt data. Incorrect padding.\n");
    const auto bad_docs = documents(bad.out);
    ASSERT_EQ(bad_docs.size(), 1u);
    EXPECT_FALSE(bad_docs[0]["ok"].toBool());
    EXPECT_FALSE(bad_docs[0]["padding_check"]["ok"].toBool());
}

TEST(CliExplain, RsaLimitsAndNoPrivateMaterial)
{
    // Removes the directory and both key files when the test ends, so it must outlive every run
    // below that reads them.
    QTemporaryDir dir;
    const QString private_key = dir.filePath("k.pem");
    const QString public_key = dir.filePath("p.pem");
    const CliResult made = run_cli({"rsa", "keygen", "--private-out", private_key, "--public-out",
                                    public_key, "--explain=json"});
    // Nothing below can work without the key files, so the test stops here if they were not made.
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const auto keygen = documents(made.out);
    ASSERT_EQ(keygen.size(), 1u);
    EXPECT_EQ(keygen[0]["modulus_bits"].toInt(), 2048);
    EXPECT_EQ(keygen[0]["public_exponent"].toInt(), 65537);
    // Two primes of half the length each make up the 2048-bit modulus.
    EXPECT_EQ(keygen[0]["prime_bits"].toArray(), QJsonArray({1024, 1024}));

    // The longest message that fits and one byte more. OAEP takes two hashes and two bytes from
    // the modulus: 256 - 2 * 32 - 2 = 190.
    for (const int length : {190, 191}) {
        const CliResult run = run_cli({"rsa", "encrypt", "--public-key", public_key, "--text",
                                       QString(length, 'x'), "--explain=json"});
        EXPECT_EQ(run.status, length == 190 ? 0 : 1);
        const auto docs = documents(run.out);
        ASSERT_EQ(docs.size(), 1u);
        // The limit and the message's length are reported for the refused message too, so the
        // reader can see why it did not fit.
        EXPECT_EQ(docs[0]["max_message_bytes"].toInt(), 190);
        EXPECT_EQ(docs[0]["message_bytes"].toInt(), length);
        EXPECT_EQ(docs[0]["oaep"]["hash"].toString(), "SHA-256");
        EXPECT_EQ(docs[0]["oaep"]["mgf1_hash"].toString(), "SHA-256");
        EXPECT_EQ(docs[0]["oaep"]["label"].toString(), "");
        if (length == 190) {
            // The ciphertext is always as long as the modulus, 2048 bits or 256 bytes, however
            // short the message.
            EXPECT_EQ(docs[0]["ciphertext_bytes"].toInt(), 256);
            const CliResult back = run_cli({"rsa", "decrypt", "--private-key", private_key,
                                            "--text", docs[0]["result"].toString(), "--explain"});
            EXPECT_EQ(back.status, 0);
            EXPECT_TRUE(back.out.endsWith(QByteArray(190, 'x') + "\n"));
            // Nothing of the private key: not its text, nor any long run of its digits.
            EXPECT_FALSE(back.out.contains("PRIVATE"));
            // Base64 of a DER-encoded RSA key of this size begins with these letters, so they
            // would give away key text even without its PEM header.
            EXPECT_FALSE(back.out.contains("MII"));
        }
    }
}

TEST(CliExplain, TextFormShowsSixtyFourRowsThenCounts)
{
    QStringList args = enigma_args();
    args << "--text" << QString(100, 'A') << "--explain";
    const CliResult run = run_cli(args);
    ASSERT_EQ(run.status, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    int rows = 0;
    for (const QByteArray &line : lines) {
        // Measured in characters after decoding, since a character beyond ASCII takes several
        // bytes.
        EXPECT_LE(QString::fromUtf8(line).size(), 100) << line.toStdString();
        // A row is known by its indent of two spaces and a digit right after it; other lines are
        // not counted.
        if (line.startsWith("  ") && line.size() > 3 && std::isdigit(line[2]))
            ++rows;
    }
    EXPECT_EQ(rows, 64);
    // 100 letters less the 64 shown leave 36.
    EXPECT_TRUE(run.out.contains("36 more characters (100 in all)"));
    // The result comes last, exactly as without --explain.
    QStringList plain_args = enigma_args();
    plain_args << "--text" << QString(100, 'A');
    // Compares with a real run of the same settings and text, so the explanation must not change
    // the result or its newline.
    EXPECT_TRUE(run.out.endsWith(run_cli(plain_args).out));
}

}  // namespace
