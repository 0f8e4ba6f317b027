// SPDX-License-Identifier: GPL-3.0-or-later
// The engines' whole-text forms and the Morse and binary readers' streaming forms, for
// bench/engines_vs_revision.sh, which compiles this file twice into one program: against an
// earlier revision's engines (SIDE "old", their namespace renamed) and against these (SIDE
// "new"), so that both run in one session.
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/enigma.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "ciphers/wartime_enigma.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace cipherdesk;

// About a megabyte of mixed text, as bench_support.h makes it.
QString mixed_text()
{
    static const QString pieces[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog. "),
        QStringLiteral("Caf\u00E9 na\u00EFve \u00FCber \u00DF "),
        QStringLiteral("Pack my box with five dozen liquor jugs! "),
        QStringLiteral("\u6F22\u5B57\u304B\u306A "),
        QStringLiteral("\U0001F600\U0001F510 "),
        QStringLiteral("0123456789\n"),
    };
    QString text;
    for (int i = 0; text.size() < 1000 * 1000; ++i)
        text += pieces[i % 6];
    return text;
}

const QString &mixed()
{
    static const QString text = mixed_text();
    return text;
}

void enigma_32767_letters(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < 32767; ++i)
        text.append(QChar(u'A' + (i * 7 + i / 26) % 26));
    EnigmaEncryptMenu machine;
    machine.set_enigma_settings({QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")},
                                QStringLiteral("B"), WholeNumber{}, WholeNumber{}, WholeNumber{});
    machine.set_plugboard_settings({QStringLiteral("AB"), QStringLiteral("CD")});
    for (auto _ : state)
        benchmark::DoNotOptimize(machine.encrypt_text(text));
}

// The wartime machine's fast path on letters and its byte form (below the size at which it
// lays out its key presses), with one-notch wheels and with the naval ones that move the
// middle wheel every 13 letters.
wartime::Settings wartime_key(bool naval)
{
    wartime::Settings key;
    key.model = wartime::Model::M3;
    key.wheels = naval ? std::array<wartime::Wheel, 4>{wartime::Wheel::Beta, wartime::Wheel::VI,
                                                       wartime::Wheel::VII, wartime::Wheel::VIII}
                       : std::array<wartime::Wheel, 4>{wartime::Wheel::Beta, wartime::Wheel::I,
                                                       wartime::Wheel::II, wartime::Wheel::III};
    key.plugboard = wartime::unplugged();
    std::swap(key.plugboard[0], key.plugboard[1]);
    return key;
}

template <bool naval> void wartime_letters(benchmark::State &state)
{
    std::vector<std::uint8_t> letters(100000);
    for (std::size_t i = 0; i < letters.size(); ++i)
        letters[i] = static_cast<std::uint8_t>((i * 7 + i / 26) % 26);
    wartime::Machine machine(wartime_key(naval));
    for (auto _ : state) {
        machine.encipher_letters(letters.data(), letters.data(), letters.size());
        benchmark::DoNotOptimize(letters.data());
    }
}

template <bool naval> void wartime_bytes(benchmark::State &state)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 32000; ++i)
        bytes += i % 6 == 5 ? ' ' : static_cast<char>('a' + (i * 7) % 26);
    wartime::Machine machine(wartime_key(naval));
    for (auto _ : state) {
        machine.encipher_bytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void caesar_encrypt(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(cesar(mixed(), 3));
}

void caesar_decrypt_text(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(caesar_decrypt(mixed(), 3));
}

void morse_encode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(morse(mixed()));
}

void morse_decode(benchmark::State &state)
{
    const QString code = morse(mixed());
    for (auto _ : state)
        benchmark::DoNotOptimize(decrypt_morse(code));
}

void binary_encode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(binary(mixed()));
}

void binary_decode(benchmark::State &state)
{
    const QString code = binary(mixed());
    for (auto _ : state)
        benchmark::DoNotOptimize(decrypt_binary(code));
}

// About a megabyte of ASCII words of letters, digits and punctuation, as the command-line
// tool's benchmark makes them.
QString ascii_words()
{
    const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?()-";
    std::uint32_t seed = 1;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    QString text;
    while (text.size() < 1000 * 1000) {
        for (std::uint32_t k = 1 + next(10); k > 0; --k)
            text.append(QLatin1Char(chars[next(sizeof chars - 1)]));
        text.append(QLatin1Char(next(10) == 0 ? '\n' : ' '));
    }
    return text;
}

// A reader as the command-line tool runs it: fed in pieces of 64 KiB.
template <class Stream> void decode_stream(benchmark::State &state, const QByteArray &code)
{
    const std::string_view bytes(code.constData(), static_cast<std::size_t>(code.size()));
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    QByteArray out;
    out.reserve(static_cast<int>(2 * kPiece + 16));
    for (auto _ : state) {
        Stream stream;
        for (std::size_t from = 0; from < bytes.size(); from += kPiece) {
            out.resize(0);
            stream.feed(bytes.substr(from, kPiece), out);
            benchmark::DoNotOptimize(out.data());
        }
        stream.finish(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * code.size());
}

// The Morse form of the words: codes of one to five signs, markers, single and double
// spaces; and their binary form: groups of seven digits, bare spaces.
void morse_decode_stream(benchmark::State &state)
{
    static const QByteArray code = encode_utf8_lossy(morse(ascii_words()));
    decode_stream<MorseDecodeStream>(state, code);
}

void binary_decode_stream(benchmark::State &state)
{
    static const QByteArray code = encode_utf8_lossy(binary(ascii_words()));
    decode_stream<BinaryDecodeStream>(state, code);
}

// Whole texts to and from UTF-8, as the command-line tool reads and writes them.
void utf8_decode_strict(benchmark::State &state)
{
    static const QByteArray bytes = encode_utf8_lossy(mixed());
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_utf8_strict(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

void utf8_encode_lossy(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(encode_utf8_lossy(mixed()));
}

void whole_number_million_digits(benchmark::State &state)
{
    QString digits;
    for (int i = 0; i < 1000000; ++i)
        digits.append(QChar(u'0' + (i * 7) % 10));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_whole_number(digits, NumberBase::Decimal, 26));
}

const int registered = [] {
    const std::pair<const char *, void (*)(benchmark::State &)> all[] = {
        {"enigma_32767_letters", enigma_32767_letters},
        {"wartime_letters_100k", wartime_letters<false>},
        {"wartime_letters_100k_naval", wartime_letters<true>},
        {"wartime_bytes_32k", wartime_bytes<false>},
        {"wartime_bytes_32k_naval", wartime_bytes<true>},
        {"caesar_encrypt_1MB", caesar_encrypt},
        {"caesar_decrypt_1MB", caesar_decrypt_text},
        {"morse_encode_1MB", morse_encode},
        {"morse_decode_1MB", morse_decode},
        {"morse_decode_stream_4MB", morse_decode_stream},
        {"binary_encode_1MB", binary_encode},
        {"binary_decode_1MB", binary_decode},
        {"binary_decode_stream_8MB", binary_decode_stream},
        {"whole_number_1M_digits", whole_number_million_digits},
        {"utf8_decode_strict_1MB", utf8_decode_strict},
        {"utf8_encode_lossy_1MB", utf8_encode_lossy},
    };
    for (const auto &[name, function] : all)
        benchmark::RegisterBenchmark((std::string(name) + "/" SIDE).c_str(), function)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

}  // namespace
