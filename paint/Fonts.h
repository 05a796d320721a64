// SPDX-License-Identifier: MIT
// The Japanese Gothic the game's labels and windows ask for by name.
#pragma once

#include <QFont>
#include <QString>

// The face the game was designed with; Debian has no font of that name.
inline const QString DesignFaceName = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString DesignFaceAsciiName = QStringLiteral("MS PGothic");
// VL PGothic (fonts-vlgothic) stands in: at the eight label sizes its cell is exactly as
// tall as the designed face's, so the labels keep their place on the figures.
inline const QString GothicStandIn = QStringLiteral("VL PGothic");

// Maps both names of the designed face to the stand-in. Needs the QGuiApplication;
// calling it again changes nothing.
void InstallFontSubstitutes();

// The designed face at a pixel height (the forms use 12, 15 and 16).
QFont GothicFont(int pixelHeight);

// The faces of the two number masks, for the window and for pictures alike: white
// figures' digits (Imoji) in the Gothic at 12 pixels, the size of the window's own text;
// black figures' digits (Nmoji) in the toolkit's default face. The two colours of digits
// differ in face, as they always have. Need the QGuiApplication.
QFont WhiteDigitFont();
QFont BlackDigitFont();
