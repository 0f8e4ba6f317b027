// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/enigma.h"
#include "ciphers/enigma_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace cipherdesk;

namespace {

// The machine as its string model describes it: wirings kept as strings and rotated
// by one place per step, plugs walked pair by pair. The engine keeps offsets instead;
// every result must be the same.
class StringModel {
public:
    QString p1, p2, p3, refl;
    QList<QPair<QChar, QChar>> plugs;
    quint64 presses = 0;

    QString encrypt(const QString &text)
    {
        static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        static const QString ignored = QStringLiteral("123!?\u00F1");
        QString out;
        for (QChar c : text) {
            if (c == QLatin1Char(' ') || ignored.contains(c)) {
                out.append(c);
                continue;
            }
            c = plug(c);
            for (const QString *w : {&p1, &p2, &p3, &refl})
                c = w->at(alphabet.indexOf(c));
            for (const QString *w : {&p3, &p2, &p1})
                c = alphabet.at(w->indexOf(c));
            out.append(plug(c));
            ++presses;
            p1 = p1.mid(1) + p1.left(1);
            if (presses % 26 == 0)
                p2 = p2.mid(1) + p2.left(1);
            if (presses % 676 == 0)
                p3 = p3.mid(1) + p3.left(1);
        }
        return out;
    }

private:
    QChar plug(QChar c) const
    {
        for (const auto &pair : plugs) {
            if (c == pair.first)
                c = pair.second;
            else if (c == pair.second)
                c = pair.first;
        }
        return c;
    }
};

const WholeNumber kZero{};

void set(EnigmaEncryptMenu &m, const QString &rotors, const QString &reflector,
         const QString &plugs = QString())
{
    m.set_enigma_settings(rotors.split(QLatin1Char(' '), Qt::SkipEmptyParts), reflector, kZero,
                          kZero, kZero);
    m.set_plugboard_settings(plugs.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QString random_text(std::mt19937 &rng, int length, const QString &alphabet)
{
    std::uniform_int_distribution<int> pick(0, alphabet.size() - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(pick(rng)));
    return text;
}

}  // namespace

namespace {

// The published wirings, copied here so that the tests do not take them from the engine.
struct Wiring {
    const char *name;
    const char *letters;
};
const Wiring kPublishedRotors[] = {
    {"I", "JGDQOXUSCAMIFRVTPNEWKBLZYH"},   {"II", "NTZPSFBOKMWRCJDIVLAEYUXHGQ"},
    {"III", "JVIUBHTCDYAKEQZPOSGXNRMWFL"}, {"IV", "ESOVPZJAYQUIRHXLNFTGKDCMWB"},
    {"V", "VZBRGITYUPSDNHLXAWMJQOFECK"},
};
const Wiring kPublishedReflectors[] = {
    {"A", "EJMZALYXVBWFCRQUONTSPIKHGD"},
    {"B", "YRUHQSLDPXNGOKMIEBFZCWVJAT"},
    {"C", "FVPJIAOYEDRZXWGCTKUQSBNMHL"},
};

// The machine from its rules, in the arithmetic form of the rotated wirings: after k
// steps a rotor with unrotated wiring w sends alphabet position i forward to the letter
// at (i + k) mod 26 of w, and a letter that stands at p in w back to position
// (p - k) mod 26. Steps follow the count of letters: rotor 1 every letter, rotor 2
// every 26th, rotor 3 every 676th, after the letter.
std::string model_encipher(const std::array<const char *, 3> &rotors, const char *reflector,
                           const std::vector<std::pair<char, char>> &plugs, const std::string &text)
{
    auto plug = [&plugs](char c) {
        for (const auto &[a, b] : plugs)
            c = c == a ? b : c == b ? a : c;
        return c;
    };
    auto index_in = [](const char *w, char c) { return static_cast<int>(std::strchr(w, c) - w); };
    std::string out;
    std::uint64_t count = 0;
    for (const char c : text) {
        if (c == ' ' || std::strchr("123!?", c)) {
            out += c;
            continue;
        }
        const std::array<int, 3> steps = {static_cast<int>(count % 26),
                                          static_cast<int>(count / 26 % 26),
                                          static_cast<int>(count / 676 % 26)};
        char x = plug(c);
        for (int r = 0; r < 3; ++r)
            x = rotors[r][(x - 'A' + steps[r]) % 26];
        x = reflector[x - 'A'];
        for (int r = 2; r >= 0; --r)
            x = static_cast<char>('A' + (index_in(rotors[r], x) - steps[r] + 26) % 26);
        out += plug(x);
        ++count;
    }
    return out;
}

const char *published(const Wiring (&table)[5], const char *name)
{
    for (const Wiring &w : table)
        if (std::strcmp(w.name, name) == 0)
            return w.letters;
    return nullptr;
}

// 1000 characters, 778 of them letters: rotor 3 steps after the 676th.
std::string long_text()
{
    std::string text;
    while (text.size() < 1000)
        text += "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! ";
    text.resize(1000);
    return text;
}

}  // namespace

TEST(Enigma, AllEightWiringsAreThePublishedOnes)
{
    EnigmaEncryptMenu m;
    ASSERT_EQ(m.wiring_schemes.size(), 5);
    ASSERT_EQ(m.reflector_schemes.size(), 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.roman_numerals.at(i), QLatin1String(kPublishedRotors[i].name));
        EXPECT_EQ(m.wiring_schemes.at(i), QLatin1String(kPublishedRotors[i].letters))
            << "rotor " << kPublishedRotors[i].name;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.reflector_schemes.at(i), QLatin1String(kPublishedReflectors[i].letters))
            << "reflector " << kPublishedReflectors[i].name;
}

TEST(Enigma, KnownAnswerPastTheThirdRotorsFirstStep)
{
    // Rotors V IV II, reflector C, plugs AQ BW MZ: worked out apart from this program.
    const std::string expected =
        "GZR MADHL MGKUJ EPA FMQUL TBMC SXJ AJAG BSS! QYL HKWTY WKEFB CGW SYFVN WWAN WZU "
        "MVVF AYQ! XNQ VMVIC MENRU DYN AOSQI MORF REK YFOK OPD! KUP VMHPM WHTCP JRY LXOCT"
        " JKCB BPQ ZGNT NLF! DGB ACGWV XWBYC JDU DWEEP RQFJ ZPX TBQJ GGV! SZB XCDHH EYDTT"
        " HNP PSBRK ASFI VQY BUML FCT! VXW DEBSX JDYPE SIL QSZFG AIAU ANL FNPD ESP! NOH T"
        "QOJE ASUFI KHA DQTXL QPGQ DNL FBEB PCB! JWN TQZOQ NWVIL TVE HBPWM HLRS HRX JJLR "
        "VZA! GXR GERSN NJYMC NJV YMCFA IYRJ VPJ VXUG LXT! NMB NCOUD GMBKL SDU KRKSP RGKY"
        " VWD BSML GZC! ISL XOXSQ RKYQS HMB OVPFR PLSD VRF QXKV AAA! MUJ WGVPN VEQDH BTM "
        "DPCCU XFUA XAI XXDM MFH! CRD JDEZD INXSD OFF KFAYQ DZVS CNC FMLQ SDY! KYF IAHAB "
        "MHKCU SNY ASLDT AHFZ GER KUAG PCU! FJV ZRNEC ODLPC QGL YARRG LEHF VFG UIYK QWC! "
        "HAS NSMLW FOZOX IST TTLTO EHWG BBB ZXAZ TLF! XTT NJTVA ECDTX PEP TJFIK EWLI DOV "
        "BFWZ IAW! DTV AYGOX JBSDY DKM UBZWU LQOP FVB NMBD QQE! KZC CIDHQ YOCTK IGP GTOVK"
        " SKGJ BPM HUUB HLQ! LBN NVROY KSPDZ RJM ICNWU ZJDI FJA XTIN VXC! OFG EVFQV IJPKZ"
        " NDG IFKTO DIIS XNQ FMLW SHN! KUF BQEPE ";
    const std::string text = long_text();
    const std::vector<std::pair<char, char>> plugs = {{'A', 'Q'}, {'B', 'W'}, {'M', 'Z'}};
    ASSERT_EQ(model_encipher({published(kPublishedRotors, "V"), published(kPublishedRotors, "IV"),
                              published(kPublishedRotors, "II")},
                             kPublishedReflectors[2].letters, plugs, text),
              expected);
    EnigmaEncryptMenu m;
    set(m, QStringLiteral("V IV II"), QStringLiteral("C"), QStringLiteral("AQ BW MZ"));
    EXPECT_EQ(m.encrypt_text(QString::fromStdString(text)).toStdString(), expected);
    EXPECT_EQ(m.key_presses(), 778u);
}

TEST(Enigma, EveryRotorInEveryPlaceAndEveryReflectorMatchTheModel)
{
    // Each rotor stands once in each of the three places, with each reflector, over a
    // text long enough to step rotor 3.
    const std::string text = long_text();
    const char *orders[][3] = {{"I", "II", "III"},
                               {"II", "III", "IV"},
                               {"III", "IV", "V"},
                               {"IV", "V", "I"},
                               {"V", "I", "II"}};
    for (const auto &order : orders) {
        for (const Wiring &reflector : kPublishedReflectors) {
            const QString rotors =
                QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(order[0]), QLatin1String(order[1]), QLatin1String(order[2]));
            SCOPED_TRACE(rotors.toStdString() + " / " + reflector.name);
            EnigmaEncryptMenu m;
            set(m, rotors, QLatin1String(reflector.name), QStringLiteral("KX"));
            const std::string expected = model_encipher({published(kPublishedRotors, order[0]),
                                                         published(kPublishedRotors, order[1]),
                                                         published(kPublishedRotors, order[2])},
                                                        reflector.letters, {{'K', 'X'}}, text);
            EXPECT_EQ(m.encrypt_text(QString::fromStdString(text)).toStdString(), expected);
        }
    }
}

