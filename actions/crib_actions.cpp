// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/crib_actions.h"

#include "actions/break_actions.h"
#include "analysis/statistics.h"

#include <algorithm>

namespace cipherdesk::actions {

namespace {

// The bombe reads at most this many letters (unless the crib's place lies beyond): its quick
// score and the completion's tables grow with the text, and a thousand letters is plenty.
constexpr std::size_t kCribSearchLetters = 1000;

}  // namespace

// Tests a guessed piece of plaintext, the crib, against a ciphertext and searches for the wartime
// key that fits it. Both the preview and the full search read their inputs through one function,
// which extracts the letters and refuses a crib that cannot stand where asked. Places count from 1
// in the arguments and messages but from 0 in the analysis calls, so they are converted on the way
// in. The search may run on just the beginning of a long text, and the key found is then applied
// to all of it.
Result<std::vector<std::uint8_t>, Message> crib_letters(const QString &crib)
{
    const analysis::Letters letters = analysis::letters_of(crib);
    if (letters.empty())
        return Message{QStringLiteral("The crib has no letters A to Z: give a word or two of "
                                      "the plaintext.")};
    return std::vector<std::uint8_t>(letters.begin(), letters.end());
}

std::optional<Message> crib_refusal(const std::vector<std::uint8_t> &crib,
                                    const std::vector<std::uint8_t> &cipher,
                                    std::optional<int> place)
{
    // Has to come first: the sizes are unsigned, and the subtraction below would wrap around for a
    // crib longer than the text.
    if (crib.size() > cipher.size())
        return Message{QStringLiteral("The crib has %1 letters, longer than the text's %2.")
                           .arg(crib.size())
                           .arg(cipher.size())};
    // The last place where the crib still fits, counted from 1: 5 letters in a text of 30 can
    // start at 26 at the latest.
    const auto last = static_cast<int>(cipher.size() - crib.size()) + 1;
    if (place && (*place < 1 || *place > last))
        return Message{QStringLiteral("--crib-at %1 is out of range: a crib of %2 letters "
                                      "stands at 1 to %3 in this text of %4 letters.")
                           .arg(*place)
                           .arg(crib.size())
                           .arg(last)
                           .arg(cipher.size())};
    // With a place given, only that place is tested, so that the message can name the letter that
    // clashes.
    if (place) {
        const auto at = static_cast<std::size_t>(*place - 1);
        for (std::size_t i = 0; i < crib.size(); ++i) {
            // The Enigma's reflector keeps any letter from being enciphered to itself, so one
            // equal pair rules the place out. With place 3 and a clash at the crib's second
            // letter, at is 2, i is 1 and the message names letter 4.
            if (crib[i] == cipher[at + i])
                return Message{QStringLiteral("The crib cannot stand at %1: its letter %2 would "
                                              "be enciphered to itself (letter %3 of the text), "
                                              "which the machine never does.")
                                   .arg(*place)
                                   .arg(QChar(u'A' + crib[i]))
                                   .arg(at + i + 1)};
        }
        return std::nullopt;
    }
    // Without a place, one possible position is enough to go on; the search deals with the rest.
    if (analysis::possible_positions(crib, cipher).empty())
        return Message{QStringLiteral("The crib cannot stand at any place: at every place some "
                                      "letter of it would be enciphered to itself.")};
    return std::nullopt;
}

namespace {

// Letters as numbers 0 to 25. Once read_crib_inputs returns them, the crib is known to fit the
// text, which the code below relies on.
struct CribInputs {
    std::vector<std::uint8_t> cipher;
    std::vector<std::uint8_t> crib;
};

// The text's and the crib's letters, or the message that refuses them.
Result<CribInputs, Message> read_crib_inputs(const QString &text, const QString &crib,
                                             std::optional<int> place)
{
    // The ciphertext is read first, so if both texts are unusable, its message is the one shown.
    const auto letters = break_letters(text);
    if (!letters)
        return letters.error();
    const auto crib_read = crib_letters(crib);
    if (!crib_read)
        return crib_read.error();
    if (const auto refusal = crib_refusal(crib_read.value(), letters.value(), place))
        return *refusal;
    return CribInputs{letters.value(), crib_read.value()};
}

}  // namespace

Result<CribPreview, Message> preview_crib(const QString &text, const QString &crib,
                                          std::optional<int> place)
{
    const auto inputs = read_crib_inputs(text, crib, place);
    if (!inputs)
        return inputs.error();
    CribPreview out{inputs.value().cipher, inputs.value().crib, {}, std::nullopt};
    // Worked out whether or not a place is given, so the preview can show which places are ruled
    // out.
    out.excluded = analysis::excluded_positions(out.crib, out.cipher);
    // A menu depends on where the crib stands, so without a place it stays empty. The range check
    // has already passed, so the index from 0 is valid.
    if (place)
        out.menu = analysis::build_menu(out.crib, out.cipher, *place - 1);
    return out;
}

Result<analysis::CribResult, Message> break_crib_text(const QString &text, const QString &crib,
                                                      std::optional<int> place,
                                                      analysis::CribSettings settings,
                                                      analysis::LanguageChoice language,
                                                      const analysis::SearchRun &run)
{
    const auto inputs = read_crib_inputs(text, crib, place);
    if (!inputs)
        return inputs.error();
    const std::vector<std::uint8_t> &all = inputs.value().cipher;
    const std::vector<std::uint8_t> &crib_part = inputs.value().crib;
    // The part searched must hold the crib, even one longer than the usual 1000 letters.
    std::size_t searched = std::max(kCribSearchLetters, crib_part.size());
    // It must also reach the end of the crib at its place: 10 letters at place 1200 need 1199 + 10
    // = 1209 letters.
    if (place)
        searched = std::max(searched, static_cast<std::size_t>(*place - 1) + crib_part.size());
    // Cut from the front, so a position in the part is the same position in the whole text. The
    // minimum keeps a short text from being read past its end.
    const std::vector<std::uint8_t> part(
        all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(searched, all.size())));
    // Replaces any position the caller put into settings; the place argument alone decides.
    settings.position = place ? std::optional<int>(*place - 1) : std::nullopt;
    auto result =
        analysis::break_crib(part, crib_part, settings, analysis::search_model(language), run);
    // Must run before the loop below, which scores with the language of the best result.
    settle_language(result.best, language);
    // The completed stops' scores by the same tables as the best key's.
    for (analysis::BombeStop &stop : result.stops) {
        // Needed only when no language was chosen. Stops without a completed key have no plaintext
        // to score and are passed over.
        if (!language && stop.completed)
            stop.completed->score =
                analysis::ngram_score(analysis::letters_of(stop.completed->plaintext),
                                      analysis::language_model(result.best.language));
    }
    // The search's plaintext ends with the part it read, so for a longer text a new machine with
    // the best key deciphers everything from the first letter.
    if (result.best.found && part.size() < all.size()) {
        std::vector<std::uint8_t> plain(all.size());
        wartime::Machine machine(result.best.key);
        machine.encipher_letters(all.data(), plain.data(), plain.size());
        result.best.plaintext = analysis::capitals_of(plain);
    }
    return result;
}

}  // namespace cipherdesk::actions
