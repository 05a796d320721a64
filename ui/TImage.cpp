// SPDX-License-Identifier: MIT
#include "TImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "Application.h"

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

void TImage::SetBitmap(int width, int height, const QFont& font) {
    bitmap = std::make_unique<QImageCanvas>(width, height, font);
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    RunPaintHandler([this] {
        if (!bitmap) return;
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), bitmap->Image());
    });
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const std::optional<MouseButton> button = ButtonOf(event->button());
    if (!button || !OnMouseDown) return;
    const QPoint at = event->position().toPoint();
    OnMouseDown(*button, at.x(), at.y());
}

// Qt hands over the second press of a double click as a double click instead of a press;
// for the game it is a press like any other.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