TEST(Enigma, NewMachineHasNoSettings)
{
    EnigmaEncryptMenu m;
    EXPECT_EQ(m.alphabet, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(m.roman_numerals.size(), 5);
    EXPECT_TRUE(m.position_1().isEmpty());
    EXPECT_TRUE(m.reflector_choice().isEmpty());
    EXPECT_TRUE(m.plugs().empty());
    EXPECT_EQ(m.key_presses(), 0u);
    EXPECT_FALSE(m.offsets());
    // Spaces and pass-through characters need no settings and step nothing.
    const QString passing = QStringLiteral("1 2 3 ! ? \u00F1  ");
    EXPECT_EQ(m.encrypt_text(passing), passing);
    EXPECT_EQ(m.encrypt_text(QString()), QString());
    EXPECT_EQ(m.encrypt_text(QStringLiteral("A")), QStringLiteral("ERROR"));
    EXPECT_EQ(m.key_presses(), 0u);
}

TEST(Enigma, TablesAreTheHistoricalWiringsAndReflectorsAreInvolutions)
{
    EnigmaEncryptMenu m;
    for (const QString &w : m.wiring_schemes) {
        QString sorted = w;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, m.alphabet) << w.toStdString();
    }
    for (const QString &r : m.reflector_schemes) {
        for (int i = 0; i < 26; ++i) {
            const int j = m.get_index(r.at(i));
            EXPECT_NE(i, j);
            EXPECT_EQ(m.get_index(r.at(j)), i);
        }
    }
    EXPECT_EQ(m.wiring_schemes.at(0), QStringLiteral("JGDQOXUSCAMIFRVTPNEWKBLZYH"));
    EXPECT_EQ(m.reflector_schemes.at(1), QStringLiteral("YRUHQSLDPXNGOKMIEBFZCWVJAT"));
}

