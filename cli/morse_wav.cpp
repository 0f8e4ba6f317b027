// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/morse_wav.h"

#include "ciphers/morse.h"
#include "ciphers/morse_sound.h"

#include <optional>
#include <utility>

namespace cipherdesk::cli {

namespace {

// Adds sound output to Morse encoding: the options are declared, checked and turned into settings,
// and the code is then saved as a WAV file and written as the normal result. wants_morse_wav tells
// whether a call belongs here, and run_morse_wav carries it out. Options and settings are checked
// before any input is read.
const QString kWav = QStringLiteral("--wav");
const QString kWpm = QStringLiteral("--wpm");
const QString kTone = QStringLiteral("--tone");

// A whole number in ASCII digits, as option values are; the range is the writer's check.
std::optional<int> read_number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt accepts signs and surrounding spaces, so the first character is tested as well: "+20"
    // and " 20" are refused.
    if (!ok || text.isEmpty() || !text.at(0).isDigit())
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<OptionSpec> morse_wav_options()
{
    return {
        {kWav, QStringLiteral("FILE"),
         QStringLiteral("encode only: also write the sound of the code to FILE, a 16-bit mono "
                        "PCM WAV file at 44,100 Hz (one text only)")},
        {kWpm, QStringLiteral("N"),
         QStringLiteral("with --wav: the speed in words per minute, 5 to 60 (default 20)")},
        {kTone, QStringLiteral("HZ"),
         QStringLiteral("with --wav: the tone's pitch in hertz, 200 to 2000 (default 600)")},
    };
}

bool wants_morse_wav(const Invocation &call)
{
    // --wpm or --tone alone counts too, so that run_morse_wav can refuse it with a message.
    return call.has(kWav) || call.has(kWpm) || call.has(kTone);
}

int run_morse_wav(Invocation &call)
{
    if (call.action != QLatin1String("encode"))
        return call.usage_error(QStringLiteral("--wav, --wpm and --tone are for encode only"));
    if (!call.has(kWav))
        return call.usage_error(QStringLiteral("--wpm and --tone need --wav FILE"));
    MorseSoundSettings settings;
    for (const auto &[option, field] :
         {std::pair{kWpm, &settings.words_per_minute}, std::pair{kTone, &settings.tone_hz}}) {
        // An option not given leaves the default in the settings.
        if (!call.has(option))
            continue;
        const std::optional<int> number = read_number(call.value(option));
        if (!number)
            return call.usage_error(QStringLiteral("option %1 needs a whole number, not \"%2\"")
                                        .arg(option, call.value(option)));
        *field = *number;
    }
    if (const auto problem = morse_settings_problem(settings))
        return call.fail(QStringLiteral("cipherdesk-cli: ") + *problem);
    auto texts = call.input_texts();
    if (!texts)
        return kFailure;
    if (texts->size() != 1)
        return call.usage_error(QStringLiteral("--wav writes the sound of one text only"));
    const QString code = morse(texts->first());
    texts->clear();
    // The file is saved before the code is written, so a failed save leaves no result on standard
    // output.
    if (const auto problem = save_morse_wav(call.value(kWav), code, settings))
        return call.fail(QStringLiteral("cipherdesk-cli: ") + *problem);
    call.write_result(code);
    return kSuccess;
}

}  // namespace cipherdesk::cli
