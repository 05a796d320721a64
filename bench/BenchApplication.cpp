// SPDX-License-Identifier: MIT
#include "BenchApplication.h"

#include <QtGlobal>

#include "Fonts.h"

// With the window built, the game's own application object (the windows need a
// QApplication); without it, painting needs only a QGuiApplication.
#ifdef PAZUNO_BENCH_WINDOW
#include "Application.h"
using BenchApplication = TApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pazuno-bench";
    static char* argv[] = {name, nullptr};
    new BenchApplication(argc, argv);
    InstallFontSubstitutes();
}