TEST(Enigma, MatchesTheStringModelOverManySettingsAndTexts)
{
    std::mt19937 rng(20261215);
    const QStringList numerals{QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                               QStringLiteral("IV"), QStringLiteral("V")};
    const QString text_alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ   123!?\u00F1");
    EnigmaEncryptMenu ref_tables;
    for (int round = 0; round < 40; ++round) {
        EnigmaEncryptMenu m;
        StringModel model;
        std::uniform_int_distribution<int> rotor(0, 4), refl(0, 2), letter(0, 25), count(0, 14);
        QStringList rotors;
        for (int r = 0; r < 3; ++r)
            rotors.append(numerals.at(rotor(rng)));
        const int reflector = refl(rng);
        QStringList plugs;
        for (int k = count(rng); k > 0; --k)  // shared letters and equal pairs included
            plugs.append(QString(QChar(u'A' + letter(rng))) + QChar(u'A' + letter(rng)));
        m.set_enigma_settings(rotors, QString(QChar(u'A' + reflector)), kZero, kZero, kZero);
        m.set_plugboard_settings(plugs);
        model.p1 = ref_tables.wiring_schemes.at(numerals.indexOf(rotors[0]));
        model.p2 = ref_tables.wiring_schemes.at(numerals.indexOf(rotors[1]));
        model.p3 = ref_tables.wiring_schemes.at(numerals.indexOf(rotors[2]));
        model.refl = ref_tables.reflector_schemes.at(reflector);
        for (const QString &p : plugs)
            model.plugs.append({p.at(0), p.at(1)});
        // Several calls, long enough to step rotor 3 more than once.
        for (int call = 0; call < 3; ++call) {
            const QString text = random_text(rng, 900, text_alphabet);
            ASSERT_EQ(m.encrypt_text(text), model.encrypt(text)) << round << "/" << call;
            ASSERT_EQ(m.key_presses(), model.presses);
            ASSERT_EQ(m.position_1(), model.p1);
            ASSERT_EQ(m.position_2(), model.p2);
            ASSERT_EQ(m.position_3(), model.p3);
        }
    }
}

