// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where Qt 5 and Qt 6 need different code; everything else is written in
// the forms both accept.

#include <QCoreApplication>

namespace cipherdesk {

// Scales the windows on high-DPI screens. Qt 6 always does, and has deprecated the
// attributes that Qt 5 needs for it; they must be set before the application exists.
inline void enable_high_dpi_scaling()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
}

}  // namespace cipherdesk
