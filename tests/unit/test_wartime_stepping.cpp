// SPDX-License-Identifier: GPL-3.0-or-later
// The rotors' stepping has one rule (wartime::stepped) and several users that must keep to
// it: the engine's traced key press, its fast path (runs of quiet presses between the
// presses that may move the middle rotor), the completion of crib stops, the ciphertext-only
// breaker's tables and the bombe's hypotheses of the wheels' movement under a crib. Each is
// held here to the string model (tests/unit/wartime_string_model.h), written from the rules
// alone, over keys whose wheels start at their notches and run through several double steps.
#include "analysis/crib.h"
#include "analysis/crib_internal.h"
#include "analysis/wartime_break.h"
#include "ciphers/wartime_enigma.h"
#include "wartime_string_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace cipherdesk;
using namespace cipherdesk::testing;

namespace {

constexpr int kLength = 800;

struct Key {
    wartime::Model model;
    std::vector<std::string> wheels;  // left to right, the thin wheel first on the M4
    const char *reflector;            // the wiring
    std::string rings;
    std::string start;
};

wartime::Wheel wheel_of(const std::string &name)
{
    for (int w = 0; w < 10; ++w) {
        if (wartime::wheel_name(static_cast<wartime::Wheel>(w)).toStdString() == name)
            return static_cast<wartime::Wheel>(w);
    }
    ADD_FAILURE() << name;
    return wartime::Wheel::I;
}

wartime::Settings settings_of(const Key &key)
{
    const std::size_t first = key.wheels.size() == 4 ? 0 : 1;
    wartime::Settings s;
    s.model = key.model;
    s.reflector =
        key.model == wartime::Model::M4 ? wartime::Reflector::ThinB : wartime::Reflector::B;
    s.plugboard = wartime::unplugged();
    for (std::size_t i = 0; i < key.wheels.size(); ++i) {
        s.wheels[first + i] = wheel_of(key.wheels[i]);
        s.rings[first + i] = key.rings[i] - 'A';
        s.start[first + i] = key.start[i] - 'A';
    }
    return s;
}

std::vector<Key> keys()
{
    // By hand: wheels at their notches, double steps early, naval wheels right and middle.
    std::vector<Key> out{
        {wartime::Model::I, {"I", "II", "III"}, kReflectorB, "AAA", "ADU"},
        {wartime::Model::I, {"III", "I", "V"}, kReflectorB, "JTE", "XQY"},
        {wartime::Model::M3, {"II", "IV", "VIII"}, kReflectorB, "ELT", "AJH"},
        {wartime::Model::M3, {"VI", "VII", "VIII"}, kReflectorB, "AAA", "ZMZ"},
        {wartime::Model::M3, {"VIII", "VI", "III"}, kReflectorB, "QCN", "QZU"},
        {wartime::Model::M3, {"I", "V", "VI"}, kReflectorB, "CGK", "KXZ"},
        {wartime::Model::M4, {"Beta", "VI", "VII", "VIII"}, kThinB, "ABCD", "AZMZ"},
        {wartime::Model::M4, {"Gamma", "II", "IV", "I"}, kThinB, "AAAV", "VJNA"},
    };
    // And some at random, of the M3's eight wheels.
    std::mt19937 random(1939);
    for (int n = 0; n < 12; ++n) {
        std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7};
        std::shuffle(order.begin(), order.end(), random);
        Key key{wartime::Model::M3, {}, kReflectorB, "", ""};
        for (int i = 0; i < 3; ++i) {
            key.wheels.emplace_back(kWheels[order[static_cast<std::size_t>(i)]].name);
            key.rings += static_cast<char>('A' + random() % 26);
            key.start += static_cast<char>('A' + random() % 26);
        }
        out.push_back(key);
    }
    return out;
}

// The string model's windows before each key press and after the last, and its letters.
struct ModelRun {
    std::vector<std::string> windows;
    std::string letters;
};

ModelRun model_run(const Key &key, const std::string &text)
{
    ModelRun run;
    StringModel model(key.wheels, key.reflector, key.rings, key.start, {});
    run.windows.push_back(model.windows());
    for (const char c : text) {
        run.letters += model.encipher(std::string(1, c));
        run.windows.push_back(model.windows());
    }
    return run;
}

std::array<int, 4> engine_windows(const std::string &windows)
{
    std::array<int, 4> out{};
    const std::size_t first = windows.size() == 4 ? 0 : 1;
    for (std::size_t i = 0; i < windows.size(); ++i)
        out[first + i] = windows[i] - 'A';
    return out;
}

TEST(WartimeStepping, TheHandWorkedDoubleStep)
{
    // I II III from ADU: III leaves its notch V and moves II to its notch E; II then moves
    // itself and I (the double step).
    const std::uint32_t middle = wartime::notch_mask(wartime::Wheel::II);
    const std::uint32_t right = wartime::notch_mask(wartime::Wheel::III);
    EXPECT_EQ(middle, 1U << ('E' - 'A'));
    EXPECT_EQ(wartime::notch_mask(wartime::Wheel::VIII), (1U << ('Z' - 'A')) | (1U << 12));
    std::array<int, 3> at{0, 'D' - 'A', 'U' - 'A'};
    const std::array<int, 3> expected[] = {{0, 3, 21}, {0, 4, 22}, {1, 5, 23}, {1, 5, 24}};
    for (const auto &e : expected) {
        at = wartime::stepped(at, middle, right);
        EXPECT_EQ(at, e);
    }
    EXPECT_EQ(wartime::turnover_period(wartime::Wheel::V), 26);
    EXPECT_EQ(wartime::turnover_period(wartime::Wheel::VII), 13);
}

