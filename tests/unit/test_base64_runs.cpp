// SPDX-License-Identifier: GPL-3.0-or-later
// Base64 runs decoded with vector instructions against a plain reading of the alphabet,
// and the lenient reader fed in pieces against the reader of whole texts.
#include "crypto/base64_runs.h"
#include "crypto/text_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace cipherdesk;

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabet_value(char c)
{
    const std::size_t at = kAlphabet.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// Three bytes for each four alphabet characters, read the plain way.
std::string decode_model(const std::string &text)
{
    std::string bytes;
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k)
            bits = bits << 6 | static_cast<std::uint32_t>(alphabet_value(text[i + k]));
        bytes += static_cast<char>(bits >> 16);
        bytes += static_cast<char>(bits >> 8);
        bytes += static_cast<char>(bits);
    }
    return bytes;
}

struct Form {
    const char *name;
    crypto::base64_runs::RunDecoder decode;
    std::size_t width;
};

// The vector forms this processor has; a test of a form it lacks is skipped.
std::vector<Form> forms()
{
    std::vector<Form> found;
    if (const auto ssse3 = crypto::base64_runs::ssse3_form())
        found.push_back({"SSSE3", ssse3, 16});
    if (const auto avx2 = crypto::base64_runs::avx2_form())
        found.push_back({"AVX2", avx2, 32});
    return found;
}

}  // namespace

// Every byte value at every lane of a block: a block is decoded exactly when all of it is
// alphabet, and then to the plain reading's bytes, with nothing written beyond them.
TEST(Base64Runs, EveryByteAtEveryLaneIsClassifiedAndDecodedAsTheAlphabetSays)
{
    const std::vector<Form> all = forms();
    if (all.empty())
        GTEST_SKIP() << "no vector form on this processor";
    for (const Form &form : all) {
        SCOPED_TRACE(form.name);
        for (std::size_t lane = 0; lane < form.width; ++lane) {
            for (int value = 0; value < 256; ++value) {
                // The other lanes hold other characters of the alphabet at each lane.
                std::string text;
                for (std::size_t k = 0; k < form.width; ++k)
                    text += kAlphabet[(k * 7 + lane + static_cast<std::size_t>(value)) % 64];
                text[lane] = static_cast<char>(value);
                const std::size_t decoded_size = form.width / 4 * 3;
                std::string out(decoded_size + 8, '\x5A');
                const std::size_t read = form.decode(text.data(), text.size(), out.data());
                if (alphabet_value(static_cast<char>(value)) < 0) {
                    ASSERT_EQ(read, 0u) << "byte " << value << " at lane " << lane;
                    continue;
                }
                ASSERT_EQ(read, form.width) << "byte " << value << " at lane " << lane;
                ASSERT_EQ(out.substr(0, decoded_size), decode_model(text))
                    << "byte " << value << " at lane " << lane;
                ASSERT_EQ(out.substr(decoded_size), std::string(8, '\x5A'));
            }
        }
    }
}

// Runs of any length, to a buffer of their own and in place: whole blocks only, the rest
// left for the reader's plain loop; a block with something else in it ends the run.
TEST(Base64Runs, RunsEndAtTheLastWholeBlockOrAtABlockWithAnythingElse)
{
    std::mt19937 random(3);
    for (const Form &form : forms()) {
        SCOPED_TRACE(form.name);
        for (std::size_t length = 0; length <= 5 * form.width; ++length) {
            std::string text;
            for (std::size_t k = 0; k < length; ++k)
                text += kAlphabet[random() % 64];
            const std::size_t whole = length / form.width * form.width;
            std::string out(length, '\0');
            ASSERT_EQ(form.decode(text.data(), length, out.data()), whole);
            EXPECT_EQ(out.substr(0, whole / 4 * 3), decode_model(text.substr(0, whole)));
            std::string in_place = text;
            ASSERT_EQ(form.decode(in_place.data(), length, in_place.data()), whole);
            EXPECT_EQ(in_place.substr(0, whole / 4 * 3), decode_model(text.substr(0, whole)));
            if (length >= 2 * form.width) {
                std::string broken = text;
                broken[form.width + length % form.width] = '=';
                EXPECT_EQ(form.decode(broken.data(), length, out.data()), form.width);
            }
        }
    }
    // Both forms together: the wide blocks, then blocks of 16 up to the one that stops.
    const bool vectors = crypto::base64_runs::ssse3_form() != nullptr;
    for (std::size_t stop = 0; stop <= 100; ++stop) {
        std::string text;
        for (std::size_t k = 0; k < 100; ++k)
            text += kAlphabet[(k * 5) % 64];
        if (stop < text.size())
            text[stop] = '\n';
        std::string out(100, '\0');
        const std::size_t expected = vectors ? std::min<std::size_t>(stop, 100) / 16 * 16 : 0;
        ASSERT_EQ(crypto::decode_base64_run(text.data(), text.size(), out.data()), expected)
            << "line break at " << stop;
        EXPECT_EQ(out.substr(0, expected / 4 * 3), decode_model(text.substr(0, expected)));
    }
}

