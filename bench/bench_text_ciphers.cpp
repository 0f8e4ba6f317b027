// SPDX-License-Identifier: GPL-3.0-or-later
// The Caesar, Morse and binary engines on 1 MB of mixed text and on hostile inputs, the
// six windows' action button on 100 KB, and the command-line tool's peak memory on 10 MB.
// The counter "per_char" is the time per input character (code point).

#include "bench_support.h"
#include "ciphers/binary.h"
#include "ciphers/caesar.h"
#include "ciphers/morse.h"
#include "ciphers/text.h"
#include "windows/text_cipher_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace cipherdesk;

namespace {

// 1 << 20 is 1,048,576 bytes, a little over the decimal megabyte.
constexpr std::size_t kMixedBytes = 1 << 20;
constexpr int kHostileLength = 1000000;

// Built on the first call and then kept. The library may call a benchmark function several times
// while it settles the number of iterations, and this saves making the text again each time.
const QString &mixed()
{
    static const QString text = bench::mixed_text(kMixedBytes);
    return text;
}

// Runs `work` on `input` and reports the time per input character.
void run_per_char(benchmark::State &state, const QString &input,
                  const std::function<QString(const QString &)> &work)
{
    for (auto _ : state) {
        QString result = work(input);
        // Handing the result's buffer to DoNotOptimize keeps the compiler from dropping the call
        // as unused. The result is also freed inside the iteration, so that cost is part of the
        // time.
        benchmark::DoNotOptimize(result.data());
    }
    // The rate flag multiplies the count by the iterations and divides by the time, and kInvert
    // turns that into seconds per character. For example, 1,000 characters over 10 iterations in 1
    // ms is 10,000,000 a second, shown as 100 ns. Code points are counted, so an emoji held as two
    // QChars counts once.
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(code_point_count(input)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

QString repeated(const QString &piece, int count)
{
    QString text;
    // Reserving the full length first means the appends do not have to regrow the buffer.
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Engines on mixed text.

void BM_Cesar_Mixed(benchmark::State &state)
{
    run_per_char(state, mixed(), [](const QString &t) { return cesar(t, 3); });
}
BENCHMARK(BM_Cesar_Mixed);

void BM_CaesarDecrypt_Mixed(benchmark::State &state)
{
    run_per_char(state, mixed(), [](const QString &t) { return caesar_decrypt(t, 3); });
}
BENCHMARK(BM_CaesarDecrypt_Mixed);

void BM_Morse_Mixed(benchmark::State &state)
{
    run_per_char(state, mixed(), [](const QString &t) { return morse(t); });
}
BENCHMARK(BM_Morse_Mixed);

void BM_DecryptMorse_Mixed(benchmark::State &state)
{
    // The decoder gets the plain mixed text here, not Morse, so this times its path through input
    // that nobody encoded.
    run_per_char(state, mixed(), [](const QString &t) { return decrypt_morse(t); });
}
BENCHMARK(BM_DecryptMorse_Mixed);

void BM_DecryptMorse_WrittenMixed(benchmark::State &state)
{
    // Encoded once, outside the timed loop. The per_char figure then divides by the characters of
    // the written Morse, not by those of the text it came from.
    static const QString written = morse(mixed());
    run_per_char(state, written, [](const QString &t) { return decrypt_morse(t); });
}
BENCHMARK(BM_DecryptMorse_WrittenMixed);

void BM_Binary_Mixed(benchmark::State &state)
{
    run_per_char(state, mixed(), [](const QString &t) { return binary(t); });
}
BENCHMARK(BM_Binary_Mixed);

void BM_DecryptBinary_Mixed(benchmark::State &state)
{
    run_per_char(state, mixed(), [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_Mixed);

void BM_DecryptBinary_WrittenMixed(benchmark::State &state)
{
    // As with the written Morse, per_char here is per character of the encoded form, so it does
    // not compare directly with BM_Binary_Mixed.
    static const QString written = binary(mixed());
    run_per_char(state, written, [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_WrittenMixed);

// Hostile inputs.

void BM_ReadCaesarKey_MillionDigits(benchmark::State &state)
{
    // A minus sign and a million digits: the 9 and then 999,999 sevens, far beyond what a built-in
    // integer can hold.
    static const QString key = QStringLiteral("-9") + QString(kHostileLength - 1, QLatin1Char('7'));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_caesar_key(key));
    // Set by hand because run_per_char takes only work that returns a QString. The key is all
    // ASCII, so size() equals its number of code points.
    state.counters["per_char"] = benchmark::Counter(
        key.size(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCaesarKey_MillionDigits);

void BM_Morse_MillionKelvinSigns(benchmark::State &state)
{
    // U+212A lies outside ASCII, yet its Unicode lower case is the plain letter k, so it exercises
    // case mapping on characters a simple ASCII test would pass by.
    static const QString text(kHostileLength, QChar(0x212A));
    run_per_char(state, text, [](const QString &t) { return morse(t); });
}
BENCHMARK(BM_Morse_MillionKelvinSigns);

void BM_DecryptMorse_MillionSpaces(benchmark::State &state)
{
    static const QString text(kHostileLength, QLatin1Char(' '));
    run_per_char(state, text, [](const QString &t) { return decrypt_morse(t); });
}
BENCHMARK(BM_DecryptMorse_MillionSpaces);

void BM_DecryptMorse_MillionMarkers(benchmark::State &state)
{
    // 333,333 copies of three characters, 999,999 in all.
    static const QString text = repeated(QStringLiteral("[-]"), kHostileLength / 3);
    run_per_char(state, text, [](const QString &t) { return decrypt_morse(t); });
}
BENCHMARK(BM_DecryptMorse_MillionMarkers);

void BM_DecryptBinary_MillionOpenBrackets(benchmark::State &state)
{
    // No bracket is ever closed. A decoder that searched to the end of the text from each one
    // would take about 500,000,000,000 steps, so quadratic work would show at once in per_char.
    static const QString text(kHostileLength, QLatin1Char('['));
    run_per_char(state, text, [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_MillionOpenBrackets);

void BM_DecryptBinary_MillionDigitGroup(benchmark::State &state)
{
    // One group closed only after a million digits, so its value cannot fit a machine integer.
    static const QString text =
        QStringLiteral("[") + QString(kHostileLength, QLatin1Char('1')) + QStringLiteral("]");
    run_per_char(state, text, [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_MillionDigitGroup);

void BM_DecryptBinary_MillionUnderscoredDigits(benchmark::State &state)
{
    // A leading 1 and then 500,000 pairs of underscore and zero: 500,001 digits in one group, with
    // a separator between each two.
    static const QString text = QStringLiteral("[1") +
                                repeated(QStringLiteral("_0"), kHostileLength / 2) +
                                QStringLiteral("]");
    run_per_char(state, text, [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_MillionUnderscoredDigits);

void BM_DecryptBinary_MillionShortGroups(benchmark::State &state)
{
    // The opposite shape to the single long group: 333,333 complete groups of one digit, which
    // brings out the fixed cost of a group.
    static const QString text = repeated(QStringLiteral("[1]"), kHostileLength / 3);
    run_per_char(state, text, [](const QString &t) { return decrypt_binary(t); });
}
BENCHMARK(BM_DecryptBinary_MillionShortGroups);

// The windows: the action button pressed on 100 KB of input, until the result is painted.

constexpr std::size_t kWindowInputBytes = 100 * 1000;

// The first `bytes` UTF-8 bytes' worth of text, cut at a character.
QString first_bytes(const QString &text, std::size_t bytes)
{
    QString out;
    std::size_t size = 0;
    for_each_code_point(text, [&](char32_t cp) {
        // The length of the character in UTF-8: A takes 1 byte, U+00E9 takes 2, U+6F22 takes 3 and
        // U+1F600 takes 4. The limit is in these bytes although the QString itself holds UTF-16.
        const std::size_t width = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        // A character that would pass the limit is left out whole, so the result never encodes to
        // more than `bytes`.
        if (size + width > bytes)
            return;
        size += width;
        append_code_point(out, cp);
    });
    return out;
}

template <class Window>
void press_action(benchmark::State &state, const QString &input, const QString &action)
{
    // Declared before the window so that it is destroyed after it, and the pointer the window was
    // given stays valid throughout.
    QWidget opener;
    Window window(&opener);
    window.show();
    // Lets the first showing and layout happen before anything is timed.
    QApplication::processEvents();
    QPushButton *button = nullptr;
    for (QPushButton *b : window.template findChildren<QPushButton *>())
        if (b->text() == action)
            button = b;
    if (!button) {
        state.SkipWithError("no action button");
        return;
    }
    window.plaintext_input->setPlainText(input);
    // Resolved at compile time, so key_input is needed only in windows derived from CaesarWindow
    // and the same template serves the others.
    if constexpr (std::is_base_of_v<CaesarWindow, Window>)
        window.key_input->setPlainText(QStringLiteral("7"));
    QApplication::processEvents();
    int result_chars = 0;
    for (auto _ : state) {
        // The clock covers the press, the events it queues and a forced repaint of the visible
        // result. The nanoseconds are divided by 1e9 because SetIterationTime takes seconds, and
        // the registrations need UseManualTime for it to count.
        QElapsedTimer timer;
        timer.start();
        button->click();
        QApplication::processEvents();
        window.result_label->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // characterCount includes the document's closing paragraph separator, so an empty result
        // gives 1, not 0.
        result_chars = window.result_label->document()->characterCount();
        // Cleared after the time is recorded, so each press fills an empty result box and the
        // clearing is not charged to the next one.
        window.result_label->clear();
        QApplication::processEvents();
    }
    // Counted in UTF-16 units, so this can be above the number of code points.
    state.counters["input_chars"] = input.size();
    state.counters["result_chars"] = result_chars;
}

const QString &window_mixed()
{
    static const QString text = first_bytes(mixed(), kWindowInputBytes);
    return text;
}

void BM_Window_CaesarEncrypt_100KB(benchmark::State &state)
{
    press_action<CaesarEncryptMenu>(state, window_mixed(), QStringLiteral("Encrypt"));
}
BENCHMARK(BM_Window_CaesarEncrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Window_CaesarDecrypt_100KB(benchmark::State &state)
{
    press_action<CaesarDecryptMenu>(state, window_mixed(), QStringLiteral("Decrypt"));
}
BENCHMARK(BM_Window_CaesarDecrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Window_MorseEncrypt_100KB(benchmark::State &state)
{
    press_action<MorseEncryptMenu>(state, window_mixed(), QStringLiteral("Encrypt"));
}
BENCHMARK(BM_Window_MorseEncrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Window_MorseDecrypt_100KB(benchmark::State &state)
{
    // The whole text is encoded and then cut to 100,000 bytes. The cut respects characters, not
    // Morse groups, so the last group may be shortened.
    static const QString input = first_bytes(morse(mixed()), kWindowInputBytes);
    press_action<MorseDecryptMenu>(state, input, QStringLiteral("Decrypt"));
}
BENCHMARK(BM_Window_MorseDecrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Window_BinaryEncrypt_100KB(benchmark::State &state)
{
    press_action<BinaryEncryptMenu>(state, window_mixed(), QStringLiteral("Encrypt"));
}
BENCHMARK(BM_Window_BinaryEncrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Window_BinaryDecrypt_100KB(benchmark::State &state)
{
    // Here too the cut may fall inside the last encoded group. Being static, the input is prepared
    // once, before the timed loop.
    static const QString input = first_bytes(binary(mixed()), kWindowInputBytes);
    press_action<BinaryDecryptMenu>(state, input, QStringLiteral("Decrypt"));
}
BENCHMARK(BM_Window_BinaryDecrypt_100KB)->UseManualTime()->Unit(benchmark::kMillisecond);

// The command-line tool's peak memory on 10 MB of input, as a ratio to the input.

constexpr std::size_t kCliInputBytes = 10 * 1000 * 1000;

// Shared by the runs below and kept in this process. The tool is measured as a separate process,
// so this copy does not add to its peak.
const QString &cli_mixed()
{
    static const QString text = bench::mixed_text(kCliInputBytes);
    return text;
}

void BM_CliPeakMemory_CaesarEncrypt(benchmark::State &state)
{
    bench::measure_cli_peak_memory(state, cli_mixed().toUtf8(),
                                   {"caesar", "encrypt", "--key", "7"});
}
// One iteration is enough: the helper reports the peak of its last run, not an average.
BENCHMARK(BM_CliPeakMemory_CaesarEncrypt)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_CaesarDecrypt(benchmark::State &state)
{
    bench::measure_cli_peak_memory(state, cli_mixed().toUtf8(),
                                   {"caesar", "decrypt", "--key", "7"});
}
BENCHMARK(BM_CliPeakMemory_CaesarDecrypt)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_MorseEncode(benchmark::State &state)
{
    bench::measure_cli_peak_memory(state, cli_mixed().toUtf8(), {"morse", "encode"});
}
BENCHMARK(BM_CliPeakMemory_MorseEncode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_MorseDecode(benchmark::State &state)
{
    // Encoded first and cut afterwards, so the decoder's input is about as large as the encoder's
    // and the two ratios can be compared.
    const QByteArray input = first_bytes(morse(cli_mixed()), kCliInputBytes).toUtf8();
    bench::measure_cli_peak_memory(state, input, {"morse", "decode"});
}
BENCHMARK(BM_CliPeakMemory_MorseDecode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_MorseDecodeSpaces(benchmark::State &state)
{
    // Exactly 10,000,000 spaces, made directly as bytes with no QString in between.
    bench::measure_cli_peak_memory(state, QByteArray(kCliInputBytes, ' '), {"morse", "decode"});
}
BENCHMARK(BM_CliPeakMemory_MorseDecodeSpaces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_BinaryEncode(benchmark::State &state)
{
    bench::measure_cli_peak_memory(state, cli_mixed().toUtf8(), {"binary", "encode"});
}
BENCHMARK(BM_CliPeakMemory_BinaryEncode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_BinaryDecode(benchmark::State &state)
{
    const QByteArray input = first_bytes(binary(cli_mixed()), kCliInputBytes).toUtf8();
    bench::measure_cli_peak_memory(state, input, {"binary", "decode"});
}
BENCHMARK(BM_CliPeakMemory_BinaryDecode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CliPeakMemory_BinaryDecodeMixed(benchmark::State &state)
{
    // Feeds the decoder unencoded text, the counterpart of BM_DecryptBinary_Mixed for memory.
    bench::measure_cli_peak_memory(state, cli_mixed().toUtf8(), {"binary", "decode"});
}
BENCHMARK(BM_CliPeakMemory_BinaryDecodeMixed)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Stands outside the unnamed namespace because main has to be a global function. The benchmarks
// above register themselves before it runs, and the QApplication it creates must exist before any
// of them makes a widget.
CIPHERDESK_BENCH_GUI_MAIN()
