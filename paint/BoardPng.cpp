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
    // The stand-in runtime folder (below); declared first, so that it outlives the application.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    // A picture needs no screen: the offscreen platform on the application's own command
    // line outranks QT_QPA_PLATFORM, so neither a stale DISPLAY nor a display that refuses
    // us can stop the tool. The application keeps argc and argv for its lifetime.
    int argc = 3;
    char name[] = "pazuno-board";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformOption, platform, nullptr};
    // Fonts and font substitutes live in the application; a caller that has none gets one
    // for the length of this call.
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        // Qt probes the session's runtime folder while it picks a platform and warns when
        // there is none (cron, ssh, a build). Nothing of the picture lives there: a private
        // folder stands in for it.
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
