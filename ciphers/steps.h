// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps of each method, as plain data that the command-line tool prints and a window
// can show. They are filled by traced runs of the very code that computes the results:
// an action asked for its steps runs the same engine with a tracer, and gives exactly
// the result it gives without one.
//
// Rows (one per character, piece, group or block) go into a Rows list. By default the
// list keeps them; a reader of a long text can instead have them handed over one at a
// time (stream_to), so that the steps of a megabyte need not all be held at once.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cipherdesk::steps {

template <class Row> class Rows {
public:
    // Keeps the rows (the default), or hands each one to `sink` and keeps none.
    void stream_to(std::function<void(const Row &)> sink) { sink_ = std::move(sink); }

    void add(Row row)
    {
        ++count_;
        if (sink_)
            sink_(row);
        else
            list_.push_back(std::move(row));
    }

    // Every row added, whether kept or handed over.
    qsizetype count() const { return count_; }
    // The rows kept (none while streaming).
    const std::vector<Row> &list() const { return list_; }

private:
    std::function<void(const Row &)> sink_;
    std::vector<Row> list_;
    qsizetype count_ = 0;
};

// ---------------------------------------------------------------------------------------
// Rotor machine

// The settings as the machine holds them when the text arrives.
struct EnigmaSetup {
    QStringList rotors;                 // numerals, rotor 1 first ("" for a rotor not set)
    QString reflector;                  // "A", "B" or "C"; empty while unset
    QStringList offsets;                // as the last complete settings gave them, base 10
    QStringList plugs;                  // the plug pairs in the order they apply
    bool offsets_move_rotors = false;   // never: the offsets are kept, the rotors start at 0
    std::uint64_t count_before = 0;     // letters enciphered since the rotors were set
    std::array<int, 3> steps_before{};  // each rotor's step count, 0 to 25
};

enum class EnigmaKind { Letter, Space, PassThrough };

struct EnigmaRow {
    qsizetype position = 0;  // 1-based, in characters of the upper-cased text
    EnigmaKind kind = EnigmaKind::Letter;
    QChar input;   // after upper-casing
    QChar output;  // the same character unless it is a letter
    // For a letter only (a space or pass-through character steps nothing):
    std::uint64_t count_before = 0;
    std::array<int, 3> steps_before{};    // rotor 1, 2, 3: 0 to 25
    std::array<QChar, 3> wiring_first{};  // the first letter of each rotor's current wiring
    // After the plugboard, rotors 1, 2, 3, the reflector, rotors 3, 2, 1 and the
    // plugboard again; the last one is the output.
    std::array<QChar, 9> path{};
    std::array<bool, 3> stepped{};  // which rotors stepped after this letter
};

enum class EnigmaRefusal {
    NotAllowed,  // a character that is not A to Z, a space or a pass-through character
    NotSet,      // a letter, but the rotors or the reflector are not all set
};

struct EnigmaFailure {
    EnigmaRefusal reason = EnigmaRefusal::NotAllowed;
    qsizetype position = 0;  // 1-based, in characters of the upper-cased text
    char32_t character = 0;
};

struct EnigmaSteps {
    EnigmaSetup setup;
    Rows<EnigmaRow> rows;
    std::optional<EnigmaFailure> failure;  // when set, nothing stepped and rows is empty
};

// ---------------------------------------------------------------------------------------
// Caesar shift

enum class CaesarDirectionStep { Encrypt, Decrypt };

struct CaesarKeyReading {
    bool empty = false;        // the key box held nothing at all
    bool read = false;         // the text is a whole number
    bool negative = false;     // below zero
    std::uint64_t digits = 0;  // how many digits
    QString shown;             // the key text, or its start and length when it is long
    int remainder = 0;         // the key mod 26, floored: 0 to 25
};

enum class CaesarClass {
    UpperAZ,      // A to Z
    LowerAZ,      // a to z
    OtherUpper,   // another upper-case letter: base 65
    OtherLetter,  // any other letter: base 97
    NotLetter,    // passes unchanged
};

struct CaesarRow {
    qsizetype position = 0;  // 1-based, in characters; a run's first character
    CaesarClass kind = CaesarClass::NotLetter;
    char32_t input = 0;        // a letter
    char32_t output = 0;       // what it became
    int base = 0;              // 65 or 97 for a letter
    long long offset = 0;      // input - base
    int moved = 0;             // (offset +- n) mod 26; output = base + moved
    QString run;               // NotLetter: the run of characters, passed as they are
    qsizetype run_length = 0;  // characters in the run
};

struct CaesarSteps {
    CaesarDirectionStep direction = CaesarDirectionStep::Encrypt;
    CaesarKeyReading key;
    int shift = 0;  // the key mod 26: letters move this far forward (encrypt) or back
    Rows<CaesarRow> rows;
    qsizetype characters = 0;  // characters shifted so far
};

// ---------------------------------------------------------------------------------------
// Morse code

// Timing in the standard units.
constexpr int kMorseDot = 1;
constexpr int kMorseDash = 3;
constexpr int kMorseGapInCode = 1;
constexpr int kMorseGapBetweenCodes = 3;
constexpr int kMorseGapBetweenWords = 7;

enum class MorseEncodeKind {
    Code,    // a letter or digit with a code: the code and a space
    Space,   // the space: a space
    NoCode,  // a letter or number without a code: a space
    Marker,  // anything else: "[-]"
};

