// SPDX-License-Identifier: GPL-3.0-or-later
// The --explain=json writer (cli/explain_writer): every character JSON must escape
// written so that the document reads back whole, against Qt's own JSON writer and
// through every method; and documents of many 64 KiB pieces of rows joined so that
// they read back whole with every row.

#include "cli/explain_writer.h"
#include "cli_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace cipherdesk;
using cipherdesk::testing::CliResult;
using cipherdesk::testing::run_cli;
using cli::explain_writer::JsonDocument;
using cli::explain_writer::RowWriter;

namespace {

// Every character a JSON string must escape (the quote, the backslash, each control
// character below U+0020), and those a careless writer might: DEL, the line and
// paragraph separators, the byte order mark (which Qt's reader drops at the start of a
// string unless it is escaped), a slash, a character outside the BMP.
QString awkward_text()
{
    QString text = QStringLiteral("\"q\" \\b\\ / \u007F \u2028 \u2029 \uFEFF x\U0001F600");
    for (char16_t c = 0; c < 0x20; ++c)
        text += QChar(c);
    return QChar(0xFEFF) + text + QStringLiteral("\"\\");
}

// One line of JSON, parsed whole, or a failure that tells where it broke.
QJsonObject parsed(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at byte " << error.offset << ": "
        << line.mid(std::max(0, error.offset - 40), 80).toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

QJsonObject only_document(const QByteArray &out)
{
    EXPECT_TRUE(out.endsWith('\n'));
    EXPECT_EQ(out.count('\n'), 1) << "one document, one line";
    return parsed(out);
}

}  // namespace

// A row's text as Qt's own writer writes the same string (the byte order mark aside,
// written \ufeff), and read back to the same text.
TEST(ExplainWriter, RowTextsAreEscapedAsQtEscapesThemAndReadBack)
{
    const QString text = awkward_text();
    const QByteArray row = RowWriter().number("n", -5).text("t", text).done();
    QByteArray qt = QJsonDocument(QJsonObject{{QStringLiteral("t"), text}, {"n", -5}})
                        .toJson(QJsonDocument::Compact);
    qt.replace("\xEF\xBB\xBF", "\\ufeff");
    EXPECT_EQ(row, qt);
    EXPECT_FALSE(row.contains("\xEF\xBB\xBF"));
    EXPECT_EQ(parsed(row)["t"].toString(), text);
    // Each escape by hand, for a reader that does not trust Qt's writer either.
    EXPECT_TRUE(row.startsWith("{\"n\":-5,\"t\":\"\\ufeff\\\"q\\\" \\\\b\\\\ / "));
    EXPECT_TRUE(row.contains("\\u0000\\u0001"));
    EXPECT_TRUE(row.contains("\\b\\t\\n\\u000b\\f\\r\\u000e"));
    EXPECT_TRUE(row.endsWith("\\u001f\\\"\\\\\"}"));

    const QByteArray list = RowWriter().texts("l", {text, QString(), text}).done();
    const QJsonArray back = parsed(list)["l"].toArray();
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].toString(), text);
    EXPECT_EQ(back[1].toString(), QString());
    EXPECT_EQ(back[2].toString(), text);
}

// Rows enough for many pieces of 64 KiB, one of them longer than a piece by itself:
// one document, every row in order.
TEST(ExplainWriter, RowsInManyPiecesJoinIntoOneDocument)
{
    std::ostringstream out;
    constexpr int kRows = 12000;  // about 600 KB: nine or more pieces
    {
        JsonDocument json(out, QStringLiteral("caesar"), QStringLiteral("encrypt"));
        for (int i = 0; i < kRows; ++i) {
            const QString text = i == 5000 ? QString(JsonDocument::kChunk, QLatin1Char('"'))
                                           : QStringLiteral("row \"%1\" \\").arg(i);
            json.add(RowWriter().number("i", i).text("t", text).done());
        }
        const QString result = awkward_text();
        json.finish({{QStringLiteral("ok"), true}}, &result);
    }
    const QByteArray bytes = QByteArray::fromStdString(out.str());
    ASSERT_GT(bytes.size(), 8 * JsonDocument::kChunk);
    const QJsonObject doc = only_document(bytes);
    const QJsonArray steps = doc["steps"].toArray();
    ASSERT_EQ(steps.size(), kRows);
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(steps[i]["i"].toInt(), i);
    EXPECT_EQ(steps[5000]["t"].toString(), QString(JsonDocument::kChunk, QLatin1Char('"')));
    EXPECT_EQ(steps[kRows - 1]["t"].toString(), QStringLiteral("row \"%1\" \\").arg(kRows - 1));
    EXPECT_EQ(doc["result"].toString(), awkward_text());
    EXPECT_EQ(doc["method"].toString(), "caesar");
}

