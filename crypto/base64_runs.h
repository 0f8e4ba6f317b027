// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs of Base64 alphabet characters decoded many at a time with the processor's vector
// instructions, where it has them: the lenient reader's short way through the long runs
// between groups that make up almost all of a Base64 text.

#include <cstddef>

namespace cipherdesk::crypto {

// Decodes `text` from its start in blocks of 16 or 32 characters, as long as a whole
// block is made of the 64 alphabet characters (no =, white space or anything else), and
// gives the number of characters decoded: a multiple of 16, 0 on a processor without
// the instructions. Writes three bytes for each four characters at `w`, nothing beyond
// them; `w` may be `text` itself or any place before it in the same buffer.
std::size_t decode_base64_run(const char *text, std::size_t n, char *w);

namespace base64_runs {
// One vector form on its own, blocks of its width only (16 for SSSE3, 32 for AVX2), or
// nullptr when the processor or the build lacks it: for tests of each form.
using RunDecoder = std::size_t (*)(const char *text, std::size_t n, char *w);
RunDecoder ssse3_form();
RunDecoder avx2_form();

// The loops decode_base64_run (and so every Base64 reader) uses, forced for tests, so
// that each is checked on its own: Scalar decodes nothing here (the readers' plain loop
// reads every character), Ssse3 blocks of 16 only, Avx2 blocks of 32 and then of 16;
// Automatic, the default, is every form the processor has. Gives false, and changes
// nothing, when the processor or the build lacks the form.
enum class Form { Automatic, Scalar, Ssse3, Avx2 };
bool force_form(Form form);
}  // namespace base64_runs

}  // namespace cipherdesk::crypto
