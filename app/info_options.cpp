// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/info_options.h"

#include "cipherdesk/version.h"

#include <cstdio>
#include <cstring>

namespace cipherdesk {

namespace {

constexpr char kHelp[] =
    "Usage: cipherdesk [QT-OPTION]...\n"
    "Opens Cipher Desk, a desktop program for trying out and learning about ciphers\n"
    "on short texts: a three-rotor machine modelled on the Enigma, the Caesar shift,\n"
    "Morse code, a bracketed binary code, AES-CBC and RSA-OAEP. The program has no\n"
    "options of its own; cipherdesk-cli runs the same ciphers from the command line.\n"
    "\n"
    "Options:\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the version and exit\n"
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

std::optional<int> answer_info_options(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("cipherdesk (Cipher Desk) %s\n%s", kVersion, kVersionNotice);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

}  // namespace cipherdesk
