// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cmd_wartime.h"

#include "actions/wartime_actions.h"
#include "ciphers/steps_words.h"
#include "ciphers/text.h"
#include "cli/explain.h"
#include "cli/explain_writer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace cipherdesk::cli {

namespace {

using wartime::kLeft;
using wartime::kRight;
using wartime::kThin;

// Carries out the enigma command for the wartime machines: the options become one machine, and the
// input then goes through it in one of three ways. Without --explain, standard input is streamed
// in pieces and other texts are enciphered whole; with --explain, a text is shown character by
// character as JSON or as a table. For an explanation the action reports the steps of each letter
// through a callback, CharacterWalk puts the other characters between them, and Layout says which
// wheels to show. The machine keeps its wheel positions from piece to piece and text to text, so
// the order of the input matters, and the windows must be read before a text is enciphered.
const QString kModel = QStringLiteral("--model");
const QString kGroups = QStringLiteral("--groups");

// The text form of --explain shows as many characters as the other methods', then a count.
using explain_writer::kShownRows;

// Takes 0 to 25 and gives A to Z, so 2 gives C. The range is not checked: 26 would give the
// character after Z.
QString letter(int value)
{
    return QString(QChar(u'A' + value));
}

// ---- Streamed standard input -------------------------------------------------------------

// The letters of a piece, enciphered, appended in groups of five; `letters` counts the
// letters written so far, across pieces.
void append_groups(wartime::Machine &machine, std::string_view piece, QByteArray &out,
                   std::uint64_t &letters)
{
    // The letters gathered, then enciphered as bytes (through the laid-out cycle when
    // there are many), then written with a space before every fifth but the first.
    std::string keys;
    // The letters kept can be no more than the bytes of the piece, so one reservation is enough.
    keys.reserve(piece.size());
    for (const char c : piece) {
        // One comparison finds the letters of both cases. Setting bit 0x20 turns 'C' (0x43) into
        // 'c' (0x63), and 0x63 - 0x61 = 2 is below 26. A digit such as '5' (0x35) lies below 'a',
        // so the unsigned subtraction wraps to a huge number and fails the test. Bytes from 0x80
        // up give at least 63, so the bytes of a multi-byte UTF-8 character are dropped as well.
        if (((static_cast<unsigned char>(c) | 0x20U) - 'a') < 26U)
            keys.push_back(c);
    }
    // Enciphered in place, with the other characters already gone. The wheels stay where this
    // piece leaves them, so pieces must come in the order of the input.
    machine.encipher_bytes(keys.data(), keys.size());
    const int at = out.size();
    // Room for the worst case, a space before each letter: a single letter that starts a new group
    // needs two bytes. The surplus is cut off at the end.
    out.resize(at + 2 * static_cast<int>(keys.size()));
    // Taken after the resize, which may move the buffer; an earlier pointer could be left
    // dangling.
    char *write = out.data() + at;
    // A group begun in the last piece goes on in this one. With 7 letters written, in_group starts
    // at 2, so three more letters follow before the next space.
    auto in_group = static_cast<unsigned>(letters % 5);
    // True just at the very start of the output. A later piece that begins on a group boundary,
    // say after 10 letters, does start with a space.
    bool first = letters == 0;
    for (const char key : keys) {
        if (in_group == 0 && !first)
            *write++ = ' ';
        *write++ = key;
        first = false;
        in_group = in_group == 4 ? 0 : in_group + 1;
    }
    letters += keys.size();
    // Cuts the buffer to what was written: 7 letters at the start of the output take 8 bytes of
    // the 14 made ready.
    out.resize(static_cast<int>(write - out.data()));
}

// Standard input in pieces, each enciphered and written as it comes: the machine holds
// no more than a piece, whatever the length of the input.
int stream_wartime(Invocation &call, wartime::Machine &machine, bool groups)
{
    // Kept outside the function for a piece, so that the count, and with it the grouping, runs on
    // across pieces.
    std::uint64_t letters = 0;
    const Invocation::PieceWork work{[&](std::string_view piece, QByteArray &out) {
                                         if (groups) {
                                             append_groups(machine, piece, out, letters);
                                         } else {
                                             // Whatever the buffer already holds stays in front.
                                             // The piece is copied behind it and enciphered where
                                             // it lies, with its length unchanged.
                                             const int at = out.size();
                                             out.append(piece.data(),
                                                        static_cast<int>(piece.size()));
                                             machine.encipher_bytes(out.data() + at, piece.size());
                                         }
                                         return std::optional<QString>();
                                     },
                                     [](QByteArray &) { return std::optional<QString>(); }};
    // The work refers to the machine, the flag and the count by reference, so it must not be kept
    // beyond this call.
    return call.stream_input(work);
}

// ---- --explain: the words and the steps of one letter ------------------------------------

QString slot_word(std::size_t slot)
{
    // Indexed by slot, so the words must stay in the order of the slot constants, thin wheel
    // first. The index is not checked against the four entries.
    static const char *const kSlots[] = {"thin", "left", "middle", "right"};
    return QString::fromLatin1(kSlots[slot]);
}

// What one machine shows: its wheels (thin one first on the M4) and tables.
struct Layout {
    explicit Layout(const wartime::Settings &s) : settings(s)
    {
        // The three-wheel models leave the thin slot out. The loops over wheels in this file run
        // between this slot and kRight, so this one choice decides what they show.
        first = s.model == wartime::Model::M4 ? kThin : kLeft;
    }
    // A reference, not a copy: the settings must outlive the layout.
    const wartime::Settings &settings;
    std::size_t first = kLeft;

