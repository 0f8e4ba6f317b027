// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/morse_player.h"

#include <QAudioFormat>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace cipherdesk::ui {

namespace {

QAudioFormat sound_format()
{
    return pcm16_mono_format(kMorseSampleRate);
}

// Keeps Qt's messages off the console while the audio system is probed: a machine
// without sound says so in the window, not in a terminal.
class QuietMessages {
public:
    QuietMessages() : previous_(qInstallMessageHandler(&drop)) {}
    ~QuietMessages() { qInstallMessageHandler(previous_); }
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;

private:
    static void drop(QtMsgType, const QMessageLogContext &, const QString &) {}
    QtMessageHandler previous_;
};

}  // namespace

// The sound as a device the audio output reads from, rendered block by block.
class MorseSoundSource : public QIODevice {
    Q_OBJECT

public:
    MorseSoundSource(MorseTiming timing, const MorseSoundSettings &settings)
        : synth_(std::move(timing), settings)
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return (synth_.total_samples() - done_) * 2 + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 max_bytes) override
    {
        const qint64 wanted = std::min<qint64>(max_bytes / 2, qint64(1) << 14);
        block_.resize(std::size_t(std::max<qint64>(wanted, 1)));
        const qint64 count = synth_.render(block_.data(), wanted);
        for (qint64 i = 0; i < count; ++i)
            qToLittleEndian<qint16>(block_[std::size_t(i)], data + 2 * i);
        done_ += count;
        return count * 2;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    MorseSynth synth_;
    std::vector<qint16> block_;
    qint64 done_ = 0;
};

MorsePlayer::MorsePlayer(QObject *parent) : QObject(parent)
{
}

MorsePlayer::~MorsePlayer()
{
    if (output_) {
        output_->disconnect(this);
        output_->stop();
    }
}

std::optional<QString> MorsePlayer::unavailable_reason()
{
    static const std::optional<QString> reason = []() -> std::optional<QString> {
        const QuietMessages quiet;
        switch (default_audio_output_state(sound_format())) {
        case AudioOutputState::NoDevice:
            return QStringLiteral("Play is off: this computer has no audio output device.");
        case AudioOutputState::FormatUnsupported:
            return QStringLiteral("Play is off: the audio output takes no 16-bit mono sound.");
        case AudioOutputState::Usable:
            break;
        }
        return std::nullopt;
    }();
    return reason;
}

std::optional<QString> MorsePlayer::play(QStringView code, const MorseSoundSettings &settings)
{
    if (auto reason = unavailable_reason())
        return reason;
    if (auto problem = morse_settings_problem(settings))
        return problem;
    stop();
    source_ = std::make_unique<MorseSoundSource>(morse_timing(code), settings);
    source_->open(QIODevice::ReadOnly);
    output_ = std::make_unique<AudioSink>(sound_format());
    // Idle: the sound has been played to its end. Stopped: the device gave up.
    connect(output_.get(), &AudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            stop();
    });
    output_->start(source_.get());
    if (output_->error() != QAudio::NoError) {
        stop();
        return QStringLiteral("The sound cannot be played on this audio output.");
    }
    return std::nullopt;
}

void MorsePlayer::stop()
{
    if (!output_)
        return;
    output_->disconnect(this);
    output_->stop();
    // Deleted from the event loop, output first: stop() may run inside the output's own
    // signal, and the output reads from the source until it is gone.
    output_.release()->deleteLater();
    source_.release()->deleteLater();
    emit stopped();
}

bool MorsePlayer::playing() const
{
    return output_ && output_->state() == QAudio::ActiveState;
}

}  // namespace cipherdesk::ui

#include "morse_player.moc"
