// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "app/menu_window.h"
#include "windows/qt_compat.h"

#include <QApplication>

namespace cipherdesk {

namespace {

void discard_message(QtMsgType, const QMessageLogContext &, const QString &)
{
}

}  // namespace

void prepare_gui_process()
{
    qInstallMessageHandler(discard_message);
    enable_high_dpi_scaling();
}

int run_gui(int &argc, char **argv)
{
    prepare_gui_process();
    QApplication app(argc, argv);
    MenuWindow window;
    window.show();
    return app.exec();
}

}  // namespace cipherdesk
