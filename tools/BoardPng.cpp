// SPDX-License-Identifier: MIT
#include "BoardPng.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QString>
#include <memory>

#include "BoardImages.h"
#include "Fonts.h"
#include "Generate.h"
#include "Painter.h"

bool WriteBoardPng(uint32_t seed, const std::string& path, std::string& error, double scale) {
    // Fonts and font substitutes live in the application; a caller that has none gets
    // one for the length of this call.
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        UseOffscreenWhenHeadless();
        static int argc = 1;
        static char name[] = "pazuno-board";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    InstallFontSubstitutes();

    BoardImages images(scale);
    BoardSurfaces surfaces = images.Surfaces();
    GenerateBoard(PaintingHooks(surfaces, {}), seed);

    QImageWriter writer(QString::fromStdString(path), "png");
    if (!writer.write(images.Image1.Image())) {
        error = "cannot write " + path + ": " + writer.errorString().toStdString();
        return false;
    }
    return true;
}
