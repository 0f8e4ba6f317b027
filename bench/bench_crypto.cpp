// SPDX-License-Identifier: GPL-3.0-or-later
// AES-CBC through our crypto layer beside a bare OpenSSL EVP loop over the same bytes,
// the text-form readers, RSA-2048 key generation, and a press of the AES windows' buttons
// on 100 KB of text.

#include "actions/aes_actions.h"
#include "actions/rsa_actions.h"
#include "bench_support.h"
#include "crypto/aes.h"
#include "crypto/ossl.h"
#include "crypto/rsa.h"
#include "crypto/text_forms.h"
#include "windows/aes_windows.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace cipherdesk;

namespace {

// 1,048,576 bytes is a whole number of 16-byte AES blocks, so the padding adds one full block and
// the ciphertext is 1,048,592 bytes.
constexpr int kMegabyte = 1 << 20;
// 32 bytes make an AES-256 key, which has to agree with EVP_aes_256_cbc() in the bare loops. The
// bytes are plain ASCII, so fromLatin1 can also pass the key as 32 typed characters.
const QByteArray kKey(32, 'k');
const QByteArray kIv(16, 'i');

// Gives the same bytes at each call, so the benchmarks using it work on equal input. The low byte
// of i * 131 repeats every 256 bytes, and i >> 9 shifts that pattern by one every 512: byte 0 is
// 0, byte 512 is 1. The largest product, about 137 million, still fits an int.
QByteArray megabyte()
{
    // The bytes start out undefined, so the loop has to write every one before the array is read.
    QByteArray data(kMegabyte, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 131 + (i >> 9));
    return data;
}

// Borrows the storage of the constant, so the pointer stays good for the whole run and nobody
// frees it.
const auto *key_bytes()
{
    return reinterpret_cast<const unsigned char *>(kKey.constData());
}
const auto *iv_bytes()
{
    return reinterpret_cast<const unsigned char *>(kIv.constData());
}

void BM_AesEncrypt_Ours(benchmark::State &state)
{
    const QByteArray data = megabyte();
    const auto cipher = crypto::AesCbc::make(kKey, kIv);
    // The cipher object is made once, outside the timing, but each pass makes and drops a result
    // object. That cost is in this figure, while the bare loop writes into one buffer it keeps.
    for (auto _ : state) {
        auto out = cipher.value().encrypt(data);
        benchmark::DoNotOptimize(out.value().constData());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_AesEncrypt_Ours);

void BM_AesEncrypt_BareEvp(benchmark::State &state)
{
    const QByteArray data = megabyte();
    // CBC padding adds 1 to 16 bytes, so one spare block is always enough; for this input it is
    // filled exactly.
    std::vector<unsigned char> out(static_cast<size_t>(data.size()) + 16);
    const crypto::CipherCtx ctx(EVP_CIPHER_CTX_new());
    for (auto _ : state) {
        int n = 0, m = 0;
        // Key and IV are set again on each pass: a context that has been finalised must be
        // initialised before more data, and CBC must start from the IV, not from the last block.
        EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_cbc(), key_bytes(), iv_bytes(), nullptr);
        EVP_EncryptUpdate(ctx.get(), out.data(), &n,
                          reinterpret_cast<const unsigned char *>(data.constData()), data.size());
        // The padding block goes behind what the update wrote: here n is 1,048,576 and m is 16.
        EVP_EncryptFinal_ex(ctx.get(), out.data() + n, &m);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_AesEncrypt_BareEvp);

void BM_AesDecrypt_Ours(benchmark::State &state)
{
    const auto cipher = crypto::AesCbc::make(kKey, kIv);
    const QByteArray ciphertext = cipher.value().encrypt(megabyte()).value();
    for (auto _ : state) {
        auto padded = cipher.value().decrypt_padded(ciphertext);
        // The padding is removed in a second step, after the whole ciphertext has been decrypted,
        // so both steps are in the figure.
        auto plain = crypto::unpad(std::move(padded).value());
        benchmark::DoNotOptimize(plain.value().constData());
    }
    // Counts ciphertext bytes, 16 more than the plaintext has; the bare loop below counts the same
    // way, so the two rates compare.
    state.SetBytesProcessed(state.iterations() * ciphertext.size());
}
BENCHMARK(BM_AesDecrypt_Ours);

void BM_AesDecrypt_BareEvp(benchmark::State &state)
{
    const auto cipher = crypto::AesCbc::make(kKey, kIv);
    const QByteArray ciphertext = cipher.value().encrypt(megabyte()).value();
    std::vector<unsigned char> out(static_cast<size_t>(ciphertext.size()) + 16);
    const crypto::CipherCtx ctx(EVP_CIPHER_CTX_new());
    for (auto _ : state) {
        int n = 0, m = 0;
        EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_cbc(), key_bytes(), iv_bytes(), nullptr);
        // With padding on, OpenSSL holds back the last block until the final call, which checks
        // and strips it. Here that block is all padding, so n is 1,048,576 and the final call adds
        // nothing.
        EVP_DecryptUpdate(ctx.get(), out.data(), &n,
                          reinterpret_cast<const unsigned char *>(ciphertext.constData()),
                          ciphertext.size());
        EVP_DecryptFinal_ex(ctx.get(), out.data() + n, &m);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * ciphertext.size());
}
BENCHMARK(BM_AesDecrypt_BareEvp);

// The whole text operation of a window press, without the window: UTF-8, AES, Base64.
void BM_AesEncryptText_1MB(benchmark::State &state)
{
    const QString text = bench::mixed_text(kMegabyte);
    const QString key = QString::fromLatin1(kKey);
    // The text actions take the IV as hex, here 32 digits for 16 bytes, but the key as its plain
    // characters.
    const QString iv = QString::fromLatin1(kIv.toHex());
    for (auto _ : state) {
        auto out = actions::encrypt_aes_text(text, key, iv);
        benchmark::DoNotOptimize(out.value().constData());
    }
    // Counts UTF-8 bytes, not QString characters; the conversion here runs after the loop and is
    // not timed.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_AesEncryptText_1MB)->Unit(benchmark::kMillisecond);

// Throughput counts characters read (each one byte of the ASCII text form).
void BM_ReadBase64Lenient(benchmark::State &state)
{
    QString text = crypto::write_base64(megabyte());
    // The step is 76 characters plus the inserted break itself: breaks land at 76, 153, 230. The
    // text grows as it goes, so its size must be read afresh on each turn.
    for (int i = 76; i < text.size(); i += 77)
        text.insert(i, QLatin1Char('\n'));  // line breaks, as mail and PEM wrap Base64
    for (auto _ : state) {
        auto bytes = crypto::read_base64_lenient(text);
        benchmark::DoNotOptimize(bytes.value().constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadBase64Lenient);

// The same reading of bytes in pieces, as standard input is read: on one line (the vector
// instructions' long runs) and wrapped in lines of 76 characters.
void BM_ReadBase64LenientBytes(benchmark::State &state)
{
    QByteArray text = crypto::write_base64(megabyte()).toLatin1();
    // Argument 0 leaves the text on one line, 1 wraps it.
    if (state.range(0) != 0)
        for (int i = 76; i < text.size(); i += 77)
            text.insert(i, '\n');
    // Sized once for the whole text, since the pieces are written one behind the other; every pass
    // overwrites it.
    QByteArray out(static_cast<int>(crypto::Base64LenientReader::max_output(text.size())),
                   Qt::Uninitialized);
    constexpr int kPiece = 1 << 16;
    for (auto _ : state) {
        // One reader must take all pieces of a pass in order, because groups of four characters
        // can straddle them. In the wrapped text the first 65,536 characters hold 851 breaks,
        // leaving 64,685, which four does not divide.
        crypto::Base64LenientReader reader;
        std::size_t written = 0;
        for (int from = 0; from < text.size(); from += kPiece)
            written += reader.feed(
                std::string_view(text.constData() + from,
                                 std::min(kPiece, static_cast<int>(text.size()) - from)),
                out.data() + written);
        benchmark::DoNotOptimize(reader.finish());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadBase64LenientBytes)->Arg(0)->Arg(1);

// Decryption of standard input's Base64 in pieces: reading, AES, the padding and UTF-8
// checks. Throughput counts characters read.
void BM_AesDecryptStream_1MB(benchmark::State &state)
{
    const QString key = QString::fromLatin1(kKey);
    const QString iv = QString::fromLatin1(kIv.toHex());
    const QByteArray text =
        actions::encrypt_aes_text(bench::mixed_text(kMegabyte), key, iv).value().toLatin1();
    const auto cipher = actions::aes_decryption_cipher(key, iv);
    QByteArray out;
    constexpr int kPiece = 1 << 16;
    for (auto _ : state) {
        crypto::AesBase64DecryptStream stream(cipher.value());
        // Empties the output of the previous pass, so that each stream starts with none.
        out.resize(0);
        for (int from = 0; from < text.size(); from += kPiece)
            stream.feed(std::string_view(text.constData() + from,
                                         std::min(kPiece, static_cast<int>(text.size()) - from)),
                        out);
        // Comes after the last piece and gets the output too, as the end of the message is settled
        // only here.
        benchmark::DoNotOptimize(stream.finish(out));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_AesDecryptStream_1MB);

void BM_ReadHex(benchmark::State &state)
{
    QString text = crypto::write_hex(megabyte());
    // The same stepping as for line breaks: 64 digits and the space, so spaces land at 64, 129,
    // 194.
    for (int i = 64; i < text.size(); i += 65)
        text.insert(i, QLatin1Char(' '));
    for (auto _ : state) {
        auto bytes = crypto::read_hex(text);
        benchmark::DoNotOptimize(bytes.value().constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadHex);

void BM_WriteBase64(benchmark::State &state)
{
    const QByteArray data = megabyte();
    for (auto _ : state) {
        QString text = crypto::write_base64(data);
        benchmark::DoNotOptimize(text.constData());
    }
    // Counts the bytes going in, whereas the readers count characters of text. Base64 makes 4
    // characters of 3 bytes, so the rates are not directly comparable.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_WriteBase64);

// One key per repetition; the aggregates give median and spread over 20 keys.
void BM_RsaKeygen2048(benchmark::State &state)
{
    for (auto _ : state) {
        auto pair = crypto::generate_rsa_key_pair(2048);
        benchmark::DoNotOptimize(pair.value().private_pem.constData());
    }
}
// The time to find primes varies by chance. A single iteration keeps each repetition to one key;
// with more, the minimum and maximum would be of averages.
BENCHMARK(BM_RsaKeygen2048)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->ComputeStatistics("max", [](const std::vector<double> &v) {
        return *std::max_element(v.begin(), v.end());
    });

void BM_RsaOaepDecrypt(benchmark::State &state)
{
    // The key pair and the ciphertext are made once, untimed. The loop passes the private key as
    // PEM text, so whatever reading it costs is in the figure.
    const auto pair = crypto::generate_rsa_key_pair(2048);
    const auto hex = actions::encrypt_rsa_text(QString(190, 'x'), pair.value().public_pem);
    for (auto _ : state) {
        auto text = actions::decrypt_rsa_text(hex.value(), pair.value().private_pem);
        benchmark::DoNotOptimize(text.value().constData());
    }
}
BENCHMARK(BM_RsaOaepDecrypt)->Unit(benchmark::kMillisecond);

// Searches nested children too and returns the first button whose caption is exactly the text, or
// null. The window keeps ownership. The benchmarks click the result directly, so their strings
// must follow the windows' captions.
QPushButton *find_button(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A press of "Encrypt" on 100 KB of text, until the result box has been laid out and
// painted on the (offscreen) screen.
void BM_AesWindowEncrypt_100KB(benchmark::State &state)
{
    AESEncryptMenu window(nullptr);
    window.plaintext_input->setPlainText(bench::mixed_text(100 * 1024));
    window.key_input->setPlainText(QString::fromLatin1(kKey));
    window.IV_input->setPlainText(QString::fromLatin1(kIv.toHex()));
    window.show();
    // Handles the events of the first showing before the timing starts.
    QApplication::processEvents();
    QPushButton *encrypt = find_button(&window, QStringLiteral("Encrypt"));
    for (auto _ : state) {
        state.PauseTiming();
        window.result_label->clear();
        // Lets the work caused by clearing the box happen while the clock is stopped, so it is not
        // charged to the press.
        QApplication::processEvents();
        state.ResumeTiming();
        encrypt->click();
        // repaint() paints at once instead of queueing; the events still waiting are then handled
        // before the pass ends.
        window.result_label->repaint();
        QApplication::processEvents();
    }
    // The box is cleared before every press, so this heading can only come from the last one.
    // Without it the run is reported as an error, not as a time.
    if (!window.result_label->toPlainText().startsWith(QStringLiteral("AES Encrypted Text: ")))
        state.SkipWithError("encryption failed");
}
BENCHMARK(BM_AesWindowEncrypt_100KB)->Unit(benchmark::kMillisecond);

void BM_AesWindowDecrypt_100KB(benchmark::State &state)
{
    const QString key = QString::fromLatin1(kKey);
    const QString iv = QString::fromLatin1(kIv.toHex());
    AESDecryptMenu window(nullptr);
    // Made before the loop with the same key and IV as the window gets, so only decryption is
    // timed.
    window.ciphertext_input->setPlainText(
        actions::encrypt_aes_text(bench::mixed_text(100 * 1024), key, iv).value());
    window.key_input->setPlainText(key);
    window.IV_input->setPlainText(iv);
    window.show();
    QApplication::processEvents();
    QPushButton *decrypt = find_button(&window, QStringLiteral("Decrypt"));
    for (auto _ : state) {
        state.PauseTiming();
        window.result_label->clear();
        QApplication::processEvents();
        state.ResumeTiming();
        decrypt->click();
        window.result_label->repaint();
        QApplication::processEvents();
    }
    if (!window.result_label->toPlainText().startsWith(QStringLiteral("AES Decrypted Text: ")))
        state.SkipWithError("decryption failed");
}
BENCHMARK(BM_AesWindowDecrypt_100KB)->Unit(benchmark::kMillisecond);

}  // namespace

// Takes the place of BENCHMARK_MAIN(): the window benchmarks build widgets, which Qt allows only
// once a QApplication exists.
CIPHERDESK_BENCH_GUI_MAIN()
