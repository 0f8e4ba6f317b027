// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rotor machine on UTF-8 text upper-cased in full first (as the command-line tool
// hands texts to it), in pieces. The machine checks a whole text before it steps, so the
// whole text is checked first (`can_encipher`, or `check_piece` for each piece and then
// `check_end`), and then fed piece by piece.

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
    // The same check on a text handed over in pieces cut between code points: false from
    // the first piece that holds a character the machine refuses on; then, after the last
    // piece, whether the whole text can be enciphered.
    bool check_piece(std::string_view piece);
    bool check_end() const { return !check_refused_ && (!checked_letter_ || machine_.ready()); }

    // Tells the machine how long the text to come is (see expect_long_text).
    void expect(std::uint64_t bytes) { machine_.expect_long_text(bytes); }

    // Enciphers the next piece of a text that can_encipher accepted, moving the machine
    // as encipher does; the pieces' results put together are the whole text's.
    // A piece the machine refused (which a checked text never is, unless it changed
    // between the check and the enciphering) writes nothing and is remembered here.
    void feed(std::string_view piece, QByteArray &out) override;
    bool refused() const { return refused_; }

private:
    bool passes(QStringView upper, bool &has_letter) const;
    // Whether no character of the text is refused; notes whether it holds a letter.
    bool check(std::string_view text, bool &has_letter) const;

    EnigmaEncryptMenu &machine_;
    Utf8Encoder encoder_;
    bool checked_letter_ = false;
    bool check_refused_ = false;
    bool refused_ = false;
};

}  // namespace cipherdesk
