// SPDX-License-Identifier: GPL-3.0-or-later
#include "crypto/base64_runs.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define CIPHERDESK_BASE64_X86 1
#include <immintrin.h>
#endif

namespace cipherdesk::crypto {

namespace {

#ifdef CIPHERDESK_BASE64_X86

// Each block's characters are classified by ranges: 'A'-'Z', 'a'-'z', '0'-'9', '+', '/'.
// Bytes above 0x7F compare as negative, so they fall in none. A character's value is
// its code plus the offset of its range; four values of six bits then become three
// bytes: pairs joined into 12 bits (multiply-add of bytes), pairs of those into 24 bits
// (multiply-add of words), and the three low bytes of each 32-bit word put in order.

__attribute__((target("ssse3"))) void store_twelve(char *w, __m128i bytes)
{
    // Exactly twelve bytes are written, eight here and four below. One 16-byte store would also
    // put the four zero bytes of the shuffled register after them, beyond what the caller was
    // promised.
    _mm_storel_epi64(reinterpret_cast<__m128i *>(w), bytes);
    const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 8)));
    std::memcpy(w + 8, &last, 4);
}

// The bytes of `c` strictly between `below` and `above`, as all-ones lanes.
__attribute__((target("ssse3"))) inline __m128i in_range(__m128i c, __m128i below, __m128i above)
{
    return _mm_and_si128(_mm_cmpgt_epi8(c, below), _mm_cmplt_epi8(c, above));
}

// Decodes whole blocks of 16 and stops at the first block it cannot take. Each block is loaded
// before its result is stored, and the result for characters i to i+15 ends at i/4*3 + 12, never
// past i + 16, so with `w` at or before `text` no unread character is overwritten.
__attribute__((target("ssse3"))) std::size_t decode_ssse3(const char *text, std::size_t n, char *w)
{
    const __m128i below_upper = _mm_set1_epi8('A' - 1), above_upper = _mm_set1_epi8('Z' + 1);
    const __m128i below_lower = _mm_set1_epi8('a' - 1), above_lower = _mm_set1_epi8('z' + 1);
    const __m128i below_digit = _mm_set1_epi8('0' - 1), above_digit = _mm_set1_epi8('9' + 1);
    const __m128i plus = _mm_set1_epi8('+'), slash = _mm_set1_epi8('/');
    // Multiplies the first value of each pair by 64 and adds the second; the next constant
    // multiplies the first pair by 4096 and adds the second. "TWFu" has the values 19, 22, 5, 46:
    // the pairs are 1238 and 366, and 1238 * 4096 + 366 is 0x4D616E, the bytes of "Man".
    const __m128i join_pairs = _mm_set1_epi32(0x01400140);
    const __m128i join_fours = _mm_set1_epi32(0x00011000);
    // The 24-bit number lies lowest byte first in its lane, so bytes 2, 1, 0 bring it into text
    // order. Each -1 gives a zero byte, which store_twelve drops.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i upper = in_range(c, below_upper, above_upper);
        const __m128i lower = in_range(c, below_lower, above_lower);
        const __m128i digit = in_range(c, below_digit, above_digit);
        const __m128i is_plus = _mm_cmpeq_epi8(c, plus);
        const __m128i is_slash = _mm_cmpeq_epi8(c, slash);
        const __m128i valid = _mm_or_si128(_mm_or_si128(upper, lower),
                                           _mm_or_si128(_mm_or_si128(digit, is_plus), is_slash));
        // One foreign character, such as = or a line break, rejects the whole block before
        // anything of it is written. The caller has to read on from there.
        if (_mm_movemask_epi8(valid) != 0xFFFF)
            break;
        // The ranges are disjoint, so each lane takes at most one offset: 'A' 65 - 65 = 0, 'a' 97
        // - 71 = 26, '0' 48 + 4 = 52, '+' becomes 62 and '/' 63.
        const __m128i offset =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-65)),
                                      _mm_and_si128(lower, _mm_set1_epi8(-71))),
                         _mm_or_si128(_mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(4)),
                                                   _mm_and_si128(is_plus, _mm_set1_epi8(62 - '+'))),
                                      _mm_and_si128(is_slash, _mm_set1_epi8(63 - '/'))));
        const __m128i values = _mm_add_epi8(c, offset);
        const __m128i pairs = _mm_maddubs_epi16(values, join_pairs);
        const __m128i fours = _mm_madd_epi16(pairs, join_fours);
        store_twelve(w + i / 4 * 3, _mm_shuffle_epi8(fours, order));
    }
    return i;
}

__attribute__((target("avx2"))) inline __m256i in_range(__m256i c, __m256i below, __m256i above)
{
    // AVX2 has only a greater-than comparison for signed bytes, so the upper bound is tested with
    // its operands swapped.
    return _mm256_and_si256(_mm256_cmpgt_epi8(c, below), _mm256_cmpgt_epi8(above, c));
}

