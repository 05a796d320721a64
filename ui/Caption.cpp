// SPDX-License-Identifier: MIT
#include "Caption.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// The ink's box, with the start of the baseline as its origin.
QRect InkOf(const QFontMetrics& metrics, const QString& text) {
    return text.isEmpty() ? QRect() : metrics.boundingRect(text);
}

// The rows the face draws `text` above its line; 0 for most texts and faces.
int Rise(const QFontMetrics& metrics, const QString& text) {
    return text.isEmpty() ? 0 : std::max(0, -InkOf(metrics, text).top() - metrics.ascent());
}

}  // namespace

namespace {

int WidthOf(const QFontMetricsF& exact, const QString& text, const QRect& ink) {
    return std::max(static_cast<int>(std::ceil(exact.horizontalAdvance(text))), ink.right() + 1);
}

}  // namespace

QSize CaptionSize(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    const int line = static_cast<int>(std::ceil(exact.height()));
    if (text.isEmpty()) return {0, line};
    const QRect ink = InkOf(metrics, text);
    return {WidthOf(exact, text, ink),
            Rise(metrics, text) + std::max(line, metrics.ascent() + ink.bottom() + 1)};
}

int CaptionWidth(const QFont& font, const QString& text) {
    return text.isEmpty() ? 0 : WidthOf(QFontMetricsF(font), text, InkOf(QFontMetrics(font), text));
}

void SetCaption(QLabel* label, const QString& text) {
    SetCaption(label, text, CaptionSize(label->font(), text));
}

void SetCaption(QLabel* label, const QString& text, QSize room) {
    const int rise = Rise(label->fontMetrics(), text);
    // The room above the line is the margin left for the previous text's rise.
    const int designedTop = label->y() + label->contentsMargins().top();
    label->setContentsMargins(0, rise, 0, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(QRect(QPoint(label->x(), designedTop - rise), room));
}
