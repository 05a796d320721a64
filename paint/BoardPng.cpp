// SPDX-License-Identifier: MIT
#include "BoardPng.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "BoardImages.h"
#include "Fonts.h"
#include "Game.h"
#include "Painter.h"

bool WriteBoardPng(uint32_t seed, const std::string& path, std::string& error, double scale) {
    // Fonts and font substitutes live in the application; a caller that has none gets
    // one for the length of this call. A picture needs no screen: the offscreen platform
    // is asked for on the application's own command line, which outranks QT_QPA_PLATFORM,
    // so neither a stale DISPLAY nor a display that refuses us can stop the tool.
    //
    // Qt probes the session's runtime folder while it picks a platform and warns when
    // there is none, as under cron, ssh or a build. Nothing of the picture lives there: a
    // private folder, gone with this call (after the application), stands in for it.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    // The application keeps argc and argv for its lifetime, which ends with this call.
    int argc = 3;
    char name[] = "pazuno-board";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformOption, platform, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeDir = std::make_unique<QTemporaryDir>();
            if (runtimeDir->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    InstallFontSubstitutes();

    BoardImages images(scale);
    BoardSurfaces surfaces = images.Surfaces();
    const auto game = std::make_unique<Game>();
    game->GenerateBoard(PaintingHooks(surfaces, {}), seed);

    QImageWriter writer(QString::fromStdString(path), "png");
    const bool written = writer.write(images.Image1.Image());
    if (!written) error = "cannot write " + path + ": " + writer.errorString().toStdString();
    if (runtimeDir) qunsetenv("XDG_RUNTIME_DIR");
    return written;
}
