// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the language tables that the analysis layer embeds (scripts/make-language-tables
// drives it). Plain C++ on purpose: it runs on a fresh machine before anything else.
//
//   make_language_tables strip html|roff   standard input -> its prose, UTF-8
//   make_language_tables tables en|de|de-wartime   prose on standard input -> table file
//
// The table file (little-endian): "CDLT", uint32 version 1, uint64 letters counted, then
// int16 log-probabilities in thousandths of a base-10 logarithm: 26 letters, 26^2 bigrams,
// 26^3 trigrams, 26^4 quadgrams, each indexed by its letters (0-25) read as base-26 digits.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Stream-buffer iterators copy the bytes as they stand, where formatted input would skip white
// space. The newlines have to survive because strip_roff works line by line.
std::string read_all(std::istream &in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the text is folded to lower case, so the word must be given in lower case. The position may
// equal the text's length, which leaves nothing to match, but must not pass it, since the unsigned
// subtraction would wrap.
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Encodes one code point as UTF-8 in one to three bytes, and puts a space for anything from
// 0x10000 up. 0xE4 becomes 0xC3 0xA4, the two-byte form that letters_of later recognises as an
// umlaut.
void append_code_point(std::string &out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += ' ';
    }
}

// An entity's text: the umlauts and sharp s by name, numbers by value, a space else.
std::string entity_text(std::string_view name)
{
    // Names are matched with their case, which is what tells "auml" from "Auml".
    static const std::array<std::pair<std::string_view, unsigned long>, 9> named{{{"auml", 0xE4},
                                                                                  {"ouml", 0xF6},
                                                                                  {"uuml", 0xFC},
                                                                                  {"Auml", 0xC4},
                                                                                  {"Ouml", 0xD6},
                                                                                  {"Uuml", 0xDC},
                                                                                  {"szlig", 0xDF},
                                                                                  {"amp", '&'},
                                                                                  {"quot", '"'}}};
    std::string out;
    if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        // The prefix is cut before parsing: "#228" leaves "228" in base 10 and "#xE4" leaves "E4"
        // in base 16, and both give the same code point.
        const std::string digits(name.substr(hex ? 2 : 1));
        append_code_point(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        return out;
    }
    for (const auto &[entity, cp] : named)
        if (entity == name)
            append_code_point(out, cp);
    // An empty result means that no name matched, as with "nbsp"; the space keeps the neighbouring
    // words apart.
    return out.empty() ? std::string(" ") : out;
}

