// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of Morse text: timing in units worked by hand, WAV files read back byte by
// byte, the tone's shape, the writer's refusals, and `morse encode --wav`.

#include "ciphers/morse.h"
#include "ciphers/morse_sound.h"
#include "unit/cli_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cipherdesk;
using cipherdesk::testing::run_cli;

namespace {

// A WAV file taken apart: the header's fields and the samples.
struct Wav {
    QByteArray riff, wave, fmt, data_id;
    quint32 riff_size = 0, fmt_size = 0, sample_rate = 0, byte_rate = 0, data_size = 0;
    quint16 format = 0, channels = 0, block_align = 0, bits = 0;
    std::vector<qint16> samples;
};

Wav parse_wav(const QByteArray &bytes)
{
    Wav wav;
    if (bytes.size() < 44)
        return wav;
    const char *p = bytes.constData();
    wav.riff = bytes.mid(0, 4);
    wav.riff_size = qFromLittleEndian<quint32>(p + 4);
    wav.wave = bytes.mid(8, 4);
    wav.fmt = bytes.mid(12, 4);
    wav.fmt_size = qFromLittleEndian<quint32>(p + 16);
    wav.format = qFromLittleEndian<quint16>(p + 20);
    wav.channels = qFromLittleEndian<quint16>(p + 22);
    wav.sample_rate = qFromLittleEndian<quint32>(p + 24);
    wav.byte_rate = qFromLittleEndian<quint32>(p + 28);
    wav.block_align = qFromLittleEndian<quint16>(p + 32);
    wav.bits = qFromLittleEndian<quint16>(p + 34);
    wav.data_id = bytes.mid(36, 4);
    wav.data_size = qFromLittleEndian<quint32>(p + 40);
    for (int i = 44; i + 1 < bytes.size(); i += 2)
        wav.samples.push_back(qFromLittleEndian<qint16>(p + i));
    return wav;
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Units of the standard timing, worked by hand: a dot 1, a dash 3, 1 between the marks
// of a code, 3 between codes, 7 between words.
struct TimingCase {
    const char *name;
    QString code;
    qint64 units;
};

const std::vector<TimingCase> kTimingCases = {
    {"nothing", QString(), 0},
    {"only spaces and markers", QStringLiteral("   [-] [-]"), 0},
    {"E", QStringLiteral(". "), 1},
    {"T", QStringLiteral("- "), 3},
    {"A: dot, gap, dash", QStringLiteral(".- "), 5},
    {"SOS", QStringLiteral("... --- ... "), 5 + 3 + 11 + 3 + 5},
    // PARIS is 50 units with the word gap after it; nothing sounds after the last code.
    {"PARIS", QStringLiteral(".--. .- .-. .. ... "), 43},
    {"two words", QStringLiteral(".... ..  .... .. "), 13 + 7 + 13},
    {"many spaces are one word gap", QStringLiteral(".     ."), 1 + 7 + 1},
    {"a marker between codes", QStringLiteral(".- [-]-... "), 5 + 7 + 9},
    {"a piece that is not a code", QStringLiteral(". x ."), 1 + 7 + 1},
    {"leading spaces sound nothing", QStringLiteral("  .-"), 5},
};

}  // namespace

TEST(MorseSound, TimingInStandardUnits)
{
    for (const TimingCase &c : kTimingCases) {
        const MorseTiming timing = morse_timing(c.code);
        EXPECT_EQ(timing.units, c.units) << c.name;
        qint64 sum = 0;
        for (MorseMark mark : timing.marks)
            sum += units_of(mark);
        EXPECT_EQ(sum, timing.units) << c.name;
    }
    // The marks of A, in order.
    const std::vector<MorseMark> a{MorseMark::Dot, MorseMark::MarkGap, MorseMark::Dash};
    EXPECT_EQ(morse_timing(QStringLiteral(".- ")).marks, a);
    // What the writer makes of a text with a space and a character without a code.
    EXPECT_EQ(morse_timing(morse(QStringLiteral("e e?e"))).units, 1 + 7 + 1 + 7 + 1);
}

TEST(MorseSound, SamplesPerUnitFollowTheSpeed)
{
    EXPECT_EQ(samples_per_unit(20), 2646);  // 60 ms
    EXPECT_EQ(samples_per_unit(5), 10584);  // 240 ms
    EXPECT_EQ(samples_per_unit(60), 882);   // 20 ms
    EXPECT_EQ(samples_per_unit(13), 4071);  // 92.3 ms, rounded to the nearest sample
}

TEST(MorseSound, WavHeaderAndLengthReadBack)
{
    struct Case {
        QString code;
        MorseSoundSettings settings;
    };
    for (const Case &c :
         {Case{QStringLiteral("... --- ... "), {}},
          Case{morse(QStringLiteral("Hi there")), {13, 1000}}, Case{QString(), {60, 200}}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sound.wav"));
        ASSERT_EQ(save_morse_wav(path, c.code, c.settings), std::nullopt);
        const QByteArray bytes = read_file(path);
        const Wav wav = parse_wav(bytes);
        const qint64 samples =
            morse_timing(c.code).units * samples_per_unit(c.settings.words_per_minute);
        EXPECT_EQ(wav.riff, QByteArray("RIFF"));
        EXPECT_EQ(wav.wave, QByteArray("WAVE"));
        EXPECT_EQ(wav.fmt, QByteArray("fmt "));
        EXPECT_EQ(wav.fmt_size, 16u);
        EXPECT_EQ(wav.format, 1);  // PCM
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.sample_rate, 44100u);
        EXPECT_EQ(wav.byte_rate, 88200u);
        EXPECT_EQ(wav.block_align, 2);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_EQ(wav.data_id, QByteArray("data"));
        EXPECT_EQ(wav.data_size, quint32(samples * 2));
        EXPECT_EQ(wav.riff_size, quint32(bytes.size() - 8));
        EXPECT_EQ(qint64(wav.samples.size()), samples);
    }
    // SOS at 20 wpm: 27 units of 60 ms.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(write_morse_wav(buffer, QStringLiteral("... --- ... "), {}), std::nullopt);
    EXPECT_EQ(parse_wav(buffer.data()).samples.size(), std::size_t(27 * 2646));
}

TEST(MorseSound, ToneHasItsFrequencyRisesAndFallsAndSilentGaps)
{
    // "-- ": a dash, a one-unit gap, a dash; 600 Hz at 20 wpm, 2646 samples a unit.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(write_morse_wav(buffer, QStringLiteral("-- "), {20, 600}), std::nullopt);
    const std::vector<qint16> s = parse_wav(buffer.data()).samples;
    constexpr int unit = 2646;
    ASSERT_EQ(s.size(), std::size_t(7 * unit));

    // The gap is silent, and each tone starts and ends at silence.
    for (int i = 3 * unit; i < 4 * unit; ++i)
        ASSERT_EQ(s[std::size_t(i)], 0) << i;
    EXPECT_EQ(s.front(), 0);
    EXPECT_LE(std::abs(s[3 * unit - 1]), 20);
    EXPECT_LE(std::abs(s[4 * unit]), 20);

    // No clicks: no step between two samples is steeper than the sine itself at full
    // level (A * 2 pi f / rate), which a sudden start or stop would be.
    const double steepest = 0.8 * 32767 * 2 * M_PI * 600 / 44100;
    int loudest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        ASSERT_LE(std::abs(s[i] - s[i - 1]), steepest * 1.02 + 1) << i;
        loudest = std::max(loudest, std::abs(int(s[i])));
    }
    EXPECT_NEAR(loudest, 0.8 * 32767, 30);
    // A short ramp: the tone is at full level 10 ms into the dash.
    int early = 0;
    for (int i = 441; i < 441 + 74; ++i)  // one period of 600 Hz
        early = std::max(early, std::abs(int(s[std::size_t(i)])));
    EXPECT_NEAR(early, 0.8 * 32767, 30);

