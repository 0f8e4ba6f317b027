// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/info_options.h"
#include "app/menu_window.h"
#include "windows/lab/lab_window.h"
#include "windows/qt_compat.h"

#include <QApplication>

namespace cipherdesk {

namespace {

QtMessageHandler qt_handler = nullptr;

// Qt's debug, info and warning messages stay off the console (the program writes
// nothing there in normal use); critical and fatal ones, which come before a failure or
// an abort, reach standard error through Qt's own handler, in its usual format.
void keep_quiet_but_for_failures(QtMsgType type, const QMessageLogContext &context,
                                 const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qt_handler(type, context, text);
}

}  // namespace

void prepare_gui_process()
{
    // A user who asks for Qt's messages by setting their rules or their format gets them.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES") &&
        !qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
        qt_handler = qInstallMessageHandler(keep_quiet_but_for_failures);
    enable_high_dpi_scaling();
}

int run_gui(int &argc, char **argv)
{
    prepare_gui_process();
    const auto lab = requested_lab_tab(argc, argv);
    QApplication app(argc, argv);
    if (lab && lab.value()) {
        ui::open_lab(*lab.value());
        return app.exec();
    }
    MenuWindow window;
    window.show();
    return app.exec();
}

}  // namespace cipherdesk
