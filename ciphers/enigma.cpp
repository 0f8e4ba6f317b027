#include "ciphers/enigma.h"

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

inline bool is_pass_through(char16_t c)
{
    return c == u'1' || c == u'2' || c == u'3' || c == u'!' || c == u'?' || c == u'\u00F1';
}

inline int wrap26(int v)
{
    return v >= 26 ? v - 26 : v;
}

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
    const QChar *in = text.constData();
    const qsizetype n = text.size();

    // Check the whole text first, so that a failure leaves no step behind. Every
    // character that can pass is in the BMP, so checking UTF-16 units is exact.
    bool has_letter = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= u'A' && c <= u'Z')
            has_letter = true;
        else if (c != u' ' && !is_pass_through(c))
            return std::nullopt;
    }
    if (has_letter && !ready())
        return std::nullopt;

    QString out(n, Qt::Uninitialized);
    QChar *dst = out.data();
    const std::uint8_t *f0 = kTables.forward[rotors_[0].scheme < 0 ? 0 : rotors_[0].scheme];
    const std::uint8_t *f1 = kTables.forward[rotors_[1].scheme < 0 ? 0 : rotors_[1].scheme];
    const std::uint8_t *f2 = kTables.forward[rotors_[2].scheme < 0 ? 0 : rotors_[2].scheme];
    const std::uint8_t *b0 = kTables.backward[rotors_[0].scheme < 0 ? 0 : rotors_[0].scheme];
    const std::uint8_t *b1 = kTables.backward[rotors_[1].scheme < 0 ? 0 : rotors_[1].scheme];
    const std::uint8_t *b2 = kTables.backward[rotors_[2].scheme < 0 ? 0 : rotors_[2].scheme];
    const std::uint8_t *refl = kTables.reflect[reflector_ < 0 ? 0 : reflector_];
    int s0 = rotors_[0].steps, s1 = rotors_[1].steps, s2 = rotors_[2].steps;
    // key_presses mod 26 and mod 676 tell when rotors 2 and 3 step.
    int m26 = static_cast<int>(key_presses_ % 26);
    int m676 = static_cast<int>(key_presses_ % 676);
    std::uint64_t presses = key_presses_;

    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c < u'A' || c > u'Z') {
            dst[i] = in[i];
            continue;
        }
        int x = plug_map_[c - u'A'];
        x = f0[wrap26(x + s0)];
        x = f1[wrap26(x + s1)];
        x = f2[wrap26(x + s2)];
        x = refl[x];
        x = wrap26(b2[x] + 26 - s2);
        x = wrap26(b1[x] + 26 - s1);
        x = wrap26(b0[x] + 26 - s0);
        x = plug_map_[x];
        dst[i] = QChar(static_cast<char16_t>(u'A' + x));

        ++presses;
        s0 = wrap26(s0 + 1);
        if (++m26 == 26) {
            m26 = 0;
            s1 = wrap26(s1 + 1);
        }
        if (++m676 == 676) {
            m676 = 0;
            s2 = wrap26(s2 + 1);
        }
    }
    rotors_[0].steps = s0;
    rotors_[1].steps = s1;
    rotors_[2].steps = s2;
    key_presses_ = presses;
    return out;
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