TEST(Enigma, ReciprocalAndNeverSelfWithDisjointPlugs)
{
    EnigmaEncryptMenu a, b;
    set(a, QStringLiteral("IV II V"), QStringLiteral("C"), QStringLiteral("AZ QW ER"));
    set(b, QStringLiteral("IV II V"), QStringLiteral("C"), QStringLiteral("AZ QW ER"));
    std::mt19937 rng(7);
    const QString text = random_text(rng, 2000, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 1!"));
    const QString cipher = a.encrypt_text(text);
    ASSERT_EQ(cipher.size(), text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isLetter())
            EXPECT_NE(cipher.at(i), text.at(i)) << i;
        else
            EXPECT_EQ(cipher.at(i), text.at(i)) << i;
    }
    EXPECT_EQ(b.encrypt_text(cipher), text);
}

TEST(Enigma, SharedPlugLettersBreakReciprocity)
{
    // A-B then B-C: A goes to C on the way in, but C comes back as B on the way out.
    EnigmaEncryptMenu a, b;
    set(a, QStringLiteral("I II III"), QStringLiteral("B"), QStringLiteral("AB BC"));
    set(b, QStringLiteral("I II III"), QStringLiteral("B"), QStringLiteral("AB BC"));
    const QString text = QStringLiteral("ABCABCABCABCABCABCABCABCABCABC");
    EXPECT_NE(b.encrypt_text(a.encrypt_text(text)), text);
}

TEST(Enigma, StepsCountAcrossCallsAndNewSettings)
{
    EnigmaEncryptMenu m;
    set(m, QStringLiteral("I II III"), QStringLiteral("B"));
    const QString w2 = m.wiring_schemes.at(1);
    const QString w3 = m.wiring_schemes.at(2);
    m.encrypt_text(QString(25, QLatin1Char('A')));
    EXPECT_EQ(m.position_2(), w2);
    m.encrypt_text(QStringLiteral("1 ! ?"));  // pass-through characters do not count
    EXPECT_EQ(m.position_2(), w2);
    m.encrypt_text(QStringLiteral("A"));  // the 26th letter steps rotor 2
    EXPECT_EQ(m.position_2(), EnigmaEncryptMenu::rotate(w2, 1));
    EXPECT_EQ(m.position_1(), m.wiring_schemes.at(0));  // rotor 1 is round again

    // New settings put the rotors back but keep the count: 30 letters so far, so
    // rotor 2 next steps after 22 more letters, not 26.
    EXPECT_EQ(m.encrypt_text(QString(4, QLatin1Char('B'))).size(), 4);
    set(m, QStringLiteral("I II III"), QStringLiteral("B"));
    EXPECT_EQ(m.key_presses(), 30u);
    EXPECT_EQ(m.position_2(), w2);
    m.encrypt_text(QString(21, QLatin1Char('C')));
    EXPECT_EQ(m.position_2(), w2);
    m.encrypt_text(QStringLiteral("C"));
    EXPECT_EQ(m.position_2(), EnigmaEncryptMenu::rotate(w2, 1));

    // Rotor 3 steps at every multiple of 676, together with rotor 2.
    EnigmaEncryptMenu n;
    set(n, QStringLiteral("I II III"), QStringLiteral("B"));
    n.encrypt_text(QString(675, QLatin1Char('Q')));
    EXPECT_EQ(n.position_3(), w3);
    n.encrypt_text(QStringLiteral("Q"));
    EXPECT_EQ(n.position_3(), EnigmaEncryptMenu::rotate(w3, 1));
    EXPECT_EQ(n.position_2(), EnigmaEncryptMenu::rotate(w2, 26 % 26));
}

