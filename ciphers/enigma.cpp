// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma.h"

#include <algorithm>
#include <cstring>

namespace cipherdesk {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char *kRotorWirings[5] = {
    "JGDQOXUSCAMIFRVTPNEWKBLZYH", "NTZPSFBOKMWRCJDIVLAEYUXHGQ", "JVIUBHTCDYAKEQZPOSGXNRMWFL",
    "ESOVPZJAYQUIRHXLNFTGKDCMWB", "VZBRGITYUPSDNHLXAWMJQOFECK"};
constexpr const char *kReflectorWirings[3] = {
    "EJMZALYXVBWFCRQUONTSPIKHGD", "YRUHQSLDPXNGOKMIEBFZCWVJAT", "FVPJIAOYEDRZXWGCTKUQSBNMHL"};

// Forward and backward tables of the unrotated wirings, as letter positions.
struct Tables {
    std::uint8_t forward[5][26];
    std::uint8_t backward[5][26];
    std::uint8_t reflect[3][26];
};

constexpr Tables make_tables()
{
    Tables t{};
    for (int r = 0; r < 5; ++r) {
        for (int i = 0; i < 26; ++i) {
            const int to = kRotorWirings[r][i] - 'A';
            t.forward[r][i] = static_cast<std::uint8_t>(to);
            t.backward[r][to] = static_cast<std::uint8_t>(i);
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 26; ++i)
            t.reflect[r][i] = static_cast<std::uint8_t>(kReflectorWirings[r][i] - 'A');
    return t;
}

constexpr Tables kTables = make_tables();

QStringList to_list(const char *const *items, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString::fromLatin1(items[i]));
    return list;
}

constexpr bool is_pass_through(char16_t c)
{
    return c == u'1' || c == u'2' || c == u'3' || c == u'!' || c == u'?' || c == u'\u00F1';
}

inline int wrap26(int v)
{
    return v >= 26 ? v - 26 : v;
}

// Rotors 2 and 3 and the reflector stand still for up to 26 letters at a time, so their
// round trip is one table, folded again when one of them steps.
struct MiddleSection {
    const std::uint8_t *f1, *f2, *b1, *b2, *refl;

    MiddleSection(int rotor_2, int rotor_3, int reflector)
        : f1(kTables.forward[rotor_2]), f2(kTables.forward[rotor_3]), b1(kTables.backward[rotor_2]),
          b2(kTables.backward[rotor_3]), refl(kTables.reflect[reflector])
    {
    }

    void fold(int s1, int s2, std::uint8_t (&middle)[26]) const
    {
        for (int x = 0; x < 26; ++x) {
            int y = f1[wrap26(x + s1)];
            y = f2[wrap26(y + s2)];
            y = refl[y];
            y = wrap26(b2[y] + 26 - s2);
            middle[x] = static_cast<std::uint8_t>(wrap26(b1[y] + 26 - s1));
        }
    }
};

}  // namespace

EnigmaEncryptMenu::EnigmaEncryptMenu()
    : alphabet(QString::fromLatin1(kAlphabet)), roman_numerals{QStringLiteral("I"),
                                                               QStringLiteral("II"),
                                                               QStringLiteral("III"),
                                                               QStringLiteral("IV"),
                                                               QStringLiteral("V")},
      wiring_schemes(to_list(kRotorWirings, 5)), reflector_schemes(to_list(kReflectorWirings, 3)),
      ignored_characters{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("!"), QStringLiteral("?"), QString(QChar(0x00F1))}
{
    for (int i = 0; i < 26; ++i)
        plug_map_[i] = static_cast<std::uint8_t>(i);
}

void EnigmaEncryptMenu::set_enigma_settings(const QStringList &rotor_choices,
                                            const QString &reflector_choice,
                                            const WholeNumber &offset_1,
                                            const WholeNumber &offset_2,
                                            const WholeNumber &offset_3)
{
    std::vector<int> schemes;
    schemes.reserve(3);
    for (const QString &choice : rotor_choices) {
        const int index = roman_numerals.indexOf(choice);
        if (index < 0)
            return;  // one entry that is not a numeral, anywhere, changes nothing
        if (schemes.size() < 3)
            schemes.push_back(index);
    }
    for (std::size_t r = 0; r < schemes.size(); ++r)
        rotors_[r] = Rotor{schemes[r], 0};
    rebuild_outer_tables();
    if (schemes.size() < 3)
        return;

    if (reflector_choice.size() != 1)
        return;
    const char16_t letter = reflector_choice.at(0).unicode();
    if (letter < u'A' || letter > u'C')
        return;
    reflector_ = letter - u'A';
    offsets_ = std::array<WholeNumber, 3>{offset_1, offset_2, offset_3};
}

