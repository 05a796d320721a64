// SPDX-License-Identifier: MIT
// Labels that show their text whole.
#pragma once

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

// The room a text needs on a label: as wide as the text advances and as tall as its line,
// or more where the face draws past them: descenders below the line, and the rise of a
// tall glyph above it where the face's ascent falls short of it. The advance and the line
// are rounded up, not to the nearest pixel: the label clips its text to a box smaller than
// the text's exact size, cutting off the rows it rises above the line.
QSize CaptionSize(const QFont& font, const QString& text);

// Shows `text` on `label`, sized as above. The line keeps its place from text to text: it
// starts at the label's designed top-left corner, and a rise above the line or a glyph
// reaching back before its start is room added above or left of that corner.
void SetCaption(QLabel* label, const QString& text);

// A plain-text label, named as the form designer names it, with its designed top-left
// corner at `at`: in `font`, or else its window's, and showing `text` as above.
QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text = {},
                  const std::optional<QFont>& font = std::nullopt);