TEST(Enigma, FailedTextLeavesTheMachineAsItWas)
{
    const QStringList bad = {QStringLiteral("HELLO world"), QStringLiteral("ABC4"),
                             QStringLiteral("STOP."),       QStringLiteral("TAB\tX"),
                             QStringLiteral("\u00D1A"),     QStringLiteral("A\U0001F600"),
                             QStringLiteral("A\u00E9"),     QStringLiteral("NUL\0X")};
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        EnigmaEncryptMenu m;
        set(m, QStringLiteral("III I V"), QStringLiteral("A"), QStringLiteral("KM"));
        m.encrypt_text(QStringLiteral("PRIMING"));
        const QString p1 = m.position_1(), p2 = m.position_2();
        EXPECT_EQ(m.encrypt_text(text), QStringLiteral("ERROR"));
        EXPECT_FALSE(m.encipher(text));
        EXPECT_EQ(m.key_presses(), 7u);
        EXPECT_EQ(m.position_1(), p1);
        EXPECT_EQ(m.position_2(), p2);
    }
    // A machine lacking its reflector refuses letters, and stays at a count of 0.
    EnigmaEncryptMenu m;
    set(m, QStringLiteral("I II III"), QStringLiteral("D"));
    EXPECT_EQ(m.encrypt_text(QStringLiteral("AB")), QStringLiteral("ERROR"));
    EXPECT_EQ(m.key_presses(), 0u);
}

TEST(Enigma, RotorAndReflectorSettingsFailSilentlyInPlace)
{
    EnigmaEncryptMenu m;
    const auto &w = m.wiring_schemes;
    const auto &r = m.reflector_schemes;
    set(m, QStringLiteral("I II III"), QStringLiteral("A"));
    const std::optional<std::array<WholeNumber, 3>> first_offsets = m.offsets();
    ASSERT_TRUE(first_offsets);

    struct Case {
        QStringList rotors;
        QString reflector;
        QString p1, p2, p3, refl;
    };
    const Case cases[] = {
        // a bad entry anywhere changes nothing
        {{"IV", "V", "vi"}, "B", w[0], w[1], w[2], r[0]},
        {{"IV", "V", "I", "x"}, "B", w[0], w[1], w[2], r[0]},
        {{"iv", "V", "I"}, "B", w[0], w[1], w[2], r[0]},
        {{"IV ", "V", "I"}, "B", w[0], w[1], w[2], r[0]},
        // fewer than three set that many rotors and stop before the reflector
        {{"V"}, "C", w[4], w[1], w[2], r[0]},
        {{"V", "IV"}, "C", w[4], w[3], w[2], r[0]},
        {{}, "C", w[0], w[1], w[2], r[0]},
        // four numerals set the first three
        {{"V", "IV", "III", "II"}, "C", w[4], w[3], w[2], r[2]},
        // the reflector argument must be exactly one of A, B, C
        {{"II", "II", "II"}, "b", w[1], w[1], w[1], r[0]},
        {{"II", "II", "II"}, " B", w[1], w[1], w[1], r[0]},
        {{"II", "II", "II"}, "BB", w[1], w[1], w[1], r[0]},
        {{"II", "II", "II"}, "", w[1], w[1], w[1], r[0]},
    };
    for (const Case &c : cases) {
        EnigmaEncryptMenu machine;
        machine.set_enigma_settings({"I", "II", "III"}, "A", kZero, kZero, kZero);
        machine.set_plugboard_settings({"AB"});
        machine.set_enigma_settings(c.rotors, c.reflector, WholeNumber{true, 5, false, 21}, kZero,
                                    kZero);
        SCOPED_TRACE((c.rotors.join(',') + "/" + c.reflector).toStdString());
        EXPECT_EQ(machine.position_1(), c.p1);
        EXPECT_EQ(machine.position_2(), c.p2);
        EXPECT_EQ(machine.position_3(), c.p3);
        EXPECT_EQ(machine.reflector_choice(), c.refl);
        EXPECT_EQ(machine.plugs().size(), 1u);
        // Offsets are stored only by a call that got through to its end.
        const bool complete = c.refl != r[0];
        ASSERT_TRUE(machine.offsets());
        EXPECT_EQ((*machine.offsets())[0].negative, complete);
    }
}

TEST(Enigma, PlugboardKeepsOnlyPairsOfCapitals)
{
    EnigmaEncryptMenu m;
    m.set_plugboard_settings({"AB", "ab", "ABC", "A", "", "AA", "AB", "BC", "\u00D1A", "A1"});
    ASSERT_EQ(m.plugs().size(), 4u);
    EXPECT_EQ(m.plugs()[1], std::make_pair(QChar('A'), QChar('A')));
    // A pair of equal letters changes nothing.
    EnigmaEncryptMenu a, b;
    set(a, QStringLiteral("I II III"), QStringLiteral("B"), QStringLiteral("QQ"));
    set(b, QStringLiteral("I II III"), QStringLiteral("B"));
    EXPECT_EQ(a.encrypt_text(QStringLiteral("QUICK BROWN FOX")),
              b.encrypt_text(QStringLiteral("QUICK BROWN FOX")));
    // A new list replaces the old one whole.
    m.set_plugboard_settings({});
    EXPECT_TRUE(m.plugs().empty());
}