void EnigmaEncryptMenu::set_plugboard_settings(const QStringList &plug_settings)
{
    plugs_.clear();
    auto is_letter = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    for (const QString &entry : plug_settings) {
        if (entry.size() == 2 && is_letter(entry.at(0)) && is_letter(entry.at(1)))
            plugs_.emplace_back(entry.at(0), entry.at(1));
    }
    // The pairs apply one after another, each seeing the letter the previous one made,
    // so the whole list is one fixed mapping of the 26 letters.
    for (int i = 0; i < 26; ++i) {
        char16_t c = static_cast<char16_t>(u'A' + i);
        for (const auto &[first, second] : plugs_) {
            if (c == first.unicode())
                c = second.unicode();
            else if (c == second.unicode())
                c = first.unicode();
        }
        plug_map_[i] = static_cast<std::uint8_t>(c - u'A');
    }
    rebuild_outer_tables();
}

void EnigmaEncryptMenu::rebuild_outer_tables()
{
    cycle_.reset();
    const int scheme = rotors_[0].scheme < 0 ? 0 : rotors_[0].scheme;
    const std::uint8_t *forward = kTables.forward[scheme];
    const std::uint8_t *backward = kTables.backward[scheme];
    for (int step = 0; step < 26; ++step) {
        for (int x = 0; x < 26; ++x) {
            way_in_[step][x] = forward[wrap26(plug_map_[x] + step)];
            way_out_[step][x] = plug_map_[wrap26(backward[x] + 26 - step)];
        }
    }
}

bool EnigmaEncryptMenu::ready() const
{
    return rotors_[0].scheme >= 0 && rotors_[1].scheme >= 0 && rotors_[2].scheme >= 0 &&
           reflector_ >= 0;
}

QString EnigmaEncryptMenu::encrypt_text(const QString &text)
{
    std::optional<QString> result = encipher(text);
    return result ? std::move(*result) : QStringLiteral("ERROR");
}

std::optional<QString> EnigmaEncryptMenu::encipher(const QString &text)
{
    return run<false>(text, nullptr);
}

std::optional<QString> EnigmaEncryptMenu::encipher(const QString &text, steps::EnigmaSteps &steps)
{
    steps::EnigmaSetup &setup = steps.setup;
    setup = steps::EnigmaSetup{};
    for (const Rotor &rotor : rotors_)
        setup.rotors.append(rotor.scheme < 0 ? QString() : roman_numerals.at(rotor.scheme));
    setup.reflector = reflector_ < 0 ? QString() : QString(QChar(u'A' + reflector_));
    if (offsets_) {
        for (const WholeNumber &offset : *offsets_)
            setup.offsets.append(whole_number_text(offset));
    }
    for (const auto &[first, second] : plugs_)
        setup.plugs.append(QString(first) + second);
    setup.count_before = key_presses_;
    for (std::size_t r = 0; r < 3; ++r)
        setup.steps_before[r] = rotors_[r].steps;
    steps.failure.reset();
    return run<true>(text, &steps);
}

