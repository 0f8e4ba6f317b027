// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/lab_actions.h"

#include "actions/enigma_actions.h"
#include "actions/wartime_actions.h"
#include "ciphers/enigma.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace cipherdesk::actions {

namespace {

using wartime::kLeft;
using wartime::kMiddle;
using wartime::kRight;

// Presses single keys on the wartime machine, and runs one text through two different machines to
// explain where and why their outputs part. The comparison turns away settings the program's own
// machine cannot take, then enciphers the letters there first, because the wartime run compares
// against that finished output letter by letter. While it runs, a small record keeps the first
// moments worth telling, and the sentences are built from that record afterwards. The last
// function goes the other way and turns the rotor machine's settings into texts for the wartime
// machine's boxes.
QChar letter(int index)
{
    return QChar(static_cast<char16_t>(u'A' + index));
}

// Gives 0 to 25 for a letter in either case and -1 for what is no letter, so callers test the sign
// before using the result as an index.
int letter_index(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z' ? u - u'A' : -1;
}

// This program's machine takes the rotors rotor 1 first: the signal meets rotor 1 first,
// as it meets the wartime right rotor first, and rotor 1 steps every letter as the right
// rotor does.
QString our_rotors(const wartime::Settings &settings)
{
    return QStringList{wartime::wheel_name(settings.wheels[kRight]),
                       wartime::wheel_name(settings.wheels[kMiddle]),
                       wartime::wheel_name(settings.wheels[kLeft])}
        .join(QLatin1Char(' '));
}

QString plug_pairs(const wartime::Settings &settings)
{
    QStringList pairs;
    // The board holds a plug from both ends, so a pair is written only from its lower letter: with
    // A and V joined, i = 0 finds 21 and writes AV, while i = 21 finds 0 and writes nothing. A
    // letter paired with itself fails the same test.
    for (int i = 0; i < 26; ++i) {
        const int partner = settings.plugboard[std::size_t(i)];
        if (partner > i)
            pairs << QString(letter(i)) + letter(partner);
    }
    return pairs.join(QLatin1Char(' '));
}

std::optional<Message> refusal_for_ours(const wartime::Settings &settings)
{
    if (settings.model == wartime::Model::M4)
        return Message{QStringLiteral("Compare needs three rotors: this program's machine has "
                                      "no thin wheel or thin reflector (choose model I or M3).")};
    // The test relies on the order of the Wheel enumerators: those after V have no counterpart in
    // this program's machine. The M4 is already gone here, so only the three ordinary slots need a
    // look.
    for (const int at : {kLeft, kMiddle, kRight})
        if (settings.wheels[std::size_t(at)] > wartime::Wheel::V)
            return Message{QStringLiteral("Compare needs rotors I to V: this program's machine "
                                          "has no rotor %1.")
                               .arg(wartime::wheel_name(settings.wheels[std::size_t(at)]))};
    return std::nullopt;
}

// The rotors whose names this program's machine shares but not their wirings.
QStringList differently_wired(const wartime::Settings &settings)
{
    // A freshly made machine is enough, since only its tables of names and wirings are read.
    const EnigmaEncryptMenu ours;
    QStringList names;
    for (const int at : {kLeft, kMiddle, kRight}) {
        const wartime::Wheel wheel = settings.wheels[std::size_t(at)];
        const QString name = wartime::wheel_name(wheel);
        // A name the machine lacks gives -1, which must be tested before at() is called with it.
        // The last test keeps a repeated wheel from being named twice.
        const int index = ours.roman_numerals.indexOf(name);
        if (index >= 0 && ours.wiring_schemes.at(index) != QLatin1String(wartime::wiring(wheel)) &&
            !names.contains(name))
            names << name;
    }
    return names;
}

// Why the wartime middle (or left) rotor moved before letter `n`, when it did.
QString stepping_clause(const wartime::LetterSteps &steps)
{
    // The left rotor steps only from the middle rotor's notch, which moves the middle
    // rotor too: the double step.
    if (steps.stepped[kLeft] != wartime::StepCause::None)
        return QStringLiteral("the wartime middle rotor stepped again, and the left rotor with "
                              "it, because the middle rotor stood at its notch at %1 (the "
                              "double step); this program's machine steps its rotor 3 after "
                              "every 676th letter")
            .arg(letter(steps.before[kMiddle]));
    // Reached only when the left rotor stood still. The notch letter is read from the positions
    // before the key press, because by the end of it the right rotor has moved on.
    if (steps.stepped[kMiddle] == wartime::StepCause::Notch)
        return QStringLiteral("the wartime middle rotor stepped because the right rotor passed "
                              "its notch at %1; this program's machine steps it after every "
                              "26th letter")
            .arg(letter(steps.before[kRight]));
    return {};
}

// Gathers the causes that apply to letter n. The right rotor's timing and the one-sided shift are
// given for every difference, the other clauses only when they hold.
QString first_difference_text(int n, const wartime::LetterSteps &steps,
                              const wartime::Settings &settings)
{
    // This program's step counts when letter n (1-based) goes through: it steps after.
    const int done = n - 1;
    // For letter 28, done is 27, so rotor 1 has turned 27 % 26 = 1 step and rotor 2 27 / 26 = 1.
    // For letter 677, 676 / 26 = 26 wraps to 0: rotor 2 is back where it began.
    const int ours_right = done % 26;
    const int ours_middle = done / 26 % 26;
    QStringList clauses;
    const QString stepping = stepping_clause(steps);
    if (!stepping.isEmpty())
        clauses << stepping;
    const QString turns = ours_right == 0   ? QStringLiteral("had not turned yet")
                          : ours_right == 1 ? QStringLiteral("had turned once")
                                            : QStringLiteral("had turned %1 times").arg(ours_right);
    clauses << QStringLiteral("the wartime right rotor turns before each letter and stood at %1 "
                              "for this one, while this program's rotor 1 turns after each "
                              "letter and %2")
                   .arg(letter(steps.after[kRight]), turns);
    // Even when no middle step falls on this letter, an earlier one can have set the two middle
    // rotors apart. A position can be compared with a count of turns only because compare_machines
    // starts the wartime wheels at A, which is 0.
    if (stepping.isEmpty() && steps.after[kMiddle] != ours_middle)
        clauses << QStringLiteral("the wartime middle rotor stood at %1, this program's rotor 2 "
                                  "had turned %2 times")
                       .arg(letter(steps.after[kMiddle]))
                       .arg(ours_middle);
    const QStringList wired = differently_wired(settings);
    if (!wired.isEmpty())
        clauses << QStringLiteral("this program's rotor%1 %2 %3 wired differently from the "
                                  "wartime rotor%1 of that name")
                       .arg(wired.size() > 1 ? QStringLiteral("s") : QString(),
                            wired.join(QStringLiteral(", ")),
                            wired.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
    // This clause opens with "and", so it has to stay the last one added.
    clauses << QStringLiteral("and a turn of this program's rotor shifts only the side where "
                              "the signal enters, where the wartime wheel turns both sides");
    return QStringLiteral("Letter %1: %2.").arg(n).arg(clauses.join(QStringLiteral("; ")));
}

// The letters worth telling about, found as the letters go through: a long text keeps
// no trace of every key press.
struct Moments {
    // Each pair holds the letter's number, counted from 1, and the steps of that key press.
    std::optional<std::pair<int, wartime::LetterSteps>> first_difference;
    std::optional<std::pair<int, wartime::LetterSteps>> first_notch;
    std::optional<std::pair<int, wartime::LetterSteps>> first_double_step;

    // Must be called in text order: the first moment of each kind is kept and later ones are
    // passed over.
    void see(int n, const wartime::LetterSteps &steps, bool differs)
    {
        if (differs && !first_difference)
            first_difference.emplace(n, steps);
        if (steps.stepped[kMiddle] == wartime::StepCause::Notch && !first_notch)
            first_notch.emplace(n, steps);
        if (steps.stepped[kLeft] != wartime::StepCause::None && !first_double_step)
            first_double_step.emplace(n, steps);
    }
};

QString stepping_text(const Moments &moments)
{
    QStringList sentences;
    if (const auto &notch = moments.first_notch)
        sentences << QStringLiteral("The wartime middle rotor first steps at letter %1, when the "
                                    "right rotor passes its notch at %2; this program's rotor 2 "
                                    "steps after every 26th letter.")
                         .arg(notch->first)
                         .arg(letter(notch->second.before[kRight]));
    if (const auto &twice = moments.first_double_step)
        sentences << QStringLiteral("At letter %1 comes the double step: the middle rotor steps "
                                    "again from its notch at %2, taking the left rotor with it.")
                         .arg(twice->first)
                         .arg(letter(twice->second.before[kMiddle]));
    // Neither moment was recorded, as with an empty text or one that ends before the right rotor
    // reaches its notch.
    if (sentences.isEmpty())
        sentences << QStringLiteral("The wartime middle rotor does not step within this text.");
    return sentences.join(QLatin1Char(' '));
}

}  // namespace

std::optional<wartime::LetterSteps> press_lab_key(wartime::Machine &machine, QChar key)
{
    const int in = letter_index(key);
    // The machine is not pressed for such a key, so no rotor steps.
    if (in < 0)
        return std::nullopt;
    wartime::LetterSteps steps;
    machine.press(in, steps);
    return steps;
}

Result<MachineComparison, Message> compare_machines(const wartime::Settings &settings,
                                                    const QString &text)
{
    if (const std::optional<Message> refusal = refusal_for_ours(settings))
        return *refusal;
    MachineComparison result;
    for (const QChar c : text)
        if (letter_index(c) >= 0 && c.unicode() < 128)
            result.letters += c.toUpper();

    EnigmaEncryptMenu ours;
    // Going through the same reader as typed settings means its refusals come back as messages
    // here too. The offsets of 0 match the rings and start at A set for the wartime machine below.
    const Outcome set =
        set_enigma_settings(ours, our_rotors(settings), wartime::reflector_name(settings.reflector),
                            QStringLiteral("0 0 0"), plug_pairs(settings));
    if (!set)
        return set.error();
    const Outcome enciphered = encipher_enigma_text(ours, result.letters);
    if (!enciphered)
        return enciphered.error();
    result.ours = enciphered.value();

    // Rings and start are zeroed in a copy, since this program's machine starts at offsets 0 0 0
    // and other values would add differences of their own. The caller's settings still go to
    // first_difference_text, which reads only the wheels from them.
    wartime::Settings aligned = settings;
    aligned.rings = {};
    aligned.start = {};
    wartime::Machine machine(aligned);
    Moments moments;
    // The letters alone go in, so a letter's index in the text is its place among them.
    const Outcome wartime_out = encipher_wartime_text(
        machine, result.letters, false, [&](qsizetype i, const wartime::LetterSteps &steps) {
            const bool differs = letter(steps.output) != result.ours.at(i);
            if (differs)
                result.differences.push_back(int(i));
            // The list of differences counts from 0, for indexing the texts, while the sentences
            // count letters from 1.
            moments.see(int(i) + 1, steps, differs);
        });
    if (!wartime_out)
        return wartime_out.error();
    result.wartime = wartime_out.value();
    if (const auto &first = moments.first_difference)
        result.first_difference = first_difference_text(first->first, first->second, settings);
    result.stepping = stepping_text(moments);
    return result;
}

WartimeBoxes wartime_boxes_for_rotor_machine(const QStringList &rotors, const QString &reflector,
                                             const QStringList &plugs)
{
    // The wartime key sheets write the rotors left to right: rotor 3 of this program's
    // machine first, rotor 1 (the right rotor) last.
    QStringList left_to_right = rotors;
    std::reverse(left_to_right.begin(), left_to_right.end());
    // Qt treats a null and an empty string as equal, so either form of an unset rotor is found.
    // One gap drops the whole choice, as filling it with a default could repeat a wheel already
    // chosen.
    const bool set = left_to_right.size() == 3 && !left_to_right.contains(QString());
    // The model, rings and start keep the struct's defaults: Enigma I, with A on every wheel.
    WartimeBoxes boxes;
    boxes.wheels = set ? left_to_right.join(QLatin1Char(' ')) : QStringLiteral("I II III");
    boxes.reflector = reflector.isEmpty() ? QStringLiteral("B") : reflector;
    boxes.plugs = plugs.join(QLatin1Char(' '));
    return boxes;
}

}  // namespace cipherdesk::actions
