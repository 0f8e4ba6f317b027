// SPDX-License-Identifier: GPL-3.0-or-later
// The Lab's own actions: our rotor machine's settings carried to the wartime machine,
// written out by hand from how each machine names its rotors (ours rotor 1 first, the key
// sheets left to right), and how the new windows quote a long entry in a refusal.

#include "actions/lab_actions.h"
#include "actions/messages.h"

#include <gtest/gtest.h>

#include <utility>

using namespace cipherdesk;

TEST(LabActions, OurRotorMachineOnTheWartimeMachine)
{
    struct Case {
        QStringList rotors;
        QString reflector;
        QStringList plugs;
        const char *wheels;
        const char *reflector_box;
        const char *plugs_box;
    };
    const Case cases[] = {
        // Rotor 1 is the right rotor: the order turns round.
        {{"III", "I", "V"}, "C", {"AV", "BS"}, "V I III", "C", "AV BS"},
        {{"I", "II", "III"}, "B", {}, "III II I", "B", ""},
        // No reflector set: B; rotors not all set: the Enigma I's first three.
        {{"II", "", "IV"}, "", {"QZ"}, "I II III", "B", "QZ"},
        {{}, "A", {}, "I II III", "A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rotors.join(QLatin1Char(' ')).toStdString());
        const actions::WartimeBoxes boxes =
            actions::wartime_boxes_for_rotor_machine(c.rotors, c.reflector, c.plugs);
        EXPECT_EQ(boxes.model, wartime::Model::I);
        EXPECT_EQ(boxes.wheels, c.wheels);
        EXPECT_EQ(boxes.reflector, c.reflector_box);
        EXPECT_EQ(boxes.plugs, c.plugs_box);
        EXPECT_TRUE(boxes.rings.isEmpty());
        EXPECT_TRUE(boxes.start.isEmpty());
    }
}

TEST(LabActions, ALongQuotedEntryIsShortenedToItsStartAndLength)
{
    const QString long_entry(300, QLatin1Char('Q'));
    const QString start(24, QLatin1Char('Q'));
    const std::pair<QString, QString> cases[] = {
        // Longer than 24 characters: the first 24, the ellipsis inside the quotes, the length.
        {"ERROR: Rotors take three numerals I to V, not \"" + long_entry + "\"",
         "ERROR: Rotors take three numerals I to V, not \"" + start +
             QString::fromUtf8("\xE2\x80\xA6\" (300 characters)")},
        // Curly quotes the same way; two entries each on their own.
        {QString::fromUtf8("\xE2\x80\x9C") + long_entry + QString::fromUtf8("\xE2\x80\x9D and \"") +
             QString(25, QLatin1Char('b')) + "\"",
         QString::fromUtf8("\xE2\x80\x9C") + start +
             QString::fromUtf8("\xE2\x80\xA6\xE2\x80\x9D (300 characters) and \"") +
             QString(24, QLatin1Char('b')) + QString::fromUtf8("\xE2\x80\xA6\" (25 characters)")},
        // 24 characters, a short entry, an empty one and a quote never closed stay as they are.
        {"not \"" + start + "\"", "not \"" + start + "\""},
        {"not \"IV\" nor \"\"", "not \"IV\" nor \"\""},
        {"an open \" quote " + long_entry, "an open \" quote " + long_entry},
        {"", ""},
    };
    for (const auto &[message, shown] : cases)
        EXPECT_EQ(actions::shortened_quotes(message), shown);
}
