// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// cipherdesk-cli: METHOD ACTION [OPTIONS], on the same engines and checks as the
// windows. Built as a library so that tests drive it in process with their own streams.

#include "ciphers/utf8_stream.h"
#include "cli/stream_io.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace cipherdesk::cli {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;  // the method's own failure: the window's message on stderr
constexpr int kUsage = 2;    // unknown method, action or option, missing required option

// Runs one command line (without the program name). Input comes from --text or, without
// it, from `in` read whole as UTF-8; results go to `out`, messages to `err`.
int run(const QStringList &args, std::istream &in, std::ostream &out, std::ostream &err);
// The same with `in` read as a file is (it can be read a second time), for tests.
int run_on_file(const QStringList &args, std::istream &in, std::ostream &out, std::ostream &err);
// The same on byte streams: the tool itself reads and writes its file descriptors. A
// write error ends the command with a message and the failure status.
int run(const QStringList &args, ByteInput &in, ByteOutput &out, std::ostream &err);
// run's work once the output streams are set up.
int run_command(const QStringList &args, ByteInput &in, ByteOutput &output, std::ostream &out,
                std::ostream &err);

struct OptionSpec {
    QString name;        // "--key", or a short flag such as "-n"
    QString value_name;  // empty for a flag that takes no value
    QString help;
    bool required = false;
    bool repeatable = false;
    // The value may follow only after "=" and may be left out (--explain, --explain=json).
    bool optional_value = false;
};

class Invocation;

struct Command {
    QString method;                   // "enigma", "caesar", ...
    QStringList actions;              // empty when the method takes no action word
    QString summary;                  // one line for the top-level help
    std::vector<OptionSpec> options;  // beyond the common --help
    bool takes_text = true;           // adds --text T (repeatable) and -n
    // Arguments that are not options (files), as the synopsis names them after the options
    // ("[FILE...]"); empty: none taken.
    QString operands;
    int (*run)(Invocation &) = nullptr;
};

// What a command sees: its action, its options, and the streams.
class Invocation {
public:
    Invocation(const Command &command, QString action, ByteInput &input, ByteOutput &output,
               std::ostream &out, std::ostream &err);

    const Command &command;
    const QString action;

    bool has(const QString &option) const;
    QString value(const QString &option) const;       // last value given
    QStringList values(const QString &option) const;  // every value, in order
    QStringList operands() const;                     // the arguments that are not options

    // The texts to work on: each --text, or standard input read whole. Reports a
    // failure (and returns nothing) when standard input is not valid UTF-8.
    std::optional<QStringList> input_texts();
    // Standard input read whole as bytes, for commands that read files or raw data.
    QByteArray read_input_bytes();

    // Whether the text comes from standard input (no --text).
    bool reads_standard_input() const;
    // Standard input read whole and checked as UTF-8, or nothing after reporting that it
    // is not (as input_texts does).
    std::optional<QByteArray> read_input_utf8();
    // Standard input line by line, at most `longest` bytes of a line held (see LineReader).
    LineReader input_lines(std::size_t longest);

    // What a streamed command does with each piece of its text and at the end: appends
    // its result, or gives the message of a failure.
    struct PieceWork {
        std::function<std::optional<QString>(std::string_view, QByteArray &)> feed;
        std::function<std::optional<QString>(QByteArray &)> finish;
        // Whether a newline follows the result unless -n was given (a JSON document's
        // result ends its line itself).
        bool newline = true;
    };
    // Reads standard input in pieces cut between code points, the first one at least
    // kInputPiece bytes, and writes each piece's result as it comes, then a newline
    // unless -n was given. Input that is not UTF-8 is reported with the byte offset of
    // the fault, after the results of the pieces before it.
    // With Pass::Check, the same reading and checks, and nothing written; with
    // Pass::WriteChecked, the writing pass over an input that an earlier Check pass has
    // found good. Those two read in smaller pieces, which stay in the processor's caches:
    // the first piece's size matters only where a fault must stop the tool before it
    // writes anything.
    enum class Pass { Write, Check, WriteChecked };
    int stream_input(const PieceWork &work, Pass pass = Pass::Write);
    int stream_input(Utf8Stream &stream);
    // A streaming engine's work: each piece fed, the end finished.
    static PieceWork stream_work(Utf8Stream &stream);
    // Whether standard input can be read once to check it and once more to work on it
    // (see ByteInput::rewindable).
    bool input_rereadable() const;
    // On such input, for a command that must know its whole input good before it writes:
    // `check` goes over it with Pass::Check, then, from the start again, `work` with
    // Pass::WriteChecked.
    int check_then_stream(const PieceWork &check, const PieceWork &work);
    // The same on a text read whole already (valid UTF-8).
    int stream_text(std::string_view text, Utf8Stream &stream);

    // The start of standard input that a search reads: the longest start holding at most
    // `letters` letters A to Z (either case) and at most `bytes` bytes, cut between code
    // points. Only a little more is read; what was read is checked as UTF-8, and a fault
    // in it, or a read error, is reported (and nothing given) as input_texts reports it.
    struct Sample {
        QByteArray text;          // valid UTF-8
        QByteArray after;         // the bytes read beyond the sample, not yet checked
        bool whole = false;       // the input ends with the sample
        std::size_t letters = 0;  // letters A to Z (either case) in the sample
    };
    std::optional<Sample> read_sample(std::size_t letters, std::size_t bytes);
    // The whole input a sample began, streamed as stream_input streams it: the sample
    // first, then the rest of standard input. A fault after the sample is reported with
    // its offset in the whole input, after the results before it (with Pass::Check,
    // before anything is written).
    int stream_sampled(const Sample &sample, const PieceWork &work, Pass pass = Pass::Write);
    int stream_sampled(const Sample &sample, Utf8Stream &stream);
    // A copy of standard input kept by the command (checked already), streamed again as
    // with Pass::WriteChecked, for a command that writes several results of one input.
    int stream_copy(ByteInput &copy, const PieceWork &work);
    // Writes a result already in UTF-8, followed by a newline unless -n was given.
    int write_result_bytes(const QByteArray &result);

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

    // Reports a write error on standard output and returns the failure status.
    int output_failure();

private:
    friend int run_command(const QStringList &, ByteInput &, ByteOutput &, std::ostream &,
                           std::ostream &);
    bool write_piece(const QByteArray &bytes);
    // Feeds valid UTF-8 already read to `work` in parts, writing each part's result.
    int feed_parts(std::string_view checked, const PieceWork &work, bool writes,
                   QByteArray &result);
    // stream_input's loop, the input's first `pending` bytes read already and `consumed`
    // bytes before them.
    int stream_from(ByteInput &input, const PieceWork &work, Pass pass, std::string_view pending,
                    std::size_t consumed);
    ByteInput &input_;
    bool read_failed_ = false;
    ByteOutput &output_;
    std::map<QString, QStringList> values_;
};

// The message for a write error on standard output, with its newline.
QString write_error_message(const ByteOutput &output);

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
