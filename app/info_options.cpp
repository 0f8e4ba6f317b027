// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/info_options.h"

#include "cipherdesk/version.h"
#include "windows/lab/lab_window.h"

#include <cstdio>
#include <cstring>

namespace cipherdesk {

namespace {

// Handles the options that must be settled before the GUI starts. answer_info_options() looks for
// help and version requests over the whole command line first, and only then has
// requested_lab_tab() check the Lab's tab name. Both read the raw arguments and change nothing, so
// requested_lab_tab() can be called again for the tab itself, which answer_info_options()
// discards.
constexpr char kHelp[] =
    "Usage: cipherdesk [--lab [TAB]] [QT-OPTION]...\n"
    "Opens Cipher Desk, a desktop program for trying out and learning about ciphers\n"
    "on short texts: a three-rotor machine modelled on the Enigma, the Caesar shift,\n"
    "Morse code, a bracketed binary code, AES-CBC and RSA-OAEP, and the Cipher Lab\n"
    "with the wartime Enigma machines. cipherdesk-cli runs the ciphers from the\n"
    "command line.\n"
    "\n"
    "Options:\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
    "  --lab [TAB]            open the Cipher Lab instead of the main window, on the\n"
    "                         tab named TAB (machine, frequencies, caesar, break,\n"
    "                         crib, identify); the first tab without one\n"
    "\n"
    "Qt's common options:\n"
    "  -platform NAME[:OPTS]  the platform plugin: xcb, wayland, offscreen, ...\n"
    "  -style STYLE           the widget style, for example Fusion\n"
    "  -stylesheet FILE       a Qt style sheet to apply to every window\n"
    "  -reverse               lay the windows out from right to left\n"
    "  -qwindowtitle TITLE    the title of the first window\n"
    "  -qwindowgeometry GEOM  the first window's geometry, as in X11 (WxH+X+Y)\n"
    "  -display DISPLAY       the X display to use (xcb only)\n"
    "\n"
    "Qt also reads environment variables such as QT_QPA_PLATFORM and QT_SCALE_FACTOR.\n";

}  // namespace

Result<std::optional<ui::LabTab>, Message> requested_lab_tab(int argc, const char *const *argv)
{
    // Starts at 1 to skip the program's name. The first --lab decides the result, as every path
    // past the continue returns; a later one is not looked at.
    for (int i = 1; i < argc; ++i) {
        const char *named = nullptr;  // the tab's name, when one is given
        // The prefix is 6 characters long, so "--lab=crib" leaves "crib". A bare "--lab=" leaves
        // an empty name, not a null one, and so goes through the lookup below instead of taking
        // the default tab.
        if (std::strncmp(argv[i], "--lab=", 6) == 0)
            named = argv[i] + 6;
        else if (std::strcmp(argv[i], "--lab") != 0)
            continue;
        // Else a tab's name follows, unless the next argument is another option.
        else if (i + 1 < argc && argv[i + 1][0] != '-')
            named = argv[i + 1];
        // Reached with no name when --lab comes last or before an option: "--lab -style Fusion"
        // opens the Machine tab.
        if (!named)
            return std::optional<ui::LabTab>(ui::LabTab::Machine);
        const QString name = QString::fromLocal8Bit(named);
        if (const auto tab = ui::lab_tab_named(name))
            return std::optional<ui::LabTab>(*tab);
        // The two-argument arg() fills both places in one pass, so a "%2" typed within the name is
        // shown as it is.
        return Message{QStringLiteral("cipherdesk: --lab: no tab named \u201C%1\u201D; the "
                                      "Lab's tabs are: %2")
                           .arg(name, ui::lab_tab_names().join(QStringLiteral(", ")))};
    }
    // An empty optional is still a success; only a Message counts as an error to the caller.
    return std::optional<ui::LabTab>();
}

std::optional<int> answer_info_options(int argc, const char *const *argv)
{
    // This loop finishes before --lab is checked, so "--lab nosuch --help" prints the help and
    // does not report the tab. Between --help and --version, the one given first wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            // Standard output may be buffered, so a failed write, on a full disk for example, may
            // only show at the flush; it then becomes status 1.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("cipherdesk (Cipher Desk) %s\n%s", kVersion, kVersionNotice);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    const auto lab = requested_lab_tab(argc, argv);
    if (!lab) {
        std::fprintf(stderr, "%s\n", lab.error().text.toLocal8Bit().constData());
        return 2;
    }
    return std::nullopt;
}

}  // namespace cipherdesk
