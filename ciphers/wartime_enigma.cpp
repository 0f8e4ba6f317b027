// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/wartime_enigma.h"

#include "ciphers/text.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace cipherdesk::wartime {

namespace {

constexpr int kLetters = 26;
constexpr int kWheels = 10;
constexpr int kReflectors = 5;

// The published wirings: the letter each contact A to Z leads to, at ring A in window A.
constexpr const char *kWheelWirings[kWheels] = {
    "EKMFLGDQVZNTOWYHXUSPAIBRCJ", "AJDKSIRUXBLHWTMCQGZNPYFVOE", "BDFHJLCPRTXVZNYEIWGAKMUSQO",
    "ESOVPZJAYQUIRHXLNFTGKDCMWB", "VZBRGITYUPSDNHLXAWMJQOFECK", "JPGVOUMFYQBENHZRDKASXLICTW",
    "NZJHGRCXMYSWBOUFAIVLPEKQDT", "FKQHTLXOCBJSPDZRAMEWNIUYGV", "LEYJVCNIXWPBQMDRTAKZGFUHOS",
    "FSOKANUERHMBTIYCWLQPZXVGJD"};
constexpr const char *kReflectorWirings[kReflectors] = {
    "EJMZALYXVBWFCRQUONTSPIKHGD", "YRUHQSLDPXNGOKMIEBFZCWVJAT", "FVPJIAOYEDRZXWGCTKUQSBNMHL",
    "ENKQAUYWJICOPBLMDXZVFTHRGS", "RDOBJNTKVEHMLFCWZAXGYIPSUQ"};
constexpr const char *kNotches[kWheels] = {"Q", "E", "V", "J", "Z", "ZM", "ZM", "ZM", "", ""};

int wrap(int letter)
{
    return ((letter % kLetters) + kLetters) % kLetters;
}

// Every wheel's wiring at every shift (window letter minus ring setting), both ways, so
// that a key costs nothing to set up and a letter costs one look-up per wheel:
// forward[wheel][shift][contact] and backward likewise. Shifts run on to 51, the same
// wirings again, so that a run of key presses can walk down the right rotor's rows
// without wrapping round.
constexpr int kRows = 2 * kLetters;
constexpr std::size_t kQuietMost = kLetters - 1;
constexpr std::size_t kInnerFrom = 12;
// The byte form lays out a cycle of key presses (Machine::Cycle) when one call brings at
// least this many bytes: about half a megabyte once, and then one look-up a letter.
constexpr std::size_t kPositions = std::size_t(kLetters) * kLetters * kLetters;
constexpr std::size_t kLayOutFrom = std::size_t(1) << 15;
struct ShiftTables {
    std::uint8_t forward[kWheels][kRows][kLetters];
    std::uint8_t backward[kWheels][kRows][kLetters];

    ShiftTables()
    {
        for (int w = 0; w < kWheels; ++w) {
            for (int row = 0; row < kRows; ++row) {
                const int shift = row % kLetters;
                for (int contact = 0; contact < kLetters; ++contact) {
                    const int out = kWheelWirings[w][(contact + shift) % kLetters] - 'A';
                    forward[w][row][contact] = static_cast<std::uint8_t>(wrap(out - shift));
                    backward[w][row][wrap(out - shift)] = static_cast<std::uint8_t>(contact);
                }
            }
        }
    }
};

const ShiftTables &shift_tables()
{
    static const ShiftTables tables;
    return tables;
}

// The notch mask moved from window letters to shifts, so stepping can compare shifts.
std::uint32_t shifted_mask(std::uint32_t mask, int ring)
{
    std::uint32_t out = 0;
    for (int letter = 0; letter < kLetters; ++letter) {
        if ((mask >> letter) & 1U)
            out |= 1U << wrap(letter - ring);
    }
    return out;
}

// A value the optimiser cannot see through: the byte form's arithmetic on whether a byte
// is a letter stays arithmetic, where the compiler would otherwise make it a branch again,
// which mixed text mispredicts.
unsigned opaque(unsigned value)
{
    asm("" : "+r"(value));
    return value;
}

int next(int shift)
{
    return next_position(shift);
}

bool is_ascii_letter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

int letter_of(char16_t c)
{
    return c >= u'a' ? c - u'a' : c - u'A';
}

// Upper-cases a to z only, so that no other character (a dotless i, a long s) can turn
// into a numeral or a letter that the settings accept.
QString ascii_upper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return out;
}