// The same steps as decode_ssse3 on 32 characters. The byte shuffle works inside each 128-bit
// half, so `order` is given twice and each half ends with its own four unused bytes.
__attribute__((target("avx2"))) std::size_t decode_avx2(const char *text, std::size_t n, char *w)
{
    const __m256i below_upper = _mm256_set1_epi8('A' - 1), above_upper = _mm256_set1_epi8('Z' + 1);
    const __m256i below_lower = _mm256_set1_epi8('a' - 1), above_lower = _mm256_set1_epi8('z' + 1);
    const __m256i below_digit = _mm256_set1_epi8('0' - 1), above_digit = _mm256_set1_epi8('9' + 1);
    const __m256i plus = _mm256_set1_epi8('+'), slash = _mm256_set1_epi8('/');
    const __m256i join_pairs = _mm256_set1_epi32(0x01400140);
    const __m256i join_fours = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                           2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
        const __m256i upper = in_range(c, below_upper, above_upper);
        const __m256i lower = in_range(c, below_lower, above_lower);
        const __m256i digit = in_range(c, below_digit, above_digit);
        const __m256i is_plus = _mm256_cmpeq_epi8(c, plus);
        const __m256i is_slash = _mm256_cmpeq_epi8(c, slash);
        const __m256i valid =
            _mm256_or_si256(_mm256_or_si256(upper, lower),
                            _mm256_or_si256(_mm256_or_si256(digit, is_plus), is_slash));
        // The mask has one bit for each of the 32 bytes; all of them set is -1 as an int.
        if (_mm256_movemask_epi8(valid) != -1)
            break;
        const __m256i offset = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(upper, _mm256_set1_epi8(-65)),
                            _mm256_and_si256(lower, _mm256_set1_epi8(-71))),
            _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(digit, _mm256_set1_epi8(4)),
                                            _mm256_and_si256(is_plus, _mm256_set1_epi8(62 - '+'))),
                            _mm256_and_si256(is_slash, _mm256_set1_epi8(63 - '/'))));
        const __m256i values = _mm256_add_epi8(c, offset);
        const __m256i pairs = _mm256_maddubs_epi16(values, join_pairs);
        const __m256i fours = _mm256_madd_epi16(pairs, join_fours);
        const __m256i bytes = _mm256_shuffle_epi8(fours, order);
        char *const at = w + i / 4 * 3;
        // The halves are stored separately, twelve bytes apart, which closes the gap between them:
        // 32 characters become 24 contiguous bytes.
        store_twelve(at, _mm256_castsi256_si128(bytes));
        store_twelve(at + 12, _mm256_extracti128_si256(bytes, 1));
    }
    return i;
}

// A null pointer means that the processor lacks the form.
struct Forms {
    base64_runs::RunDecoder wide = nullptr;
    base64_runs::RunDecoder narrow = nullptr;
};

const Forms &forms()
{
    // The processor is asked once, at the first call; initialisation of a local static is
    // thread-safe.
    static const Forms chosen = [] {
        __builtin_cpu_init();
        Forms found;
        if (__builtin_cpu_supports("ssse3"))
            found.narrow = decode_ssse3;
        if (__builtin_cpu_supports("avx2"))
            found.wide = decode_avx2;
        return found;
    }();
    return chosen;
}

#endif

// The form a test has forced; Automatic outside tests.
std::atomic<base64_runs::Form> g_forced{base64_runs::Form::Automatic};

}  // namespace

std::size_t decode_base64_run(const char *text, std::size_t n, char *w)
{
#ifdef CIPHERDESK_BASE64_X86
    const base64_runs::Form forced = g_forced.load(std::memory_order_relaxed);
    if (forced == base64_runs::Form::Scalar)
        return 0;
    // A copy, so dropping the wide form for a forced Ssse3 leaves the shared choice as it is.
    Forms found = forms();
    if (forced == base64_runs::Form::Ssse3)
        found.wide = nullptr;
    // With both forms, 56 valid characters go as 32 and then 16: the narrow form starts at text +
    // 32 and w + 24, and 48 is returned. The last 8 are left to the caller. `done` is a multiple
    // of 16, so done / 4 * 3 is exact.
    std::size_t done = 0;
    if (found.wide)
        done = found.wide(text, n, w);
    // The rest in blocks of 16: the tail of a run, or the first half of the block of 32
    // that ended it.
    if (found.narrow)
        done += found.narrow(text + done, n - done, w + done / 4 * 3);
    return done;
#else
    (void)text;
    (void)n;
    (void)w;
    return 0;
#endif
}

namespace base64_runs {

RunDecoder ssse3_form()
{
#ifdef CIPHERDESK_BASE64_X86
    // Tells what the processor has, whatever form is forced, so force_form can switch from any
    // form to any other.
    return forms().narrow;
#else
    return nullptr;
#endif
}

RunDecoder avx2_form()
{
#ifdef CIPHERDESK_BASE64_X86
    return forms().wide;
#else
    return nullptr;
#endif
}

bool force_form(Form form)
{
    // Avx2 asks for both forms because decode_base64_run follows the blocks of 32 with blocks of
    // 16. Automatic and Scalar pass both conditions on every build.
    const bool available =
        (form != Form::Ssse3 || ssse3_form() != nullptr) &&
        (form != Form::Avx2 || (avx2_form() != nullptr && ssse3_form() != nullptr));
    if (available)
        g_forced.store(form, std::memory_order_relaxed);
    return available;
}

}  // namespace base64_runs

}  // namespace cipherdesk::crypto
