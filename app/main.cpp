// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/info_options.h"

// Exits with the information options' status if there is one, otherwise runs the GUI.
int main(int argc, char **argv)
{
    // Tests for presence, not value, so a status of 0 also exits here.
    if (const auto status = cipherdesk::answer_info_options(argc, argv))
        return *status;
    return cipherdesk::run_gui(argc, argv);
}