    // The wheels in the order the signal meets them on its way in: right to left.
    std::vector<std::size_t> inward() const
    {
        std::vector<std::size_t> order;
        // The test compares before it decrements, so the body sees kRight first and `first` last.
        // Written with >= on an unsigned slot, the loop could not end if `first` were 0. For a
        // three-wheel model it gives right, middle, left.
        for (std::size_t slot = kRight + 1; slot-- > first;)
            order.push_back(slot);
        return order;
    }
    QString wheel(std::size_t slot) const { return wartime::wheel_name(settings.wheels[slot]); }
    QString windows(const std::array<int, 4> &letters) const
    {
        QStringList shown;
        // Left to right, as an operator reads the windows, and so the reverse of inward().
        for (std::size_t slot = first; slot <= kRight; ++slot)
            shown.append(letter(letters[slot]));
        return shown.join(QLatin1Char(' '));
    }
    QStringList plugs() const
    {
        QStringList pairs;
        for (int a = 0; a < 26; ++a) {
            const int b = settings.plugboard[static_cast<std::size_t>(a)];
            // The plugboard lists a partner for both ends of a pair; taking the pair from its
            // lower letter lists it once. With A and Q joined, a = 0 finds 16 and gives AQ, while
            // a = 16 finds 0 and is passed over. A letter that maps to itself is left out too.
            if (b > a)
                pairs.append(letter(a) + letter(b));
        }
        return pairs;
    }
};

// Names the wheels that moved at this key press, the right one first, each with its cause in the
// same word the JSON form uses. The text is empty when no wheel moved.
QString stepped_text(const Layout &layout, const wartime::LetterSteps &steps)
{
    QStringList parts;
    for (std::size_t slot = kRight + 1; slot-- > layout.first;) {
        if (steps.stepped[slot] != wartime::StepCause::None)
            parts.append(layout.wheel(slot) + QLatin1Char(' ') +
                         cipherdesk::steps::words(steps.stepped[slot]).json);
    }
    return parts.join(QStringLiteral(", "));
}

// The signal's way: the plugboard, the wheels right to left, the reflector, the wheels
// left to right, the plugboard; each wheel with its ring and its window letter.
QJsonArray path_json(const Layout &layout, const wartime::LetterSteps &steps)
{
    QJsonArray path;
    // Holds the letter on the wire. It starts as the key pressed, and the `out` of one stage
    // becomes the `in` of the next.
    int at = steps.input;
    std::size_t next = 0;
    // The next stage, from the letter the last one gave to the one the steps recorded.
    auto add = [&](const QString &name) {
        // The recorded path is used up one entry a call, so add() must be called in the order of
        // the signal and once for each stage. Three wheels take 1 + 3 + 1 + 3 + 1 = 9 entries,
        // four wheels 11.
        const int out = steps.path[next++];
        QJsonObject entry{{QStringLiteral("stage"), name},
                          {QStringLiteral("in"), letter(at)},
                          {QStringLiteral("out"), letter(out)}};
        at = out;
        return entry;
    };
    auto wheel = [&](std::size_t slot) {
        QJsonObject entry = add(QStringLiteral("wheel"));
        entry.insert(QStringLiteral("slot"), slot_word(slot));
        entry.insert(QStringLiteral("wheel"), layout.wheel(slot));
        entry.insert(QStringLiteral("ring"), letter(layout.settings.rings[slot]));
        // The window after stepping, because the wheels move before the signal passes through
        // them. The same letter therefore shows for a wheel on the way in and on the way out.
        entry.insert(QStringLiteral("window"), letter(steps.after[slot]));
        path.append(entry);
    };
    path.append(add(QStringLiteral("plugboard")));
    const std::vector<std::size_t> inward = layout.inward();
    for (const std::size_t slot : inward)
        wheel(slot);
    QJsonObject reflector = add(QStringLiteral("reflector"));
    reflector.insert(QStringLiteral("reflector"),
                     wartime::reflector_name(layout.settings.reflector));
    path.append(reflector);
    // The way back meets the same wheels in the opposite order, so the list is walked from its
    // end.
    for (auto it = inward.rbegin(); it != inward.rend(); ++it)
        wheel(*it);
    path.append(add(QStringLiteral("plugboard")));
    return path;
}

// Gives the same slots in the same order as Layout::windows(), but as separate JSON strings.
QJsonArray windows_json(const Layout &layout, const std::array<int, 4> &windows)
{
    QJsonArray list;
    for (std::size_t slot = layout.first; slot <= kRight; ++slot)
        list.append(letter(windows[slot]));
    return list;
}

// Builds the row of a letter. The input is shown as it was typed, in its own case, while the
// letters of the path and the output come from letter() and are capitals. The cast to one UTF-16
// unit is enough because the walk takes a letter from a single unit of the text.
QJsonObject letter_json(const Layout &layout, qsizetype position, char32_t input,
                        const wartime::LetterSteps &steps)
{
    QJsonArray stepped;
    for (std::size_t slot = kRight + 1; slot-- > layout.first;) {
        if (steps.stepped[slot] != wartime::StepCause::None)
            stepped.append(QJsonObject{
                {QStringLiteral("wheel"), layout.wheel(slot)},
                {QStringLiteral("slot"), slot_word(slot)},
                {QStringLiteral("cause"), cipherdesk::steps::words(steps.stepped[slot]).json}});
    }
    // Stored as a double, which holds whole numbers exactly up to 2^53, far beyond the length of a
    // text.
    return {{QStringLiteral("position"), static_cast<double>(position)},
            {QStringLiteral("input"), QString(QChar(static_cast<char16_t>(input)))},
            {QStringLiteral("kind"), cipherdesk::steps::words(wartime::CharacterKind::Letter).json},
            {QStringLiteral("before"), windows_json(layout, steps.before)},
            {QStringLiteral("after"), windows_json(layout, steps.after)},
            {QStringLiteral("stepped"), stepped},
            {QStringLiteral("path"), path_json(layout, steps)},
            {QStringLiteral("output"), letter(steps.output)}};
}

// A character that is not a letter moves no wheel, so its row has no windows, steps, path or
// output; `kind` tells a reader which fields to expect.
QJsonObject other_json(qsizetype position, char32_t input)
{
    QString shown;
    // A lone surrogate cannot travel in UTF-8; it shows as U+FFFD, as in the result.
    append_code_point(shown, input >= 0xD800 && input <= 0xDFFF ? char32_t(0xFFFD) : input);
    return {{QStringLiteral("position"), static_cast<double>(position)},
            {QStringLiteral("input"), shown},
            {QStringLiteral("kind"), cipherdesk::steps::words(wartime::CharacterKind::Other).json}};
}

// Each character of a text with the steps of its key press, in order: letters as the
// action presses them, the other characters between them.
class CharacterWalk {
public:
    using Visit = std::function<void(qsizetype position, char32_t character,
                                     const wartime::LetterSteps *steps)>;

