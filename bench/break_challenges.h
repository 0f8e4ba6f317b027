// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the breaking benchmarks make their challenges from: German and English text the
// language tables were not made from (the fortunes-de and fortunes cookies) and random keys.

#include "analysis/language.h"
#include "analysis/plugboard_climb.h"
#include "analysis/statistics.h"
#include "analysis/wartime_break.h"
#include "ciphers/wartime_enigma.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

namespace cipherdesk::bench {

// The letters of every cookie in a folder of fortunes, run together.
inline std::vector<std::uint8_t> fortune_letters(const QString &folder)
{
    std::vector<std::uint8_t> out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        // The drawings are not prose.
        if (name.endsWith(QLatin1String(".dat")) || name.endsWith(QLatin1String(".u8")) ||
            name == QLatin1String("art") || name == QLatin1String("ascii-art"))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            QString text = QString::fromUtf8(file.readAll()).toUpper();
            text.replace(QStringLiteral("Ä"), QStringLiteral("AE"))
                .replace(QStringLiteral("Ö"), QStringLiteral("OE"))
                .replace(QStringLiteral("Ü"), QStringLiteral("UE"))
                .replace(QStringLiteral("ß"), QStringLiteral("SS"));
            const analysis::Letters l = analysis::letters_of(text);
            out.insert(out.end(), l.begin(), l.end());
        }
    }
    return out;
}

// The German fortunes (fortunes-de).
inline std::vector<std::uint8_t> german_letters()
{
    return fortune_letters(QStringLiteral("/usr/share/games/fortunes/de"));
}

// The English fortunes (fortunes).
inline std::vector<std::uint8_t> english_letters()
{
    return fortune_letters(QStringLiteral("/usr/share/games/fortunes"));
}

// The CPU time the process has used, every thread's, in seconds: a search's cost that the
// machine's other load does not change much.
inline double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One challenge's outcome one way (language given or chosen), for the language comparison.
inline QString language_outcome(analysis::Language language, bool broken, double cpu)
{
    return QStringLiteral("%1 %2, %3 s CPU")
        .arg(analysis::language_name(language),
             broken ? QStringLiteral("broken") : QStringLiteral("NOT broken"))
        .arg(cpu, 0, 'f', 2);
}

inline analysis::Plugboard random_plugs(std::mt19937_64 &random, int pairs)
{
    std::array<int, 26> letters{};
    for (int i = 0; i < 26; ++i)
        letters[static_cast<std::size_t>(i)] = i;
    std::shuffle(letters.begin(), letters.end(), random);
    analysis::Plugboard plugs = analysis::no_plugs();
    for (int p = 0; p < pairs; ++p) {
        const auto a = static_cast<std::size_t>(letters[static_cast<std::size_t>(2 * p)]);
        const auto b = static_cast<std::size_t>(letters[static_cast<std::size_t>(2 * p + 1)]);
        plugs[a] = static_cast<std::uint8_t>(b);
        plugs[b] = static_cast<std::uint8_t>(a);
    }
    return plugs;
}

// A random Enigma I key: wheel order, rings, start and `pairs` plug pairs.
inline wartime::Settings random_wartime_key(std::mt19937_64 &random, int pairs)
{
    const auto orders = analysis::wheel_orders(wartime::Model::I);
    wartime::Settings key;
    const auto &order = orders[random() % orders.size()];
    key.wheels = {wartime::Wheel::Beta, order[0], order[1], order[2]};
    for (std::size_t i = 1; i < 4; ++i) {
        key.rings[i] = static_cast<int>(random() % 26);
        key.start[i] = static_cast<int>(random() % 26);
    }
    const analysis::Plugboard plugs = random_plugs(random, pairs);
    std::copy(plugs.begin(), plugs.end(), key.plugboard.begin());
    return key;
}

// The share of a found plaintext's letters that are the challenge's own (0 to 1).
inline double share_right(const QString &found, const std::vector<std::uint8_t> &plain)
{
    if (found.size() != static_cast<qsizetype>(plain.size()))
        return 0;
    int same = 0;
    for (std::size_t i = 0; i < plain.size(); ++i)
        same += found.at(static_cast<qsizetype>(i)).unicode() - u'A' == plain[i] ? 1 : 0;
    return static_cast<double>(same) / static_cast<double>(plain.size());
}

}  // namespace cipherdesk::bench
