// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming forms of the engines against their whole-text forms: on the worked
// examples, and on random texts cut into random pieces between code points.
#include "actions/aes_actions.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/enigma_stream.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "ciphers/utf8_stream.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "stream_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

using namespace cipherdesk;
using namespace cipherdesk::testing;

namespace {

// A streaming engine and the whole-text engine it must agree with.
struct Engine {
    const char *name;
    std::function<std::unique_ptr<Utf8Stream>()> make;
    std::function<QString(const QString &)> whole;
};

std::vector<Engine> engines()
{
    std::vector<Engine> all;
    for (const int key : {0, 3, 25, -1, 1000003}) {
        all.push_back(
            {"caesar encrypt",
             [key] { return std::make_unique<CaesarStream>(CaesarDirection::Encrypt, key); },
             [key](const QString &t) { return cesar(t, key); }});
        all.push_back(
            {"caesar decrypt",
             [key] { return std::make_unique<CaesarStream>(CaesarDirection::Decrypt, key); },
             [key](const QString &t) { return caesar_decrypt(t, key); }});
    }
    all.push_back({"morse encode", [] { return std::make_unique<MorseEncodeStream>(); },
                   [](const QString &t) { return morse(t); }});
    all.push_back({"morse decode", [] { return std::make_unique<MorseDecodeStream>(); },
                   [](const QString &t) { return decrypt_morse(t); }});
    all.push_back({"binary encode", [] { return std::make_unique<BinaryEncodeStream>(); },
                   [](const QString &t) { return binary(t); }});
    all.push_back({"binary decode", [] { return std::make_unique<BinaryDecodeStream>(); },
                   [](const QString &t) { return decrypt_binary(t); }});
    return all;
}

// The streaming engine's result for text fed in the given pieces, and what the whole-text
// engine writes for it (as the tool writes it: UTF-8, a lone surrogate as U+FFFD).
void expect_same(const Engine &engine, const QString &text, const std::vector<std::size_t> &cuts)
{
    const QByteArray utf8 = encode_utf8_lossy(text);
    const auto stream = engine.make();
    const QByteArray streamed = feed_in_pieces(*stream, utf8, cuts);
    const QByteArray whole = encode_utf8_lossy(engine.whole(text));
    EXPECT_TRUE(streamed == whole) << engine.name << " on \"" << utf8.toStdString() << "\"";
}

}  // namespace

TEST(Utf8Stream, ScanFindsTheFaultWhereTheWholeDecoderDoes)
{
    struct Case {
        QByteArray bytes;
        std::size_t whole;
        bool fault;
    };
    const Case cases[] = {
        {"", 0, false},
        {"plain ASCII text, longer than eight bytes", 41, false},
        {"caf\xC3\xA9", 5, false},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 7, false},
        {"ab\xC3", 2, false},             // unfinished two-byte character
        {"ab\xE2\x82", 2, false},         // unfinished three-byte character
        {"ab\xF0\x9F\x98", 2, false},     // unfinished four-byte character
        {"ab\xFF", 2, true},              // never a lead byte
        {"ab\x80", 2, true},              // continuation without a lead
        {"ab\xC0\xAF", 2, true},          // overlong
        {"ab\xC3x", 2, true},             // lead without its continuation
        {"ab\xE2x", 2, true},             // unfinished but already broken
        {"ab\xE0\x80\x80", 2, true},      // overlong three-byte form
        {"ab\xED\xA0\x80", 2, true},      // a surrogate
        {"ab\xF4\x90\x80\x80", 2, true},  // above U+10FFFF
        {"abcdefghij\xF5", 10, true},     // a fault after a run of ASCII
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const Utf8Scan scan = scan_utf8(view(c.bytes));
        EXPECT_EQ(scan.whole, c.whole);
        EXPECT_EQ(scan.fault, c.fault);
        qsizetype offset = -1;
        const bool decoded = decode_utf8_strict(c.bytes, &offset).has_value();
        EXPECT_EQ(decoded, c.whole == static_cast<std::size_t>(c.bytes.size()));
        if (!decoded) {
            EXPECT_EQ(static_cast<std::size_t>(offset), c.whole);
        }
    }

    // Random bytes, mostly ASCII with lead and continuation bytes mixed in.
    std::mt19937 random(7);
    const unsigned char pool[] = {'a',  ' ',  0x7F, 0x80, 0xBF, 0xC2, 0xC3, 0xDF, 0xE0, 0xE2,
                                  0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xA0, 0x9F, 0x90, 0x8F};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k)
            bytes.append(static_cast<char>(pool[random() % sizeof pool]));
        qsizetype offset = -1;
        const std::optional<QString> decoded = decode_utf8_strict(bytes, &offset);
        const Utf8Scan scan = scan_utf8(view(bytes));
        if (decoded) {
            ASSERT_EQ(scan.whole, static_cast<std::size_t>(bytes.size())) << bytes.toHex().data();
            ASSERT_EQ(decode_valid_utf8(view(bytes)), *decoded);
        } else {
            ASSERT_EQ(scan.whole, static_cast<std::size_t>(offset)) << bytes.toHex().data();
        }
    }
}

