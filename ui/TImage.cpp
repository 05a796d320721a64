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
    if (parent) parent->installEventFilter(this);
}

TImage::~TImage() = default;

void TImage::SetBitmap(int width, int height, const QFont& font, qreal ratio) {
    if (bitmap)
        *bitmap = QImageCanvas(width, height, font, ratio);
    else
        pending = Pending{width, height, font, ratio};
    // The bitmap covers the whole control: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

QImageCanvas& TImage::Canvas() {
    if (!bitmap) {
        const Pending p = pending.value_or(Pending{width(), height(), font(), 1});
        bitmap = std::make_unique<QImageCanvas>(p.width, p.height, p.font, p.ratio);
        pending.reset();
    }
    return *bitmap;
}

qreal TImage::Ratio() const {
    if (bitmap) return bitmap->Ratio();
    return pending ? BoardRatio(pending->ratio) : 1;
}

bool TImage::event(QEvent* event) {
    // Moved to a screen of another ratio, or the screen's scale changed: paint again, which
    // makes the bitmap anew. Qt 6.6 and later tell every widget of the window its new ratio
    // with DevicePixelRatioChange, once the window's own ratio has changed (on a screen
    // change, and on Wayland when the compositor asks for another buffer scale); before
    // 6.6 the screen change is all there is, and the ratio is read afresh at every paint.
    if (event->type() == QEvent::ScreenChangeInternal) update();
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange) update();
#endif
    return QWidget::event(event);
}

void TImage::paintEvent(QPaintEvent*) {
    RunPaintHandler([this] {
        if (!bitmap && !pending) return;
        // Every change of ratio repaints the window, so the check here follows them all.
        const qreal ratio = BoardRatio(devicePixelRatioF());
        if (ratio != Ratio() && OnRatioChange) OnRatioChange(ratio);
        QPainter painter(this);
        // A bitmap not made yet would be all white: it is made when first drawn on.
        if (!bitmap)
            painter.fillRect(rect(), ToQColor(clWhite));
        else
            painter.drawImage(QPoint(0, 0), bitmap->Image());
    });
}

void TImage::mousePressEvent(QMouseEvent* event) {
    // Qt hands a widget its press rounded to a whole logical pixel, which on a screen of
    // ratio 2 puts the right half of every board pixel on the next one. The position in
    // the window is exact; it is taken when it agrees with the rounded one (an event sent
    // straight to the control carries its own position there).
    QPointF at = event->position();
    const QPointF exact = ExactPosition(event);
    if (qAbs(exact.x() - at.x()) <= 0.5 && qAbs(exact.y() - at.y()) <= 0.5) at = exact;
    Press(event->button(), at);
}

// Qt also picks the widget under a press by the rounded position: the right half of the
// board's last column and the bottom half of its last row reach the parent instead.
bool TImage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && isVisible() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF exact = ExactPosition(mouse);
        const QPointF rounded = mouse->position() - QPointF(pos());
        if (exact.x() >= 0 && exact.y() >= 0 && exact.x() < width() && exact.y() < height() &&
            qAbs(exact.x() - rounded.x()) <= 0.5 && qAbs(exact.y() - rounded.y()) <= 0.5) {
            Press(mouse->button(), exact);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QPointF TImage::ExactPosition(const QMouseEvent* event) const {
    return event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
}

void TImage::Press(Qt::MouseButton qtButton, QPointF at) {
    const std::optional<MouseButton> button = ButtonOf(qtButton);
    if (!button || !OnMouseDown) return;
    const qreal ratio = Ratio();
    OnMouseDown(*button, BoardPixelAt(at.x(), ratio), BoardPixelAt(at.y(), ratio));
}

// Qt hands over the second press of a double click as a double click instead of a press;
// for the game it is a press like any other.
void TImage::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