    // Sign changes in the first dash: 2 per period, 600 periods a second, 180 ms.
    int changes = 0;
    for (int i = 1; i < 3 * unit; ++i)
        if ((s[std::size_t(i - 1)] < 0) != (s[std::size_t(i)] < 0))
            ++changes;
    EXPECT_NEAR(changes, 2 * 600 * 0.18, 3);
}

TEST(MorseSound, WriterRefusesBadSettingsAndHugeSoundsAndWritesNoFile)
{
    struct Case {
        MorseSoundSettings settings;
        QString code;
        const char *says;
    };
    // 10,000 zeros at 5 wpm: 219,997 units of 10,584 samples, past 4 GB.
    const QString zeros = QStringLiteral("----- ").repeated(10000);
    const std::vector<Case> cases = {
        {{4, 600}, QStringLiteral(". "), "from 5 to 60 words per minute"},
        {{61, 600}, QStringLiteral(". "), "from 5 to 60 words per minute"},
        {{20, 199}, QStringLiteral(". "), "from 200 to 2000 Hz"},
        {{20, 2001}, QStringLiteral(". "), "from 200 to 2000 Hz"},
        {{5, 600}, zeros, "more than a WAV file can hold (4 GB)"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("refused.wav"));
        const auto problem = save_morse_wav(path, c.code, c.settings);
        ASSERT_TRUE(problem.has_value()) << c.says;
        EXPECT_TRUE(problem->contains(QLatin1String(c.says))) << problem->toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.says;
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    // The edges of the ranges are allowed.
    for (const MorseSoundSettings s : {MorseSoundSettings{5, 200}, MorseSoundSettings{60, 2000}})
        EXPECT_EQ(morse_settings_problem(s), std::nullopt);
    // The 4 GB limit falls between 9,000 zeros (4.19e9 bytes) and 10,000 at 5 wpm.
    EXPECT_EQ(morse_wav_problem(morse_timing(QStringLiteral("----- ").repeated(9000)), {5, 600}),
              std::nullopt);
}

TEST(MorseSound, SoxReadsTheFile)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        GTEST_SKIP() << "sox is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sos.wav"));
    ASSERT_EQ(save_morse_wav(path, QStringLiteral("... --- ... "), {}), std::nullopt);
    QProcess process;
    process.start(sox, {QStringLiteral("--i"), path});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << info.toStdString();
    auto field = [&info](const QString &name) {
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(name))
                return line.section(QLatin1Char(':'), 1).trimmed();
        return QString();
    };
    EXPECT_EQ(field(QStringLiteral("Channels")), QStringLiteral("1"));
    EXPECT_EQ(field(QStringLiteral("Sample Rate")), QStringLiteral("44100"));
    EXPECT_EQ(field(QStringLiteral("Precision")), QStringLiteral("16-bit"));
    EXPECT_EQ(field(QStringLiteral("Sample Encoding")),
              QStringLiteral("16-bit Signed Integer PCM"));
    EXPECT_TRUE(field(QStringLiteral("Duration")).contains(QStringLiteral("= 71442 samples")))
        << info.toStdString();
}