TEST(Utf8Stream, EncoderInPiecesWritesWhatTheLossyEncoderWrites)
{
    // Pairs, lone halves in every order, and pairs cut between two pieces.
    const QString units[] = {
        QStringLiteral("a\u00E9\u20AC\U0001F600z"),
        QString(QChar(0xD83D)) + QChar(0xDE00),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        QString(QChar(0xDE00)) + QChar(0xD83D),
        QString(QChar(0xD83D)) + QLatin1Char('x'),
        QString(QChar(0xD83D)),
        QString(QChar(0xDE00)),
    };
    for (const QString &text : units) {
        for (int cut = 0; cut <= text.size(); ++cut) {
            Utf8Encoder encoder;
            QByteArray out;
            encoder.encode(QStringView(text).left(cut), out);
            encoder.encode(QStringView(text).mid(cut), out);
            encoder.finish(out);
            EXPECT_EQ(out, encode_utf8_lossy(text)) << cut;

            Utf8Encoder by_unit;
            QByteArray one_by_one;
            for (const QChar c : text)
                by_unit.put(c.unicode(), one_by_one);
            by_unit.finish(one_by_one);
            EXPECT_EQ(one_by_one, encode_utf8_lossy(text));
        }
    }
}

TEST(Streaming, WorkedExamplesGiveTheWholeTextResultCutAnywhere)
{
    // Texts from the engines' own tables, each cut at every place between code points.
    const QString texts[] = {"Hello, World!",
                             "Khoor, Zruog!",
                             "abc",
                             "\u00C9\u00E9 \U0001D400",
                             "SOS sos 123",
                             "\u212A\u0130\u00DF",
                             "Hi!",
                             ".... .. [-]",
                             "... --- ...",
                             ".-[-]-...",
                             "[-[-]",
                             "a  b",
                             "  ",
                             "-----.-",
                             "[1001000][1101001]",
                             "[ ][1000001]",
                             "[1101100000111101][1101111000000000]",
                             "[1101100000111101]\n[1101111000000000]",
                             "[0b1000001] [ 1_0 ] [+1]",
                             "[\u0661\u0660\u0660]",
                             "[[1000001]",
                             "[1000001\n]",
                             "[11111111111111111111111]",
                             "x[",
                             "[",
                             "]",
                             QString()};
    for (const Engine &engine : engines()) {
        for (const QString &text : texts) {
            const std::vector<std::size_t> boundaries =
                code_point_boundaries(encode_utf8_lossy(text));
            for (const std::size_t cut : boundaries)
                expect_same(engine, text, {cut});
            expect_same(engine, text, boundaries);  // one code point per piece
        }
    }
}