// An empty list of rows, and a document with no result.
TEST(ExplainWriter, DocumentsWithoutRowsOrResult)
{
    std::ostringstream out;
    JsonDocument(out, QStringLiteral("rsa"), QStringLiteral("keygen"))
        .finish({{QStringLiteral("ok"), false}, {QStringLiteral("message"), awkward_text()}});
    const QByteArray bytes = QByteArray::fromStdString(out.str());
    EXPECT_TRUE(bytes.startsWith("{\"action\":\"keygen\",\"method\":\"rsa\",\"steps\":[],"));
    const QJsonObject doc = only_document(bytes);
    EXPECT_EQ(doc["message"].toString(), awkward_text());
    EXPECT_FALSE(doc.contains(QStringLiteral("result")));
}

namespace {

struct MethodCase {
    const char *name;
    QStringList args;  // method, action and options; the text goes in as --text
};

std::vector<MethodCase> every_method(const QString &public_key)
{
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    return {
        {"caesar encrypt", {"caesar", "encrypt", "--key", "3"}},
        {"caesar decrypt", {"caesar", "decrypt", "--key", "-1"}},
        {"caesar key", {"caesar", "encrypt", "--key", awkward_text()}},
        {"enigma",
         {"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--plugs",
          "AB"}},
        {"morse encode", {"morse", "encode"}},
        {"morse decode", {"morse", "decode"}},
        {"binary encode", {"binary", "encode"}},
        {"binary decode", {"binary", "decode"}},
        {"aes encrypt", {"aes", "encrypt", "--key", "sixteen byte key", "--iv", iv}},
        {"aes decrypt", {"aes", "decrypt", "--key", "sixteen byte key", "--iv", iv}},
        {"rsa encrypt", {"rsa", "encrypt", "--public-key", public_key}},
    };
}

// The plain run and the JSON run of the same command: the same status and standard
// error, and the document says ok and holds the result or message as the plain run
// wrote it (a result that is random each time, only its presence).
QJsonObject explained_as_plain(const QStringList &args, bool random_result = false)
{
    const CliResult plain = run_cli(args);
    const CliResult json = run_cli(QStringList(args) << QStringLiteral("--explain=json"));
    EXPECT_EQ(json.status, plain.status);
    EXPECT_EQ(json.err, plain.err);
    QJsonObject doc = only_document(json.out);
    EXPECT_EQ(doc["ok"].toBool(), plain.status == cli::kSuccess);
    if (plain.status == cli::kSuccess && random_result)
        EXPECT_FALSE(doc["result"].toString().isEmpty());
    else if (plain.status == cli::kSuccess)
        EXPECT_EQ(doc["result"].toString().toUtf8() + '\n', plain.out);
    else
        EXPECT_EQ(doc["message"].toString().toUtf8() + '\n', plain.err);
    return doc;
}

}  // namespace

