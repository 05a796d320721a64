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

namespace {

// Light hinting, asked for rather than left to the platform: it is what fontconfig gives
// by default, and what the committed pictures show, but Qt falls back to no hinting where
// it scales a window itself (Wayland at 200 % on Qt 6.8), and the digits would come out a
// pixel different there from the board tool's.
QFont Hinted(QFont font) {
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

}  // namespace

QFont WhiteDigitFont() { return Hinted(GothicFont(12)); }

QFont BlackDigitFont() { return Hinted(QGuiApplication::font()); }