TEST(Streaming, RandomTextsInRandomPiecesGiveTheWholeTextResult)
{
    std::mt19937 random(2024);
    const std::vector<Engine> all = engines();
    for (int round = 0; round < 1500; ++round) {
        const QString text = random_text(random, static_cast<int>(random() % 40));
        const QByteArray utf8 = encode_utf8_lossy(text);
        const std::vector<std::size_t> cuts = random_cuts(utf8, random);
        for (const Engine &engine : all)
            expect_same(engine, text, cuts);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(Streaming, BinaryReaderCarriesGroupsLongByTheirLeadingZeros)
{
    // Leading zeros by the million, with or without a sign, before the digits that count,
    // and a "0b" prefix that they must not turn into; fed in pieces of 1000 bytes.
    const QByteArray zeros(1000000, '0');
    const QByteArray groups[] = {"[" + zeros + "1000001]", "[-" + zeros + "]",
                                 "[+" + zeros + "1 ]",     "[" + zeros + "b1]",
                                 "[" + zeros + "_1]",      "[ " + zeros + "1]"};
    for (const QByteArray &group : groups) {
        const QByteArray text = group + "[1000010]";
        std::vector<std::size_t> cuts;
        for (std::size_t at = 1000; at < static_cast<std::size_t>(text.size()); at += 1000)
            cuts.push_back(at);
        BinaryDecodeStream stream;
        EXPECT_EQ(feed_in_pieces(stream, text, cuts),
                  encode_utf8_lossy(decrypt_binary(QString::fromLatin1(text))))
            << group.left(4).toStdString();
    }
}

TEST(Streaming, RotorMachineChecksTheWholeTextThenStepsAsOneCall)
{
    auto machine_at = [](EnigmaEncryptMenu &machine) {
        WholeNumber zero;
        machine.set_enigma_settings({"I", "II", "III"}, "B", zero, zero, zero);
        machine.set_plugboard_settings({"AB", "CD"});
    };
    std::mt19937 random(99);
    const QStringList parts = {"A", "z",      "q",      " ",      "1",      "2",     "3",    "!",
                               "?", "\u00DF", "\u017F", "\u0131", "\uFB00", "HELLO", "world"};
    const QStringList refused = {"4", ".", "\u00F1", "\u212A", "\n", "\U0001F600", "\u00E9"};
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = static_cast<int>(random() % 700);  // past 676 letters: rotor 3 steps
        for (int k = 0; k < length; ++k)
            text += parts.at(static_cast<int>(random() % static_cast<unsigned>(parts.size())));
        if (round % 4 == 3)
            text.insert(static_cast<int>(random() % static_cast<unsigned>(text.size() + 1)),
                        refused.at(round / 4 % refused.size()));
        EnigmaEncryptMenu whole_machine, stream_machine;
        machine_at(whole_machine);
        machine_at(stream_machine);
        whole_machine.encipher(QStringLiteral("PRIOR"));  // a machine that has moved
        stream_machine.encipher(QStringLiteral("PRIOR"));

        const std::optional<QString> whole = whole_machine.encipher(to_upper_full(text));
        const QByteArray utf8 = encode_utf8_lossy(text);
        EnigmaUpperCaseStream stream(stream_machine);
        ASSERT_EQ(stream.can_encipher(view(utf8)), whole.has_value()) << utf8.toStdString();
        if (!whole)
            continue;
        const QByteArray streamed = feed_in_pieces(stream, utf8, random_cuts(utf8, random));
        ASSERT_EQ(streamed, encode_utf8_lossy(*whole)) << utf8.toStdString();
        ASSERT_EQ(stream_machine.key_presses(), whole_machine.key_presses());
        ASSERT_EQ(stream_machine.position_3(), whole_machine.position_3());
    }

    // A machine without a reflector takes spaces and pass-through characters only.
    EnigmaEncryptMenu unset;
    EnigmaUpperCaseStream stream(unset);
    EXPECT_TRUE(stream.can_encipher(" 1!?"));
    EXPECT_FALSE(stream.can_encipher("a"));
}

TEST(Streaming, AesEncryptionInPiecesAndDecryptionInPlaceMatchTheWindowsOperations)
{
    const QString key = QStringLiteral("my sixteen b key");
    const QString iv = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    const auto encryption = actions::aes_encryption_cipher(key, iv);
    ASSERT_TRUE(encryption);
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        const QString text = random_text(random, static_cast<int>(random() % 30));
        const QByteArray utf8 = encode_utf8_lossy(text);
        const QString plaintext = decode_valid_utf8(view(utf8));
        auto stream = crypto::AesBase64EncryptStream::start(encryption.value());
        ASSERT_TRUE(stream);
        QByteArray out;
        for (const std::string_view piece : pieces(utf8, random_cuts(utf8, random)))
            ASSERT_FALSE(stream.value().feed(piece, out));
        ASSERT_FALSE(stream.value().finish(out));
        const auto whole = actions::encrypt_aes_text(plaintext, key, iv);
        ASSERT_TRUE(whole);
        ASSERT_EQ(QString::fromLatin1(out), whole.value());
    }
    // The worked example of the command-line tool's help.
    auto example = crypto::AesBase64EncryptStream::start(encryption.value());
    QByteArray out;
    ASSERT_FALSE(example.value().feed("attack at", out));
    ASSERT_FALSE(example.value().feed(" dawn", out));
    ASSERT_FALSE(example.value().finish(out));
    EXPECT_EQ(out, QByteArray("g9vdgZ7SCOvCJF0iwXbXIQ=="));

    // Decryption: every outcome, good or bad, as the window's operation gives it.
    const auto decryption = actions::aes_decryption_cipher(key, iv);
    ASSERT_TRUE(decryption);
    const QString good =
        actions::encrypt_aes_text(QStringLiteral("caf\u00E9 \U0001F600"), key, iv).value();
    const QString latin1 = actions::encrypt_aes_text(QStringLiteral("x"), key, iv).value();
    const QString ciphertexts[] = {good,
                                   " " + good + "\n",
                                   good.left(good.size() - 2),
                                   good + "AAAA",
                                   "",
                                   "====",
                                   "QUJD",
                                   "g9vdgZ7SCOvCJF0iwXbXIQ==",
                                   "g9vdgZ7SCOvCJF0iwXbXIQ== trailing",
                                   "\u00E9" + good,
                                   good.left(22) + "==",
                                   QString(64, QLatin1Char('A')),
                                   latin1};
    for (const QString &ciphertext : ciphertexts) {
        SCOPED_TRACE(ciphertext.toStdString());
        const auto whole = actions::decrypt_aes_text(ciphertext, key, iv);
        const auto in_place = actions::decrypt_aes_bytes(ciphertext.toUtf8(), decryption.value());
        ASSERT_EQ(whole.ok(), in_place.ok());
        if (whole)
            EXPECT_EQ(in_place.value(), whole.value().toUtf8());
        else
            EXPECT_EQ(in_place.error().text, whole.error().text);
    }
}

