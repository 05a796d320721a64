// SPDX-License-Identifier: MIT
// Reading texts off a window's picture: the box around the pixels a text has coloured,
// compared with the same text drawn alone.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRect>
#include <QString>
#include <ostream>

#include "TextFont.h"

// The smallest rectangle holding every pixel of `area` that differs from `background`;
// empty when there is none.
inline QRect InkBounds(const QImage& image, const QRect& area, QRgb background) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((row[x] & 0xffffff) != (background & 0xffffff)) ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

// The size of the ink of `text` drawn alone in `font` and these colours, with room all
// round: what the player must see of it, antialiased edges included.
inline QSize WholeInkSize(const QString& text, const QFont& font, QColor ink, QColor background) {
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    QImage image(metrics.horizontalAdvance(text) + 2 * pad, 3 * pad, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(pad, pad + metrics.ascent(), text);
    painter.end();
    return InkBounds(image, image.rect(), background.rgb()).size();
}

// Where a label's text shows in `picture` (a grab of the window holding it, in its
// coordinates), searched in the label's rows from its left edge up to `rightLimit`
// (exclusive): the next control or the window's edge. Text cut by the edge, hidden under
// a neighbour or clipped by the label itself comes out smaller than WholeInkSize.
inline QRect LabelInk(const QImage& picture, const QLabel* label, int rightLimit) {
    const QRect rows(label->x(), label->y(), rightLimit - label->x(), label->height());
    return InkBounds(picture, rows, label->palette().color(QPalette::Window).rgb());
}

inline QSize LabelWholeInkSize(const QLabel* label) {
    return WholeInkSize(label->text(), label->font(), label->palette().color(QPalette::WindowText),
                        label->palette().color(QPalette::Window));
}

// Where a label's line starts: its designed corner, inside the margins a text that rises
// above its line or reaches back before its start is given.
inline QPoint TextCorner(const QLabel* label) {
    return label->pos() + QPoint(label->contentsMargins().left(), label->contentsMargins().top());
}

// Whether the labels get their own face here, or the fallback, whose texts are wider.
inline bool TextFaceInstalled() { return QFontDatabase::hasFamily(TextFace); }

// Readable failure messages.
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
}
