// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wartime Enigma machines (Enigma I, M3 and M4): ring settings, start positions,
// turnover notches and the middle rotor's double step. A model of its own beside the
// program's rotor machine (ciphers/enigma.h), sharing none of its code or tables, so
// that nothing here can change that machine's results.
//
// Letters are numbers 0 to 25 (A to Z) throughout. Wheels are given left to right, as
// the wartime key sheets write them; the arrays of four below hold the thin wheel (M4
// only, otherwise unused) first, then the left, middle and right rotors.

#include "ciphers/result.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace cipherdesk::wartime {

enum class Model : std::uint8_t { I, M3, M4 };

enum class Wheel : std::uint8_t { I, II, III, IV, V, VI, VII, VIII, Beta, Gamma };

enum class Reflector : std::uint8_t { A, B, C, ThinB, ThinC };

// Index of the thin wheel and the three rotors in the arrays of four.
constexpr int kThin = 0;
constexpr int kLeft = 1;
constexpr int kMiddle = 2;
constexpr int kRight = 3;

struct Settings {
    Model model = Model::I;
    std::array<Wheel, 4> wheels{Wheel::Beta, Wheel::I, Wheel::II, Wheel::III};
    Reflector reflector = Reflector::B;
    std::array<int, 4> rings{};                // 0 to 25: ring A (or 01) is 0
    std::array<int, 4> start{};                // the window letters before the first key press
    std::array<std::uint8_t, 26> plugboard{};  // each letter's partner, itself if unplugged
};

// The settings with no plugs: every letter its own partner.
std::array<std::uint8_t, 26> unplugged();

// Reads a model's name ("I", "M3", "M4", in any case).
std::optional<Model> read_model(const QString &text);

// Reads the settings as the command-line tool and the Lab take them: rotors as numerals
// separated by spaces ("II IV V"; for M4 four wheels, "Beta" or "Gamma" first), the
// reflector letter ("B"; for M4 "B" or "C" names the thin reflectors), rings as letters
// or numbers 1 to 26 with or without spaces ("BUL", "B U L", "02 21 12"), start as window
// letters ("BLA", "B L A"), plugs as pairs ("AV BS CG"). Empty rings or start mean all A.
// A refusal names the setting and the entry, and nothing is set.
Result<Settings, Message> read_settings(Model model, const QString &rotors,
                                        const QString &reflector, const QString &rings,
                                        const QString &start, const QString &plugs);

// Names and published tables, for the command-line tool, the Lab's drawings and tests.
QString model_name(Model model);
QString wheel_name(Wheel wheel);
QString reflector_name(Reflector reflector);
const char *wiring(Wheel wheel);  // 26 letters
const char *wiring(Reflector reflector);
const char *notches(Wheel wheel);  // turnover window letters: "Q", "ZM"; "" for Beta, Gamma

// A wheel's turnover window letters as bits (bit n: it turns its left neighbour on when
// leaving window letter n); none for Beta and Gamma.
std::uint32_t notch_mask(Wheel wheel);

// The rotors' stepping, the one rule the engine and the searches share. Positions may be
// window letters or shifts (window letter minus ring) so long as the notches are in the same
// measure. Before each key press the right rotor moves; the middle one moves when the right
// one stands at a notch, or when it stands at its own (the double step), and then takes the
// left one with it.
struct Turnover {
    bool left = false;
    bool middle = false;
};

constexpr Turnover turnover(std::uint32_t middle_notches, int middle, std::uint32_t right_notches,
                            int right)
{
    // In bits, without branches: the engine's byte form asks this of every byte.
    const std::uint32_t own = (middle_notches >> middle) & 1U;
    return {own != 0, ((own | (right_notches >> right)) & 1U) != 0};
}

constexpr int next_position(int position)
{
    return position == 25 ? 0 : position + 1;
}

// The left, middle and right positions after one key press's step.
constexpr std::array<int, 3> stepped(std::array<int, 3> at, std::uint32_t middle_notches,
                                     std::uint32_t right_notches)
{
    const Turnover moves = turnover(middle_notches, at[1], right_notches, at[2]);
    if (moves.left)
        at[0] = next_position(at[0]);
    if (moves.middle)
        at[1] = next_position(at[1]);
    at[2] = next_position(at[2]);
    return at;
}