namespace {

// The reader fed `text` cut after each of `cuts`: its bytes, or the description of its
// failure.
std::pair<QByteArray, QString> read_in_pieces(const QByteArray &text,
                                              const std::vector<std::size_t> &cuts)
{
    crypto::Base64LenientReader reader;
    QByteArray bytes;
    std::size_t from = 0;
    auto feed = [&](std::size_t to) {
        const std::string_view piece(text.constData() + from, to - from);
        const int at = bytes.size();
        bytes.resize(at + static_cast<int>(crypto::Base64LenientReader::max_output(piece.size())));
        bytes.truncate(at + static_cast<int>(reader.feed(piece, bytes.data() + at)));
        from = to;
    };
    for (const std::size_t cut : cuts)
        feed(cut);
    feed(static_cast<std::size_t>(text.size()));
    if (const std::optional<cipherdesk::Error> error = reader.finish())
        return {QByteArray(), error->description};
    return {bytes, QString()};
}

}  // namespace

// Hand-read texts, cut at every place and byte by byte.
TEST(Base64Runs, TheReaderInPiecesKeepsEveryRuleOfTheLenientReading)
{
    const QString group2 = QStringLiteral(
        "Base64 text ends inside a group of four characters (2 data characters without "
        "completing = signs)");
    const struct {
        QByteArray text;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"", "", {}},
        {"QUJD", "ABC", {}},
        {" Q U\r\nJ*D-", "ABC", {}},
        {"QUI=", "AB", {}},
        {"QQ==", "A", {}},
        {"QQ=\n=tail is ignored ==", "A", {}},
        {"QQ=Q==", "A\x04", {}},  // an = then a data character: the = was skipped
        {"=QUJD=", "ABC", {}},    // = signs before a group's second data character
        {"QUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJD\nQQ", {}, group2},
        {"QQ=", {}, group2},
        {"Q",
         {},
         QStringLiteral("Base64 text ends inside a group of four characters (1 data character "
                        "without completing = signs)")},
        {"QUJDQUI=\xC3\xA9", {}, QStringLiteral("Base64 text: character 9 is outside ASCII")},
        {"QU\xFFJD", {}, QStringLiteral("Base64 text: character 3 is outside ASCII")},
        {"Q\x80", {}, QStringLiteral("Base64 text: character 2 is outside ASCII")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::vector<std::size_t> every;
        for (int at = 0; at <= c.text.size(); ++at) {
            const auto [bytes, error] = read_in_pieces(c.text, {static_cast<std::size_t>(at)});
            EXPECT_EQ(bytes, c.bytes) << "cut at " << at;
            EXPECT_EQ(error, c.error) << "cut at " << at;
            every.push_back(static_cast<std::size_t>(at));
        }
        const auto [bytes, error] = read_in_pieces(c.text, every);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(error, c.error);
    }
}

