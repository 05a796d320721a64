// SPDX-License-Identifier: MIT
#include "TImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

namespace {
std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;  // side buttons are not game input
    }
}
}  // namespace

TImage::TImage(QWidget* parent, const char* name, QRect place) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(place);
}

TImage::~TImage() = default;

void TImage::SetBitmap(int width, int height, const QFont& font, qreal ratio) {
    if (bitmap)
        *bitmap = QImageCanvas(width, height, font, ratio);
    else
        bitmap = std::make_unique<QImageCanvas>(width, height, font, ratio);
    update();
}

bool TImage::event(QEvent* event) {
    // Moved to a screen of another ratio: paint again, which makes the bitmap anew.
    if (event->type() == QEvent::ScreenChangeInternal) update();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange) update();
#endif
    return QWidget::event(event);
}

void TImage::paintEvent(QPaintEvent*) {
    if (!bitmap) return;
    // Every change of ratio repaints the window, so the check here follows them all.
    const qreal ratio = BoardRatio(devicePixelRatioF());
    if (ratio != bitmap->Ratio() && OnRatioChange) OnRatioChange(ratio);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), bitmap->Image());
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const std::optional<MouseButton> button = ButtonOf(event->button());
    if (!button || !OnMouseDown) return;
    const QPointF at = event->position();
    const qreal ratio = bitmap ? bitmap->Ratio() : 1;
    OnMouseDown(*button, BoardPixelAt(at.x(), ratio), BoardPixelAt(at.y(), ratio));
}

// Qt hands over the second press of a double click as a double click instead of a press;
// for the game it is a press like any other.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