TEST(Streaming, Base64ReadInPlaceReadsAsTheTextReader)
{
    std::mt19937 random(11);
    const char pool[] = "AQZaz09+/=  =\n-*";
    for (int round = 0; round < 5000; ++round) {
        QByteArray text;
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k)
            text.append(pool[random() % (sizeof pool - 1)]);
        if (round % 50 == 0)
            text.append("\xC3\xA9");
        const auto whole = crypto::read_base64_lenient(QString::fromUtf8(text));
        QByteArray in_place = text;
        const auto read = crypto::read_base64_lenient_in_place(in_place);
        ASSERT_EQ(whole.ok(), read.ok()) << text.toStdString();
        if (whole) {
            ASSERT_EQ(in_place, whole.value()) << text.toStdString();
        }
    }
}

// Caesar maps ASCII runs eight bytes at a time, then byte by byte: runs of every length
// up to 40, every ASCII character, with non-ASCII characters between them, in one piece.
TEST(Streaming, CaesarAsciiRunsOfEveryLengthGiveTheWholeTextResult)
{
    const std::vector<Engine> all = engines();
    int next = 0;
    for (int length = 0; length <= 40; ++length) {
        QString run;
        for (int k = 0; k < length; ++k, next = (next + 1) % 128)
            run.append(QChar(static_cast<char16_t>(next)));
        const QString text =
            run + QStringLiteral("\u00E9") + run + QStringLiteral("\U0001F600") + run;
        for (const Engine &engine : all)
            if (QByteArray(engine.name).startsWith("caesar"))
                expect_same(engine, text, {});
    }
}