template <bool Traced>
// NOLINTNEXTLINE(readability-function-size): the rotor machine's loop stays exactly as it is
std::optional<QString> EnigmaEncryptMenu::run(const QString &text, steps::EnigmaSteps *steps)
{
    const QChar *in = text.constData();
    const qsizetype n = text.size();

    // Where a failure stands, in characters (a pair counts once), for the steps.
    auto refuse = [&](steps::EnigmaRefusal reason, qsizetype at) -> std::optional<QString> {
        if constexpr (Traced) {
            const qsizetype position = code_point_count(QStringView(in, at)) + 1;
            char32_t character = in[at].unicode();
            if (QChar::isHighSurrogate(character) && at + 1 < n && in[at + 1].isLowSurrogate())
                character = QChar::surrogateToUcs4(in[at], in[at + 1]);
            steps->failure = steps::EnigmaFailure{reason, position, character};
        } else {
            static_cast<void>(reason);
            static_cast<void>(at);
        }
        return std::nullopt;
    };

    // Check the whole text first, so that a failure leaves no step behind. Every
    // character that can pass is in the BMP, so checking UTF-16 units is exact.
    bool has_letter = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= u'A' && c <= u'Z')
            has_letter = true;
        else if (c != u' ' && !is_pass_through(c))
            return refuse(steps::EnigmaRefusal::NotAllowed, i);
    }
    if (has_letter && !ready()) {
        qsizetype first_letter = 0;
        while (in[first_letter] < u'A' || in[first_letter] > u'Z')
            ++first_letter;
        return refuse(steps::EnigmaRefusal::NotSet, first_letter);
    }

    QString out(n, Qt::Uninitialized);
    QChar *dst = out.data();
    const int r0 = rotors_[0].scheme < 0 ? 0 : rotors_[0].scheme;
    const int r1 = rotors_[1].scheme < 0 ? 0 : rotors_[1].scheme;
    const int r2 = rotors_[2].scheme < 0 ? 0 : rotors_[2].scheme;
    const MiddleSection section(r1, r2, reflector_ < 0 ? 0 : reflector_);
    const std::uint8_t *f1 = section.f1, *f2 = section.f2, *b1 = section.b1, *b2 = section.b2;
    const std::uint8_t *refl = section.refl;
    int s0 = rotors_[0].steps, s1 = rotors_[1].steps, s2 = rotors_[2].steps;
    // key_presses mod 26, and the count of 26s mod 26, tell when rotors 2 and 3 step.
    int m26 = static_cast<int>(key_presses_ % 26);
    int twenty_sixes = static_cast<int>(key_presses_ / 26 % 26);
    std::uint64_t presses = key_presses_;

    std::uint8_t middle[26];
    auto rebuild_middle = [&] { section.fold(s1, s2, middle); };
    if (has_letter)
        rebuild_middle();

    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c < u'A' || c > u'Z') {
            dst[i] = in[i];
            if constexpr (Traced) {
                steps::EnigmaRow row;
                row.position = i + 1;
                row.kind = c == u' ' ? steps::EnigmaKind::Space : steps::EnigmaKind::PassThrough;
                row.input = in[i];
                row.output = in[i];
                steps->rows.add(row);
            }
            continue;
        }
        const int x = way_out_[s0][middle[way_in_[s0][c - u'A']]];
        dst[i] = QChar(static_cast<char16_t>(u'A' + x));

        if constexpr (Traced) {
            steps::EnigmaRow row;
            // The letter's way through each part in turn, from the tables the folded
            // ones above are built from; its last letter is the output.
            const std::uint8_t *f0 = kTables.forward[r0];
            const std::uint8_t *b0 = kTables.backward[r0];
            std::array<int, 9> path{};
            path[0] = plug_map_[c - u'A'];
            path[1] = f0[wrap26(path[0] + s0)];
            path[2] = f1[wrap26(path[1] + s1)];
            path[3] = f2[wrap26(path[2] + s2)];
            path[4] = refl[path[3]];
            path[5] = wrap26(b2[path[4]] + 26 - s2);
            path[6] = wrap26(b1[path[5]] + 26 - s1);
            path[7] = wrap26(b0[path[6]] + 26 - s0);
            path[8] = plug_map_[path[7]];
            row.position = i + 1;
            row.input = in[i];
            row.output = dst[i];
            row.count_before = presses;
            row.steps_before = {s0, s1, s2};
            row.wiring_first = {QLatin1Char(kRotorWirings[r0][s0]),
                                QLatin1Char(kRotorWirings[r1][s1]),
                                QLatin1Char(kRotorWirings[r2][s2])};
            for (std::size_t k = 0; k < path.size(); ++k)
                row.path[k] = QChar(static_cast<char16_t>(u'A' + path[k]));
            // Rotor 2 steps after every 26th letter, rotor 3 after every 676th.
            row.stepped = {true, m26 == 25, m26 == 25 && twenty_sixes == 25};
            steps->rows.add(row);
        }

        ++presses;
        s0 = wrap26(s0 + 1);
        if (++m26 == 26) {
            m26 = 0;
            s1 = wrap26(s1 + 1);
            if (++twenty_sixes == 26) {  // a multiple of 676
                twenty_sixes = 0;
                s2 = wrap26(s2 + 1);
            }
            rebuild_middle();
        }
    }
    rotors_[0].steps = s0;
    rotors_[1].steps = s1;
    rotors_[2].steps = s2;
    key_presses_ = presses;
    return out;
}

