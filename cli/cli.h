// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// cipherdesk-cli: METHOD ACTION [OPTIONS], on the same engines and checks as the
// windows. Built as a library so that tests drive it in process with their own streams.

#include <QString>
#include <QStringList>

#include <iosfwd>
#include <map>
#include <optional>
#include <vector>

namespace cipherdesk::cli {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;  // the method's own failure: the window's message on stderr
constexpr int kUsage = 2;    // unknown method, action or option, missing required option

// Runs one command line (without the program name). Input comes from --text or, without
// it, from `in` read whole as UTF-8; results go to `out`, messages to `err`.
int run(const QStringList &args, std::istream &in, std::ostream &out, std::ostream &err);

struct OptionSpec {
    QString name;        // "--key", or a short flag such as "-n"
    QString value_name;  // empty for a flag that takes no value
    QString help;
    bool required = false;
    bool repeatable = false;
};

class Invocation;

struct Command {
    QString method;                   // "enigma", "caesar", ...
    QStringList actions;              // empty when the method takes no action word
    QString summary;                  // one line for the top-level help
    std::vector<OptionSpec> options;  // beyond the common --help
    bool takes_text = true;           // adds --text T (repeatable) and -n
    int (*run)(Invocation &) = nullptr;
};

// What a command sees: its action, its options, and the streams.
class Invocation {
public:
    Invocation(const Command &command, QString action, std::istream &in, std::ostream &out,
               std::ostream &err);

    const Command &command;
    const QString action;

    bool has(const QString &option) const;
    QString value(const QString &option) const;       // last value given
    QStringList values(const QString &option) const;  // every value, in order

    // The texts to work on: each --text, or standard input read whole. Reports a
    // failure (and returns nothing) when standard input is not valid UTF-8.
    std::optional<QStringList> input_texts();
    // Standard input read whole as bytes, for commands that read files or raw data.
    QByteArray read_input_bytes();

    // Writes a result as UTF-8, followed by a newline unless -n was given.
    void write_result(const QString &result);
    void write_raw(const QByteArray &bytes);
    // Writes a message on standard error and returns the failure status.
    int fail(const QString &message);
    // Writes a usage error (the message, then where to find the command's help) and
    // returns the usage status.
    int usage_error(const QString &message);

    std::ostream &out;
    std::ostream &err;

private:
    friend int run(const QStringList &, std::istream &, std::ostream &, std::ostream &);
    std::istream &in_;
    std::map<QString, QStringList> values_;
};

// Usage text of a command, for --help.
QString command_usage(const Command &command);

// Wraps help to this many columns (default 80, the width on a pipe); main sets the
// terminal's width when standard output is one.
void set_help_width(int columns);

// The commands, in the order the help lists them.
const std::vector<Command> &commands();

// Writes text to a stream as UTF-8 (a lone surrogate becomes U+FFFD).
void write_utf8(std::ostream &stream, const QString &text);

}  // namespace cipherdesk::cli
