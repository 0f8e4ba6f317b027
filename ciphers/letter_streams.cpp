// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/letter_streams.h"

#include <cstdint>

namespace cipherdesk {

namespace {

bool is_letter(char c)
{
    return ((static_cast<unsigned char>(c) | 0x20U) - 'a') < 26U;
}

}  // namespace

RotorLetterStream::RotorLetterStream(EnigmaEncryptMenu &machine) : machine_(machine)
{
    // The text is long (a short one is deciphered whole): each letter becomes one look-up.
    machine_.expect_long_text(std::uint64_t(1) << 30);
}

void RotorLetterStream::feed(std::string_view piece, QByteArray &out)
{
    letters_.clear();
    for (const char c : piece) {
        if (is_letter(c))
            letters_.push_back(static_cast<char>(c & ~0x20));
    }
    enciphered_.resize(letters_.size());
    // A ready machine takes every capital.
    machine_.encipher_bytes(letters_, enciphered_.data());
    const int at = out.size();
    out.append(piece.data(), static_cast<int>(piece.size()));
    char *text = out.data() + at;
    std::size_t next = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (is_letter(text[i]))
            text[i] = enciphered_[next++];
    }
}

void WartimeLetterStream::feed(std::string_view piece, QByteArray &out)
{
    const int at = out.size();
    out.append(piece.data(), static_cast<int>(piece.size()));
    machine_.encipher_bytes(out.data() + at, piece.size());
}

}  // namespace cipherdesk
