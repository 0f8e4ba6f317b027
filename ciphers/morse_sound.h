// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound of Morse text: its timing in the standard units, a sine tone shaped so that
// it does not click, and a 16-bit mono PCM WAV writer. QtCore only, so that both the
// desktop program and the command-line tool use it.

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace cipherdesk {

// One stretch of the sound. Tones: a dot lasts 1 unit, a dash 3. Silences: 1 unit
// between the marks of one code, 3 between two codes, 7 between two words.
enum class MorseMark : std::uint8_t { Dot, Dash, MarkGap, CodeGap, WordGap };

int units_of(MorseMark mark);
bool is_tone(MorseMark mark);

// The timing of Morse text as the writer makes it and the reader takes it. The text is
// cut at every space and every "[-]"; a piece made only of "." and "-" is a code. Two
// codes cut apart by one space alone are two letters of one word; anything more between
// them (another space, a "[-]", a piece that is not a code) is a gap between words.
// Nothing sounds before the first code or after the last.
struct MorseTiming {
    std::vector<MorseMark> marks;
    qint64 units = 0;  // the whole message, the sum of the marks' units
};

MorseTiming morse_timing(QStringView code);

constexpr int kMorseSampleRate = 44100;
constexpr int kMorseMinWordsPerMinute = 5;
constexpr int kMorseMaxWordsPerMinute = 60;
constexpr int kMorseMinToneHz = 200;
constexpr int kMorseMaxToneHz = 2000;

struct MorseSoundSettings {
    int words_per_minute = 20;
    int tone_hz = 600;
};

// Why these settings cannot be sounded, or nothing when they can.
std::optional<QString> morse_settings_problem(const MorseSoundSettings &settings);

// A unit lasts 1.2 s / wpm (the word PARIS is 50 units), rounded to whole samples.
qint64 samples_per_unit(int words_per_minute);

// Renders the tone of a timing, one block of samples after another. A tone rises and
// falls over a few milliseconds (a raised cosine), so its edges do not click.
class MorseSynth {
public:
    MorseSynth(MorseTiming timing, const MorseSoundSettings &settings);

    qint64 total_samples() const { return total_samples_; }
    // Fills `out` with the next samples, at most `max`; returns how many (0 at the end).
    qint64 render(qint16 *out, qint64 max);
    void rewind();

private:
    MorseTiming timing_;
    MorseSoundSettings settings_;
    qint64 unit_samples_;
    qint64 ramp_samples_;
    qint64 total_samples_;
    std::size_t mark_ = 0;  // the mark being rendered
    qint64 in_mark_ = 0;    // samples of it already rendered
    qint64 position_ = 0;   // samples rendered in all
};

constexpr qint64 kWavHeaderBytes = 44;

// The 44-byte header of a 16-bit mono PCM WAV file of `samples` samples.
QByteArray wav_header(qint64 samples, int sample_rate = kMorseSampleRate);

// Why the sound of `timing` cannot be written as a WAV file with these settings (out
// of range, or larger than the format's 4 GB), or nothing when it can.
std::optional<QString> morse_wav_problem(const MorseTiming &timing,
                                         const MorseSoundSettings &settings);

// Writes the sound of Morse text to `device` as a WAV file. Returns the problem, with
// nothing written, or nothing on success.
std::optional<QString> write_morse_wav(QIODevice &device, QStringView code,
                                       const MorseSoundSettings &settings);

// Writes the sound of Morse text to a WAV file at `path`. The file appears only when it
// is complete: on any problem there is no new file, and the message says why.
std::optional<QString> save_morse_wav(const QString &path, QStringView code,
                                      const MorseSoundSettings &settings);

}  // namespace cipherdesk
