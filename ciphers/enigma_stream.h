// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotor machine on UTF-8 text upper-cased in full first (as the command-line tool
// hands texts to it), in pieces. The machine checks a whole text before it steps, so the
// whole text is checked first (`can_encipher`), and then fed piece by piece.

#include "ciphers/enigma.h"
#include "ciphers/utf8_stream.h"

#include <array>
#include <cstdint>

namespace cipherdesk {

class EnigmaUpperCaseStream final : public Utf8Stream {
public:
    explicit EnigmaUpperCaseStream(EnigmaEncryptMenu &machine);

    // Whether machine.encipher(to_upper_full(text)) succeeds, for valid UTF-8 text; the
    // machine does not move.
    bool can_encipher(std::string_view text) const;

    // Enciphers the next piece of a text that can_encipher accepted, moving the machine
    // as encipher does; the pieces' results put together are the whole text's.
    void feed(std::string_view piece, QByteArray &out) override;

private:
    bool passes(QStringView upper, bool &has_letter) const;

    EnigmaEncryptMenu &machine_;
    // For each ASCII character: its upper-case form, and whether the machine takes it.
    std::array<char16_t, 128> upper_{};
    std::array<bool, 128> accepted_{};
    // Both of the above as bits, for checking runs of ASCII without a branch per byte.
    static constexpr std::uint8_t kRefused = 1;
    static constexpr std::uint8_t kLetter = 2;
    std::array<std::uint8_t, 128> ascii_kinds_{};
    Utf8Encoder encoder_;
};

}  // namespace cipherdesk
