// SPDX-License-Identifier: GPL-3.0-or-later
#include "ciphers/learn_texts.h"
#include "cli/commands.h"

namespace cipherdesk::cli {

namespace {

int run_learn(Invocation &call)
{
    // The action word was checked against the topic names before this runs.
    const std::optional<LearnTopic> topic = learn_topic_from_name(call.action);
    if (!topic)
        return call.usage_error(QStringLiteral("unknown topic \"%1\"").arg(call.action));
    call.write_result(learn_text(*topic));
    return kSuccess;
}

}  // namespace

Command learn_command()
{
    Command command;
    command.method = QStringLiteral("learn");
    for (const LearnTopic topic : kLearnTopics)
        command.actions.append(learn_topic_name(topic));
    command.summary =
        QStringLiteral("Prints one of the Learn window's texts, exactly as the window shows it.");
    // The texts take no input, so only the newline switch of the text commands applies.
    command.takes_text = false;
    command.options = {
        {QStringLiteral("-n"), QString(), QStringLiteral("do not write a newline after the text")},
    };
    command.run = run_learn;
    return command;
}

}  // namespace cipherdesk::cli