namespace {

// A reader of text in pieces, and the whole-text reading it must equal.
struct Reader {
    std::function<QByteArray(const QByteArray &, const std::vector<std::size_t> &)> in_pieces;
    std::function<QByteArray(const QByteArray &)> whole;
};

// `tokens` one after another, making exactly `length` bytes: each is the first that still
// fits, looking from token k % (count - 1) on for the k-th. The last token is one byte, so
// that every length can be made.
QByteArray tokens_of_length(const std::vector<const char *> &tokens, std::size_t length)
{
    QByteArray text;
    for (std::size_t k = 0; static_cast<std::size_t>(text.size()) < length; ++k) {
        const std::size_t left = length - static_cast<std::size_t>(text.size());
        for (std::size_t t = k % (tokens.size() - 1); t < tokens.size(); ++t) {
            if (std::strlen(tokens[t]) <= left) {
                text += tokens[t];
                break;
            }
        }
    }
    return text;
}

// Each case put after `filler(offset)` for every offset from 0 to `longest`, followed by
// `after` or ending the text, read whole, cut just before the case and cut just after it.
void expect_whole_result_around_each_case(const Reader &reader,
                                          const std::vector<QByteArray> &cases,
                                          const std::function<QByteArray(std::size_t)> &filler,
                                          std::size_t longest, const QByteArray &after)
{
    for (const QByteArray &c : cases) {
        for (std::size_t offset = 0; offset <= longest; ++offset) {
            const QByteArray before = filler(offset);
            for (const QByteArray &tail : {after, QByteArray()}) {
                const QByteArray text = before + c + tail;
                const QByteArray whole = reader.whole(text);
                const std::size_t end = offset + static_cast<std::size_t>(c.size());
                SCOPED_TRACE(text.toStdString());
                ASSERT_EQ(reader.in_pieces(text, {}), whole);
                ASSERT_EQ(reader.in_pieces(text, {offset}), whole);
                ASSERT_EQ(reader.in_pieces(text, {end}), whole);
            }
        }
    }
}

// Random texts of `random_text(parts)` against the whole-text reading: 3000 of up to
// `most_parts` parts, whole and in random pieces; one of `long_parts` in pieces of every
// size up to 100 bytes; and 20 of `short_parts` each cut once at every offset.
void expect_whole_result_in_any_pieces(const Reader &reader, std::mt19937 &random,
                                       const std::function<QByteArray(int)> &random_text,
                                       unsigned most_parts, int long_parts, int short_parts)
{
    for (int round = 0; round < 3000; ++round) {
        const QByteArray text = random_text(static_cast<int>(random() % most_parts));
        const QByteArray whole = reader.whole(text);
        ASSERT_EQ(reader.in_pieces(text, {}), whole) << text.toStdString();
        ASSERT_EQ(reader.in_pieces(text, random_cuts(text, random)), whole) << text.toStdString();
    }

    const QByteArray long_text = random_text(long_parts);
    const std::vector<std::size_t> boundaries = code_point_boundaries(long_text);
    const QByteArray long_whole = reader.whole(long_text);
    for (std::size_t size = 1; size <= 100; ++size) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = size; at < static_cast<std::size_t>(long_text.size()); at += size)
            cuts.push_back(*std::lower_bound(boundaries.begin(), boundaries.end(), at));
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        ASSERT_EQ(reader.in_pieces(long_text, cuts), long_whole) << size;
    }

    for (int round = 0; round < 20; ++round) {
        const QByteArray text = random_text(short_parts);
        const QByteArray whole = reader.whole(text);
        for (const std::size_t cut : code_point_boundaries(text))
            ASSERT_EQ(reader.in_pieces(text, {cut}), whole) << text.toStdString() << cut;
    }
}

// The Morse reader in pieces, and the whole-text reader.
Reader morse_reader()
{
    return {[](const QByteArray &utf8, const std::vector<std::size_t> &cuts) {
                MorseDecodeStream stream;
                return feed_in_pieces(stream, utf8, cuts);
            },
            [](const QByteArray &utf8) { return decrypt_morse(QString::fromUtf8(utf8)).toUtf8(); }};
}

