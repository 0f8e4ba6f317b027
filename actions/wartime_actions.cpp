// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/wartime_actions.h"

#include "ciphers/text.h"

#include <algorithm>

namespace cipherdesk::actions {

// Builds a wartime machine from its settings fields and runs texts through it. The machine is
// passed by reference and moves with each letter, so a second text goes on where the first one
// ended. With a callback, letters are pressed one at a time and reported; without one, the
// machine's own functions do the work. A result that is too long ends as a message in either case.
Result<wartime::Machine, Message> set_wartime_settings(wartime::Model model, const QString &rotors,
                                                       const QString &reflector,
                                                       const QString &rings, const QString &start,
                                                       const QString &plugs)
{
    auto settings = wartime::read_settings(model, rotors, reflector, rings, start, plugs);
    if (!settings)
        return settings.error();
    return wartime::Machine(settings.value());
}

namespace {

bool is_letter(QChar c)
{
    // Only the 26 unaccented letters count, so the subtraction of 'A' before a key press gives 0
    // to 25; an "é" is treated like punctuation.
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The traced form: one key press at a time, each one's steps kept.
QString encipher_traced(wartime::Machine &machine, const QString &text, bool groups,
                        const LetterTrace &on_letter)
{
    QString out;
    out.reserve(text.size());
    qsizetype letters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!is_letter(c)) {
            if (!groups)
                out.append(c);
            continue;
        }
        // The space goes in before the 6th, 11th and later such letters, so no group leaves one at
        // the end: 12 letters come out as 5, 5 and 2.
        if (groups && letters > 0 && letters % 5 == 0)
            out.append(QLatin1Char(' '));
        wartime::LetterSteps steps;
        machine.press(c.toUpper().unicode() - u'A', steps);
        out.append(QChar(u'A' + steps.output));
        ++letters;
        // `i` counts the skipped characters too: in "A B" the second call gets index 2.
        on_letter(i, steps);
    }
    return out;
}

}  // namespace

Outcome encipher_wartime_text(wartime::Machine &machine, const QString &text, bool groups,
                              const LetterTrace &on_letter)
{
    try {
        if (groups && on_letter) {
            // The groups' spaces make the result longer than its letters.
            const auto letters = std::count_if(text.begin(), text.end(), is_letter);
            // The length is checked before the first key press, so a refusal here leaves the
            // rotors where they were. Twelve letters take 14 characters once grouped.
            if (wartime::grouped_length(letters) > kMaxTextLength)
                throw ResultTooLong();
        }
        if (on_letter)
            return encipher_traced(machine, text, groups, on_letter);
        return groups ? machine.encipher_groups(text) : machine.encipher(text);
    } catch (const ResultTooLong &) {
        return error_message(result_too_long_message());
    }
}

}  // namespace cipherdesk::actions
