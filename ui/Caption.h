// SPDX-License-Identifier: MIT
// Labels that show their text whole.
#pragma once

#include <QSize>
#include <QString>

class QFontMetrics;
class QLabel;

// The room a text needs on a label: as wide as the text advances and as tall as its line,
// or more where the face draws past them (descenders reaching below the line would be
// clipped by the label otherwise).
QSize CaptionSize(const QFontMetrics& metrics, const QString& text);

// Shows `text` on `label`, sized as above. The text keeps to the label's top-left corner,
// so its baseline stays where the line puts it.
void SetCaption(QLabel* label, const QString& text);