// Well-formed codes, each with its space, making up exactly `length` bytes.
QByteArray morse_codes_of_length(std::size_t length)
{
    return tokens_of_length({"-.... ", "-.-. ", "--. ", ".- ", ". ", " "}, length);
}

}  // namespace

// The reader takes whole codes many at a time while no piece is begun, and leaves the
// rest to its byte-at-a-time state machine. Each case is put after well-formed codes of
// every length from 0 to 80 bytes, so that it falls at every place of a block of bytes
// and across its end; it is followed by more codes or ends the text, and the text is fed
// whole, cut just before the case and cut just after it.
TEST(Streaming, MorseReaderGivesTheWholeTextResultAroundEveryCodeEnd)
{
    const std::vector<QByteArray> cases = {
        // Codes of every length from 0 to 7, ended by a space or by a marker.
        " ",
        ". ",
        "-. ",
        "-.- ",
        "--.- ",
        "----- ",
        "...... ",
        ".-.-.-. ",
        "[-]",
        ".[-]",
        "-.[-]",
        "-.-[-]",
        "--.-[-]",
        "-----[-]",
        "......[-]",
        ".-.-.-.[-]",
        // Codes that have no symbol, and codes at the piece's end without their space.
        "..-- ",
        ".-.-. ",
        "----.- ",
        ".-",
        "-----",
        "......",
        // Markers right after a code, before one, one after another, between spaces.
        ".-[-]-... ",
        "[-].- ",
        "[-][-]",
        " [-] ",
        "-..[-][-]--- ",
        // "[" and "[-" that do not become markers, and stray brackets.
        ".-[ ",
        ".-[- ",
        "[-.- ",
        "[.- ",
        "[[-]",
        "[-[-]",
        "[-]]",
        "[-]-]",
        "-[-]-",
        "[ -]",
        "] ",
        ".-] ",
        "]-[ ",
        "[",
        "[-",
        ".-[",
        ".-[-",
        // Other bytes inside a code and right after one; the neighbours of "-" and "."
        // (",", "/") and characters whose low seven bits are a sign, a space or a bracket.
        ".x- ",
        ".-x ",
        "x.- ",
        ".-\n",
        ".-\t-. ",
        "._ ",
        ".-, ",
        "-/ ",
        ",.- ",
        ".\xC2\xAD ",
        "\xC2\xAE. ",
        "-\xC2\xA0- ",
        ".-\xC2\xA0",
        "\xC3\x9B-\xC3\x9D ",
        // U+06ED U+075D: the bytes of "[-]" each with its high bit set.
        "\xDB\xAD\xDD\x9D ",
        ".-\xDB\xAD\xDD\x9D- ",
        // Multi-byte characters inside a code and after it.
        ".\xC3\xA9- ",
        "-\xE2\x80\xA6. ",
        ".\xF0\x9F\x98\x80 ",
        ".-\xC3\xA9",
        "\xC3\xA9[-]. ",
        // Runs of spaces.
        "  ",
        "   ",
        ".-  -.. ",
    };
    expect_whole_result_around_each_case(morse_reader(), cases, morse_codes_of_length, 80,
                                         morse_codes_of_length(90));
}

// Random texts over the signs, the space, the brackets and two other characters (one of
// them two bytes long), mostly made of real codes, against the whole-text reader: fed
// whole, in random pieces, in pieces of every size up to 100 bytes, and a shorter text
// cut once at every offset.
TEST(Streaming, MorseReaderOnRandomMorseLikeTextsInAnyPieces)
{
    std::mt19937 random(31);
    auto random_morse = [&random](int tokens) {
        static const char *const kOthers[] = {".", "-", " ", "[", "]", "x", "\xC3\xA9", "[-]"};
        QByteArray text;
        for (int k = 0; k < tokens; ++k) {
            if (random() % 8 == 0) {
                text += kOthers[random() % 8];
                continue;
            }
            const int length = static_cast<int>(random() % 6);  // 0 to 5 signs
            for (int s = 0; s < length; ++s)
                text += random() % 2 == 0 ? '.' : '-';
            text += random() % 6 == 0 ? "[-]" : " ";
        }
        return text;
    };
    expect_whole_result_in_any_pieces(morse_reader(), random, random_morse, 120, 1000, 40);
}