TEST(MorseSound, CliWritesTheWavAndStillTheResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cli.wav"));
    const auto result = run_cli(
        {"morse", "encode", "--wav", path, "--wpm", "12", "--tone", "800", "--text", "SOS"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QByteArray("... --- ... \n"));
    EXPECT_TRUE(result.err.isEmpty());
    const Wav wav = parse_wav(read_file(path));
    EXPECT_EQ(wav.samples.size(), std::size_t(27 * samples_per_unit(12)));

    // Defaults: 20 wpm; standard input as the text.
    const QString plain = dir.filePath(QStringLiteral("default.wav"));
    EXPECT_EQ(run_cli({"morse", "encode", "--wav", plain}, "e").status, 0);
    EXPECT_EQ(parse_wav(read_file(plain)).samples.size(), std::size_t(2646));
}

TEST(MorseSound, CliRefusesBadSoundOptionsWithoutWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.wav"));
    struct Case {
        QStringList args;
        int status;
        const char *says;
    };
    const std::vector<Case> cases = {
        {{"morse", "encode", "--wav", path, "--wpm", "70", "--text", "e"}, 1, "5 to 60"},
        {{"morse", "encode", "--wav", path, "--tone", "100", "--text", "e"}, 1, "200 to 2000"},
        {{"morse", "encode", "--wav", path, "--wpm", "fast", "--text", "e"}, 2, "--wpm"},
        {{"morse", "encode", "--wpm", "20", "--text", "e"}, 2, "--wav"},
        {{"morse", "decode", "--wav", path, "--text", "."}, 2, "--wav"},
        {{"morse", "encode", "--wav", path, "--text", "a", "--text", "b"}, 2, "--wav"},
    };
    for (const Case &c : cases) {
        const auto result = run_cli(c.args);
        EXPECT_EQ(result.status, c.status) << c.says;
        EXPECT_TRUE(result.out.isEmpty()) << c.says;
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.says;
    }
    // Too long for a WAV file: refused before anything is written.
    const auto huge =
        run_cli({"morse", "encode", "--wav", path, "--wpm", "5", "-n"}, QByteArray(12000, '0'));
    EXPECT_EQ(huge.status, 1);
    EXPECT_TRUE(huge.out.isEmpty());
    EXPECT_TRUE(huge.err.contains("4 GB")) << huge.err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