// Random Base64 with line breaks, spaces, = signs and now and then a byte outside ASCII
// or a character too few, cut into random pieces: the reader of whole texts' outcome.
TEST(Base64Runs, RandomTextsInRandomPiecesReadAsWholeTexts)
{
    std::mt19937 random(17);
    const char extras[] = "\n\n  =\r\t-=";
    for (int round = 0; round < 3000; ++round) {
        QByteArray payload(static_cast<int>(random() % 300), '\0');
        for (char &byte : payload)
            byte = static_cast<char>(random());
        QByteArray text = crypto::write_base64(payload).toLatin1();
        const int insertions = static_cast<int>(random() % 6);
        for (int k = 0; k < insertions; ++k)
            text.insert(static_cast<int>(random() % (text.size() + 1)),
                        extras[random() % (sizeof extras - 1)]);
        if (round % 7 == 0 && !text.isEmpty())
            text.remove(static_cast<int>(random() % text.size()), 1);
        if (round % 11 == 0)
            text.insert(static_cast<int>(random() % (text.size() + 1)), '\xE9');
        std::vector<std::size_t> cuts;
        for (int k = static_cast<int>(random() % 8); k > 0; --k)
            cuts.push_back(random() % static_cast<std::size_t>(text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE(text.toStdString());

        const auto whole = crypto::read_base64_lenient(QString::fromLatin1(text));
        const auto [bytes, error] = read_in_pieces(text, cuts);
        ASSERT_EQ(whole.ok(), error.isEmpty()) << error.toStdString();
        if (whole) {
            ASSERT_EQ(bytes, whole.value());
        } else {
            ASSERT_EQ(error, whole.error().description);
        }
        QByteArray in_place = text;
        const auto read = crypto::read_base64_lenient_in_place(in_place);
        ASSERT_EQ(read.ok(), whole.ok());
        if (whole) {
            ASSERT_EQ(in_place, whole.value());
        }
    }
}

namespace {

const char *form_name(crypto::base64_runs::Form form)
{
    switch (form) {
    case crypto::base64_runs::Form::Automatic:
        return "automatic";
    case crypto::base64_runs::Form::Scalar:
        return "scalar";
    case crypto::base64_runs::Form::Ssse3:
        return "SSSE3";
    case crypto::base64_runs::Form::Avx2:
        return "AVX2";
    }
    return "";
}

// Each loop forced in turn, whatever the processor would choose; the automatic choice
// comes back at the end of each test.
class Base64Forms : public ::testing::TestWithParam<crypto::base64_runs::Form> {
protected:
    void SetUp() override
    {
        if (!crypto::base64_runs::force_form(GetParam()))
            GTEST_SKIP() << "the " << form_name(GetParam())
                         << " loop is skipped: this processor or build lacks it";
    }
    void TearDown() override
    {
        crypto::base64_runs::force_form(crypto::base64_runs::Form::Automatic);
    }
};

}  // namespace

// Random payloads written as Base64, with line breaks and spaces put in, read
// by the whole-text reader, in place and in pieces: the payload, or for a text cut
// short the same failure, through whichever loop is forced. The plain reading of the
// alphabet checks the runs.
TEST_P(Base64Forms, EveryReaderReadsThePayloadBack)
{
    const std::size_t width = GetParam() == crypto::base64_runs::Form::Avx2    ? 32
                              : GetParam() == crypto::base64_runs::Form::Ssse3 ? 16
                                                                               : 0;
    const std::string run = std::string(kAlphabet) + kAlphabet;  // 128 characters
    std::string out(run.size(), '\0');
    const std::size_t decoded = crypto::decode_base64_run(run.data(), run.size(), out.data());
    EXPECT_EQ(decoded, width == 0 ? 0u : run.size());
    EXPECT_EQ(out.substr(0, decoded / 4 * 3), decode_model(run.substr(0, decoded)));

    std::mt19937 random(29);
    const char extras[] = "\n\n  \r\t";
    for (int round = 0; round < 1500; ++round) {
        QByteArray payload(static_cast<int>(random() % 400), '\0');
        for (char &byte : payload)
            byte = static_cast<char>(random());
        QByteArray text = crypto::write_base64(payload).toLatin1();
        for (int k = static_cast<int>(random() % 5); k > 0; --k)
            text.insert(static_cast<int>(random() % (text.size() + 1)),
                        extras[random() % (sizeof extras - 1)]);
        const bool cut = round % 9 == 0 && text.size() > 2 && !text.contains('=');
        if (cut)
            text.chop(1 + static_cast<int>(random() % 2));
        SCOPED_TRACE(text.toStdString());
        std::vector<std::size_t> cuts;
        for (int k = static_cast<int>(random() % 6); k > 0; --k)
            cuts.push_back(random() % static_cast<std::size_t>(text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        const auto whole = crypto::read_base64_lenient(QString::fromLatin1(text));
        const auto [bytes, error] = read_in_pieces(text, cuts);
        QByteArray in_place = text;
        const auto read = crypto::read_base64_lenient_in_place(in_place);
        const auto data =
            std::count_if(text.begin(), text.end(), [](char c) { return alphabet_value(c) >= 0; });
        if (cut && data % 4 != 0) {
            // A group left short: every reader refuses the text.
            ASSERT_FALSE(whole.ok());
            ASSERT_FALSE(error.isEmpty());
            ASSERT_FALSE(read.ok());
            continue;
        }
        ASSERT_TRUE(whole.ok());
        ASSERT_EQ(whole.value(), payload);
        ASSERT_EQ(bytes, payload) << error.toStdString();
        ASSERT_TRUE(read.ok());
        ASSERT_EQ(in_place, payload);
    }
}

INSTANTIATE_TEST_SUITE_P(EachLoop, Base64Forms,
                         ::testing::Values(crypto::base64_runs::Form::Scalar,
                                           crypto::base64_runs::Form::Ssse3,
                                           crypto::base64_runs::Form::Avx2),
                         [](const auto &form) { return std::string(form_name(form.param)); });
