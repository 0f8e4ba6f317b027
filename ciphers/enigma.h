// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three-rotor machine. A rotor step rotates the rotor's wiring string by one
// place; stepping is an odometer over the count of enciphered letters (rotor 1 every
// letter, rotor 2 every 26th, rotor 3 every 676th), applied after each letter.
//
// The machine keeps each rotor as an index into the wiring table plus its step count
// instead of a rotated string: position i of a wiring rotated k times is position
// (i + k) mod 26 of the unrotated one, so every result is the same.

#include "ciphers/steps.h"
#include "ciphers/text.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace cipherdesk {

class EnigmaEncryptMenu {
public:
    EnigmaEncryptMenu();

    // The fixed tables.
    const QString alphabet;
    const QStringList roman_numerals;
    const QStringList wiring_schemes;
    const QStringList reflector_schemes;
    const QStringList ignored_characters;

    // Rotors from a list of numerals (rotor 1 first), then the reflector letter, then
    // the offsets. An entry that is not a numeral changes nothing; fewer than three
    // numerals set only that many rotors and stop; a reflector argument other than
    // "A", "B" or "C" stops before the reflector. The count and the plugs stay.
    void set_enigma_settings(const QStringList &rotor_choices, const QString &reflector_choice,
                             const WholeNumber &offset_1, const WholeNumber &offset_2,
                             const WholeNumber &offset_3);

    // Replaces the plug list with the entries that are two letters from A to Z.
    void set_plugboard_settings(const QStringList &plug_settings);

    // Enciphers text, or returns "ERROR" and leaves the machine exactly as it was when
    // a character is not a space, a pass-through character or A to Z, or when a letter
    // meets a machine whose rotors or reflector are not all set.
    QString encrypt_text(const QString &text);
    // The same, with a failure told apart from a ciphertext that reads "ERROR".
    std::optional<QString> encipher(const QString &text);
    // The same, and the settings, each character's path and any failure in `steps`.
    std::optional<QString> encipher(const QString &text, steps::EnigmaSteps &steps);
    // The same on single-byte text: writes text.size() bytes to `out` and returns true, or
    // returns false and leaves the machine as it was. Every character the machine takes
    // but one (U+00F1) is ASCII, so for ASCII text the result is encipher's, byte for byte.
    bool encipher_bytes(std::string_view text, char *out);
    // The same on ASCII text upper-cased first (a to z enciphered as A to Z), in one go.
    bool encipher_bytes_upper_cased(std::string_view text, char *out);
    // What the machine makes of single-byte text, upper-cased first or not: whether it
    // refuses a byte (anything but A to Z, a space and the pass-through characters; every
    // byte above ASCII), and whether the text holds a letter. Many bytes at a time.
    struct ByteCheck {
        bool refused = false;
        bool letter = false;
    };
    static ByteCheck check_bytes(std::string_view text, bool upper_case_first);
    // Tells the machine that about `bytes` more characters follow, through encipher_bytes
    // in pieces. For a long text it lays out its whole cycle of positions once (a table of
    // about half a megabyte, shared by copies of the machine), so that each letter is one
    // lookup; the results are the same either way.
    void expect_long_text(std::uint64_t bytes);

    // The operations of the string model, kept for callers that think in wirings.
    static QString rotate(const QString &config, int offset);
    int get_index(QChar let) const;  // 0..25, or -1 outside the alphabet
    QChar rotor_encrypt(const QString &rotor, QChar encrypt) const;

    // State, as the string model would show it.
    QString position_1() const { return position(0); }
    QString position_2() const { return position(1); }
    QString position_3() const { return position(2); }
    QString reflector_choice() const;  // empty while unset
    const std::vector<std::pair<QChar, QChar>> &plugs() const { return plugs_; }
    std::uint64_t key_presses() const { return key_presses_; }
    // The offsets handed over by the last complete call of set_enigma_settings; nothing
    // in enciphering reads them.
    const std::optional<std::array<WholeNumber, 3>> &offsets() const { return offsets_; }

    bool ready() const;

private:
    QString position(int rotor) const;
    // One loop for both: without a tracer (nullptr) it compiles to the untraced loop.
    template <bool Traced>
    std::optional<QString> run(const QString &text, steps::EnigmaSteps *steps);

    struct Rotor {
        int scheme = -1;  // index into wiring_schemes, -1 while unset
        int steps = 0;    // rotations since it was set, mod 26
    };
    std::array<Rotor, 3> rotors_{};
    int reflector_ = -1;
    std::vector<std::pair<QChar, QChar>> plugs_;
    std::array<std::uint8_t, 26> plug_map_{};  // the plug list folded into one mapping
    // Plugs and rotor 1 folded together for each of rotor 1's 26 positions, one table
    // for the way in and one for the way out; rebuilt whenever either changes.
    std::array<std::array<std::uint8_t, 26>, 26> way_in_{};
    std::array<std::array<std::uint8_t, 26>, 26> way_out_{};
    void rebuild_outer_tables();
    std::uint64_t key_presses_ = 0;

    // The machine's output for every letter at each of the 26^3 positions it passes
    // through from the one it had at key press cycle_origin_ on; built for long texts and
    // dropped whenever the settings change.
    struct CycleTable;
    std::shared_ptr<const CycleTable> cycle_;
    std::uint64_t cycle_origin_ = 0;
    void build_cycle_table();
    template <bool UpperCaseFirst> bool encipher_by_cycle(std::string_view text, char *out);
    // Moves the machine on by `letters` key presses, as enciphering that many letters does.
    void advance(std::uint64_t letters);
    std::optional<std::array<WholeNumber, 3>> offsets_;
};

}  // namespace cipherdesk