// HTML's text: tags dropped, and the contents of script, style and pre (code, not prose).
std::string strip_html(std::string_view html)
{
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            for (const std::string_view skipped : {"script", "style", "pre"}) {
                // The match starts after the '<', so a closing tag, which has '/' there, never
                // begins a skipped stretch.
                if (starts_with_ci(html, i + 1, skipped)) {
                    const std::string close = "</" + std::string(skipped);
                    std::size_t end = i;
                    while (end < html.size() && !starts_with_ci(html, end, close))
                        ++end;
                    // This leaves the position on the '<' of the closing tag, so that the search
                    // for '>' below drops that tag as well. An element that is never closed
                    // swallows the rest of the input.
                    i = end;
                    break;
                }
            }
            const std::size_t end = html.find('>', i);
            // A tag without its '>' ends the scan, and nothing after it is kept.
            i = end == std::string_view::npos ? html.size() : end + 1;
            out += ' ';
        } else if (c == '&') {
            const std::size_t end = html.find(';', i);
            // The distance counts the '&', so a name may have up to nine characters; "&szlig;"
            // gives 6. With the semicolon further off, the '&' is taken as plain text: it alone
            // becomes a space and the scan goes on with the next character.
            if (end != std::string_view::npos && end - i <= 10) {
                out += entity_text(html.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                out += ' ';
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A roff line's text: font and size escapes dropped, the rest of an escape kept bare.
void append_roff_text(std::string &out, std::string_view line)
{
    // Each escape branch leaves the index on the last character it consumes, and the loop's own
    // increment then steps past it. A branch may push the index beyond the end of a cut-off
    // escape, which simply ends the loop.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        if (++i >= line.size())
            break;
        const char e = line[i];
        if (e == 'f' || e == 's' || e == '*' || e == 'n') {
            // \fB, \f(BI, \f[BI]: the name that follows is dropped too.
            if (i + 1 < line.size() && line[i + 1] == '(')
                i += 3;
            else if (i + 1 < line.size() && line[i + 1] == '[')
                i = line.find(']', i) == std::string_view::npos ? line.size() : line.find(']', i);
            else
                ++i;
        } else if (e == '(') {
            // The two-character name of a special character goes with its bracket: "\(em" becomes
            // one space.
            i += 2;
            out += ' ';
        } else if (e == '-' || e == 'e') {
            out += e == '-' ? '-' : '\\';
        } else if (e == '"') {
            break;  // a comment
        }
    }
    out += '\n';
}

// Manual pages' prose: requests dropped except those that carry text; examples dropped.
std::string strip_roff(const std::string &roff)
{
    static const std::array<std::string_view, 12> text_macros{"B",  "I",  "BR", "IR", "RB", "RI",
                                                              "BI", "IB", "SH", "SS", "IP", "TP"};
    std::string out;
    bool in_example = false;
    std::size_t from = 0;
    while (from < roff.size()) {
        std::size_t end = roff.find('\n', from);
        if (end == std::string::npos)
            end = roff.size();
        const std::string_view line(roff.data() + from, end - from);
        // A last line without a newline sets this one past the end of the input, which ends the
        // loop.
        from = end + 1;
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) {
            if (!in_example)
                append_roff_text(out, line);
            continue;
        }
        // The macro's name runs from after the control character to the first blank. A request
        // without a blank has no arguments, so it can switch the example state but adds no text.
        const std::size_t space = line.find_first_of(" \t");
        const std::string_view macro =
            line.substr(1, space == std::string_view::npos ? std::string_view::npos : space - 1);
        // The state lasts across lines until the closing request, and meanwhile both plain lines
        // and the arguments of text macros are dropped.
        if (macro == "nf" || macro == "EX")
            in_example = true;
        else if (macro == "fi" || macro == "EE")
            in_example = false;
        bool keeps_text = false;
        for (const std::string_view m : text_macros)
            keeps_text = keeps_text || m == macro;
        if (keeps_text && !in_example && space != std::string_view::npos) {
            std::string args(line.substr(space + 1));
            for (char &c : args)
                if (c == '"')
                    c = ' ';
            append_roff_text(out, args);
        }
    }
    return out;
}

// Wartime German: X for a full stop, each digit spelled out (CH later becomes Q).
std::string wartime(std::string_view text)
{
    // The number words are already in plain capitals, FUENF for instance, so letters_of takes them
    // unchanged. "3." comes out as "DREIX".
    static const std::array<std::string_view, 10> digits{
        "NULL", "EINS", "ZWO", "DREI", "VIER", "FUENF", "SECHS", "SIEBEN", "ACHT", "NEUN"};
    std::string out;
    for (const char c : text) {
        if (c == '.')
            out += 'X';
        else if (c >= '0' && c <= '9')
            out += digits[static_cast<std::size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}

// The letters 0-25 of UTF-8 text; the umlauts as AE, OE, UE and sharp s as SS.
std::vector<std::uint8_t> letters_of(std::string_view text)
{
    // Whatever is not a letter vanishes without a mark, so letters on either side of a space or a
    // full stop become neighbours, and the n-grams counted later run across word boundaries.
    std::vector<std::uint8_t> letters;
    auto add = [&letters](std::string_view word) {
        for (const char c : word)
            letters.push_back(static_cast<std::uint8_t>(c - 'A'));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z')
            letters.push_back(static_cast<std::uint8_t>(c - 'A'));
        else if (c >= 'a' && c <= 'z')
            letters.push_back(static_cast<std::uint8_t>(c - 'a'));
        else if (c == 0xC3 && i + 1 < text.size()) {
            // The second byte is consumed whether or not it is known, so another accented letter
            // of this block, such as 0xC3 0xA9, adds nothing.
            const auto next = static_cast<unsigned char>(text[++i]);
            if (next == 0xA4 || next == 0x84)
                add("AE");
            else if (next == 0xB6 || next == 0x96)
                add("OE");
            else if (next == 0xBC || next == 0x9C)
                add("UE");
            else if (next == 0x9F)
                add("SS");
        }
    }
    return letters;
}

// Replaces each C followed by H with a single Q, reading left to right. It works on letter
// numbers, after case and punctuation are gone, so it also joins a C and an H that stood in
// different words, and it changes the spelled-out digit eight, ACHT, to AQT.
std::vector<std::uint8_t> chi_to_q(const std::vector<std::uint8_t> &letters)
{
    std::vector<std::uint8_t> out;
    out.reserve(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i] == 'C' - 'A' && i + 1 < letters.size() && letters[i + 1] == 'H' - 'A') {
            out.push_back('Q' - 'A');
            ++i;
        } else {
            out.push_back(letters[i]);
        }
    }
    return out;
}

// Writes the lowest byte first by shifting, so the file is little-endian whatever the machine's
// own byte order.
void put_bytes(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Log-probabilities of every n-gram of length n; one never seen gets a hundredth of a
// single sighting, so that a rare n-gram still scores above an impossible one.
void append_table(std::string &out, const std::vector<std::uint8_t> &letters, int n)
{
    std::size_t size = 1;
    for (int i = 0; i < n; ++i)
        size *= 26;
    std::vector<std::uint64_t> counts(size, 0);
    std::uint64_t total = 0;
    // The windows overlap and move by one letter, giving length - n + 1 sightings. The sum is kept
    // on the left of the comparison because a subtraction would wrap for a text shorter than n.
    for (std::size_t i = 0; i + static_cast<std::size_t>(n) <= letters.size(); ++i) {
        // The first letter is the highest base-26 digit: TH is 19 * 26 + 7 = 501. Readers of the
        // table must build their index in the same order.
        std::size_t index = 0;
        for (int k = 0; k < n; ++k)
            index = index * 26 + letters[i + static_cast<std::size_t>(k)];
        ++counts[index];
        ++total;
    }
    for (const std::uint64_t count : counts) {
        // With no sightings at all the divisor becomes 1, so every entry is log10(0.01), stored as
        // -2000, instead of a division by zero.
        const double p = (count == 0 ? 0.01 : static_cast<double>(count)) /
                         static_cast<double>(total == 0 ? 1 : total);
        const long value = std::lround(std::log10(p) * 1000.0);
        // The value is zero or negative, and even a 64-bit total keeps it well inside 16 bits.
        // Widening extends the sign, and the two low bytes are the two's complement form: -2000 is
        // written as 0x30 0xF8.
        put_bytes(out, static_cast<std::uint64_t>(static_cast<std::int16_t>(value)), 2);
    }
}

// Returns 0 once the table is written, or 2 for an unknown language, in which case nothing has
// gone to standard output.
int make_tables(std::string_view language)
{
    const std::string text = read_all(std::cin);
    std::vector<std::uint8_t> letters;
    // The order matters: full stops and digits must be spelled out before letters_of would discard
    // them, and CH can be joined only once the text is bare letters.
    if (language == "de-wartime")
        letters = chi_to_q(letters_of(wartime(text)));
    else if (language == "en" || language == "de")
        letters = letters_of(text);
    else
        return 2;
    std::string out = "CDLT";
    put_bytes(out, 1, 4);
    // The count is taken after CH has become Q, so for de-wartime it can be smaller than the
    // number of letters read.
    put_bytes(out, letters.size(), 8);
    // The tables follow in order of n without separators. Their sizes are fixed, 475254 entries of
    // two bytes after a 16-byte header, so a reader finds each one by its offset.
    for (int n = 1; n <= 4; ++n)
        append_table(out, letters, n);
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The report goes to standard error because standard output carries the binary table.
    std::cerr << language << ": " << letters.size() << " letters\n";
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // This has to come before the first read or write on the standard streams.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "strip" && (args[1] == "html" || args[1] == "roff")) {
        const std::string input = read_all(std::cin);
        const std::string text = args[1] == "html" ? strip_html(input) : strip_roff(input);
        std::cout << text;
        return 0;
    }
    if (args.size() == 2 && args[0] == "tables") {
        // An unknown language falls through to the usage text and the exit status 2 below.
        if (make_tables(args[1]) == 0)
            return 0;
    }
    std::cerr << "usage: make_language_tables strip html|roff\n"
                 "       make_language_tables tables en|de|de-wartime\n";
    return 2;
}
