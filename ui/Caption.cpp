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

// The columns the face draws `text` left of its start: a "J" or "j" reaches back one.
int Lean(const QFontMetrics& metrics, const QString& text) {
    return text.isEmpty() ? 0 : std::max(0, -InkOf(metrics, text).left());
}

}  // namespace

QSize CaptionSize(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    const QFontMetricsF exact(font);
    const int line = static_cast<int>(std::ceil(exact.height()));
    if (text.isEmpty()) return {0, line};
    const QRect ink = InkOf(metrics, text);
    const int advance = static_cast<int>(std::ceil(exact.horizontalAdvance(text)));
    return {std::max(advance, ink.right() + 1),
            Rise(metrics, text) + std::max(line, metrics.ascent() + ink.bottom() + 1)};
}

void SetCaption(QLabel* label, const QString& text) {
    const int rise = Rise(label->fontMetrics(), text);
    const int lean = Lean(label->fontMetrics(), text);
    // The room above and left of the line is the margin left for the previous text's rise
    // and lean.
    const QMargins before = label->contentsMargins();
    const QPoint designed = label->pos() + QPoint(before.left(), before.top());
    label->setContentsMargins(lean, rise, 0, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(QRect(designed - QPoint(lean, rise),
                             CaptionSize(label->font(), text) + QSize(lean, 0)));
}

QLabel* MakeLabel(QWidget* parent, const char* name, QPoint at, const QString& text,
                  const std::optional<QFont>& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    if (font) label->setFont(*font);
    label->move(at);
    SetCaption(label, text);
    return label;
}
