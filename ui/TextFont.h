// SPDX-License-Identifier: MIT
// The face of the window's own texts: the status and elapsed-time labels and the About box.
#pragma once

#include <QFont>
#include <QString>

// IPAPGothic (fonts-ipafont-gothic) sets kana and full-width marks proportionally, as the
// layout's face does, so the status texts fit the column right of the board. Its line is
// taller than its pixel size, which would move the numbers on the figures: the board keeps
// its own face.
inline const QString TextFace = QStringLiteral("IPAPGothic");

// The pixel height of both forms' own text, which their layouts are drawn for.
inline constexpr int FormFontHeight = 12;

// The labels' face at a pixel height; where it is not installed, the Gothic the rest of
// the game uses, and the window grows to fit that face's wider texts.
QFont TextFont(int pixelHeight);
