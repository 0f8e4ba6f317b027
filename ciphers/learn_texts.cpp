// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/learn_texts.h"

#include <QStringList>

#include <initializer_list>

namespace cipherdesk {

namespace {

// Lines of the About, binary, Morse and Caesar texts are indented; the Enigma and AES
// texts are not.
constexpr int kIndent = 12;
// These spaces follow the last line break of a text, whatever its indent, so the indented and the
// unindented texts end alike: with eight spaces and no line break after them.
constexpr int kClosingSpaces = 8;

// Lays out one text: a line break, then each line with its margin in front and a line break
// behind, then the closing spaces. For example, compose(0, {u"A", u"B"}) gives 1 + 2 + 2 + 8 = 13
// characters; with an indent of 12 each line grows by 12, which makes 37. An empty list would
// still give the first line break and the closing spaces.
QString compose(int indent, std::initializer_list<const char16_t *> lines)
{
    // An indent of 0 makes an empty margin, so the unindented texts need no case of their own in
    // the loop.
    const QString margin(indent, QLatin1Char(' '));
    QString text = QStringLiteral("\n");
    // Only a pointer is passed for each line, so fromUtf16 reads up to the terminating zero of the
    // literal; a zero character inside a line would cut it short there.
    for (const char16_t *line : lines)
        text += margin + QString::fromUtf16(line) + QLatin1Char('\n');
    text += QString(kClosingSpaces, QLatin1Char(' '));
    return text;
}

// Commas decide where lines end: neighbouring literals with no comma between them are joined by
// the compiler into one line. A comma left out after a sentence still compiles and silently runs
// two lines together; one added inside a sentence splits it. The same holds for the other texts
// below.
QString app_text()
{
    return compose(
        kIndent,
        {
            u"Welcome! This program offers encryption\U0001F5AE, decryption\U0001F5B6 and "
            u"help with learning\U0001F56E how to decrypt secret messages\U0001F5EB.",
            u"To use one of its functions, choose that function by giving its action "
            u"number.",
            u"To encrypt or decrypt, begin by entering the text that you want to protect or the "
            u"text that you want to reveal.",
            u"Where a method needs settings or a key, enter them after the text, exactly as the "
            u"method asks for them.",
            u"If you meet the markers \"[-]\" or \"[?]\" during encryption or decryption, they "
            u"usually stand for characters or symbols that the standard alphabet lacks.",
            u"Examples of such characters are \u00F1, \u00D1, ?, ., ,, [, (, \u00A1 and more.",
            u"Please keep in mind that this tool is meant for ethical and lawful use only, and "
            u"for nothing else.",
            u"Do not use it to harm others, whether by hacking\U0001F572, in warfare"
            u"\U0001F6C7\U0001F6E6 or for any other malicious purpose.",
            u"Its aim is safe communication\U0001F5A7 and a better understanding\U0001F56E of "
            u"how encryption and decryption work, always within ethical and legal bounds.",
        });
}

// Headings such as "Binary Encryption and Decryption:" are ordinary lines to compose and get the
// same margin as the sentences; only their wording and the colon set them apart.
QString binary_text()
{
    // The two codes quoted in the text are eight bits wide, padded with zeros in front: 'A' is 65
    // = 64 + 1, so 01000001, and '1' is 49 = 32 + 16 + 1, so 00110001. A different example
    // character needs its code worked out the same way.
    return compose(
        kIndent,
        {
            u"Binary Encryption of the Alphabet and Numbers:",
            u"Binary encryption is one of the basic ideas behind computing and digital "
            u"communication, and it is worth understanding well.",
            u"It means writing characters, the letters of the alphabet and the digits alike, as "
            u"strings made only of zeros and ones.",
            u"Once text and numbers are written this way, digital systems can store them, move "
            u"them and work with them efficiently.",
            u"The code of each character comes from an encoding standard, such as ASCII "
            u"(American Standard Code for Information Interchange) or Unicode.",
            u"These standards give a code to every capital and small letter, to every digit, to "
            u"the punctuation marks and to many special symbols.",
            u"For example, in ASCII the capital letter 'A' is written as \"01000001\" and the "
            u"digit '1' is written as \"00110001.\"",
            u"Because this mapping is fixed, different computers and programming languages "
            u"understand one another's text and stay compatible.",
            u"Binary Encryption and Decryption:",
            u"Encryption converts readable characters into their binary form, a sequence of "
            u"zeros and ones.",
            u"Decryption converts such a sequence of zeros and ones back into the readable "
            u"characters that it stands for.",
            u"Both directions rest on one fixed correspondence between each character and its "
            u"binary code.",
            u"To encrypt a message, you follow these steps:",
            u"Character Mapping: every character of the message is given its binary code under "
            u"the chosen encoding standard.",
            u"Concatenation: the binary codes of all the characters are strung together into one "
            u"string that stands for the whole message.",
            u"Encryption Key (Optional): some methods change that string further with a secret "
            u"key, which adds an extra layer of protection.",
            u"Output: the joined binary string is the message in its encrypted form, ready to be "
            u"sent or to be kept.",
            u"Decryption, on the other hand, reverses this process:",
            u"Decryption Key (If Used): if a key was used during encryption, the same key undoes "
            u"the changes that it made.",
            u"Character Mapping: the binary string is cut into one piece per character, and each "
            u"piece is looked up under the same encoding standard.",
            u"Output: the characters that are found, put back in order, give the original "
            u"readable message once more.",
            u"Both directions matter throughout computing, where data has to be protected, sent "
            u"from place to place and stored.",
            u"Together they let data travel and rest safely while it stays whole, correct and "
            u"readable for those who should read it.",
        });
}

// The encoding and decoding steps are told in the order in which they happen, and compose keeps
// the order of the list, so a step moved here moves on the screen as well.
QString morse_text()
{
    return compose(
        kIndent,
        {
            u"Morse Encryption and Decryption:",
            u"Morse code writes characters as sequences of dots and dashes, which can also be "
            u"sent as short and long signals of sound or light.",
            u"It was created for the electric telegraph in the nineteenth century, and it is "
            u"still used in radio and in emergency signalling, among other fields.",
            u"Its standard symbols stand for the letters of the alphabet, for the numbers and "
            u"for the punctuation marks.",
            u"Encryption (Encoding):",
            u"Encoding a message in Morse code follows a few basic steps:",
            u"Character Mapping: every letter, every number and every punctuation mark has its "
            u"own Morse code.",
            u"For example, the code of the letter \"A\" is \".-\" and that of the digit \"1\" is "
            u"\".----.\" Each character of the message is replaced by its code.",
            u"Spacing: rules about the gaps keep the characters and the words of the message "
            u"apart from one another.",
            u"There are gaps of three lengths: the shortest inside a character, a longer one "
            u"between characters and the longest between words.",
            u"Concatenation: the codes of the characters are put together, one after another, "
            u"with those gaps between them.",
            u"Output: the result is the encoded message, made only of dots, dashes and the gaps "
            u"between them.",
            u"Decryption (Decoding):",
            u"Decoding goes the other way and turns a message in Morse code back into readable "
            u"text.",
            u"Segmentation: the gaps show where each character ends and where each word ends.",
            u"Character Lookup: each code is looked up in the Morse code table to find the "
            u"character that it stands for.",
            u"Concatenation: the characters are joined into words and sentences again, with "
            u"spaces between the words.",
            u"Output: the result is the original readable message once more.",
            u"Its fixed rules and symbols make Morse code dependable for encoding and for "
            u"decoding alike.",
            u"Today it is still used in radio, in navigation and in emergencies, wherever short "
            u"and clear messages count.",
        });
}

// The example figures hang together and have to change together. With a shift of 3, counting A as
// 0, H (7) becomes K (10), E (4) becomes H (7), L (11) becomes O (14) and O (14) becomes R (17),
// which turns HELLO into KHOOR. The 25 usable keys are the 26 possible shifts less the shift of
// zero.
QString caesars_text()
{
    return compose(
        kIndent,
        {
            u"Caesar's encryption, also called the Caesar cipher or the Caesar shift, is one of "
            u"the simplest and oldest methods of encryption.",
            u"It is named after the Roman general Julius Caesar, who is said to have used it to "
            u"keep his messages secret.",
            u"It is a substitution cipher: every letter of the message is moved a fixed number "
            u"of places along the alphabet, forward or backward.",
            u"The size of that move, called the \"key\" or \"shift\", decides which letter takes "
            u"the place of which.",
            u"For example, with a shift of 3, \"A\" becomes \"D\", \"B\" becomes \"E\", \"C\" "
            u"becomes \"F\", and so on.",
            u"Here is a small example that uses the same shift:",
            u"Plain Text: \"HELLO\"",
            u"Encrypted Text: \"KHOOR\"",
            u"To decrypt, every letter is moved back by the same key, so \"KHOOR\" turns back "
            u"into \"HELLO\".",
            u"The cipher is easy to use, but it is weak\U0001F5F7  by today's standards, since "
            u"it has only 25 usable keys (a shift of zero does not encrypt at all).",
            u"An attacker can break it quickly by trying every shift, or by counting how often "
            u"each letter appears.",
            u"Still, it is a basic idea of cryptography and a friendly first step into the world "
            u"of encryption.",
        });
}

// Fixed prose about the historical machine: nothing in it is taken from EnigmaEncryptMenu or its
// tables, so a change to the machine's code does not show up here.
QString enigma_text()
{
    // The indent of 0 puts each line at the left edge. The marks "a.", "b." and "c." are part of
    // the literals, because compose adds no numbering; a step put in between means relettering by
    // hand.
    return compose(
        0, {
               u"The Enigma machine, a feat of cryptographic engineering from the early twentieth "
               u"century, changed secure communication.",
               u"It was invented by the German engineer Arthur Scherbius, and it carried great "
               u"weight for armed forces and diplomats in World War II.",
               u"Let us look at how it worked and why it matters to the history of cryptography.",
               u"The Enigma Machine's Components:",
               u"The machine was built from these main parts:",
               u"Keyboard: where the operator typed the letters of the plaintext.",
               u"Rotors: exchangeable wheels that scrambled the letters.",
               u"Reflector: sent each signal back through the rotors, so that enciphering worked "
               u"both ways.",
               u"Plugboard: optional swapping of letter pairs for extra security.",
               u"Operating the Enigma Machine:",
               u"The operation involved:",
               u"a. Initial Setup: choosing and setting the rotors and wiring the plugboard.",
               u"b. Encryption: key press -> the rotors scramble the letter -> the reflector sends "
               u"it back -> reciprocal encryption.",
               u"c. Decryption: enciphered character in -> the same path through the machine -> "
               u"plaintext character out.",
               u"Complexity and Security:",
               u"Its strength came from its complexity: the rotors moved with every key press, so "
               u"the combinations were countless.",
               u"More rotors and the reflector made it harder still to break.",
               u"Cryptanalysis and Breaking the Enigma:",
               u"Cryptanalysts, among them Alan Turing, found ways to break it.",
               u"Mathematics and new technology led them to the Bombe machine, a large help to the "
               u"Allied victory in WWII.",
           });
}

// Also set without a margin. The sizes it names are AES's own: a block of 128 bits is 16 bytes
// whichever key is used, while keys of 128, 192 or 256 bits are 16, 24 or 32 bytes.
QString aes_text()
{
    return compose(
        0, {
               u"The Advanced Encryption Standard (AES) is central to today's cryptography, "
               u"protecting data that is sent or stored.",
               u"It replaced older algorithms such as DES and became the leading choice for "
               u"sensitive data.",
               u"Let us look at its basics and at why it matters now.",
               u"AES Encryption Basics:",
               u"AES is symmetric-key encryption: one key both encrypts and decrypts.",
               u"Data is cut into blocks of one fixed size, 128 bits, and each block is enciphered "
               u"on its own.",
               u"Key Components:",
               u"AES encryption involves:",
               u"Plaintext: the data before it is encrypted.",
               u"Key: the secret used both to encrypt and to decrypt.",
               u"Cipher: the algorithm that turns plaintext into ciphertext and back.",
               u"Initialization Vector (IV): a random value, so that one plaintext under one key "
               u"can give different ciphertexts.",
               u"Encryption Process:",
               u"AES encryption includes:",
               u"Key Expansion: deriving the round keys from the key.",
               u"Rounds: repeated steps of substitution, permutation and mixing.",
               u"Ciphertext Generation: producing the enciphered output.",
               u"Strengths and Security:",
               u"AES is known for:",
               u"Strong Key Sizes: keys of 128, 192 or 256 bits.",
               u"Robust Algorithm: it withstands exhaustive search and cryptanalysis.",
               u"Fixed Block Size: good for both security and speed.",
               u"Applications and Significance:",
               u"AES is used in:",
               u"Secure Communication: protecting data on networks.",
               u"Data Storage: keeping confidential information safe at rest.",
               u"Cryptographic Protocols: for authentication and integrity.",
           });
}

struct TopicEntry {
    LearnTopic topic;
    // Points at a string literal, which lasts as long as the program, so the table owns nothing.
    // It is read as Latin-1, so a name must keep to that character set.
    const char *name;
};

// The one pairing of topics and names, read in both directions by the two lookups below, so a name
// given out by learn_topic_name leads back to the same topic. That needs each topic and each name
// to stand here once: of two equal entries, the scans would find only the first. The order of the
// entries does not matter here, unlike in learn_text.
constexpr TopicEntry kTopicNames[] = {
    {LearnTopic::App, "app"},         {LearnTopic::Binary, "binary"}, {LearnTopic::Morse, "morse"},
    {LearnTopic::Caesars, "caesars"}, {LearnTopic::Enigma, "enigma"}, {LearnTopic::Aes, "aes"},
};

}  // namespace

// The first call composes all six texts, whichever topic is asked for; later calls only index the
// array. C++ initializes a function's static once even when several threads arrive together. The
// reference points into that array, so the caller need not copy the text to keep it while the
// program runs.
const QString &learn_text(LearnTopic topic)
{
    // Built once; every caller shares the same implicitly shared strings.
    static const std::array<QString, kLearnTopics.size()> texts{
        app_text(), binary_text(), morse_text(), caesars_text(), enigma_text(), aes_text()};
    // The enumerator's numeric value is the index, so the calls in the initializer must stand in
    // the order of those values: a swapped pair would compile and show the wrong text. The array
    // takes its length from kLearnTopics, and a topic added there without a call here would get an
    // empty string. A value past the end makes at() throw std::out_of_range.
    return texts.at(static_cast<std::size_t>(topic));
}

// Scans the table and converts the name afresh on each call. Unlike learn_text it does not use the
// topic's value as an index, so a topic that is not listed is no error here.
QString learn_topic_name(LearnTopic topic)
{
    for (const TopicEntry &entry : kTopicNames)
        if (entry.topic == topic)
            return QString::fromLatin1(entry.name);
    // Reached when no entry matches, as for a topic added to the enumeration but not to
    // kTopicNames; the empty string is the only sign of it.
    return QString();
}

// The reverse lookup compares the whole name and heeds case: "aes" finds its topic, while "AES",
// "aes " and an empty name do not. A caller that wants to be more lenient has to trim or
// lower-case the name first.
std::optional<LearnTopic> learn_topic_from_name(QStringView name)
{
    for (const TopicEntry &entry : kTopicNames)
        if (name == QLatin1String(entry.name))
            return entry.topic;
    // An unknown name gives no value instead of a default topic, so the caller can tell a mistyped
    // name from a request for a real text and must test the result before using it.
    return std::nullopt;
}

}  // namespace cipherdesk