struct MorseEncodeRow {
    qsizetype position = 0;
    char32_t input = 0;
    MorseEncodeKind kind = MorseEncodeKind::Code;
    QString output;  // exactly what was written for it
    int units = 0;   // a code's length in units (signs and the gaps inside it)
};

enum class MorseDecodeKind {
    Code,     // a code: its letter or digit
    Empty,    // nothing between two separators: a space
    Unknown,  // anything else: nothing
};

struct MorseDecodeRow {
    qsizetype position = 0;  // 1-based, in UTF-16 units of the input
    QString piece;           // the text between separators (space, "[-]")
    MorseDecodeKind kind = MorseDecodeKind::Unknown;
    QString output;          // what the piece gave ("" for nothing)
    bool token_end = false;  // the piece ends a token, so a space follows
    int units = 0;           // a code's length in units
};

struct MorseSteps {
    bool encode = true;
    Rows<MorseEncodeRow> encoded;
    Rows<MorseDecodeRow> decoded;
    // The length of the message's codes in units: each code's signs and inner gaps, 3
    // between codes of a word, 7 between words.
    std::uint64_t total_units = 0;
    std::uint64_t codes = 0;
};

// ---------------------------------------------------------------------------------------
// Bracketed binary code

struct BinaryEncodeRow {
    qsizetype position = 0;
    char32_t code_point = 0;
    QString output;  // "[digits]", or " " for the space
};

enum class BinaryDecodeKind {
    Group,    // a group that gave a character
    Skipped,  // text that gave nothing
};

enum class BinarySkip {
    None,
    OutsideGroup,  // text between groups
    NotClosed,     // a "[" not closed on its line
    NotBase2,      // a group that is not a base-2 whole number (nor one space)
    Negative,      // a group with a value below zero
    AboveMax,      // a group above 10FFFF
};

struct BinaryDecodeRow {
    qsizetype position = 0;  // 1-based, in UTF-16 units of the input
    BinaryDecodeKind kind = BinaryDecodeKind::Group;
    QString input;       // the group with its brackets, or the skipped text
    char32_t value = 0;  // a group's code point
    QString output;      // the character it gave
    BinarySkip reason = BinarySkip::None;
};

struct BinarySteps {
    bool encode = true;
    Rows<BinaryEncodeRow> encoded;
    Rows<BinaryDecodeRow> decoded;
};

// ---------------------------------------------------------------------------------------
// AES-CBC

struct AesBlockRow {
    int index = 0;  // 1-based
    // Encryption: P_i, P_i XOR C_(i-1) (C_0 = IV), C_i = E_K(that).
    // Decryption: C_i, D_K(C_i) in `xored`, and P_i = D_K(C_i) XOR C_(i-1) in `plain`.
    QByteArray plain;
    QByteArray xored;
    QByteArray cipher;
};

struct Base64Reading {
    qsizetype kept = 0;     // alphabet characters read as data
    qsizetype padding = 0;  // = signs that completed the last group
    qsizetype skipped = 0;  // characters passed over (other characters, other = signs)
    qsizetype ignored = 0;  // characters after the group that ended the reading
};

struct PaddingCheck {
    int last_byte = 0;  // n, the last byte's value
    int checked = 0;    // how many bytes were compared with n
    bool ok = false;
};

struct AesSteps {
    bool encrypt = true;
    QByteArray key_bytes;  // the key text's UTF-8 bytes
    int aes_bits = 0;      // 128, 192 or 256; 0 when the length is refused
    QString key_refusal;   // why the key's length is refused
    QByteArray iv;
    QByteArray plaintext;   // the plaintext's UTF-8 bytes (encrypt: before padding)
    int padding = 0;        // the PKCS#7 pad length n (encrypt), or the length removed
    Base64Reading base64;   // decrypt: what the lenient reader kept and skipped
    QByteArray ciphertext;  // the ciphertext bytes
    Rows<AesBlockRow> blocks;
    std::optional<PaddingCheck> padding_check;  // decrypt
    QString base64_text;                        // encrypt: the result
    QString refused_by;                         // a check that refused the input, in words
};

// ---------------------------------------------------------------------------------------
// RSA-OAEP

// Public facts of a key; never a private exponent or a prime.
struct RsaKeyFacts {
    int modulus_bits = 0;
    int modulus_bytes = 0;    // k
    QString public_exponent;  // base 10
    int prime1_bits = 0;      // keygen only: the sizes of the two primes
    int prime2_bits = 0;
};

struct RsaOaep {
    QString hash = QStringLiteral("SHA-256");
    QString mgf1_hash = QStringLiteral("SHA-256");
    QString label;  // empty
    int hash_bytes = 32;

    // The longest message these parameters take under a modulus of k bytes: k - 2 hLen - 2.
    int max_message_bytes(int modulus_bytes) const { return modulus_bytes - 2 * hash_bytes - 2; }
};

struct RsaSteps {
    enum class Action { Keygen, Encrypt, Decrypt } action = Action::Encrypt;
    RsaKeyFacts key;
    RsaOaep oaep;
    int max_message_bytes = 0;  // k - 2 hLen - 2
    int message_bytes = 0;      // encrypt: the plaintext's; decrypt: the plaintext found
    int ciphertext_bytes = 0;
    QString refused_by;  // the check that refused, in words
};

}  // namespace cipherdesk::steps
