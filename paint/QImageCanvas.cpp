// SPDX-License-Identifier: MIT
#include "QImageCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Digits go onto masks that are ANDed and XORed into the board: a grey edge pixel would
// tint the figure beneath, so glyphs are drawn in two colours only.
QFont TwoColourFont(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A font given in points is brought to pixels once, by the same rule as SetFontSize, so
// the height the canvas reports and the height it draws at agree.
int StartingFontHeight(const QFont& font) {
    if (font.pixelSize() > 0) return -font.pixelSize();
    const double pixels = font.pointSizeF() * ScreenPixelsPerInch / 72.0;
    return -static_cast<int>(std::lround(pixels));
}

// Every drawing call starts from these settings: no smoothing anywhere.
void BeginAliased(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
}

// Polygons and ellipses are outlined with a pen one board pixel wide. At 1:1 Qt puts that
// pen's line on the pixels right of and below the mathematical line, which is where the
// game's shapes have always stood and where the click test finds them. At a finer ratio
// the pen is a real band centred on the line, half a board pixel further up and left;
// moving the shape by half a board pixel puts the band back over the same board pixels,
// so a square covers exactly the device pixels of its 1:1 pixels. Text and filled
// rectangles cover whole board pixels at every ratio and are not moved.
void BeginShape(QPainter& painter, qreal ratio) {
    BeginAliased(painter);
    if (ratio != 1) painter.translate(0.5, 0.5);
}

// Qt puts a 1-pixel outline of rectangle (l, t, w, h) on columns l..l+w; the bounding
// box of the window library covers left..right-1, so the Qt box is one pixel narrower.
QRect InclusiveBox(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

}  // namespace

QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

qreal BoardRatio(qreal screenRatio) { return std::max<qreal>(1, screenRatio); }

int BoardPixelAt(qreal logical, qreal ratio) {
    // Qt fills board pixel b, device pixels b * ratio up to (b + 1) * ratio, on the device
    // pixels whose centres lie above the first edge and up to the second: device pixel d
    // shows board pixel b when b * ratio < d + 0.5 <= (b + 1) * ratio. A hair is allowed
    // each way: a position computed as device / ratio can land a rounding error below the
    // whole number it stands for.
    constexpr qreal hair = 1e-6;
    const qreal device = std::floor(logical * ratio + hair);
    return static_cast<int>(std::ceil((device + 0.5) / ratio - hair)) - 1;
}

namespace {
// Rounded up, so that the image covers the whole board at any ratio, but not past a
// product that only floating point puts above a whole number: 480 x 1.1 is
// 528.0000000000001.
int DevicePixels(int boardPixels, qreal ratio) {
    return static_cast<int>(std::ceil(boardPixels * ratio - 1e-6));
}
}  // namespace

QImageCanvas::QImageCanvas(int width, int height, const QFont& font, qreal ratio)
    : m_width(width),
      m_height(height),
      m_image(DevicePixels(width, BoardRatio(ratio)), DevicePixels(height, BoardRatio(ratio)),
              QImage::Format_RGB32),
      m_font(TwoColourFont(font)),
      m_fontHeight(StartingFontHeight(font)) {
    // Every QPainter on the image then scales board pixels to device pixels by itself.
    m_image.setDevicePixelRatio(BoardRatio(ratio));
    m_image.fill(ToQColor(clWhite));
    m_font.setPixelSize(-m_fontHeight);
}

void QImageCanvas::FillRect(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    QPainter painter(&m_image);
    painter.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(m_brush));
}

void QImageCanvas::Polygon(const TPoint* points, int count) {
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    QPainter painter(&m_image);
    BeginShape(painter, Ratio());
    painter.setPen(QPen(ToQColor(m_pen), 1));
    painter.setBrush(ToQColor(m_brush));
    painter.drawPolygon(polygon);
}

void QImageCanvas::Ellipse(int left, int top, int right, int bottom) {
    QPainter painter(&m_image);
    BeginShape(painter, Ratio());
    painter.setPen(QPen(ToQColor(m_pen), 1));
    painter.setBrush(ToQColor(m_brush));
    painter.drawEllipse(InclusiveBox(left, top, right, bottom));
}

void QImageCanvas::SetFontSize(int points) {
    m_fontHeight = FontHeightForPoints(points);
    m_font.setPixelSize(std::max(1, -m_fontHeight));
}

QRect QImageCanvas::TextCell(int x, int y, const std::string& text) const {
    // Fractional metrics: at 25 pixels the Gothic's ascent and descent are 21.5 and 3.5,
    // which whole-pixel metrics round to a 26-pixel cell; the cell is the font's height.
    const QFontMetricsF metrics(m_font, &m_image);
    return QRect(x, y, qRound(metrics.horizontalAdvance(QString::fromStdString(text))),
                 qRound(metrics.height()));
}

void QImageCanvas::TextOut(int x, int y, const std::string& text) {
    const qreal ratio = Ratio();
    {
        QPainter painter(&m_image);
        BeginAliased(painter);
        painter.fillRect(TextCell(x, y, text), ToQColor(m_brush));
    }
    // The digits are drawn straight onto the device pixels, in the face at the device's
    // pixel size, not through the painter's scaling: a scaled painter smooths every glyph
    // taller than 64 device pixels whatever the font asks for, and a grey pixel in a mask
    // would tint the figure beneath. At 1:1 this is the plain drawing it always was.
    QFont font = m_font;
    font.setPixelSize(std::max(1, qRound(m_font.pixelSize() * ratio)));
    m_image.setDevicePixelRatio(1);
    {
        const QFontMetricsF metrics(font, &m_image);
        QPainter painter(&m_image);
        BeginAliased(painter);
        painter.setFont(font);
        painter.setPen(ToQColor(m_fontColor));
        painter.drawText(QPoint(qRound(x * ratio), qRound(y * ratio) + qRound(metrics.ascent())),
                         QString::fromStdString(text));
    }
    m_image.setDevicePixelRatio(ratio);
}

void QImageCanvas::CopyFrom(const Canvas& source, CopyMode mode) {
    const auto* other = dynamic_cast<const QImageCanvas*>(&source);
    if (!other) return;
    const QImage& from = other->m_image;
    const int width = std::min(m_image.width(), from.width());
    const int height = std::min(m_image.height(), from.height());
    // Whole 32-bit words: AND and XOR act on each bit alone, so the channels never mix.
    // The fourth byte is unused in this format but still stored; it is forced back to
    // 0xFF, else white XOR white would leave 0x00 there and a later conversion to a
    // format with alpha would turn those pixels transparent.
    constexpr QRgb unused = 0xFF000000;
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        if (mode == CopyMode::SrcAnd) {
            for (int x = 0; x < width; ++x) dst[x] = (dst[x] & src[x]) | unused;
        } else {
            for (int x = 0; x < width; ++x) dst[x] = (dst[x] ^ src[x]) | unused;
        }
    }
}