TEST(Enigma, StringOperations)
{
    EnigmaEncryptMenu m;
    EXPECT_EQ(EnigmaEncryptMenu::rotate(QStringLiteral("ABCDE"), 1), QStringLiteral("BCDEA"));
    EXPECT_EQ(EnigmaEncryptMenu::rotate(QStringLiteral("ABCDE"), 0), QStringLiteral("ABCDE"));
    EXPECT_EQ(m.get_index(QChar('A')), 0);
    EXPECT_EQ(m.get_index(QChar('Z')), 25);
    EXPECT_EQ(m.get_index(QChar('a')), -1);
    EXPECT_EQ(m.rotor_encrypt(m.wiring_schemes.at(0), QChar('B')), QChar('G'));
    EXPECT_TRUE(m.rotor_encrypt(m.wiring_schemes.at(0), QChar('!')).isNull());
}

TEST(EnigmaSettings, AllFourFieldsAreCheckedBeforeAnythingChanges)
{
    struct Case {
        QString rotors, reflector, offsets, plugs;
        QString error_mentions;  // empty when the settings are valid
    };
    const Case cases[] = {
        {"I II III", "b", "0 0 0", "AB CD", ""},
        {"  V\tIV\u3000III ", "C", " 1 -2 \u0663 ", "", ""},
        {"I II III", "B", "0 0 0", "AB BC AA AB", ""},  // shared letters stay allowed
        {"I II", "B", "0 0 0", "", "Rotors"},
        {"I II III IV", "B", "0 0 0", "", "Rotors"},
        {"I ii III", "B", "0 0 0", "", "\"ii\""},
        {"I VI III", "B", "0 0 0", "", "entry 2"},
        {"I II III", " B", "0 0 0", "", "Reflector"},
        {"I II III", "D", "0 0 0", "", "Reflector"},
        {"I II III", "", "0 0 0", "", "Reflector"},
        {"I II III", "B", "0 0", "", "Offsets"},
        {"I II III", "B", "0 0 x", "", "\"x\""},
        {"I II III", "B", "0 1.5 0", "", "Offsets"},
        {"I II III", "B", "0 0 0", "AB cd", "Plugboard"},
        {"I II III", "B", "0 0 0", "AB CDE", "\"CDE\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            (c.rotors + "|" + c.reflector + "|" + c.offsets + "|" + c.plugs).toStdString());
        const auto result = read_enigma_settings(c.rotors, c.reflector, c.offsets, c.plugs);
        if (c.error_mentions.isEmpty()) {
            ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_TRUE(result.error().description.contains(c.error_mentions))
                << result.error().description.toStdString();
        }
    }
    // Upper-casing the reflector uses the full mapping and no trimming.
    const auto ok = read_enigma_settings("I II III", "c", "0 0 0", "");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value().reflector, QStringLiteral("C"));
    // A million-character entry is reported briefly, not echoed whole.
    const auto huge = read_enigma_settings(QString(1000000, QLatin1Char('X')), "B", "0 0 0", "");
    ASSERT_FALSE(huge.ok());
    EXPECT_LT(huge.error().description.size(), 200);
}

