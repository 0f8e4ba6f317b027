// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "cipherdesk/version.h"
#include "ciphers/result.h"
#include "ciphers/text.h"
#include "ciphers/utf8.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace cipherdesk::cli {

namespace {

const OptionSpec kHelp{QStringLiteral("--help"), QString(), QStringLiteral("show this help")};
const OptionSpec kText{QStringLiteral("--text"), QStringLiteral("T"),
                       QStringLiteral("the text to work on; repeat for several texts "
                                      "(default: standard input, read whole)"),
                       false, true};
const OptionSpec kExplain{QStringLiteral("--explain"),
                          QStringLiteral("FORMAT"),
                          QStringLiteral("also show the steps: as aligned text before the result "
                                         "(FORMAT text, the default), or as one line of JSON per "
                                         "text instead of the result (FORMAT json)"),
                          false,
                          false,
                          true};
const OptionSpec kNoNewline{QStringLiteral("-n"), QString(),
                            QStringLiteral("do not write a newline after the result")};

std::vector<OptionSpec> all_options(const Command &command)
{
    std::vector<OptionSpec> options = command.options;
    if (command.takes_text) {
        options.push_back(kText);
        options.push_back(kNoNewline);
        options.push_back(kExplain);
    }
    options.push_back(kHelp);
    return options;
}

const OptionSpec *find_option(const std::vector<OptionSpec> &options, const QString &name)
{
    for (const OptionSpec &option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

// Help is wrapped to this many columns: the terminal's width, or 80 on a pipe.
int help_width = 80;
// Descriptions start in this column at most; a longer option head gets a line of its own.
constexpr int kMaxOptionColumn = 30;
// Fewer columns than this leave no room for the text; such terminals get it anyway.
constexpr int kMinWidth = 40;

// Appends `text` wrapped at spaces to `width` columns: the first line goes on from
// `column` (where the caller's line already is), the others start `indent` columns in.
// A word longer than a line stands alone on its line.
void append_wrapped(QString &out, const QString &text, int column, int indent, int width)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool line_empty = true;
    for (const QString &word : words) {
        if (!line_empty && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
        line_empty = false;
    }
    out += QLatin1Char('\n');
}

void append_paragraph(QString &out, const QString &text)
{
    append_wrapped(out, text, 0, 0, help_width);
}

// Two columns, GNU style: heads indented by two, descriptions aligned after them.
void append_entries(QString &out, const std::vector<std::pair<QString, QString>> &entries)
{
    int column = 0;
    for (const auto &entry : entries)
        column = std::max(column, 2 + int(entry.first.size()) + 2);
    column = std::min(column, kMaxOptionColumn);
    for (const auto &[head, help] : entries) {
        out += QStringLiteral("  ") + head;
        int at = 2 + int(head.size());
        if (at + 2 > column) {
            out += QLatin1Char('\n');
            at = 0;
        }
        out += QString(column - at, QLatin1Char(' '));
        append_wrapped(out, help, column, column, help_width);
    }
}

QString method_head(const Command &command)
{
    QString head = command.method;
    if (!command.actions.isEmpty())
        head += QLatin1Char(' ') + command.actions.join(QLatin1Char('|'));
    return head;
}

QString top_usage()
{
    QString text = QStringLiteral("Usage: cipherdesk-cli METHOD [ACTION] [OPTIONS]\n");
    append_paragraph(text,
                     QStringLiteral("Runs Cipher Desk's ciphers from the command line. Without "
                                    "--text the input is standard input, read whole as UTF-8. "
                                    "The result goes to standard output followed by a newline; "
                                    "failures go to standard error with exit status 1, usage "
                                    "errors with exit status 2."));
    text += QStringLiteral("\nMethods:\n");
    for (const Command &command : commands()) {
        text += QStringLiteral("  ") + method_head(command) + QLatin1Char('\n') +
                QString(6, QLatin1Char(' '));
        append_wrapped(text, command.summary, 6, 6, help_width);
    }
    text += QStringLiteral("\nOptions:\n");
    append_entries(text, {{QStringLiteral("--help"),
                           QStringLiteral("show help (also after a method or action)")},
                          {QStringLiteral("--version"), QStringLiteral("show the version")}});
    return text;
}

// The second line of a usage error, GNU style: where to read more, not the whole help.
QString try_help(const QString &method)
{
    const QString command = method.isEmpty() ? QStringLiteral("cipherdesk-cli")
                                             : QStringLiteral("cipherdesk-cli ") + method;
    return QStringLiteral("Try '%1 --help' for more information.\n").arg(command);
}

}  // namespace

void write_utf8(std::ostream &stream, const QString &text)
{
    // In pieces, so that a text whose UTF-8 form is longer than a QByteArray holds (up
    // to three bytes a unit) is written all the same.
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    const QStringView view(text);
    for (qsizetype from = 0; from < view.size();) {
        const qsizetype end = piece_end(view, from, kPiece);
        const QByteArray bytes = encode_utf8_lossy(view.mid(from, end - from));
        stream.write(bytes.constData(), bytes.size());
        from = end;
    }
}

QString command_usage(const Command &command)
{
    // The synopsis wraps like the rest, its later lines indented under the method.
    const QString lead = QStringLiteral("Usage: cipherdesk-cli ");
    QString synopsis = method_head(command);
    const std::vector<OptionSpec> options = all_options(command);
    for (const OptionSpec &option : options) {
        if (option.name == kHelp.name)
            continue;
        QString part = option.name;
        if (option.optional_value)
            part += QStringLiteral("[=") + option.value_name + QLatin1Char(']');
        else if (!option.value_name.isEmpty())
            part += QLatin1Char(' ') + option.value_name;
        if (option.repeatable)
            part += QStringLiteral(" ...");
        // A no-break space keeps an option with its value on one line of the synopsis.
        part.replace(QLatin1Char(' '), QChar(0xA0));
        synopsis += QLatin1Char(' ') +
                    (option.required ? part : QLatin1Char('[') + part + QLatin1Char(']'));
    }
    if (!command.operands.isEmpty())
        synopsis += QLatin1Char(' ') + command.operands;
    QString text = lead;
    append_wrapped(text, synopsis, int(lead.size()), int(lead.size()), help_width);
    text.replace(QChar(0xA0), QLatin1Char(' '));
    append_paragraph(text, command.summary);
    text += QStringLiteral("\nOptions:\n");
    std::vector<std::pair<QString, QString>> entries;
    for (const OptionSpec &option : options) {
        QString head = option.name;
        if (option.optional_value)
            head += QStringLiteral("[=") + option.value_name + QLatin1Char(']');
        else if (!option.value_name.isEmpty())
            head += QLatin1Char(' ') + option.value_name;
        entries.emplace_back(head, option.help);
    }
    append_entries(text, entries);
    return text;
}

void set_help_width(int columns)
{
    help_width = std::max(columns, kMinWidth);
}

Invocation::Invocation(const Command &command_, QString action_, ByteInput &input,
                       ByteOutput &output, std::ostream &out_, std::ostream &err_)
    : command(command_), action(std::move(action_)), out(out_), err(err_), input_(input),
      output_(output)
{
}

bool Invocation::has(const QString &option) const
{
    return values_.count(option) != 0;
}

QString Invocation::value(const QString &option) const
{
    const auto it = values_.find(option);
    return it == values_.end() || it->second.isEmpty() ? QString() : it->second.last();
}

QStringList Invocation::operands() const
{
    return values(QString());
}

QStringList Invocation::values(const QString &option) const
{
    const auto it = values_.find(option);
    return it == values_.end() ? QStringList() : it->second;
}

std::optional<QStringList> Invocation::input_texts()
{
    if (has(kText.name))
        return values(kText.name);
    const std::optional<QByteArray> bytes = read_input_utf8();
    if (!bytes)
        return std::nullopt;
    return QStringList{decode_valid_utf8(
        std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))};
}

void Invocation::write_result(const QString &result)
{
    write_utf8(out, result);
    if (!has(kNoNewline.name))
        out << '\n';
    out.flush();
}

void Invocation::write_raw(const QByteArray &bytes)
{
    out.write(bytes.constData(), bytes.size());
    out.flush();
}

int Invocation::fail(const QString &message)
{
    write_utf8(err, message);
    err << '\n';
    err.flush();
    return kFailure;
}

int Invocation::usage_error(const QString &message)
{
    write_utf8(err, QStringLiteral("cipherdesk-cli: ") + message + QLatin1Char('\n') +
                        try_help(command.method));
    err.flush();
    return kUsage;
}

// The tool reads its own command line rather than through QCommandLineParser: that parser
// would change what users and scripts see (its own error texts, naming options without
// their dashes; "--" ending the options; "-nn" read as two -n; a repeated option accepted
// silently), and its help cannot show methods and actions.
int run(const QStringList &args, std::istream &in, std::ostream &out, std::ostream &err)
{
    IstreamInput input(in);
    OstreamOutput output(out);
    return run(args, input, output, err);
}

int run_on_file(const QStringList &args, std::istream &in, std::ostream &out, std::ostream &err)
{
    IstreamInput input(in, true);
    OstreamOutput output(out);
    return run(args, input, output, err);
}

int run(const QStringList &args, ByteInput &input, ByteOutput &output, std::ostream &err)
{
    OutputBuffer buffer(output);
    std::ostream out(&buffer);
    const int status = run_command(args, input, output, out, err);
    out.flush();
    if (output.failed() && !output.reported()) {
        write_utf8(err, write_error_message(output));
        err.flush();
        return kFailure;
    }
    return status;
}

namespace {

// A usage error: the message after the program's name, then where to read more.
int usage_failure(std::ostream &err, const QString &message, const QString &hint)
{
    write_utf8(err, QStringLiteral("cipherdesk-cli: ") + message + QLatin1Char('\n') + hint);
    return kUsage;
}

// The method and action the arguments begin with, and where their options begin.
struct Chosen {
    const Command *command = nullptr;
    QString action;
    int next = 1;
};

// The method and action named first, or the status to end with: after help, the version
// or a usage error.
Result<Chosen, int> choose_command(const QStringList &args, std::ostream &out, std::ostream &err)
{
    if (args.isEmpty())
        return usage_failure(err, QStringLiteral("no method given"), try_help(QString()));
    const QString &first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        write_utf8(out, top_usage());
        return kSuccess;
    }
    if (first == QLatin1String("--version")) {
        out << "cipherdesk-cli (Cipher Desk) " << kVersion << '\n' << kVersionNotice;
        return kSuccess;
    }
    // The method's command that has the action given, or its first for help and errors.
    Chosen chosen;
    QString method_help;
    for (const Command &candidate : commands()) {
        if (candidate.method != first)
            continue;
        if (!chosen.command || (args.size() > 1 && candidate.actions.contains(args.at(1))))
            chosen.command = &candidate;
        method_help +=
            (method_help.isEmpty() ? QString() : QStringLiteral("\n")) + command_usage(candidate);
    }
    if (!chosen.command)
        return usage_failure(err, QStringLiteral("unknown method \"%1\"").arg(first),
                             try_help(QString()));
    const Command &command = *chosen.command;
    int &next = chosen.next;
    const bool help = next < args.size() && (args.at(next) == QLatin1String("--help") ||
                                             args.at(next) == QLatin1String("-h"));
    // A method whose first command takes no action ("enigma") still lists its others
    // ("enigma break") when asked for help.
    if (help && (!command.actions.isEmpty() || method_help != command_usage(command))) {
        write_utf8(out, method_help);
        return kSuccess;
    }
    if (command.actions.isEmpty())
        return chosen;
    if (next >= args.size())
        return usage_failure(err, QStringLiteral("%1: no action given").arg(command.method),
                             try_help(command.method));
    chosen.action = args.at(next++);
    if (!command.actions.contains(chosen.action))
        return usage_failure(
            err, QStringLiteral("%1: unknown action \"%2\"").arg(command.method, chosen.action),
            try_help(command.method));
    return chosen;
}

}  // namespace

