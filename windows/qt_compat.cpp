// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/qt_compat.h"

#include <QAudioFormat>
#include <QCoreApplication>
#include <QMouseEvent>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QAudioDeviceInfo>
#else
#include <QAudioDevice>
#include <QMediaDevices>
#endif

namespace cipherdesk {

// Compiles one of two bodies for each helper, picked by QT_VERSION, so that callers use the same
// signatures under either Qt. A format from pcm16_mono_format can be handed to
// default_audio_output_state, which looks up the current default device on each call and keeps
// nothing between calls.
QPointF mouse_position(const QMouseEvent &event)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    return event.localPos();
#else
    return event.position();
#endif
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

void enable_high_dpi_scaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // Lets icons supply pixmaps larger than their nominal size on scaled screens, where a small
    // one would be stretched and blurred.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

QAudioFormat pcm16_mono_format(int sample_rate)
{
    QAudioFormat format;
    format.setSampleRate(sample_rate);
    format.setChannelCount(1);
    // A Qt 5 format stays invalid until its rate, channels, size, type and codec are all set.
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

AudioOutputState default_audio_output_state(const QAudioFormat &format)
{
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    // Tested first, so that a machine without an output is not reported as one that rejects the
    // format.
    if (device.isNull())
        return AudioOutputState::NoDevice;
    return device.isFormatSupported(format) ? AudioOutputState::Usable
                                            : AudioOutputState::FormatUnsupported;
}

#else

void enable_high_dpi_scaling()
{
}

QAudioFormat pcm16_mono_format(int sample_rate)
{
    QAudioFormat format;
    format.setSampleRate(sample_rate);
    format.setChannelCount(1);
    // Two bytes per mono frame: 44100 Hz makes 88200 bytes a second.
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

AudioOutputState default_audio_output_state(const QAudioFormat &format)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return AudioOutputState::NoDevice;
    return device.isFormatSupported(format) ? AudioOutputState::Usable
                                            : AudioOutputState::FormatUnsupported;
}

#endif

}  // namespace cipherdesk