namespace {

// Eight bytes at a time, as one 64-bit word: each test sets the top bit of every byte
// that passes it. The bytes are ASCII there (checked first), so no sum carries from one
// byte into the next.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kTops = 0x8080808080808080ULL;

constexpr std::uint64_t bytes_at_least(std::uint64_t x, unsigned low)
{
    return (x + (0x80 - low) * kOnes) & kTops;
}

constexpr std::uint64_t bytes_within(std::uint64_t x, unsigned low, unsigned high)
{
    return bytes_at_least(x, low) & ~bytes_at_least(x, high + 1);
}

constexpr std::uint64_t bytes_equal(std::uint64_t x, unsigned c)
{
    return ~((x ^ (c * kOnes)) + 0x7F * kOnes) & kTops;
}

template <bool UpperCaseFirst>
EnigmaEncryptMenu::ByteCheck check_bytes_as(const unsigned char *s, std::size_t n)
{
    std::uint64_t refused = 0;
    std::uint64_t letters = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, s + i, 8);
        if ((x & kTops) != 0)
            return {true, (letters | refused) != 0};
        // Clearing bit 5 takes a to z onto A to Z and nothing else onto them.
        const std::uint64_t folded = UpperCaseFirst ? x & ~(0x20 * kOnes) : x;
        const std::uint64_t letter = bytes_within(folded, 'A', 'Z');
        const std::uint64_t passes = bytes_equal(x, ' ') | bytes_within(x, '1', '3') |
                                     bytes_equal(x, '!') | bytes_equal(x, '?');
        refused |= ~(letter | passes) & kTops;
        letters |= letter;
    }
    bool any_refused = refused != 0;
    bool any_letter = letters != 0;
    for (; i < n; ++i) {
        const unsigned char c = s[i];
        const unsigned char folded = UpperCaseFirst ? static_cast<unsigned char>(c & 0xDF) : c;
        const bool is_letter = folded >= 'A' && folded <= 'Z';
        any_letter |= is_letter;
        any_refused |= !is_letter && !(c == ' ' || (c >= '1' && c <= '3') || c == '!' || c == '?');
    }
    return {any_refused, any_letter};
}

}  // namespace

EnigmaEncryptMenu::ByteCheck EnigmaEncryptMenu::check_bytes(std::string_view text,
                                                            bool upper_case_first)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    return upper_case_first ? check_bytes_as<true>(s, text.size())
                            : check_bytes_as<false>(s, text.size());
}

namespace {

// A text at least this long pays for laying out the machine's cycle (about a millisecond).
constexpr std::uint64_t kLongText = std::uint64_t(1) << 20;
// The cycle of positions: rotor 1 turns every letter, rotor 2 every 26, rotor 3 every 676.
constexpr std::size_t kCycle = std::size_t(26) * 26 * 26;
// The table runs this many rows past the cycle (repeating its first ones), so that a run of
// this many bytes needs no wrap-around inside it.
constexpr std::size_t kRun = 64;

// For each byte, its column in a row of the cycle table: A to Z, then the six characters
// that pass unchanged; a byte the machine refuses reads column 32 (the first of the next
// row, which is there to be read) and so marks itself with bit 5.
constexpr unsigned kRowBytes = 32;
constexpr std::uint8_t kRefusedColumn = 32;
constexpr char kPassColumns[] = " 123!?";

struct ByteTables {
    std::array<std::uint8_t, 256> column{};
    std::array<std::uint8_t, 256> advance{};  // a row's bytes for a letter, else 0
};

constexpr ByteTables make_byte_tables(bool upper_case_first)
{
    ByteTables tables{};
    for (int c = 0; c < 256; ++c) {
        tables.column[c] = kRefusedColumn;
        const bool letter = (c >= 'A' && c <= 'Z') || (upper_case_first && c >= 'a' && c <= 'z');
        if (letter) {
            tables.column[c] = static_cast<std::uint8_t>((c & 0xDF) - 'A');
            tables.advance[c] = kRowBytes;
        }
        for (int k = 0; k < 6; ++k)
            if (c == kPassColumns[k])
                tables.column[c] = static_cast<std::uint8_t>(26 + k);
    }
    return tables;
}

constexpr ByteTables kByteTables = make_byte_tables(false);
constexpr ByteTables kByteTablesUpperCased = make_byte_tables(true);

}  // namespace

