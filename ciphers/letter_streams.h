// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breakers' plaintexts of long texts, in pieces: the letters A to Z and a to z of UTF-8
// text enciphered as capitals by a machine set to the key found, every other character as
// it is (the ciphertext laid out with its plaintext's letters).

#include "ciphers/enigma.h"
#include "ciphers/utf8_stream.h"
#include "ciphers/wartime_enigma.h"

#include <string>

namespace cipherdesk {

// The program's rotor machine, which must be ready (every rotor and the reflector set).
class RotorLetterStream final : public Utf8Stream {
public:
    explicit RotorLetterStream(EnigmaEncryptMenu &machine);
    void feed(std::string_view piece, QByteArray &out) override;

private:
    EnigmaEncryptMenu &machine_;
    std::string letters_;
    std::string enciphered_;
};

// The wartime machine, from its start positions.
class WartimeLetterStream final : public Utf8Stream {
public:
    explicit WartimeLetterStream(const wartime::Settings &settings) : machine_(settings) {}
    void feed(std::string_view piece, QByteArray &out) override;

private:
    wartime::Machine machine_;
};

}  // namespace cipherdesk
