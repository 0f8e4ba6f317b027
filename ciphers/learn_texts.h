// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six explanatory texts of the Learn window, kept here (QtCore only) so that the
// command-line tool prints exactly what the window shows.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace cipherdesk {

enum class LearnTopic { App, Binary, Morse, Caesars, Enigma, Aes };

// Every topic, in the order of the Learn window's buttons.
inline constexpr std::array<LearnTopic, 6> kLearnTopics{LearnTopic::App,    LearnTopic::Binary,
                                                        LearnTopic::Morse,  LearnTopic::Caesars,
                                                        LearnTopic::Enigma, LearnTopic::Aes};

// The text of a topic: an empty first line, one line per sentence or list item, and a
// last line of eight spaces. The texts hold no mark-up, so a label shows them as typed.
const QString &learn_text(LearnTopic topic);

// The command-line word of a topic ("app", "binary", "morse", "caesars", "enigma", "aes").
QString learn_topic_name(LearnTopic topic);
std::optional<LearnTopic> learn_topic_from_name(QStringView name);

}  // namespace cipherdesk
