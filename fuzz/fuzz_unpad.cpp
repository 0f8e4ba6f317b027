// SPDX-License-Identifier: GPL-3.0-or-later
// Padding removal: accepted exactly when the last byte n is 1 to 16, at most the length,
// and the last n bytes all equal n; then the result is the input without them.
#include "crypto/aes.h"
#include "fuzz_support.h"

using namespace cipherdesk;
using cipherdesk::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const auto result = crypto::unpad(bytes);
    if (bytes.isEmpty()) {
        check(!result.ok() && result.error().kind == crypto::DecryptFailure::Other);
        return 0;
    }
    const int n = data[size - 1];
    bool valid = n >= 1 && n <= 16 && static_cast<std::size_t>(n) <= size;
    for (int i = 1; valid && i <= n; ++i)
        valid = data[size - i] == n;
    check(result.ok() == valid);
    if (valid)
        check(result.value() == bytes.left(bytes.size() - n));
    else
        check(result.error().kind == crypto::DecryptFailure::BadInput);
    return 0;
}