// NOLINTNEXTLINE(readability-function-size): the rotor machine's byte loop stays as it is
bool EnigmaEncryptMenu::encipher_bytes(std::string_view text, char *out)
{
    expect_long_text(text.size());
    if (cycle_)
        return encipher_by_cycle<false>(text, out);
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    // The same check as run's, first, so that a refusal leaves the machine unmoved.
    const ByteCheck check = check_bytes(text, false);
    if (check.refused)
        return false;
    if (!check.letter) {
        std::memmove(out, in, n);
        return true;
    }
    if (!ready())
        return false;

    const std::uint8_t *f1 = kTables.forward[rotors_[1].scheme];
    const std::uint8_t *f2 = kTables.forward[rotors_[2].scheme];
    const std::uint8_t *b1 = kTables.backward[rotors_[1].scheme];
    const std::uint8_t *b2 = kTables.backward[rotors_[2].scheme];
    const std::uint8_t *refl = kTables.reflect[reflector_];
    unsigned s0 = static_cast<unsigned>(rotors_[0].steps);
    unsigned s1 = static_cast<unsigned>(rotors_[1].steps);
    int s2 = rotors_[2].steps;
    unsigned m26 = static_cast<unsigned>(key_presses_ % 26);
    int twenty_sixes = static_cast<int>(key_presses_ / 26 % 26);
    std::uint64_t letters = 0;

    // The machine's tables widened so that the loop runs the same steps for every byte
    // and picks the byte itself for those that are not letters (no branch to
    // mispredict): column 26 of the way in is where those go.
    std::uint8_t letter_of[256];
    for (int c = 0; c < 256; ++c)
        letter_of[c] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' : 26);
    std::uint8_t way_in[26][32] = {};
    // The way out is read at v + 26 - s1 for v from 0 to 25, so it holds each row twice.
    std::uint8_t way_out[26][64] = {};
    for (int step = 0; step < 26; ++step) {
        for (int x = 0; x < 26; ++x) {
            way_in[step][x] = way_in_[step][x];
            way_out[step][x] = way_out_[step][x];
            way_out[step][x + 26] = way_out_[step][x];
        }
    }
    // Run's middle table is middle[x] = (inner[(x + s1) mod 26] + 26 - s1) mod 26, with
    // inner[z] = b1[rotor 3 and the reflector there and back (f1[z])]; inner changes only
    // when rotor 3 steps. It is held twice over, to be read at x + s1.
    std::uint8_t inner[64] = {};
    auto rebuild_inner = [&] {
        for (int z = 0; z < 26; ++z) {
            int y = f2[wrap26(f1[z] + s2)];
            y = refl[y];
            y = wrap26(b2[y] + 26 - s2);
            inner[z] = b1[y];
            inner[z + 26] = b1[y];
        }
    };
    rebuild_inner();

    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        const unsigned x = letter_of[c];
        const unsigned is_letter = (x - 26U) >> 31;  // 1 below 26, 0 at 26
        const unsigned y = way_out[s0][inner[way_in[s0][x] + s1] + 26 - s1];
        // Picked by a mask, which compilers leave without a branch.
        const unsigned mask = 0U - is_letter;
        out[i] = static_cast<char>(c ^ ((c ^ ('A' + y)) & mask));
        letters += is_letter;
        s0 += is_letter;
        s0 = s0 == 26 ? 0 : s0;
        m26 += is_letter;
        if (m26 == 26) {
            m26 = 0;
            s1 = s1 == 25 ? 0 : s1 + 1;
            if (++twenty_sixes == 26) {  // a multiple of 676
                twenty_sixes = 0;
                s2 = wrap26(s2 + 1);
                rebuild_inner();
            }
        }
    }
    rotors_[0].steps = static_cast<int>(s0);
    rotors_[1].steps = static_cast<int>(s1);
    rotors_[2].steps = s2;
    key_presses_ += letters;
    return true;
}

struct EnigmaEncryptMenu::CycleTable {
    // One row more than the positions can reach, for the column that marks a refusal.
    std::array<std::array<char, kRowBytes>, kCycle + kRun + 1> rows;
};

