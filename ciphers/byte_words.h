// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes eight at a time as one 64-bit word, byte k in bits 8k to 8k + 7 whatever the
// machine's byte order, for the readers' short ways through common text.

#include <cstdint>
#include <cstring>

namespace cipherdesk::byte_words {

constexpr std::uint64_t kLowBytes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBytes = 0x8080808080808080ULL;

inline std::uint64_t load(const unsigned char *p)
{
    std::uint64_t word = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(&word, p, sizeof word);
#else
    for (int k = 7; k >= 0; --k)
        word = (word << 8) | p[k];
#endif
    return word;
}

// The high bit of every byte of word that equals c. The zero test on word XOR c adds
// within each byte's low seven bits, so nothing carries into a neighbour: it is exact,
// and no byte is ever taken for another.
inline std::uint64_t equal(std::uint64_t word, unsigned char c)
{
    const std::uint64_t v = word ^ (kLowBytes * c);
    return ~(((v & ~kHighBytes) + ~kHighBytes) | v) & kHighBytes;
}

// The high bits of a compare's bytes, byte k to bit k.
inline unsigned bits(std::uint64_t high_bits)
{
    return static_cast<unsigned>(((high_bits >> 7) * 0x0102040810204080ULL) >> 56);
}

// The index of the lowest set bit of a word that is not zero.
inline unsigned lowest_bit(std::uint64_t word)
{
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(word));
#else
    unsigned k = 0;
    for (; (word & 1) == 0; word >>= 1)
        ++k;
    return k;
#endif
}

}  // namespace cipherdesk::byte_words