    // Keeps a reference to the text, so the text must outlive the walk.
    CharacterWalk(const QString &text, Visit visit) : text_(text), visit_(std::move(visit)) {}

    // Everything up to the letter at `index`, then the letter.
    void letter_at(qsizetype index, const wartime::LetterSteps &steps)
    {
        // The characters skipped since the last letter are visited first, which keeps the rows in
        // the order of the text. Calls must therefore come with rising indexes.
        others_before(index);
        visit_(++position_, text_.at(index).unicode(), &steps);
        next_ = index + 1;
    }
    // Needed once after the last letter; without it the characters behind that letter would get no
    // row. For a text with no letters it visits everything.
    void finish() { others_before(text_.size()); }

private:
    void others_before(qsizetype end)
    {
        // Visits code points, not UTF-16 units, so a surrogate pair counts as one position. In a
        // text of A, a character outside the basic plane and B, the letter B has index 3 but
        // position 3 counted from 1, since the pair before it took indexes 1 and 2.
        for_each_code_point(QStringView(text_).mid(next_, end - next_),
                            [this](char32_t cp) { visit_(++position_, cp, nullptr); });
        next_ = end;
    }

    const QString &text_;
    Visit visit_;
    // An index into the text in UTF-16 units, the first one not yet visited. It differs from
    // position_, which counts the characters visited so far and is raised before each visit, so
    // that positions start at 1.
    qsizetype next_ = 0;
    qsizetype position_ = 0;
};

// A text as standard output carries it: a lone surrogate, which UTF-8 cannot, as U+FFFD.
QString as_written(const QString &text)
{
    // With the length given: Qt 5 reads a QByteArray only up to its first NUL.
    const QByteArray bytes = encode_utf8_lossy(text);
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

using explain_writer::compact_json;

// The windows are passed in apart from the settings because earlier texts of the same run may have
// moved the wheels; `start` is where this text begins.
QJsonObject settings_json(const Layout &layout, const std::array<int, 4> &windows)
{
    QJsonArray rotors, rings;
    for (std::size_t slot = layout.first; slot <= kRight; ++slot) {
        rotors.append(layout.wheel(slot));
        rings.append(letter(layout.settings.rings[slot]));
    }
    return {{QStringLiteral("model"), wartime::model_name(layout.settings.model)},
            {QStringLiteral("rotors"), rotors},
            {QStringLiteral("reflector"), wartime::reflector_name(layout.settings.reflector)},
            {QStringLiteral("rings"), rings},
            {QStringLiteral("start"), windows_json(layout, windows)},
            {QStringLiteral("plugs"), QJsonArray::fromStringList(layout.plugs())}};
}

// One compact JSON document for a text, its steps written as they come so that a long
// text's are never all held: {"action","method","settings", "steps":[...], "ok", then
// "result" or "message"}.
int explain_json(Invocation &call, wartime::Machine &machine, bool groups, const QString &text)
{
    const Layout layout(machine.settings());
    // Made before the text is enciphered, while the machine's windows are still those at its
    // start.
    QByteArray head =
        compact_json({{QStringLiteral("action"), QStringLiteral("encrypt")},
                      {QStringLiteral("method"), QStringLiteral("enigma")},
                      {QStringLiteral("settings"), settings_json(layout, machine.windows())}});
    // Drops the closing brace so that the steps and the outcome can follow inside the same object.
    head.chop(1);
    head += ",\"steps\":[";
    call.out.write(head.constData(), head.size());
    bool first = true;
    CharacterWalk walk(
        text, [&](qsizetype position, char32_t c, const wartime::LetterSteps *steps) {
            const QByteArray row = compact_json(steps ? letter_json(layout, position, c, *steps)
                                                      : other_json(position, c));
            // The comma goes before a row, not after it, since no row knows whether another
            // follows.
            if (!first)
                call.out.put(',');
            first = false;
            call.out.write(row.constData(), row.size());
        });
    // The rows are written during this call: for each letter it reports, the walk first writes the
    // characters before it. The result is not known until the call returns, which is why it stands
    // behind the steps.
    const actions::Outcome outcome = actions::encipher_wartime_text(
        machine, text, groups, [&walk](qsizetype index, const wartime::LetterSteps &steps) {
            walk.letter_at(index, steps);
        });
    // Writes the characters after the last letter, and so must come before the array is closed.
    walk.finish();
    QJsonObject rest{{QStringLiteral("ok"), outcome.ok()}};
    if (outcome)
        rest.insert(QStringLiteral("result"), as_written(outcome.value()));
    else
        rest.insert(QStringLiteral("message"), as_written(outcome.error().text));
    QByteArray tail = compact_json(rest);
    // Joins the second object to the first by turning its opening brace into a comma:
    // {"ok":true,"result":"X"} becomes ,"ok":true,"result":"X"}. Its closing brace then ends the
    // whole document.
    tail[0] = ',';
    call.out.write("]", 1);
    call.out.write(tail.constData(), tail.size());
    call.out.put('\n');
    call.out.flush();
    // On failure the document is already complete, with `ok` false and the message, before the
    // error sets the exit status.
    return outcome ? kSuccess : call.fail(outcome.error().text);
}

// ---- --explain as text -------------------------------------------------------------------

QString padded(const QStringList &cells, const std::vector<int> &widths)
{
    // This space and the one put before each cell indent the line by two; between cells there is a
    // single space. The cells 1 and A with widths 2 and 3 give two spaces, 1, two spaces, A.
    QString line = QStringLiteral(" ");
    for (int i = 0; i < cells.size(); ++i) {
        line += QLatin1Char(' ');
        const auto width = static_cast<std::size_t>(i) < widths.size() ? widths[std::size_t(i)] : 0;
        // Cells are filled up but not cut, so an overlong one pushes the rest of its line to the
        // right. The last cell is left unfilled, and cells without a width count as width 0.
        line += i + 1 < cells.size() ? cells.at(i).leftJustified(width) : cells.at(i);
    }
    // An empty last cell, such as that of a letter with no step to name, would otherwise leave
    // blanks at the end.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QLatin1Char('\n');
}

QString setup_text(const Layout &layout, const std::array<int, 4> &windows)
{
    const wartime::Settings &s = layout.settings;
    const bool four = s.model == wartime::Model::M4;
    const QStringList plugs = layout.plugs();
    QString text =
        QStringLiteral("Wartime machine, Enigma %1: %2reflector %3, plugs %4\n")
            .arg(wartime::model_name(s.model), four ? QStringLiteral("thin ") : QString(),
                 wartime::reflector_name(s.reflector),
                 plugs.isEmpty() ? QStringLiteral("none") : plugs.join(QLatin1Char(' ')));
    QStringList wheels;
    // A ring shows as a letter and as a number from 1 with two digits: the value 2 reads C (03).
    for (std::size_t slot = layout.first; slot <= kRight; ++slot)
        wheels.append(QStringLiteral("%1 %2 ring %3 (%4)")
                          .arg(slot_word(slot), layout.wheel(slot), letter(s.rings[slot]))
                          .arg(s.rings[slot] + 1, 2, 10, QLatin1Char('0')));
    text += QStringLiteral("Wheels: %1\n").arg(wheels.join(QStringLiteral(", ")));
    text += QStringLiteral("Windows before this text: %1\n").arg(layout.windows(windows));
    text += QStringLiteral("Each letter: the wheels step (windows from, to); the signal goes "
                           "through the plugboard,\nthe wheels right to left (R M L%1), the "
                           "reflector, the wheels left to right,\nand the plugboard (out).\n")
                .arg(four ? QStringLiteral(" T, T the thin wheel") : QString());
    return text;
}

QStringList header_cells(const Layout &layout)
{
    // The headings must stay in step with letter_row(): four cells for position, input and
    // windows, then one for each entry of the path, then the steps. Three wheels make 4 + 9 + 1 =
    // 14 columns, the M4 16.
    QStringList cells{QStringLiteral("#"), QStringLiteral("in"), QStringLiteral("from"),
                      QStringLiteral("to"), QStringLiteral("plug")};
    static const char *const kColumns[] = {"T", "L", "M", "R"};
    const std::vector<std::size_t> inward = layout.inward();
    for (const std::size_t slot : inward)
        cells.append(QString::fromLatin1(kColumns[slot]));
    cells.append(QStringLiteral("refl"));
    for (auto it = inward.rbegin(); it != inward.rend(); ++it)
        cells.append(QString::fromLatin1(kColumns[*it]));
    cells << QStringLiteral("out") << QStringLiteral("stepped");
    return cells;
}

// Columns as narrow as their contents allow, so that the widest row, an M4's with the
// longest words in its last column, stays within 100 columns.
std::vector<int> column_widths(const Layout &layout)
{
    const int windows = layout.settings.model == wartime::Model::M4 ? 4 : 3;
    // Position, input and the two window columns. `from` needs 4 for its own heading even with
    // three windows; `to` needs just the windows.
    std::vector<int> widths{2, 2, 4, windows};
    // From `plug` on, the cells above the path hold one letter a row, so the heading sets the
    // width.
    for (const QString &cell : header_cells(layout).mid(4))
        widths.push_back(static_cast<int>(cell.size()));
    return widths;
}

QString letter_row(const Layout &layout, qsizetype position, char32_t input,
                   const wartime::LetterSteps &steps)
{
    QStringList cells{QString::number(position), QString(QChar(static_cast<char16_t>(input))),
                      layout.windows(steps.before).remove(QLatin1Char(' ')),
                      layout.windows(steps.after).remove(QLatin1Char(' '))};
    // Prints the path as recorded, the last entry under `out`. It names no stages itself and
    // relies on the headings being in the same order.
    for (int i = 0; i < steps.path_length; ++i)
        cells.append(letter(steps.path[static_cast<std::size_t>(i)]));
    cells.append(stepped_text(layout, steps));
    return padded(cells, column_widths(layout));
}

QString other_row(qsizetype position, char32_t input, bool groups)
{
    QString shown;
    append_code_point(shown, input >= 0xD800 && input <= 0xDFFF ? char32_t(0xFFFD) : input);
    // Control characters show as their code, since a raw line feed or tab would break the table: a
    // tab reads U+0009. Others stand in quotes, which keeps a space visible.
    shown = input < 0x20 || input == 0x7F
                ? QStringLiteral("U+%1")
                      .arg(static_cast<uint>(input), 4, 16, QLatin1Char('0'))
                      .toUpper()
                : QLatin1Char('"') + shown + QLatin1Char('"');
    return padded({QString::number(position), shown,
                   groups ? QStringLiteral("not a letter: left out, nothing steps")
                          : QStringLiteral("not a letter: passes unchanged, nothing steps")},
                  {2, 3});
}

int explain_text(Invocation &call, wartime::Machine &machine, bool groups, const QString &text)
{
    const Layout layout(machine.settings());
    // The setup text must be made before enciphering moves the windows.
    QString shown = setup_text(layout, machine.windows());
    shown += padded(header_cells(layout), column_widths(layout));
    qsizetype rows = 0;
    CharacterWalk walk(text, [&](qsizetype position, char32_t c,
                                 const wartime::LetterSteps *steps) {
        // Rows past the limit are still counted, for the closing line, but not kept. Their letters
        // are still enciphered, so the result covers the whole text.
        if (++rows > kShownRows)
            return;
        shown += steps ? letter_row(layout, position, c, *steps) : other_row(position, c, groups);
    });
    const actions::Outcome outcome = actions::encipher_wartime_text(
        machine, text, groups, [&walk](qsizetype index, const wartime::LetterSteps &steps) {
            walk.letter_at(index, steps);
        });
    walk.finish();
    if (rows > kShownRows)
        shown += QStringLiteral("  ... and %1 more characters (%2 in all)\n")
                     .arg(rows - kShownRows)
                     .arg(rows);
    // The table goes out before the outcome is looked at, so the rows gathered so far are shown
    // even when the action fails.
    write_utf8(call.out, shown);
    call.out.flush();
    if (!outcome)
        return call.fail(outcome.error().text);
    call.write_result(outcome.value());
    return kSuccess;
}

}  // namespace

std::optional<int> rotor_machine_usage(Invocation &call)
{
    // Looked at before the missing --offsets, so that somebody who gives --start but no --model is
    // told about the model instead.
    for (const QString &option : {QStringLiteral("--rings"), QStringLiteral("--start"), kGroups}) {
        if (call.has(option))
            return call.usage_error(
                QStringLiteral("option %1 is the wartime machine's: give --model I, M3 or M4 "
                               "with it")
                    .arg(option));
    }
    if (!call.has(QStringLiteral("--offsets")))
        return call.usage_error(QStringLiteral("missing required option --offsets"));
    return std::nullopt;
}

int run_wartime_enigma(Invocation &call)
{
    const std::optional<wartime::Model> model = wartime::read_model(call.value(kModel));
    if (!model)
        return call.usage_error(
            QStringLiteral("option --model takes I, M3 or M4, not \"%1\"").arg(call.value(kModel)));
    if (call.has(QStringLiteral("--offsets")))
        return call.usage_error(QStringLiteral("option --offsets is the rotor machine's, not "
                                               "the wartime machine's: give --rings and --start "
                                               "with --model"));
    auto machine = actions::set_wartime_settings(
        *model, call.value(QStringLiteral("--rotors")), call.value(QStringLiteral("--reflector")),
        call.value(QStringLiteral("--rings")), call.value(QStringLiteral("--start")),
        call.value(QStringLiteral("--plugs")));
    // Read before the settings are checked for failure, because the explanation's format decides
    // how that failure is reported.
    const std::optional<ExplainFormat> explain = explain_format(call);
    if (!machine)
        return explain ? explain_failure(call, *explain, QStringLiteral("enigma"),
                                         QStringLiteral("encrypt"), machine.error().text)
                       : call.fail(machine.error().text);
    const bool groups = call.has(kGroups);
    // An explanation needs a whole text to walk through, so it does not take the streaming way.
    if (!explain && call.reads_standard_input())
        return stream_wartime(call, machine.value(), groups);
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    // One machine for every text: its rotors go on from where the last text left them.
    for (QString &text : *texts) {
        // Moves the text out of the list, so that its memory is freed at the end of this round and
        // not held until the last text is done.
        const QString input = std::exchange(text, QString());
        if (explain) {
            const int status = *explain == ExplainFormat::Json
                                   ? explain_json(call, machine.value(), groups, input)
                                   : explain_text(call, machine.value(), groups, input);
            // The first failure ends the run: later texts are not tried, while what was written
            // for earlier ones stays.
            if (status != kSuccess)
                return status;
            continue;
        }
        const actions::Outcome result =
            actions::encipher_wartime_text(machine.value(), input, groups);
        if (!result)
            return call.fail(result.error().text);
        call.write_result(result.value());
    }
    return kSuccess;
}

}  // namespace cipherdesk::cli