// Every method's --explain=json on a text of every character JSON escapes, and on one
// wrapped in Morse and binary forms that read it back: whole documents, results as the
// plain run's, the text's characters in the rows.
TEST(ExplainWriter, EveryMethodWritesAwkwardTextsThatReadBackWhole)
{
    QTemporaryDir dir;
    const QString private_key = dir.filePath(QStringLiteral("k.pem"));
    const QString public_key = dir.filePath(QStringLiteral("p.pem"));
    ASSERT_EQ(
        run_cli({"rsa", "keygen", "--private-out", private_key, "--public-out", public_key}).status,
        0);
    const QString text = awkward_text();
    for (const MethodCase &method : every_method(public_key)) {
        SCOPED_TRACE(method.name);
        const bool rsa = method.args.first() == QLatin1String("rsa");
        const QJsonObject doc =
            explained_as_plain(QStringList(method.args) << "--text" << text, rsa);
        if (rsa) {
            // OAEP is random each time: the result decrypts to the text.
            const CliResult back = run_cli({"rsa", "decrypt", "--private-key", private_key,
                                            "--text", doc["result"].toString()});
            EXPECT_EQ(back.out, text.toUtf8() + '\n');
        }
        if (QLatin1String(method.name) == QLatin1String("caesar encrypt")) {
            // A run of characters that are not letters passes as one row, quotes and all.
            const QJsonArray steps = doc["steps"].toArray();
            ASSERT_FALSE(steps.isEmpty());
            EXPECT_EQ(steps[0]["input"].toString(), text.left(2));
            EXPECT_EQ(steps.last()["input"].toString(), text.right(36));
        }
    }
    // A text that decodes to the awkward characters, so that they stand in rows' outputs
    // (a bare space between groups is skipped, so the text has none).
    const QString spaceless = QString(text).remove(QLatin1Char(' '));
    const QString as_binary = run_cli({"binary", "encode", "--text", spaceless}).out.trimmed();
    const QJsonObject binary = explained_as_plain({"binary", "decode", "--text", as_binary});
    EXPECT_EQ(binary["result"].toString(), spaceless);
    QString outputs;
    for (const QJsonValue row : binary["steps"].toArray())
        outputs += row["output"].toString();
    EXPECT_EQ(outputs, spaceless);
    const CliResult key =
        run_cli({"caesar", "encrypt", "--key", text, "--text", "x", "--explain=json"});
    const QJsonObject key_doc = only_document(key.out);
    EXPECT_EQ(key_doc["key"].toObject()["text"].toString(), text);
}

// Outputs of several pieces through the tool, each method that writes a row per
// character or block: read back whole, with one row for each.
TEST(ExplainWriter, LongOutputsOfEveryMethodReadBackWithEveryRow)
{
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const QString letters = QString(3000, QLatin1Char('a')) + QStringLiteral("\"\\");
    const QString base64 = run_cli({"aes", "encrypt", "--key", "sixteen byte key", "--iv", iv,
                                    "--text", QString(40000, QLatin1Char('x'))})
                               .out.trimmed();
    const struct {
        const char *name;
        QStringList args;
        QString text;
        int rows;
        int last_position;  // of the last row (blocks have none)
    } cases[] = {
        // One row per letter, and one for the run of the last two characters.
        {"caesar", {"caesar", "encrypt", "--key", "1"}, letters, 3001, 3001},
        {"enigma",
         {"enigma", "--rotors", "I II III", "--reflector", "B", "--offsets", "0 0 0", "--plugs",
          "AB"},
         QString(3000, QLatin1Char('A')),
         3000,
         3000},
        {"morse", {"morse", "encode"}, letters, 3002, 3002},
        {"binary", {"binary", "encode"}, letters, 3002, 3002},
        // 40,000 bytes and a block of padding: 2,501 blocks.
        {"aes", {"aes", "decrypt", "--key", "sixteen byte key", "--iv", iv}, base64, 2501, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult json =
            run_cli(QStringList(c.args) << "--text" << c.text << "--explain=json");
        ASSERT_EQ(json.status, 0);
        ASSERT_GT(json.out.size(), 3 * JsonDocument::kChunk) << "several pieces";
        const QJsonObject doc = only_document(json.out);
        const QJsonArray rows = doc[c.args[0] == "aes" ? "blocks" : "steps"].toArray();
        EXPECT_EQ(rows.size(), c.rows);
        if (c.last_position != 0) {
            EXPECT_EQ(rows.last()["position"].toInt(), c.last_position);
        }
        EXPECT_EQ(doc["result"].toString().toUtf8() + '\n',
                  run_cli(QStringList(c.args) << "--text" << c.text).out);
    }
}
