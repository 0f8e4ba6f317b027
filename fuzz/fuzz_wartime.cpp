// SPDX-License-Identifier: GPL-3.0-or-later
// The wartime machines from fuzz input: the first byte picks the model (and whether the
// byte form lays out its cycle), the rest is five settings fields and a text, separated by
// line feeds. Refused settings name their setting; accepted ones make a machine that
// agrees with the string model of the tests on every character, in every form (text,
// groups, traced key presses, bytes, letters), and deciphers its own ciphertext.
#include "ciphers/wartime_enigma.h"
#include "explain_invariant.h"
#include "fuzz_support.h"
#include "tests/unit/wartime_string_model.h"

#include <string>
#include <vector>

using namespace cipherdesk;
using namespace cipherdesk::wartime;
using cipherdesk::fuzzing::check;

namespace {

bool is_letter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

void check_refusal(const QString &message)
{
    check(message.startsWith(QStringLiteral("ERROR: ")));
    bool named = false;
    for (const char *setting : {"Rotors: ", "Reflector: ", "Rings: ", "Start: ", "Plugboard: "})
        named = named || message.mid(7).startsWith(QLatin1String(setting));
    check(named && message.size() < 300);
}

// What read_settings promises of settings it gives.
void check_settings(const Settings &s)
{
    const bool four = s.model == Model::M4;
    for (int slot = four ? kThin : kLeft; slot <= kRight; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const bool thin = s.wheels[i] == Wheel::Beta || s.wheels[i] == Wheel::Gamma;
        check(thin == (slot == kThin));
        check(s.model != Model::I || s.wheels[i] <= Wheel::V || thin);
        for (int other = kLeft; other < slot; ++other)
            check(s.wheels[static_cast<std::size_t>(other)] != s.wheels[i]);
        check(s.rings[i] >= 0 && s.rings[i] < 26 && s.start[i] >= 0 && s.start[i] < 26);
    }
    const bool thin_reflector = s.reflector == Reflector::ThinB || s.reflector == Reflector::ThinC;
    check(thin_reflector == four && (s.reflector != Reflector::A || s.model == Model::I));
    for (std::size_t a = 0; a < 26; ++a)
        check(s.plugboard[a] < 26 && s.plugboard[s.plugboard[a]] == a);
}

cipherdesk::testing::StringModel string_model(const Settings &s)
{
    std::vector<std::string> wheels;
    std::string rings, start;
    for (int slot = s.model == Model::M4 ? kThin : kLeft; slot <= kRight; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        wheels.push_back(wheel_name(s.wheels[i]).toStdString());
        rings += static_cast<char>('A' + s.rings[i]);
        start += static_cast<char>('A' + s.start[i]);
    }
    std::vector<std::string> plugs;
    for (int a = 0; a < 26; ++a) {
        const int b = s.plugboard[static_cast<std::size_t>(a)];
        if (b > a)
            plugs.push_back(std::string{static_cast<char>('A' + a), static_cast<char>('A' + b)});
    }
    const char *reflector = cipherdesk::testing::reflector_wiring(
        s.model == Model::M4, reflector_name(s.reflector).toLatin1().at(0));
    return {wheels, reflector, rings, start, plugs};
}

// The byte form on the text's UTF-8, laying out its cycle first when asked: a long run
// of other bytes (which step nothing) brings it to the size that lays it out.
void check_bytes(const Settings &settings, const QString &text, const QString &expected,
                 bool lay_out)
{
    Machine machine(settings);
    if (lay_out) {
        std::string others(std::size_t(1) << 15, '.');
        machine.encipher_bytes(others.data(), others.size());
        check(others == std::string(others.size(), '.') && machine.windows() == settings.start);
    }
    QByteArray bytes = text.toUtf8();
    machine.encipher_bytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
    check(bytes == expected.toUtf8());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto model = static_cast<Model>(data[0] % 3);
    const bool lay_out = (data[0] & 0x80U) != 0;
    const QStringList fields =
        fuzzing::utf16_from_bytes(data + 1, size - 1).split(QLatin1Char('\n'));
    if (fields.size() < 6)
        return 0;
    const QString text = fields.mid(5).join(QLatin1Char('\n'));
    if (fields.join(QString()).size() <= 512)
        fuzzing::check_explain_paths(
            {QStringLiteral("enigma"), QStringLiteral("--model"), model_name(model),
             QStringLiteral("--rotors"), fields[0], QStringLiteral("--reflector"), fields[1],
             QStringLiteral("--rings"), fields[2], QStringLiteral("--start"), fields[3],
             QStringLiteral("--plugs"), fields[4]},
            text);
    const auto read = read_settings(model, fields[0], fields[1], fields[2], fields[3], fields[4]);
    if (!read) {
        check_refusal(read.error().text);
        return 0;
    }
    const Settings &settings = read.value();
    check_settings(settings);

    // The string model on the text with every other character as a '.'.
    std::string letters;
    for (const QChar c : text)
        letters += is_letter(c) ? static_cast<char>(c.unicode()) : '.';
    const std::string modelled = string_model(settings).encipher(letters);
    Machine machine(settings);
    const QString result = machine.encipher(text);
    check(result.size() == text.size());
    QString groups_expected;
    std::vector<std::uint8_t> keys;
    for (int i = 0; i < text.size(); ++i) {
        if (!is_letter(text.at(i))) {
            check(result.at(i) == text.at(i));
            continue;
        }
        check(result.at(i) == QLatin1Char(modelled[static_cast<std::size_t>(i)]));
        if (!keys.empty() && keys.size() % 5 == 0)
            groups_expected += QLatin1Char(' ');
        groups_expected += result.at(i);
        keys.push_back(static_cast<std::uint8_t>((text.at(i).unicode() | 0x20U) - 'a'));
    }
    check(Machine(settings).encipher_groups(text) == groups_expected);

    // Traced key presses and the letters' fast path, on the same letters.
    const QString cipher_letters = QString(groups_expected).remove(QLatin1Char(' '));
    Machine traced(settings), fast(settings);
    std::vector<std::uint8_t> fast_out = keys;
    fast.encipher_letters(fast_out.data(), fast_out.data(), fast_out.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        LetterSteps steps;
        const int out = traced.press(keys[i], steps);
        check(out == cipher_letters.at(static_cast<int>(i)).unicode() - 'A');
        check(fast_out[i] == out && steps.output == out);
        check(steps.path[static_cast<std::size_t>(steps.path_length - 1)] == out);
    }
    check(traced.windows() == machine.windows() && fast.windows() == machine.windows());

    check_bytes(settings, text, result, lay_out);
    // From the same settings, the ciphertext gives the letters back, in capitals.
    QString capitals = text;
    for (QChar &c : capitals)
        c = is_letter(c) ? c.toUpper() : c;
    check(Machine(settings).encipher(result) == capitals);
    return 0;
}
