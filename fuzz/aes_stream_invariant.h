// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AES decryption of a Base64 text in pieces against the same text decrypted whole: the
// pieces, cut at places drawn from the fuzz input, give the whole text's plaintext or
// its failure, and so does the window's operation on the text. The lenient Base64
// reader in pieces reads as the reader in place.

#include "actions/aes_actions.h"
#include "ciphers/text.h"
#include "ciphers/utf8.h"
#include "crypto/aes.h"
#include "crypto/text_forms.h"
#include "fuzz_support.h"
#include "stream_invariant.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace cipherdesk::fuzzing {

// Cuts between 0 and 40 bytes apart, empty pieces too.
inline std::vector<std::size_t> piece_ends(std::size_t size, std::uint32_t seed)
{
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < size;) {
        seed = seed * 1103515245u + 12345u;
        at = std::min(size, at + (seed >> 16) % 41);
        ends.push_back(at);
    }
    return ends;
}

inline void check_aes_stream_matches_whole(const QByteArray &text, const QString &key_text,
                                           const QString &iv_text, std::uint32_t seed)
{
    const auto cipher = actions::aes_decryption_cipher(key_text, iv_text);
    check(cipher.ok());
    const std::string_view bytes(text.constData(), static_cast<std::size_t>(text.size()));
    const std::vector<std::size_t> ends = piece_ends(bytes.size(), seed);

    crypto::AesBase64DecryptStream stream(cipher.value());
    crypto::Base64LenientReader reader;
    QByteArray streamed, read;
    std::size_t from = 0;
    for (const std::size_t to : ends) {
        const std::string_view piece = bytes.substr(from, to - from);
        stream.feed(piece, streamed);
        const int at = read.size();
        read.resize(at + static_cast<int>(crypto::Base64LenientReader::max_output(piece.size())));
        read.truncate(at + static_cast<int>(reader.feed(piece, read.data() + at)));
        from = to;
    }
    const std::optional<crypto::DecryptError> failure = stream.finish(streamed);
    const auto whole = crypto::decrypt_aes_bytes(text, cipher.value());
    check(whole.ok() == !failure);
    if (whole)
        check(streamed == whole.value());
    else
        check(failure->kind == whole.error().kind &&
              failure->description == whole.error().description);

    QByteArray in_place = text;
    const auto read_whole = crypto::read_base64_lenient_in_place(in_place);
    const std::optional<cipherdesk::Error> read_failure = reader.finish();
    check(read_whole.ok() == !read_failure);
    if (read_whole)
        check(read == in_place);
    else
        check(read_failure->description == read_whole.error().description);

    // The window's operation on the text (the command-line tool refuses other bytes).
    if (scan_utf8(bytes).whole != bytes.size())
        return;
    const actions::Outcome window =
        actions::decrypt_aes_text(decode_valid_utf8(bytes), key_text, iv_text);
    check(window.ok() == whole.ok());
    if (window)
        check(window.value().toUtf8() == whole.value());
    else
        check(window.error().text == actions::aes_decryption_failure(whole.error()).text);
}

}  // namespace cipherdesk::fuzzing
