// SPDX-License-Identifier: MIT
#include "Caption.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

QSize CaptionSize(const QFontMetrics& metrics, const QString& text) {
    if (text.isEmpty()) return {0, metrics.height()};
    // The ink's box, with the start of the baseline as its origin.
    const QRect ink = metrics.boundingRect(text);
    return {std::max(metrics.horizontalAdvance(text), ink.right() + 1),
            std::max(metrics.height(), metrics.ascent() + ink.bottom() + 1)};
}

void SetCaption(QLabel* label, const QString& text) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->resize(CaptionSize(label->fontMetrics(), text));
}
