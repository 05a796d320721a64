// SPDX-License-Identifier: MIT
#include "Fonts.h"

#include <QGuiApplication>
#include <QStringList>

namespace {

void Substitute(const QString& name) {
    if (!QFont::substitutes(name).contains(GothicStandIn))
        QFont::insertSubstitution(name, GothicStandIn);
}

}  // namespace

void InstallFontSubstitutes() {
    Substitute(DesignFaceName);
    Substitute(DesignFaceAsciiName);
}

QFont GothicFont(int pixelHeight) {
    InstallFontSubstitutes();
    QFont font(DesignFaceName);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont WhiteDigitFont() { return GothicFont(12); }

QFont BlackDigitFont() { return QGuiApplication::font(); }
