// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The actions of every method, one function each, between the engines and the two front
// ends (the windows and cipherdesk-cli): the texts of the boxes in, the result or the
// message to show out, and the steps when asked for. This file holds what they share.

#include "ciphers/result.h"

#include <QByteArray>
#include <QString>

namespace cipherdesk::actions {

// What an action gives: its result, or the message to show exactly as it stands.
using Outcome = Result<QString, Message>;

// The one place where a failure's description becomes a message: "ERROR: " before it.
Message error_message(const QString &description);

// A message as the Lab and the other windows beside the specified ones show it: every
// entry it quotes (between "straight" or “curly” quotes) that is longer than
// kLongestQuote characters is shortened to its start, "…" and its length, so that a long
// entry pasted into a box cannot make a window wider.
inline constexpr int kLongestQuote = 24;
QString shortened_quotes(const QString &message);

// The UTF-8 bytes of a box's text, or why there are none: a result too long, or a lone
// surrogate, which UTF-8 cannot encode (`what` names the box: "the key").
Result<QByteArray> encode_text(const QString &text, const QString &what);

// The steps an action records: into the caller's record when it asked for them, else
// into one of its own, so that the action is written once for both.
template <class Steps> class StepsRecord {
public:
    explicit StepsRecord(Steps *asked) : asked_(asked) {}
    StepsRecord(const StepsRecord &) = delete;
    StepsRecord &operator=(const StepsRecord &) = delete;

    // Whether the caller asked for the steps.
    bool asked() const { return asked_ != nullptr; }
    Steps &steps() { return asked_ ? *asked_ : unused_; }
    // Notes the check that refused the input, in words, and gives the message to show.
    Message refuse(const QString &why, Message message)
    {
        steps().refused_by = why;
        return message;
    }

private:
    Steps *const asked_;
    Steps unused_;
};

}  // namespace cipherdesk::actions
