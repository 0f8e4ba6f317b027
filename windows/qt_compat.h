// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where Qt 5 and Qt 6 need different code: high-DPI scaling and the audio output. Every
// other file is written in the forms both accept; the differences stay here and in
// qt_compat.cpp.

#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QAudioOutput>
#else
#include <QAudioSink>
#endif

class QAudioFormat;
class QMouseEvent;
class QPointF;

namespace cipherdesk {

// Plays raw sound from a QIODevice: QAudioOutput in Qt 5, QAudioSink in Qt 6 (both have
// start, stop, state, error and stateChanged).
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
using AudioSink = QAudioOutput;
#else
using AudioSink = QAudioSink;
#endif

// Scales the windows on high-DPI screens. Qt 6 always does and has deprecated the
// attributes Qt 5 needs for it; call before the application object exists.
void enable_high_dpi_scaling();

// Where a mouse event happened, in the widget's coordinates (Qt 6 renamed localPos).
QPointF mouse_position(const QMouseEvent &event);

// Signed 16-bit mono PCM at `sample_rate`, little-endian (the byte order of the machines
// the program is built for; Qt 6 always uses the machine's own order).
QAudioFormat pcm16_mono_format(int sample_rate);

enum class AudioOutputState { Usable, NoDevice, FormatUnsupported };
// Whether the default audio output exists and takes `format`.
AudioOutputState default_audio_output_state(const QAudioFormat &format);

}  // namespace cipherdesk