int run_command(const QStringList &args, ByteInput &input, ByteOutput &output, std::ostream &out,
                std::ostream &err)
{
    const Result<Chosen, int> chosen = choose_command(args, out, err);
    if (!chosen)
        return chosen.error();
    const Command *const command = chosen.value().command;
    const QString &action = chosen.value().action;
    int next = chosen.value().next;

    Invocation invocation(*command, action, input, output, out, err);
    const std::vector<OptionSpec> options = all_options(*command);
    for (; next < args.size(); ++next) {
        QString name = args.at(next);
        if (name == QLatin1String("-h"))
            name = kHelp.name;
        std::optional<QString> inline_value;
        const int equals = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && equals > 2) {
            inline_value = name.mid(equals + 1);
            name = name.left(equals);
        }
        const OptionSpec *option = find_option(options, name);
        if (!option && !command->operands.isEmpty() && !name.startsWith(QLatin1Char('-'))) {
            invocation.values_[QString()].append(name);
            continue;
        }
        if (!option)
            return invocation.usage_error(
                name.startsWith(QLatin1Char('-'))
                    ? QStringLiteral("unknown option \"%1\"").arg(name)
                    : QStringLiteral("unexpected argument \"%1\"").arg(name));
        if (option->name == kHelp.name) {
            write_utf8(out, command_usage(*command));
            return kSuccess;
        }
        QStringList &slot = invocation.values_[option->name];
        if (option->optional_value) {
            const QString value = inline_value.value_or(QStringLiteral("text"));
            if (value != QLatin1String("text") && value != QLatin1String("json"))
                return invocation.usage_error(
                    QStringLiteral("option %1 takes text or json, not \"%2\"")
                        .arg(option->name, value));
            slot = QStringList{value};
            continue;
        }
        if (option->value_name.isEmpty()) {
            if (inline_value)
                return invocation.usage_error(
                    QStringLiteral("option %1 takes no value").arg(option->name));
            continue;
        }
        if (!slot.isEmpty() && !option->repeatable)
            return invocation.usage_error(
                QStringLiteral("option %1 given more than once").arg(option->name));
        if (inline_value) {
            slot.append(*inline_value);
        } else {
            if (next + 1 >= args.size())
                return invocation.usage_error(
                    QStringLiteral("option %1 needs a value").arg(option->name));
            slot.append(args.at(++next));
        }
    }
    for (const OptionSpec &option : options)
        if (option.required && !invocation.has(option.name))
            return invocation.usage_error(
                QStringLiteral("missing required option %1").arg(option.name));
    // An engine whose result would not fit in a text says so by throwing, in place of
    // writing past its buffer; the command then ends with that message.
    try {
        return command->run(invocation);
    } catch (const ResultTooLong &) {
        return invocation.fail(QStringLiteral("cipherdesk-cli: ") + result_too_long_message());
    }
}

}  // namespace cipherdesk::cli