// Long entries are cut in messages so that a pasted megabyte does not become one.
QString quoted(const QString &entry)
{
    constexpr int kMax = 24;
    const QString shown = entry.size() <= kMax ? entry : entry.left(kMax) + QStringLiteral("...");
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

Message refusal(const QString &description)
{
    return Message{QStringLiteral("ERROR: ") + description};
}

QString rotor_choices(Model model)
{
    return model == Model::I ? QStringLiteral("I, II, III, IV or V")
                             : QStringLiteral("I, II, III, IV, V, VI, VII or VIII");
}

std::optional<Wheel> wheel_named(const QString &upper)
{
    for (int w = 0; w < kWheels; ++w) {
        if (upper == wheel_name(static_cast<Wheel>(w)).toUpper())
            return static_cast<Wheel>(w);
    }
    return std::nullopt;
}

// The rotors left to right, into wheels[kLeft..kRight]; on the M4 the thin wheel first.
std::optional<Message> read_rotors(Model model, const QString &field, std::array<Wheel, 4> &wheels)
{
    const bool four = model == Model::M4;
    const QStringList entries = split_at_white_space(field);
    if (entries.size() != (four ? 4 : 3)) {
        const QString expected =
            four ? QStringLiteral("four wheels, Beta or Gamma then three rotor numerals (I to "
                                  "VIII),")
                 : QStringLiteral("three rotor numerals (I to %1)")
                       .arg(model == Model::I ? QStringLiteral("V") : QStringLiteral("VIII"));
        return refusal(QStringLiteral("Rotors: expected %1 separated by spaces, found %2")
                           .arg(expected)
                           .arg(entries.size()));
    }
    const std::size_t first = four ? kThin : kLeft;
    for (int i = 0; i < entries.size(); ++i) {
        const std::size_t slot = first + static_cast<std::size_t>(i);
        const auto wheel = wheel_named(ascii_upper(entries.at(i)));
        const bool thin = wheel == Wheel::Beta || wheel == Wheel::Gamma;
        const QString where =
            QStringLiteral("Rotors: entry %1, %2, ").arg(i + 1).arg(quoted(entries.at(i)));
        if (four && slot == kThin && !thin)
            return refusal(where +
                           QStringLiteral("is not a thin wheel; expected Beta or Gamma first"));
        if (slot != kThin && (!wheel || thin))
            return refusal(
                where +
                QStringLiteral("is not a rotor numeral; expected %1").arg(rotor_choices(model)));
        if (model == Model::I && *wheel > Wheel::V)
            return refusal(where + QStringLiteral("is not a rotor of Enigma I; expected %1")
                                       .arg(rotor_choices(model)));
        for (std::size_t j = first; j < slot; ++j) {
            if (wheels[j] == *wheel)
                return refusal(where +
                               QStringLiteral("repeats entry %1; each rotor can be used once")
                                   .arg(j - first + 1));
        }
        wheels[slot] = *wheel;
    }
    return std::nullopt;
}

std::optional<Message> read_reflector(Model model, const QString &field, Reflector &reflector)
{
    const QString upper = ascii_upper(field);
    const bool a = upper == QLatin1String("A") && model == Model::I;
    const bool b = upper == QLatin1String("B");
    const bool c = upper == QLatin1String("C");
    if (!a && !b && !c) {
        const QString expected = model == Model::I ? QStringLiteral("A, B or C")
                                 : model == Model::M3
                                     ? QStringLiteral("B or C")
                                     : QStringLiteral("B or C (the thin reflectors)");
        return refusal(
            QStringLiteral("Reflector: expected one letter, %1, with no spaces, found %2")
                .arg(expected)
                .arg(quoted(field)));
    }
    if (model == Model::M4)
        reflector = b ? Reflector::ThinB : Reflector::ThinC;
    else
        reflector = a ? Reflector::A : b ? Reflector::B : Reflector::C;
    return std::nullopt;
}

bool all_letters(const QString &entry)
{
    return std::all_of(entry.begin(), entry.end(),
                       [](QChar c) { return is_ascii_letter(c.unicode()); });
}

// A ring setting: one letter, or a number 1 to 26 in one or two digits.
std::optional<int> ring_value(const QString &entry)
{
    if (entry.size() == 1 && is_ascii_letter(entry.at(0).unicode()))
        return letter_of(entry.at(0).unicode());
    const bool digits = std::all_of(entry.begin(), entry.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits || entry.isEmpty() || entry.size() > 2)
        return std::nullopt;
    const int number = entry.toInt();
    if (number < 1 || number > kLetters)
        return std::nullopt;
    return number - 1;
}

// Rings or start: one entry per wheel, as letters written together or apart, or (rings
// only) as numbers separated by spaces. Empty means A on every wheel.
std::optional<Message> read_positions(Model model, const QString &field, bool rings,
                                      std::array<int, 4> &out)
{
    const bool four = model == Model::M4;
    const int count = four ? 4 : 3;
    QStringList entries = split_at_white_space(field);
    if (entries.isEmpty())
        return std::nullopt;
    // Letters may be written together ("BLA"); so may any start, whose entries are one
    // character each, so that "B1A" is refused at its "1".
    const bool together =
        std::all_of(entries.begin(), entries.end(), all_letters) || (!rings && entries.size() == 1);
    if (together && entries.size() != count) {
        const QString joined = entries.join(QString());
        entries.clear();
        for (const QChar c : joined)
            entries.append(QString(c));
    }
    const QString name = rings ? QStringLiteral("Rings") : QStringLiteral("Start");
    if (entries.size() != count) {
        const QString what =
            rings ? QStringLiteral("ring settings (letters A to Z or numbers 1 to 26)")
                  : QStringLiteral("window letters");
        return refusal(QStringLiteral("%1: expected %2 %3, one per wheel, found %4")
                           .arg(name, four ? QStringLiteral("four") : QStringLiteral("three"), what)
                           .arg(entries.size()));
    }
    const std::size_t first = four ? kThin : kLeft;
    for (int i = 0; i < count; ++i) {
        const QString &entry = entries.at(i);
        const auto value = rings ? ring_value(entry)
                           : entry.size() == 1 && is_ascii_letter(entry.at(0).unicode())
                               ? std::optional<int>(letter_of(entry.at(0).unicode()))
                               : std::nullopt;
        if (!value) {
            const QString expected =
                rings
                    ? QStringLiteral("a ring setting; expected a letter A to Z or a number 1 to 26")
                    : QStringLiteral("a window letter; expected a letter A to Z");
            return refusal(QStringLiteral("%1: entry %2, %3, is not %4")
                               .arg(name)
                               .arg(i + 1)
                               .arg(quoted(entry), expected));
        }
        out[first + static_cast<std::size_t>(i)] = *value;
    }
    return std::nullopt;
}

std::optional<Message> read_plugs(const QString &field, std::array<std::uint8_t, 26> &plugboard)
{
    const QStringList entries = split_at_white_space(field);
    if (entries.size() > kLetters / 2)
        return refusal(
            QStringLiteral("Plugboard: expected at most 13 pairs, found %1").arg(entries.size()));
    plugboard = unplugged();
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const QString where =
            QStringLiteral("Plugboard: entry %1, %2, ").arg(i + 1).arg(quoted(entry));
        if (entry.size() != 2 || !all_letters(entry))
            return refusal(where +
                           QStringLiteral("is not a pair of two letters A to Z written together"));
        const int a = letter_of(entry.at(0).unicode());
        const int b = letter_of(entry.at(1).unicode());
        if (a == b)
            return refusal(where + QStringLiteral("plugs %1 to itself").arg(QChar(u'A' + a)));
        for (const int letter : {a, b}) {
            if (plugboard[static_cast<std::size_t>(letter)] != letter)
                return refusal(where +
                               QStringLiteral("uses %1 again; a letter can be in one pair only")
                                   .arg(QChar(u'A' + letter)));
        }
        plugboard[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(b);
        plugboard[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(a);
    }
    return std::nullopt;
}

}  // namespace

std::array<std::uint8_t, 26> unplugged()
{
    std::array<std::uint8_t, 26> plugs{};
    for (int i = 0; i < kLetters; ++i)
        plugs[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return plugs;
}

std::optional<Model> read_model(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper == QLatin1String("I"))
        return Model::I;
    if (upper == QLatin1String("M3"))
        return Model::M3;
    if (upper == QLatin1String("M4"))
        return Model::M4;
    return std::nullopt;
}

Result<Settings, Message> read_settings(Model model, const QString &rotors,
                                        const QString &reflector, const QString &rings,
                                        const QString &start, const QString &plugs)
{
    Settings settings;
    settings.model = model;
    settings.plugboard = unplugged();
    std::optional<Message> refused = read_rotors(model, rotors, settings.wheels);
    if (!refused)
        refused = read_reflector(model, reflector, settings.reflector);
    if (!refused)
        refused = read_positions(model, rings, true, settings.rings);
    if (!refused)
        refused = read_positions(model, start, false, settings.start);
    if (!refused)
        refused = read_plugs(plugs, settings.plugboard);
    if (refused)
        return *refused;
    return settings;
}

QString model_name(Model model)
{
    switch (model) {
    case Model::I:
        return QStringLiteral("I");
    case Model::M3:
        return QStringLiteral("M3");
    case Model::M4:
        return QStringLiteral("M4");
    }
    return {};
}

QString wheel_name(Wheel wheel)
{
    static const char *const kNames[kWheels] = {"I",  "II",  "III",  "IV",   "V",
                                                "VI", "VII", "VIII", "Beta", "Gamma"};
    return QString::fromLatin1(kNames[static_cast<int>(wheel)]);
}

QString reflector_name(Reflector reflector)
{
    // The thin reflectors are named "B" and "C" on the M4, as its key sheets name them.
    static const char *const kNames[kReflectors] = {"A", "B", "C", "B", "C"};
    return QString::fromLatin1(kNames[static_cast<int>(reflector)]);
}

const char *wiring(Wheel wheel)
{
    return kWheelWirings[static_cast<int>(wheel)];
}

const char *wiring(Reflector reflector)
{
    return kReflectorWirings[static_cast<int>(reflector)];
}

const char *notches(Wheel wheel)
{
    return kNotches[static_cast<int>(wheel)];
}

std::uint32_t notch_mask(Wheel wheel)
{
    std::uint32_t mask = 0;
    for (const char *n = kNotches[static_cast<int>(wheel)]; *n != '\0'; ++n)
        mask |= 1U << (*n - 'A');
    return mask;
}

int turnover_period(Wheel right)
{
    const int count = __builtin_popcount(notch_mask(right));
    return count > 0 ? kLetters / count : kLetters;
}

Machine::Machine(const Settings &settings) : settings_(settings)
{
    const ShiftTables &tables = shift_tables();
    for (std::size_t i = 0; i < 4; ++i) {
        const int w = static_cast<int>(settings.wheels[i]);
        forward_[i] = &tables.forward[w][0][0];
        backward_[i] = &tables.backward[w][0][0];
    }
    middle_notches_ = shifted_mask(notch_mask(settings.wheels[kMiddle]), settings.rings[kMiddle]);
    right_notches_ = shifted_mask(notch_mask(settings.wheels[kRight]), settings.rings[kRight]);
    set_windows(settings.start);
}

std::array<int, 4> Machine::windows() const
{
    std::array<int, 4> out{};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = wrap(shifts_[i] + settings_.rings[i]);
    return out;
}

void Machine::set_windows(const std::array<int, 4> &windows)
{
    for (std::size_t i = 0; i < 4; ++i)
        shifts_[i] = wrap(windows[i] - settings_.rings[i]);
    cycle_.reset();  // laid out from another position
    // The thin wheel never steps, so on the M4 it joins the reflector as one table.
    const char *reflector = wiring(settings_.reflector);
    for (int c = 0; c < kLetters; ++c) {
        int x = c;
        const bool four = settings_.model == Model::M4;
        const int thin = shifts_[kThin] * kLetters;
        if (four)
            x = forward_[kThin][thin + x];
        x = reflector[x] - 'A';
        if (four)
            x = backward_[kThin][thin + x];
        turnaround_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(x);
    }
}

std::array<StepCause, 4> Machine::step()
{
    std::array<StepCause, 4> causes{StepCause::None, StepCause::None, StepCause::None,
                                    StepCause::Right};
    const bool right_at_notch = (right_notches_ >> shifts_[kRight]) & 1U;
    const Turnover moves =
        turnover(middle_notches_, shifts_[kMiddle], right_notches_, shifts_[kRight]);
    // The middle rotor's own notch lets the pawl take it and the left rotor on.
    if (moves.left)
        causes[kLeft] = StepCause::Notch;
    if (moves.middle)
        causes[kMiddle] = moves.left && !right_at_notch ? StepCause::DoubleStep : StepCause::Notch;
    const auto after = stepped({shifts_[kLeft], shifts_[kMiddle], shifts_[kRight]}, middle_notches_,
                               right_notches_);
    shifts_[kLeft] = after[0];
    shifts_[kMiddle] = after[1];
    shifts_[kRight] = after[2];
    return causes;
}

// The state a run of key presses needs, copied into locals so the compiler keeps it in
// registers: the rotors' shifts and the rows of the left and middle rotors' tables, which
// change only when those rotors move.
struct Machine::Run {
    explicit Run(const Machine &m)
        : plug(m.settings_.plugboard.data()), turn(m.turnaround_.data()),
          right_forward(m.forward_[kRight]), right_backward(m.backward_[kRight]),
          left_forward(m.forward_[kLeft]), left_backward(m.backward_[kLeft]),
          middle_forward(m.forward_[kMiddle]), middle_backward(m.backward_[kMiddle]),
          middle_notches(m.middle_notches_), right_notches(m.right_notches_),
          left(m.shifts_[kLeft]), middle(m.shifts_[kMiddle]), right(m.shifts_[kRight])
    {
        left_rows();
        middle_rows();
    }

    void left_rows()
    {
        lf = left_forward + static_cast<std::ptrdiff_t>(left) * kLetters;
        lb = left_backward + static_cast<std::ptrdiff_t>(left) * kLetters;
    }
    void middle_rows()
    {
        mf = middle_forward + static_cast<std::ptrdiff_t>(middle) * kLetters;
        mb = middle_backward + static_cast<std::ptrdiff_t>(middle) * kLetters;
    }

    std::uint8_t press(std::uint8_t letter)
    {
        if (others_step())
            step_others();
        right = next(right);
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(right) * kLetters;
        return through(letter, right_forward + row, right_backward + row);
    }

    // The middle and left rotors and the reflector as one table, for as long as the
    // middle and left rotors stand.
    void refresh_inner()
    {
        for (int c = 0; c < kLetters; ++c)
            inner[c] = mb[lb[turn[lf[mf[c]]]]];
    }

    // Whether the next key press moves the middle rotor (and perhaps the left one).
    bool others_step() const
    {
        return turnover(middle_notches, middle, right_notches, right).middle;
    }

    // Moves the middle rotor, and the left one on a double step, before a key press
    // that others_step() foresaw; the rows follow them.
    void step_others()
    {
        if (turnover(middle_notches, middle, right_notches, right).left) {
            left = next(left);
            left_rows();
        }
        middle = next(middle);
        middle_rows();
    }

    // The signal's way with the right rotor's rows given.
    std::uint8_t through(std::uint8_t letter, const std::uint8_t *rf, const std::uint8_t *rb) const
    {
        return plug[rb[mb[lb[turn[lf[mf[rf[plug[letter]]]]]]]]];
    }

    // How many key presses from now step the right rotor alone: those before the right
    // rotor reaches a notch or while the middle one stands at its own.
    std::size_t quiet_presses() const
    {
        if (turnover(middle_notches, middle, right_notches, right).left)
            return 0;
        const std::uint32_t ahead =
            ((right_notches >> right) | (right_notches << (kLetters - right))) & 0x3FFFFFFU;
        return ahead == 0 ? kQuietMost : static_cast<std::size_t>(__builtin_ctz(ahead));
    }

    // `count` (at most kQuietMost) presses that step the right rotor alone: no checks, and the
    // right rotor's rows taken in turn from the doubled tables.
    void quiet(const std::uint8_t *in, std::uint8_t *out, std::size_t count)
    {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(right + 1) * kLetters;
        const std::uint8_t *rf = right_forward + row;
        const std::uint8_t *rb = right_backward + row;
        if (count >= kInnerFrom) {
            refresh_inner();
            for (std::size_t i = 0; i < count; ++i, rf += kLetters, rb += kLetters)
                out[i] = plug[rb[inner[rf[plug[in[i]]]]]];
        } else {
            for (std::size_t i = 0; i < count; ++i, rf += kLetters, rb += kLetters)
                out[i] = through(in[i], rf, rb);
        }
        right = static_cast<int>((static_cast<std::size_t>(right) + count) % kLetters);
    }

    // Any number of presses: each one that may move the middle rotor on its own, the
    // quiet ones between them in runs.
    void letters(const std::uint8_t *in, std::uint8_t *out, std::size_t count)
    {
        std::size_t i = 0;
        while (i < count) {
            // At most 25 at a time, the rows the doubled tables hold ahead.
            const std::size_t run = std::min({quiet_presses(), count - i, kQuietMost});
            quiet(in + i, out + i, run);
            i += run;
            if (i < count) {
                out[i] = press(in[i]);
                ++i;
            }
        }
    }

    void store(Machine &m) const
    {
        m.shifts_[kLeft] = left;
        m.shifts_[kMiddle] = middle;
        m.shifts_[kRight] = right;
    }

    const std::uint8_t *plug, *turn, *right_forward, *right_backward;
    const std::uint8_t *left_forward, *left_backward, *middle_forward, *middle_backward;
    std::uint32_t middle_notches, right_notches;
    int left, middle, right;
    const std::uint8_t *lf = nullptr, *lb = nullptr, *mf = nullptr, *mb = nullptr;
    std::uint8_t inner[kLetters] = {};
};

int Machine::press(int letter)
{
    Run run(*this);
    const int out = run.press(static_cast<std::uint8_t>(letter));
    run.store(*this);
    return out;
}

int Machine::press(int letter, LetterSteps &steps)
{
    steps = LetterSteps{};
    steps.input = letter;
    steps.before = windows();
    steps.stepped = step();
    steps.after = windows();

    const bool four = settings_.model == Model::M4;
    const std::size_t first = four ? kThin : kLeft;
    int x = settings_.plugboard[static_cast<std::size_t>(letter)];
    auto record = [&steps](int value) {
        steps.path[static_cast<std::size_t>(steps.path_length++)] = value;
    };
    record(x);
    for (std::size_t i = kRight + 1; i-- > first;) {
        x = forward_[i][shifts_[i] * kLetters + x];
        record(x);
    }
    x = wiring(settings_.reflector)[x] - 'A';
    record(x);
    for (std::size_t i = first; i <= kRight; ++i) {
        x = backward_[i][shifts_[i] * kLetters + x];
        record(x);
    }
    x = settings_.plugboard[static_cast<std::size_t>(x)];
    record(x);
    steps.output = x;
    return x;
}

void Machine::encipher_letters(const std::uint8_t *in, std::uint8_t *out, std::size_t count)
{
    Run run(*this);
    run.letters(in, out, count);
    run.store(*this);
}

namespace {

// The rows of a cycle: one per key press, the letters' outputs (as capitals) in columns 0
// to 25 and 0 in column 26, where the other bytes look.
constexpr std::size_t kRowBytes = 32;
// Bytes enciphered between checks on the end of the laid-out rows; as many rows follow the
// end, repeating the loop's first ones.
constexpr std::size_t kRun = 64;

// Per byte: its column in a row, what it keeps of itself, and how far it moves the row.
struct ByteTables {
    std::uint8_t column[256];
    std::uint8_t keep[256];
    std::uint8_t advance[256];

    ByteTables()
    {
        for (int c = 0; c < 256; ++c) {
            const unsigned letter = (static_cast<unsigned>(c) | 0x20U) - 'a';
            const bool is_letter = letter < kLetters;
            column[c] = static_cast<std::uint8_t>(is_letter ? letter : kLetters);
            keep[c] = static_cast<std::uint8_t>(is_letter ? 0 : c);
            advance[c] = static_cast<std::uint8_t>(is_letter ? kRowBytes : 0);
        }
    }
};

const ByteTables &byte_tables()
{
    static const ByteTables tables;
    return tables;
}

int position_of(int left, int middle, int right)
{
    return (left * kLetters + middle) * kLetters + right;
}

}  // namespace

// The key presses from one position on, laid out until the positions repeat: the
// stepping is a function of the position alone, so from any start the positions run
// into a loop (16,900 presses long with one-notch rotors), perhaps after a few others.
struct Machine::Cycle {
    std::vector<std::array<char, kRowBytes>> rows;  // row i: the press made from position i
    std::vector<std::int32_t> row_of;               // a position's row, or -1
    std::vector<std::uint16_t> position_at;         // row i's position, before its press
    std::size_t loop_start = 0;                     // rows [loop_start, loop_end) repeat
    std::size_t loop_end = 0;
};

void Machine::lay_out_cycle()
{
    auto cycle = std::make_shared<Cycle>();
    cycle->row_of.assign(kPositions, -1);
    Run run(*this);
    run.refresh_inner();
    for (;;) {
        const int position = position_of(run.left, run.middle, run.right);
        const std::int32_t seen = cycle->row_of[static_cast<std::size_t>(position)];
        if (seen >= 0) {
            cycle->loop_start = static_cast<std::size_t>(seen);
            cycle->loop_end = cycle->rows.size();
            break;
        }
        cycle->row_of[static_cast<std::size_t>(position)] =
            static_cast<std::int32_t>(cycle->rows.size());
        cycle->position_at.push_back(static_cast<std::uint16_t>(position));
        if (run.others_step()) {
            run.step_others();
            run.refresh_inner();
        }
        run.right = next(run.right);
        const std::ptrdiff_t r = static_cast<std::ptrdiff_t>(run.right) * kLetters;
        std::array<char, kRowBytes> row{};
        for (int c = 0; c < kLetters; ++c)
            row[static_cast<std::size_t>(c)] = static_cast<char>(
                'A' +
                run.plug[run.right_backward[r + run.inner[run.right_forward[r + run.plug[c]]]]]);
        cycle->rows.push_back(row);
    }
    const std::size_t loop = cycle->loop_end - cycle->loop_start;
    for (std::size_t t = 0; t < kRun; ++t)
        cycle->rows.push_back(cycle->rows[cycle->loop_start + t % loop]);
    cycle_ = std::move(cycle);
}

void Machine::encipher_bytes(char *data, std::size_t size)
{
    if (!cycle_ && size >= kLayOutFrom)
        lay_out_cycle();
    if (!cycle_) {
        encipher_bytes_through_rotors(data, size);
        return;
    }
    std::int32_t start = cycle_->row_of[static_cast<std::size_t>(
        position_of(shifts_[kLeft], shifts_[kMiddle], shifts_[kRight]))];
    if (start < 0) {  // not a position this cycle passes through
        lay_out_cycle();
        start = 0;
    }
    const ByteTables &bytes = byte_tables();
    const char *const rows = cycle_->rows.front().data();
    const char *const end = rows + cycle_->loop_end * kRowBytes;
    const auto loop =
        static_cast<std::ptrdiff_t>((cycle_->loop_end - cycle_->loop_start) * kRowBytes);
    const char *row = rows + static_cast<std::size_t>(start) * kRowBytes;
    // Every byte takes the same steps: its output is read from the row of the current
    // position (a byte that is not a letter reads 0 and keeps itself), and a letter moves
    // the row on by one.
    for (std::size_t i = 0; i < size;) {
        if (row >= end)
            row -= loop;
        const std::size_t block_end = std::min(size, i + kRun);
        for (; i < block_end; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            data[i] = static_cast<char>(row[bytes.column[c]] | bytes.keep[c]);
            row += bytes.advance[c];
        }
    }
    if (row >= end)
        row -= loop;
    const std::size_t index = static_cast<std::size_t>(row - rows) / kRowBytes;
    const int position = cycle_->position_at[index];
    shifts_[kLeft] = position / (kLetters * kLetters);
    shifts_[kMiddle] = position / kLetters % kLetters;
    shifts_[kRight] = position % kLetters;
}

void Machine::encipher_bytes_through_rotors(char *data, std::size_t size)
{
    Run run(*this);
    run.refresh_inner();
    const std::uint8_t *const plug = run.plug;
    const std::uint8_t *const inner = run.inner;
    for (std::size_t i = 0; i < size; ++i) {
        // Folding to lower case maps exactly A to Z and a to z onto 0 to 25. Every byte
        // goes through the machine and only a letter keeps its result, in arithmetic
        // rather than branches: mixed text would mispredict a branch on whether a byte
        // is a letter.
        const auto byte = static_cast<unsigned char>(data[i]);
        const unsigned letter = (byte | 0x20U) - 'a';
        const unsigned is_letter = opaque(letter < kLetters ? 1U : 0U);
        const unsigned keep = 0U - is_letter;  // all ones for a letter
        if ((is_letter & static_cast<unsigned>(run.others_step())) != 0U) {
            run.step_others();
            run.refresh_inner();
        }
        int right = run.right + static_cast<int>(is_letter);
        right -= kLetters & -static_cast<int>(right >= kLetters);
        run.right = right;
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(right) * kLetters;
        const std::uint8_t key = plug[letter & keep];
        const unsigned out =
            'A' + plug[run.right_backward[row + inner[run.right_forward[row + key]]]];
        data[i] = static_cast<char>((out & keep) | (byte & ~keep));
    }
    run.store(*this);
}

QString Machine::encipher(const QString &text)
{
    QString out = text;
    Run run(*this);
    for (QChar &c : out) {
        if (is_ascii_letter(c.unicode()))
            c = QChar(u'A' + run.press(static_cast<std::uint8_t>(letter_of(c.unicode()))));
    }
    run.store(*this);
    return out;
}

QString Machine::encipher_groups(const QString &text)
{
    const auto letters_in = static_cast<qsizetype>(std::count_if(
        text.begin(), text.end(), [](QChar c) { return is_ascii_letter(c.unicode()); }));
    const auto length = static_cast<qsizetype>(grouped_length(letters_in));
    if (length > kMaxTextLength)
        throw ResultTooLong();
    QString out;
    out.reserve(length);
    Run run(*this);
    qsizetype letters = 0;
    for (const QChar c : text) {
        if (!is_ascii_letter(c.unicode()))
            continue;
        if (letters > 0 && letters % 5 == 0)
            out.append(QLatin1Char(' '));
        out.append(QChar(u'A' + run.press(static_cast<std::uint8_t>(letter_of(c.unicode())))));
        ++letters;
    }
    run.store(*this);
    return out;
}

}  // namespace cipherdesk::wartime