// How many key presses apart the right rotor moves the middle one: 26 with one notch, 13
// with the two of VI, VII and VIII (Z and M, half a turn apart).
int turnover_period(Wheel right);

// Why a wheel moved before a letter.
enum class StepCause : std::uint8_t { None, Right, Notch, DoubleStep };

// A character of a text the machine is given: a letter, which it enciphers after a step, or
// another character, which passes and steps nothing.
enum class CharacterKind : std::uint8_t { Letter, Other };

// One key press, traced.
struct LetterSteps {
    int input = 0;
    int output = 0;
    std::array<int, 4> before{};  // window letters before the step
    std::array<int, 4> after{};   // and after it, when the letter went through
    std::array<StepCause, 4> stepped{};
    // The signal after the plugboard, after each wheel right to left (right, middle,
    // left, then the thin wheel on M4), after the reflector, after each wheel left to
    // right, and after the plugboard again (the output). `path_length` entries are used:
    // 9 on three wheels and 11 on M4.
    std::array<int, 11> path{};
    int path_length = 0;
};

// The length of `letters` letters written in groups of five with a space between groups.
constexpr long long grouped_length(long long letters)
{
    return letters > 0 ? letters + (letters - 1) / 5 : 0;
}

class Machine {
public:
    explicit Machine(const Settings &settings);

    const Settings &settings() const { return settings_; }
    // The window letters now, thin wheel first.
    std::array<int, 4> windows() const;
    void set_windows(const std::array<int, 4> &windows);

    // Steps the rotors, then enciphers one letter (0 to 25).
    int press(int letter);
    int press(int letter, LetterSteps &steps);

    // A to Z and a to z enciphered as capitals, the rotors stepping before each; every
    // other character passes unchanged and nothing steps.
    QString encipher(const QString &text);
    // Only the letters, enciphered, in groups of five separated by spaces. Throws
    // ResultTooLong when the groups would not fit in a QString.
    QString encipher_groups(const QString &text);
    // Letters 0 to 25 in, letters out (in may equal out): the searches' fast path, with
    // nothing to set up beyond the constructor.
    void encipher_letters(const std::uint8_t *in, std::uint8_t *out, std::size_t count);
    // UTF-8 (or any ASCII-based bytes) in place: the bytes A to Z and a to z enciphered
    // as capitals, every other byte unchanged (so a multi-byte character passes whole).
    // The command-line tool's streaming path: from the first call with 32 KiB or more,
    // the machine keeps its key presses laid out (about half a megabyte) and each byte is
    // one look-up.
    void encipher_bytes(char *data, std::size_t size);

private:
    struct Run;  // the rotors of one run of key presses, in local variables

    // Moves the rotors before a key press and says why each moved.
    std::array<StepCause, 4> step();
    // The byte form on the rotors' tables, before the key presses are laid out.
    void encipher_bytes_through_rotors(char *data, std::size_t size);
    // Lays out the key presses from the present position, for the byte form on long inputs.
    void lay_out_cycle();

    Settings settings_;
    // Each wheel's position as its shift, window letter minus ring setting: the index
    // into its tables.
    std::array<int, 4> shifts_{};
    std::array<const std::uint8_t *, 4> forward_{};  // a wheel's 26 shifts of 26 contacts
    std::array<const std::uint8_t *, 4> backward_{};
    std::uint32_t middle_notches_ = 0;  // bit n: the wheel turns its left neighbour on
    std::uint32_t right_notches_ = 0;   // when leaving shift n
    // The reflector, on the M4 with the thin wheel on both sides of it.
    std::array<std::uint8_t, 26> turnaround_{};
    struct Cycle;  // the byte form's laid-out key presses
    // Laid out on the first long input; shared by copies of the machine, which go on along
    // the same positions.
    std::shared_ptr<const Cycle> cycle_;
};

}  // namespace cipherdesk::wartime
