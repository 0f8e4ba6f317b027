// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace cipherdesk {

// Runs the desktop program: creates the application from the command line (Qt's own
// options work; the program has none), shows the main window and runs the event loop.
int run_gui(int &argc, char **argv);

// Settings that must be made before the application object exists: high-DPI scaling,
// and silence on the console (the program logs nothing, Qt's warnings included).
void prepare_gui_process();

}  // namespace cipherdesk
