// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace cipherdesk {

// Runs the desktop program: creates the application from the command line (Qt's own
// options work, and --lab [TAB]), shows the main window, or the Cipher Lab for --lab,
// and runs the event loop.
int run_gui(int &argc, char **argv);

// Settings that must be made before the application object exists: high-DPI scaling,
// and quiet on the console: Qt's critical and fatal messages reach standard error, the
// rest only when QT_LOGGING_RULES or QT_MESSAGE_PATTERN is set.
void prepare_gui_process();

}  // namespace cipherdesk