void EnigmaEncryptMenu::build_cycle_table()
{
    auto table = std::make_shared<CycleTable>();
    const MiddleSection section(rotors_[1].scheme, rotors_[2].scheme, reflector_);
    int s0 = rotors_[0].steps, s1 = rotors_[1].steps, s2 = rotors_[2].steps;
    int m26 = static_cast<int>(key_presses_ % 26);
    int twenty_sixes = static_cast<int>(key_presses_ / 26 % 26);
    // The same folding and stepping as run's.
    std::uint8_t middle[26];
    auto rebuild_middle = [&] { section.fold(s1, s2, middle); };
    rebuild_middle();
    for (std::array<char, kRowBytes> &row : table->rows) {
        for (int x = 0; x < 26; ++x)
            row[x] = static_cast<char>('A' + way_out_[s0][middle[way_in_[s0][x]]]);
        for (int k = 0; k < 6; ++k)
            row[26 + k] = kPassColumns[k];
        s0 = wrap26(s0 + 1);
        if (++m26 == 26) {
            m26 = 0;
            s1 = wrap26(s1 + 1);
            if (++twenty_sixes == 26) {
                twenty_sixes = 0;
                s2 = wrap26(s2 + 1);
            }
            rebuild_middle();
        }
    }
    cycle_ = std::move(table);
    cycle_origin_ = key_presses_;
}

void EnigmaEncryptMenu::expect_long_text(std::uint64_t bytes)
{
    if (bytes >= kLongText && !cycle_ && ready())
        build_cycle_table();
}

void EnigmaEncryptMenu::advance(std::uint64_t letters)
{
    // The odometer of run, moved on in one step.
    const std::uint64_t wraps_1 = key_presses_ % 26 + letters;  // rotor 2 steps per 26
    const std::uint64_t wraps_2 = key_presses_ / 26 % 26 + wraps_1 / 26;
    rotors_[0].steps = static_cast<int>((rotors_[0].steps + letters) % 26);
    rotors_[1].steps = static_cast<int>((rotors_[1].steps + wraps_1 / 26) % 26);
    rotors_[2].steps = static_cast<int>((rotors_[2].steps + wraps_2 / 26) % 26);
    key_presses_ += letters;
}

template <bool UpperCaseFirst>
bool EnigmaEncryptMenu::encipher_by_cycle(std::string_view text, char *out)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    const ByteTables &tables = UpperCaseFirst ? kByteTablesUpperCased : kByteTables;
    const char *const rows = cycle_->rows[0].data();
    const char *const cycle_end = rows + kCycle * kRowBytes;
    // Every byte takes the same steps: its output is read from the row of the current
    // position, and a letter moves the row on by one. The refusal check rides along; the
    // machine moves only when nothing was refused.
    const std::size_t start = static_cast<std::size_t>((key_presses_ - cycle_origin_) % kCycle);
    const char *row = rows + start * kRowBytes;
    std::uint64_t letters = 0;
    unsigned seen = 0;
    for (std::size_t i = 0; i < n;) {
        if (row >= cycle_end) {
            row -= kCycle * kRowBytes;
            letters += kCycle;
        }
        const std::size_t end = std::min(n, i + kRun);
#pragma GCC unroll 8
        for (; i < end; ++i) {
            const unsigned char c = in[i];
            const unsigned column = tables.column[c];
            seen |= column;
            out[i] = row[column];
            row += tables.advance[c];
        }
    }
    if ((seen & kRefusedColumn) != 0)
        return false;
    advance(letters + static_cast<std::size_t>(row - rows) / kRowBytes - start);
    return true;
}

bool EnigmaEncryptMenu::encipher_bytes_upper_cased(std::string_view text, char *out)
{
    expect_long_text(text.size());
    if (cycle_)
        return encipher_by_cycle<true>(text, out);
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(in[i] >= 'a' && in[i] <= 'z' ? in[i] - ('a' - 'A') : in[i]);
    return encipher_bytes(std::string_view(out, text.size()), out);
}

QString EnigmaEncryptMenu::rotate(const QString &config, int offset)
{
    return config.mid(offset) + config.left(offset);
}

int EnigmaEncryptMenu::get_index(QChar let) const
{
    return alphabet.indexOf(let);
}

QChar EnigmaEncryptMenu::rotor_encrypt(const QString &rotor, QChar encrypt) const
{
    const int index = get_index(encrypt);
    return index >= 0 && index < rotor.size() ? rotor.at(index) : QChar();
}

QString EnigmaEncryptMenu::position(int rotor) const
{
    const Rotor &r = rotors_[rotor];
    if (r.scheme < 0)
        return QString();
    return rotate(wiring_schemes.at(r.scheme), r.steps);
}

QString EnigmaEncryptMenu::reflector_choice() const
{
    return reflector_ < 0 ? QString() : reflector_schemes.at(reflector_);
}

}  // namespace cipherdesk
