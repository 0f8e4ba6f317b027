// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/morse_sound.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cipherdesk {

namespace {

// Turns Morse text into a list of tones and silences, then into 16-bit samples and WAV bytes. The
// text is parsed into marks with a running unit total, the settings and file size are checked, and
// the synth renders the marks block by block behind a header. The header goes out before any
// sample exists, so its size comes from the unit total. That works because the total and the
// rendered length of each mark both come from units_of and samples_per_unit; change either in one
// place alone and the header no longer matches the data.
constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 0.8 * 32767.0;
// Five milliseconds of rise and of fall: short enough for a dot at 60 wpm (20 ms),
// long enough that the tone's edges do not click.
constexpr double kRampSeconds = 0.005;
// The largest file the format's 32-bit sizes describe.
constexpr qint64 kMaxWavBytes = 0xFFFFFFFFLL;

// Tests the signs, not the meaning: a run such as "......." counts as a code and will sound even
// if it stands for no letter.
bool is_code(QStringView piece)
{
    // Without this test the loop below would accept an empty piece, and two spaces in a row would
    // yield a code with no marks.
    if (piece.isEmpty())
        return false;
    for (const QChar c : piece)
        if (c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return true;
}

void put_u16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

void put_u32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

}  // namespace

// Silences have lengths just as tones do, so a total is a plain sum: ".-" is 1 + 1 + 3 = 5 units.
int units_of(MorseMark mark)
{
    switch (mark) {
    case MorseMark::Dot:
    case MorseMark::MarkGap:
        return 1;
    case MorseMark::Dash:
    case MorseMark::CodeGap:
        return 3;
    case MorseMark::WordGap:
        return 7;
    }
    return 0;
}

bool is_tone(MorseMark mark)
{
    return mark == MorseMark::Dot || mark == MorseMark::Dash;
}

// Scans once, closing a piece at each separator. ".- -" gives 5 + 3 + 3 = 11 units; with two
// spaces the middle gap becomes 7 and the total 15.
MorseTiming morse_timing(QStringView code)
{
    MorseTiming timing;
    bool any_code = false;
    // What stood between the last code and the next one: nothing yet, exactly one
    // space, or more than that.
    enum class Between { OneSpace, More } between = Between::OneSpace;
    int spaces = 0;
    // Marks are added through here so that units stays equal to their sum.
    auto add = [&timing](MorseMark mark) {
        timing.marks.push_back(mark);
        timing.units += units_of(mark);
    };
    // The gap is added when the next code arrives, not when a separator is seen, so separators
    // before the first code or after the last add no silence.
    auto end_piece = [&](QStringView piece) {
        if (is_code(piece)) {
            if (any_code)
                add(between == Between::OneSpace && spaces == 1 ? MorseMark::CodeGap
                                                                : MorseMark::WordGap);
            for (qsizetype i = 0; i < piece.size(); ++i) {
                if (i > 0)
                    add(MorseMark::MarkGap);
                add(piece.at(i) == QLatin1Char('.') ? MorseMark::Dot : MorseMark::Dash);
            }
            any_code = true;
            between = Between::OneSpace;
            spaces = 0;
        } else if (!piece.isEmpty()) {
            // An empty piece needs no action here, because the spaces around it are already
            // counted in spaces.
            between = Between::More;
        }
    };
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = code.size();
    while (i < n) {
        if (code.at(i) == QLatin1Char(' ')) {
            // The piece is closed before the space is counted, since a code resets spaces to 0 and
            // this space belongs to the gap after it.
            end_piece(code.mid(start, i - start));
            ++spaces;
            start = ++i;
        } else if (code.mid(i, 3) == QLatin1String("[-]")) {
            end_piece(code.mid(start, i - start));
            between = Between::More;
            // Steps over the whole marker so that its dash is never read as a sign: ".-[-]-" gives
            // the pieces ".-" and "-", 7 units apart.
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    // The last piece has no separator after it, so it is closed here.
    end_piece(code.mid(start, n - start));
    return timing;
}

std::optional<QString> morse_settings_problem(const MorseSoundSettings &settings)
{
    if (settings.words_per_minute < kMorseMinWordsPerMinute ||
        settings.words_per_minute > kMorseMaxWordsPerMinute)
        return QStringLiteral("The speed must be from %1 to %2 words per minute, not %3.")
            .arg(kMorseMinWordsPerMinute)
            .arg(kMorseMaxWordsPerMinute)
            .arg(settings.words_per_minute);
    if (settings.tone_hz < kMorseMinToneHz || settings.tone_hz > kMorseMaxToneHz)
        return QStringLiteral("The tone must be from %1 to %2 Hz, not %3 Hz.")
            .arg(kMorseMinToneHz)
            .arg(kMorseMaxToneHz)
            .arg(settings.tone_hz);
    return std::nullopt;
}

// The speed must not be 0. Both sides are scaled by ten to keep 1.2 in whole numbers, and adding
// half the denominator rounds: at 11 wpm, (529200 + 55) / 110 gives 4811.
qint64 samples_per_unit(int words_per_minute)
{
    // 1.2 s / wpm at 44,100 samples a second, rounded to the nearest sample.
    const qint64 numerator = qint64(kMorseSampleRate) * 12;
    const qint64 denominator = qint64(words_per_minute) * 10;
    return (numerator + denominator / 2) / denominator;
}

// Members are initialised in the order they are declared, so the total reads timing_, which is
// already filled; the parameter has been moved from by then.
MorseSynth::MorseSynth(MorseTiming timing, const MorseSoundSettings &settings)
    : timing_(std::move(timing)), settings_(settings),
      unit_samples_(samples_per_unit(settings.words_per_minute)),
      ramp_samples_(std::llround(kRampSeconds * kMorseSampleRate)),
      total_samples_(timing_.units * unit_samples_)
{
}

// The three counters describe one place in the sound and must be reset together; position_ also
// sets the sine's phase.
void MorseSynth::rewind()
{
    mark_ = 0;
    in_mark_ = 0;
    position_ = 0;
}

// Calls may stop in the middle of a mark, and in_mark_ lets the next call resume there. Pass a max
// above 0, or the 0 returned looks like the end.
qint64 MorseSynth::render(qint16 *out, qint64 max)
{
    // The tone is a whole number of hertz, so each second holds whole cycles. Taking the position
    // modulo the sample rate below therefore keeps the phase while the sine's argument stays
    // small.
    const double step = 2.0 * kPi * settings_.tone_hz / kMorseSampleRate;
    qint64 written = 0;
    while (written < max && mark_ < timing_.marks.size()) {
        const MorseMark mark = timing_.marks[mark_];
        const qint64 length = units_of(mark) * unit_samples_;
        const qint64 count = std::min(max - written, length - in_mark_);
        if (is_tone(mark)) {
            // The ramp is at most half the tone, so rise and fall cannot overlap. A dot at 60 wpm
            // has 882 samples: 221 rising, 440 at full level and 221 falling.
            const qint64 ramp = std::min(ramp_samples_, length / 2);
            for (qint64 k = 0; k < count; ++k) {
                const qint64 i = in_mark_ + k;
                // Distance to the nearer end of the whole mark, not of this block, so a block
                // boundary leaves the envelope unchanged.
                const qint64 edge = std::min(i, length - 1 - i);
                const double envelope =
                    edge < ramp ? 0.5 * (1.0 - std::cos(kPi * double(edge) / double(ramp))) : 1.0;
                // The phase runs on from the start of the file, so every tone is one sine.
                const double value = kAmplitude * envelope *
                                     std::sin(step * double((position_ + k) % kMorseSampleRate));
                out[written + k] = static_cast<qint16>(std::lround(value));
            }
        } else {
            std::fill_n(out + written, count, qint16(0));
        }
        written += count;
        in_mark_ += count;
        position_ += count;
        if (in_mark_ == length) {
            ++mark_;
            in_mark_ = 0;
        }
    }
    return written;
}

QByteArray wav_header(qint64 samples, int sample_rate)
{
    const qint64 data_bytes = samples * 2;
    // Filled to its full 44 bytes first; each later write replaces bytes in place and keeps the
    // offsets fixed.
    QByteArray header(int(kWavHeaderBytes), '\0');
    header.replace(0, 4, "RIFF");
    // This size leaves out the first 8 bytes of the file, hence 44 - 8 = 36. The narrowing to 32
    // bits relies on the limit checked in morse_wav_problem.
    put_u32(header, 4, quint32(36 + data_bytes));
    header.replace(8, 4, "WAVE");
    header.replace(12, 4, "fmt ");
    put_u32(header, 16, 16);  // the size of the format chunk for PCM
    put_u16(header, 20, 1);   // PCM
    put_u16(header, 22, 1);   // mono
    put_u32(header, 24, quint32(sample_rate));
    put_u32(header, 28, quint32(sample_rate * 2));  // bytes a second
    put_u16(header, 32, 2);                         // bytes a sample frame
    put_u16(header, 34, 16);                        // bits a sample
    header.replace(36, 4, "data");
    put_u32(header, 40, quint32(data_bytes));
    return header;
}

std::optional<QString> morse_wav_problem(const MorseTiming &timing,
                                         const MorseSoundSettings &settings)
{
    // Comes first because samples_per_unit divides by the speed.
    if (auto problem = morse_settings_problem(settings))
        return problem;
    const qint64 samples = timing.units * samples_per_unit(settings.words_per_minute);
    const qint64 bytes = kWavHeaderBytes + 2 * samples;
    if (bytes > kMaxWavBytes)
        return QStringLiteral("The sound of this text at %1 words per minute would take %2 "
                              "bytes, more than a WAV file can hold (4 GB).")
            .arg(settings.words_per_minute)
            .arg(bytes);
    return std::nullopt;
}

namespace {

// Writes the WAV file of a timing that morse_wav_problem has passed.
std::optional<QString> write_wav(QIODevice &device, MorseTiming timing,
                                 const MorseSoundSettings &settings)
{
    MorseSynth synth(std::move(timing), settings);
    // Captures the device by reference, so the error text is read at the moment of failure.
    auto failed = [&device] {
        return QStringLiteral("Cannot write the WAV file: ") + device.errorString();
    };
    const QByteArray header = wav_header(synth.total_samples());
    if (device.write(header) != header.size())
        return failed();
    std::vector<qint16> block(1 << 15);
    QByteArray bytes;
    for (;;) {
        const qint64 count = synth.render(block.data(), qint64(block.size()));
        if (count == 0)
            break;
        // The last block is usually shorter, so the buffer is cut to the samples actually
        // rendered.
        bytes.resize(int(count * 2));
        for (qint64 i = 0; i < count; ++i)
            qToLittleEndian<qint16>(block[std::size_t(i)], bytes.data() + 2 * i);
        // A short write counts as a failure too.
        if (device.write(bytes) != bytes.size())
            return failed();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> write_morse_wav(QIODevice &device, QStringView code,
                                       const MorseSoundSettings &settings)
{
    MorseTiming timing = morse_timing(code);
    // Checked before the timing is moved away and before the first byte reaches the device.
    if (auto problem = morse_wav_problem(timing, settings))
        return problem;
    return write_wav(device, std::move(timing), settings);
}

std::optional<QString> save_morse_wav(const QString &path, QStringView code,
                                      const MorseSoundSettings &settings)
{
    // Every check comes before the file is opened, so a refusal leaves nothing behind.
    MorseTiming timing = morse_timing(code);
    if (auto problem = morse_wav_problem(timing, settings))
        return problem;
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so an
    // existing file at the path survives a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write the WAV file %1: %2").arg(path, file.errorString());
    if (auto problem = write_wav(file, std::move(timing), settings)) {
        file.cancelWriting();
        return problem;
    }
    // Commit can still fail after every write has succeeded, so success is reported only after it.
    if (!file.commit())
        return QStringLiteral("Cannot write the WAV file %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

}  // namespace cipherdesk