namespace {

// The binary reader in pieces, and the whole-text reader as the tool writes its result:
// UTF-8, a lone surrogate as U+FFFD.
Reader binary_reader()
{
    return {[](const QByteArray &utf8, const std::vector<std::size_t> &cuts) {
                BinaryDecodeStream stream;
                return feed_in_pieces(stream, utf8, cuts);
            },
            [](const QByteArray &utf8) {
                return encode_utf8_lossy(decrypt_binary(QString::fromUtf8(utf8)));
            }};
}

// Groups of plain digits, some with a space before them, making up exactly `length` bytes.
QByteArray binary_groups_of_length(std::size_t length)
{
    return tokens_of_length({"[1101000]", " [11101001]", "[101]", "[1]", " "}, length);
}

}  // namespace

// The binary reader takes groups of plain digits many at a time, and leaves the rest to
// its group-by-group reading. Each case is put after plain groups of every length from 0
// to 40 bytes and followed by more of them or by the end, fed whole, cut just before the
// case and cut just after it.
TEST(Streaming, BinaryReaderGivesTheWholeTextResultAroundEveryGroup)
{
    const std::vector<QByteArray> cases = {
        // Plain groups of 1 to 17 digits: one, two and three UTF-8 bytes, the longest
        // group taken at once (15 digits), and the halves of a surrogate pair.
        "[0]",
        "[1]",
        "[1000001]",
        "[0000000000001]",
        "[11101001]",
        "[11111111111]",
        "[100000000000]",
        "[111111111111111]",
        "[000000000000000]",
        "[1111111111111111]",
        "[1101100000111101][1101111000000000]",
        "[1101100000111101][1000001]",
        "[1101100000111101] [1000001]",
        "[1101111000000000][1000001]",
        "[11111010000000000]",
        "[100001111111111111111]",
        "[1]]",
        // Groups that are not plain digits, or not numbers, or not closed.
        "[]",
        "[ ]",
        "[  ]",
        "[1 ]",
        "[ 1]",
        "[1_0]",
        "[+1]",
        "[-1]",
        "[0b1]",
        "[12]",
        "[1\n1]",
        "[1[1]",
        "[[1]",
        "[1\xC3\xA9]",
        "[\xD9\xA1]",
        "[1",
        "[",
        "[1][",
        // What comes between groups: nothing, one or two spaces, other text.
        "[1] [1]",
        "[1]  [1]",
        "[1]x[1]",
        "[1]\n[1]",
        "]",
        "x",
        " ",
        "\xC3\xA9[1]",
        "[1] ",
        "[1] x",
    };
    expect_whole_result_around_each_case(binary_reader(), cases, binary_groups_of_length, 40,
                                         binary_groups_of_length(60));
}

// Random texts of groups (mostly of plain digits, 1 to 18 of them), spaces, brackets,
// line feeds and other characters, against the whole-text reader, fed whole, in random
// pieces, in pieces of every size up to 100 bytes, and a shorter text cut at every offset.
TEST(Streaming, BinaryReaderOnRandomGroupTextsInAnyPieces)
{
    std::mt19937 random(47);
    auto random_groups = [&random](int parts) {
        static const char *const kOthers[] = {" ", "[", "]", "\n", "x", "\xC3\xA9", "_", "[ ]"};
        QByteArray text;
        for (int k = 0; k < parts; ++k) {
            if (random() % 6 == 0) {
                text += kOthers[random() % 8];
                continue;
            }
            text += '[';
            const int digits = 1 + static_cast<int>(random() % 18);
            for (int d = 0; d < digits; ++d)
                text += random() % 2 == 0 ? '0' : '1';
            text += ']';
        }
        return text;
    };
    expect_whole_result_in_any_pieces(binary_reader(), random, random_groups, 60, 500, 12);
}