// The byte form against the QString form: the same results and the same machine after
// each of many texts in a row, long enough that rotors 2 and 3 step many times, with
// texts that start and end anywhere in the machine's cycles.
TEST(Enigma, ByteFormMatchesEncipherOnAsciiTexts)
{
    struct Setting {
        const char *rotors;
        const char *reflector;
        const char *plugs;
    };
    const Setting settings[] = {{"I II III", "B", ""},
                                {"V IV III", "A", "AB CD EF"},
                                {"II II II", "C", "QZ ZQ AM"},
                                {"IV I V", "B", "AZ BY CX DW EV FU GT HS IR JQ KP LO MN"}};
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ZZZ 123!?");
    std::mt19937 rng(10);
    std::uniform_int_distribution<int> length(0, 1500);
    for (const Setting &setting : settings) {
        SCOPED_TRACE(setting.rotors);
        EnigmaEncryptMenu by_string, by_bytes;
        set(by_string, QString::fromLatin1(setting.rotors), QString::fromLatin1(setting.reflector),
            QString::fromLatin1(setting.plugs));
        set(by_bytes, QString::fromLatin1(setting.rotors), QString::fromLatin1(setting.reflector),
            QString::fromLatin1(setting.plugs));
        for (int round = 0; round < 40; ++round) {
            const QString text = random_text(rng, length(rng), alphabet);
            const QByteArray bytes = text.toLatin1();
            std::string out(static_cast<std::size_t>(bytes.size()), '\0');
            const std::optional<QString> expected = by_string.encipher(text);
            ASSERT_TRUE(expected);
            ASSERT_TRUE(by_bytes.encipher_bytes(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                out.data()));
            ASSERT_EQ(QString::fromLatin1(out.data(), static_cast<int>(out.size())), *expected);
            ASSERT_EQ(by_bytes.key_presses(), by_string.key_presses());
            ASSERT_EQ(by_bytes.position_1(), by_string.position_1());
            ASSERT_EQ(by_bytes.position_2(), by_string.position_2());
            ASSERT_EQ(by_bytes.position_3(), by_string.position_3());
        }
        EXPECT_GT(by_bytes.key_presses(), 2u * 676u);  // rotor 3 has stepped
    }
}

TEST(Enigma, ByteFormRefusesAsEncipherDoes)
{
    // Lower case, other ASCII, a NUL and the first byte of a two-byte character.
    const std::string bad[] = {"HELLO world", "ABC4", "STOP.", std::string("NUL\0X", 5),
                               "\xC3\x91"};
    for (const std::string &text : bad) {
        EnigmaEncryptMenu m;
        set(m, QStringLiteral("III I V"), QStringLiteral("A"), QStringLiteral("KM"));
        m.encrypt_text(QStringLiteral("PRIMING"));
        const QString p1 = m.position_1(), p2 = m.position_2();
        std::string out(text.size(), '\0');
        EXPECT_FALSE(m.encipher_bytes(text, out.data())) << text;
        EXPECT_EQ(m.key_presses(), 7u);
        EXPECT_EQ(m.position_1(), p1);
        EXPECT_EQ(m.position_2(), p2);
    }
    // A machine without its reflector passes a text without letters and refuses one with.
    EnigmaEncryptMenu unset;
    set(unset, QStringLiteral("I II III"), QStringLiteral("D"));
    std::string out(4, '\0');
    EXPECT_TRUE(unset.encipher_bytes(" 1!?", out.data()));
    EXPECT_EQ(out, " 1!?");
    EXPECT_FALSE(unset.encipher_bytes("A", out.data()));
    EXPECT_EQ(unset.key_presses(), 0u);
}