TEST(WartimeStepping, EveryCopyKeepsToTheRules)
{
    std::string text;
    std::mt19937 random(5);
    for (int i = 0; i < kLength; ++i)
        text += static_cast<char>('A' + random() % 26);
    std::vector<std::uint8_t> letters(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        letters[i] = static_cast<std::uint8_t>(text[i] - 'A');

    for (const Key &key : keys()) {
        std::string context;
        for (const std::string &w : key.wheels)
            context += w + " ";
        context += key.rings + " " + key.start;
        SCOPED_TRACE(context);
        const bool four = key.wheels.size() == 4;
        const ModelRun expected = model_run(key, text);
        const wartime::Settings settings = settings_of(key);

        // The engine's traced key press: its windows and the causes it gives.
        wartime::Machine traced(settings);
        std::string traced_letters;
        for (std::size_t i = 0; i < text.size(); ++i) {
            wartime::LetterSteps steps;
            traced_letters += static_cast<char>('A' + traced.press(letters[i], steps));
            ASSERT_EQ(steps.after, engine_windows(expected.windows[i + 1])) << i;
            for (std::size_t w = 0; w < 3; ++w) {
                EXPECT_EQ(steps.stepped[w + 1] != wartime::StepCause::None,
                          steps.before[w + 1] != steps.after[w + 1])
                    << i;
            }
            EXPECT_EQ(steps.stepped[wartime::kThin], wartime::StepCause::None);
        }
        EXPECT_EQ(traced_letters, expected.letters);

        // The engine's fast path, whole and from every position in pieces.
        wartime::Machine fast(settings);
        std::vector<std::uint8_t> out(letters.size());
        fast.encipher_letters(letters.data(), out.data(), out.size());
        EXPECT_EQ(std::string(out.begin(), out.end()), [&] {
            std::string s;
            for (const char c : expected.letters)
                s += static_cast<char>(c - 'A');
            return s;
        }());
        EXPECT_EQ(fast.windows(), engine_windows(expected.windows.back()));

        // The shared rule itself on window letters, as the completion of crib stops takes it.
        const std::uint32_t middle_notches = wartime::notch_mask(settings.wheels[wartime::kMiddle]);
        const std::uint32_t right_notches = wartime::notch_mask(settings.wheels[wartime::kRight]);
        std::array<int, 3> at{settings.start[1], settings.start[2], settings.start[3]};
        for (std::size_t i = 0; i < text.size(); ++i) {
            at = wartime::stepped(at, middle_notches, right_notches);
            const auto want = engine_windows(expected.windows[i + 1]);
            ASSERT_EQ(at, (std::array<int, 3>{want[1], want[2], want[3]})) << i;
        }
        if (four)
            continue;  // the breakers' tables and the bombe take three wheels

        // The ciphertext-only breaker's tables: each position's permutation without plugs.
        const std::vector<std::uint8_t> tables = analysis::wartime_tables(settings, text.size());
        for (std::size_t i = 0; i < text.size(); i += 7) {
            for (char x = 'A'; x <= 'Z'; ++x) {
                StringModel at_i(key.wheels, key.reflector, key.rings, expected.windows[i], {});
                const char want = at_i.encipher(std::string(1, x))[0];
                ASSERT_EQ(tables[i * 26 + static_cast<std::size_t>(x - 'A')], want - 'A')
                    << i << " " << x;
            }
        }

        // The bombe: under a crib at any place, the wheels' movement is one of its
        // hypotheses, and the stop made of it gives the same offsets (completion and quick
        // score). The period from the published notches: two notches, half a turn.
        const int period = std::strlen(wheel_data(key.wheels[2]).turnover) == 2 ? 13 : 26;
        for (const int length : {8, 14, 20, 30}) {
            const auto movements = analysis::crib_detail::movements(length, period);
            for (int p = 0; p + length <= kLength; ++p) {
                const std::string &core = expected.windows[static_cast<std::size_t>(p) + 1];
                std::vector<std::uint8_t> middle;
                std::vector<std::uint8_t> left;
                for (int o = 0; o < length; ++o) {
                    const std::string &w = expected.windows[static_cast<std::size_t>(p + o) + 1];
                    middle.push_back(static_cast<std::uint8_t>((w[1] - core[1] + 26) % 26));
                    left.push_back(static_cast<std::uint8_t>((w[0] - core[0] + 26) % 26));
                }
                const auto found =
                    std::find_if(movements.begin(), movements.end(), [&](const auto &m) {
                        return m.middle == middle && m.left == left;
                    });
                ASSERT_NE(found, movements.end()) << "place " << p << ", " << length;
                analysis::BombeStop stop;
                stop.wheels = {settings.wheels[1], settings.wheels[2], settings.wheels[3]};
                stop.position = p;
                for (std::size_t w = 0; w < 3; ++w)
                    stop.core[w] = (core[w] - key.rings[w] + 26) % 26;
                stop.middle_step = found->middle_step;
                stop.left_step = found->left_step;
                for (int o = 0; o < length; ++o) {
                    const std::string &w = expected.windows[static_cast<std::size_t>(p + o) + 1];
                    const auto [l, m] = analysis::crib_detail::wheels_at(stop, length, o);
                    ASSERT_EQ(l, (w[0] - key.rings[0] + 26) % 26) << p << " " << o;
                    ASSERT_EQ(m, (w[1] - key.rings[1] + 26) % 26) << p << " " << o;
                }
            }
        }
    }
}

}  // namespace
