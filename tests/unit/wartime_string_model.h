// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small model of the wartime machines, written from their rules with plain strings and
// its own copy of the published wirings, to check the engine against: the unit tests and
// the fuzz target (fuzz/fuzz_wartime.cpp) both use it.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cipherdesk::testing {

// The published wirings, copied again here so that a slip in the engine's tables cannot
// hide itself.
struct WheelData {
    const char *name;
    const char *wiring;
    const char *turnover;
};
inline const WheelData kWheels[] = {
    {"I", "EKMFLGDQVZNTOWYHXUSPAIBRCJ", "Q"},    {"II", "AJDKSIRUXBLHWTMCQGZNPYFVOE", "E"},
    {"III", "BDFHJLCPRTXVZNYEIWGAKMUSQO", "V"},  {"IV", "ESOVPZJAYQUIRHXLNFTGKDCMWB", "J"},
    {"V", "VZBRGITYUPSDNHLXAWMJQOFECK", "Z"},    {"VI", "JPGVOUMFYQBENHZRDKASXLICTW", "ZM"},
    {"VII", "NZJHGRCXMYSWBOUFAIVLPEKQDT", "ZM"}, {"VIII", "FKQHTLXOCBJSPDZRAMEWNIUYGV", "ZM"},
    {"Beta", "LEYJVCNIXWPBQMDRTAKZGFUHOS", ""},  {"Gamma", "FSOKANUERHMBTIYCWLQPZXVGJD", ""}};
inline const char *const kReflectorA = "EJMZALYXVBWFCRQUONTSPIKHGD";
inline const char *const kReflectorB = "YRUHQSLDPXNGOKMIEBFZCWVJAT";
inline const char *const kReflectorC = "FVPJIAOYEDRZXWGCTKUQSBNMHL";
inline const char *const kThinB = "ENKQAUYWJICOPBLMDXZVFTHRGS";
inline const char *const kThinC = "RDOBJNTKVEHMLFCWZAXGYIPSUQ";

inline const WheelData &wheel_data(const std::string &name)
{
    for (const WheelData &w : kWheels) {
        if (name == w.name)
            return w;
    }
    throw std::invalid_argument(name);
}

// The machine as the rules describe it, in plain strings: each wheel a wiring string, a
// ring letter and a window letter; the signal walks in through the ring offset and out.
class StringModel {
public:
    // Wheels left to right (the thin one first on the M4), rings and start as letters.
    StringModel(std::vector<std::string> wheels, const char *reflector, std::string rings,
                std::string windows, std::vector<std::string> plugs)
        : wheels_(std::move(wheels)), reflector_(reflector), rings_(std::move(rings)),
          windows_(std::move(windows)), plugs_(std::move(plugs))
    {
    }

    std::string encipher(const std::string &text)
    {
        std::string out;
        for (char c : text) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            out += (c >= 'A' && c <= 'Z') ? key(c) : c;
        }
        return out;
    }

    const std::string &windows() const { return windows_; }

private:
    bool at_turnover(std::size_t wheel) const
    {
        return std::string(wheel_data(wheels_[wheel]).turnover).find(windows_[wheel]) !=
               std::string::npos;
    }

    void advance(std::size_t wheel)
    {
        windows_[wheel] = windows_[wheel] == 'Z' ? 'A' : static_cast<char>(windows_[wheel] + 1);
    }

    char through(std::size_t wheel, char c, bool forward) const
    {
        const std::string wiring = wheel_data(wheels_[wheel]).wiring;
        const int offset = windows_[wheel] - rings_[wheel];
        const int contact = ((c - 'A') + offset + 52) % 26;
        const int out = forward ? wiring[static_cast<std::size_t>(contact)] - 'A'
                                : static_cast<int>(wiring.find(static_cast<char>('A' + contact)));
        return static_cast<char>('A' + (out - offset + 52) % 26);
    }

    char plug(char c) const
    {
        for (const std::string &pair : plugs_) {
            if (c == pair[0])
                return pair[1];
            if (c == pair[1])
                return pair[0];
        }
        return c;
    }

    char key(char c)
    {
        const std::size_t right = wheels_.size() - 1;
        const std::size_t middle = right - 1;
        const std::size_t left = right - 2;
        const bool middle_steps = at_turnover(right) || at_turnover(middle);
        const bool left_steps = at_turnover(middle);
        advance(right);
        if (middle_steps)
            advance(middle);
        if (left_steps)
            advance(left);
        c = plug(c);
        for (std::size_t w = wheels_.size(); w-- > 0;)
            c = through(w, c, true);
        c = reflector_[c - 'A'];
        for (std::size_t w = 0; w < wheels_.size(); ++w)
            c = through(w, c, false);
        return plug(c);
    }

    std::vector<std::string> wheels_;
    std::string reflector_;
    std::string rings_;
    std::string windows_;
    std::vector<std::string> plugs_;
};

// The wiring of a reflector named as the settings name it: A, B or C, thin on the M4.
inline const char *reflector_wiring(bool thin, char name)
{
    if (thin)
        return name == 'B' ? kThinB : kThinC;
    return name == 'A' ? kReflectorA : name == 'B' ? kReflectorB : kReflectorC;
}

}  // namespace cipherdesk::testing