// For long texts the byte form reads each letter from a table of the machine's whole
// cycle of 26^3 positions. Fed in pieces from many starting points, over more than one
// whole cycle, with upper-casing on the way, refusals in between and settings changed
// after the table was laid out, it must give what encipher gives and leave the machine
// where encipher leaves it.
TEST(Enigma, CycleTableFormMatchesEncipherOverWholeCycles)
{
    struct Start {
        const char *rotors;
        const char *reflector;
        const char *plugs;
        int prior_letters;  // letters enciphered before, to start anywhere in the cycle
    };
    const Start starts[] = {{"I II III", "B", "", 0},
                            {"V IV III", "A", "AB CD EF", 25},
                            {"II II II", "C", "QZ AM", 675},
                            {"IV I V", "B", "AZ BY CX DW EV", 17575},
                            {"III V I", "C", "", 17576 + 676 * 3 + 1}};
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz  123!?";
    std::mt19937 rng(17576);
    for (const Start &start : starts) {
        SCOPED_TRACE(start.rotors);
        EnigmaEncryptMenu model, fast;
        for (EnigmaEncryptMenu *m : {&model, &fast})
            set(*m, QString::fromLatin1(start.rotors), QString::fromLatin1(start.reflector),
                QString::fromLatin1(start.plugs));
        const QString prior = random_text(rng, start.prior_letters, letters);
        ASSERT_TRUE(model.encipher(prior));
        ASSERT_TRUE(fast.encipher(prior));
        fast.expect_long_text(std::uint64_t(1) << 30);

        QByteArray text;
        std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
        while (text.size() < 50000)  // about 40000 letters: more than two cycles
            text.append(alphabet.at(pick(rng)));
        std::uniform_int_distribution<int> piece(0, 3000);
        for (int from = 0; from < text.size();) {
            const int length = std::min(piece(rng), static_cast<int>(text.size()) - from);
            const QByteArray part = text.mid(from, length);
            from += length;
            std::string out(static_cast<std::size_t>(part.size()), '\0');
            const std::string_view in(part.constData(), static_cast<std::size_t>(part.size()));
            const std::optional<QString> expected =
                model.encipher(QString::fromLatin1(part).toUpper());
            ASSERT_TRUE(expected);
            ASSERT_TRUE(fast.encipher_bytes_upper_cased(in, out.data()));
            ASSERT_EQ(QString::fromLatin1(out.data(), static_cast<int>(out.size())), *expected);
            ASSERT_EQ(fast.key_presses(), model.key_presses());
            ASSERT_EQ(fast.position_1(), model.position_1());
            ASSERT_EQ(fast.position_2(), model.position_2());
            ASSERT_EQ(fast.position_3(), model.position_3());

            // Now and then a piece it refuses, which must leave it where it was.
            if (length % 7 == 0) {
                const std::string refused = part.toStdString() + "4";
                std::string scratch(refused.size(), '\0');
                ASSERT_FALSE(fast.encipher_bytes(refused, scratch.data()));
                ASSERT_FALSE(fast.encipher_bytes_upper_cased(refused, scratch.data()));
                ASSERT_EQ(fast.key_presses(), model.key_presses());
                ASSERT_EQ(fast.position_3(), model.position_3());
            }
        }
        // A copy shares the table and goes on alike; new plugs drop it.
        EnigmaEncryptMenu copy = fast;
        std::string a(9, '\0'), b(9, '\0');
        ASSERT_TRUE(fast.encipher_bytes("HELLO ABC", a.data()));
        ASSERT_TRUE(copy.encipher_bytes("HELLO ABC", b.data()));
        EXPECT_EQ(a, b);
        ASSERT_TRUE(model.encipher(QStringLiteral("HELLO ABC")));
        fast.set_plugboard_settings({QStringLiteral("HE")});
        model.set_plugboard_settings({QStringLiteral("HE")});
        ASSERT_TRUE(fast.encipher_bytes("LLO WORLD", a.data()));
        EXPECT_EQ(QString::fromLatin1(a.data(), 9), *model.encipher(QStringLiteral("LLO WORLD")));
    }

    // The first letters of one setting, worked out with the string model above.
    StringModel by_hand;
    EnigmaEncryptMenu fast;
    set(fast, QStringLiteral("I II III"), QStringLiteral("B"));
    by_hand.p1 = fast.position_1();
    by_hand.p2 = fast.position_2();
    by_hand.p3 = fast.position_3();
    by_hand.refl = fast.reflector_choice();
    fast.expect_long_text(std::uint64_t(1) << 30);
    const QString text = random_text(rng, 20000, letters + QStringLiteral(" "));
    const QByteArray bytes = text.toLatin1();
    std::string out(static_cast<std::size_t>(bytes.size()), '\0');
    ASSERT_TRUE(fast.encipher_bytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), out.data()));
    EXPECT_EQ(QString::fromLatin1(out.data(), static_cast<int>(out.size())), by_hand.encrypt(text));
}

// The byte check, eight bytes at a time and then one by one, against the machine's own
// check of each character: every byte value at every place of texts of 1 to 17 bytes.
TEST(Enigma, ByteCheckAgreesWithEncipherForEveryByteEverywhere)
{
    for (const bool upper_case_first : {false, true}) {
        for (int c = 0; c < 256; ++c) {
            EnigmaEncryptMenu machine;
            set(machine, QStringLiteral("I II III"), QStringLiteral("B"));
            QString character(QChar(static_cast<char16_t>(c)));
            if (upper_case_first && c < 0x80)
                character = character.toUpper();
            // Above ASCII a byte is never a whole character, so it is refused.
            const bool refused = c >= 0x80 || !machine.encipher(character);
            const bool letter = !refused && character.at(0).isLetter();
            for (int size = 1; size <= 17; ++size) {
                for (int at = 0; at < size; ++at) {
                    std::string text(static_cast<std::size_t>(size), ' ');
                    text[static_cast<std::size_t>(at)] = static_cast<char>(c);
                    const EnigmaEncryptMenu::ByteCheck check =
                        EnigmaEncryptMenu::check_bytes(text, upper_case_first);
                    ASSERT_EQ(check.refused, refused) << c << " at " << at << " of " << size;
                    if (!refused) {
                        ASSERT_EQ(check.letter, letter) << c << " at " << at << " of " << size;
                    }
                }
            }
        }
    }
}
