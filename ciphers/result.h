// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result of an operation: a value, or an error saying what went wrong. Every layer
// uses it, from the engines up.

#include <QString>

#include <utility>
#include <variant>

namespace cipherdesk {

// A failure with its description, as shown after "ERROR: ".
struct Error {
    QString description;
};

// A message for the user, shown exactly as it stands (the windows' and the CLI's texts).
struct Message {
    QString text;
};

template <class T, class E = Error> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(state_); }
    T &value() & { return std::get<0>(state_); }
    T &&value() && { return std::get<0>(std::move(state_)); }
    const E &error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

}  // namespace cipherdesk
