// SPDX-License-Identifier: GPL-3.0-or-later
// The steps' words: every value of every enum the steps show has its JSON word, the words
// of one enum are distinct, and they are exactly the words the README's --explain=json
// section promises scripts (written out here from the README, and looked up in it).

#include "ciphers/steps_words.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

using namespace cipherdesk;
using namespace cipherdesk::steps;

namespace {

// Every number from 0 to 63 cast to the enum: the values that have words, in order. A
// value added to an enum without words, or with words the README does not list, makes
// the list below differ.
template <class Enum> std::vector<Words> every_word()
{
    std::vector<Words> found;
    for (int value = 0; value < 64; ++value) {
        Words w = words(static_cast<Enum>(value));
        if (!w.json.isEmpty() || !w.phrase.isEmpty())
            found.push_back(std::move(w));
    }
    return found;
}

QString readme()
{
    QFile file(QStringLiteral(CIPHERDESK_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The README wraps its lines; a word may be broken across two.
    return QString::fromUtf8(file.readAll()).simplified();
}

template <class Enum> void expect_words(const char *name, const QStringList &readme_words)
{
    SCOPED_TRACE(name);
    const std::vector<Words> found = every_word<Enum>();
    QStringList json;
    std::set<QString> distinct;
    for (const Words &w : found) {
        EXPECT_FALSE(w.json.isEmpty());
        EXPECT_FALSE(w.phrase.isEmpty()) << w.json.toStdString();
        json << w.json;
        distinct.insert(w.json);
    }
    EXPECT_EQ(json, readme_words);
    EXPECT_EQ(distinct.size(), found.size());
    const QString text = readme();
    for (const QString &word : readme_words)
        EXPECT_TRUE(text.contains(QLatin1Char('`') + word + QLatin1Char('`')))
            << word.toStdString() << " is not in the README";
}

}  // namespace

TEST(StepsWords, EveryValueHasTheJsonWordTheReadmeLists)
{
    expect_words<EnigmaKind>("EnigmaKind", {"letter", "space", "pass-through"});
    expect_words<EnigmaRefusal>(
        "EnigmaRefusal",
        {QString::fromUtf8("not A to Z, a space or a pass-through character (1 2 3 ! ? \xC3\xB1)"),
         "a letter, but the machine's rotors and reflector are not all set"});
    expect_words<CaesarClass>("CaesarClass", {"A to Z", "a to z", "other upper-case letter",
                                              "other letter", "not a letter"});
    expect_words<MorseEncodeKind>("MorseEncodeKind", {"code", "space", "no code", "marker"});
    expect_words<MorseDecodeKind>("MorseDecodeKind", {"code", "empty", "unknown"});
    expect_words<BinaryDecodeKind>("BinaryDecodeKind", {"group", "skipped"});
    expect_words<BinarySkip>("BinarySkip", {"outside a group", "not closed on its line",
                                            "not base 2", "below zero", "above 10FFFF"});
    // The absence of a reason is never shown.
    EXPECT_TRUE(words(BinarySkip::None).json.isEmpty());
}

TEST(StepsWords, PhrasesWhereTheToolAndTheWindowsOnceDiffered)
{
    // A key of 0 is not positive.
    EXPECT_EQ(key_sign_phrase(false), "not negative");
    EXPECT_EQ(key_sign_phrase(true), "negative");
    EXPECT_EQ(words(BinarySkip::NotBase2).phrase, "not a base-2 whole number");
    EXPECT_EQ(words(BinarySkip::OutsideGroup).phrase, "outside a group");
}

TEST(StepsWords, CodePointNamesAndHex)
{
    EXPECT_EQ(code_point_name(U'A'), "U+0041");
    EXPECT_EQ(code_point_name(0xFEFF), "U+FEFF");
    EXPECT_EQ(code_point_name(0x1F600), "U+1F600");
    EXPECT_EQ(code_point_name(0x10FFFF), "U+10FFFF");
    EXPECT_EQ(hex(QByteArray("\x00\xAB\x7F", 3)), "00ab7f");
    EXPECT_EQ(spaced_hex(QByteArray("\x00\xAB\x7F", 3)), "00 ab 7f");
    EXPECT_EQ(hex(QByteArray()), "");
}

TEST(StepsWords, TheWartimeMachinesWords)
{
    // The causes --explain writes, as the README lists them; the Lab's drawings say them
    // in words.
    expect_words<wartime::StepCause>("StepCause", {"right", "notch", "double step"});
    const std::pair<wartime::StepCause, const char *> phrases[] = {
        {wartime::StepCause::Right, "every key press"},
        {wartime::StepCause::Notch, "the notch of the wheel on its right"},
        {wartime::StepCause::DoubleStep, "the double step"}};
    for (const auto &[cause, phrase] : phrases)
        EXPECT_EQ(words(cause).phrase, phrase);
    EXPECT_TRUE(words(wartime::StepCause::None).json.isEmpty());
    // --explain=json's kinds of character.
    EXPECT_EQ(words(wartime::CharacterKind::Letter).json, "letter");
    EXPECT_EQ(words(wartime::CharacterKind::Other).json, "other");
}
