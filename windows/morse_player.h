// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays the sound of Morse text on the default audio output, rendering it as the device
// asks for it, so that even a long message starts at once and is never held whole.

#include "ciphers/morse_sound.h"
#include "windows/qt_compat.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace cipherdesk::ui {

// The sound as a device the audio output reads from (morse_player.cpp).
class MorseSoundSource;

class MorsePlayer : public QObject {
    Q_OBJECT

public:
    explicit MorsePlayer(QObject *parent = nullptr);
    ~MorsePlayer() override;

    // Why nothing can be played on this machine (no audio output device, or one that
    // takes no 16-bit mono sound), in one line, or nothing when Play can work. Asked once;
    // whatever the audio system says while it is asked is kept off the console.
    static std::optional<QString> unavailable_reason();

    // Starts playing `code` from its beginning, stopping what was playing. Returns the
    // problem when it cannot, or nothing.
    std::optional<QString> play(QStringView code, const MorseSoundSettings &settings);
    void stop();
    bool playing() const;

signals:
    // Playing stopped: at the end of the sound or by stop().
    void stopped();

private:
    std::unique_ptr<MorseSoundSource> source_;
    std::unique_ptr<AudioSink> output_;
};

}  // namespace cipherdesk::ui
