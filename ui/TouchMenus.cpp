// SPDX-License-Identifier: MIT
#include "TouchMenus.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointingDevice>

namespace {
bool FromTouchScreen(const QMouseEvent* event) {
    const QPointingDevice* device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}
}  // namespace

TouchMenus::TouchMenus(QMenuBar* menuBar) : QObject(menuBar), bar(menuBar) {
    bar->installEventFilter(this);
}

TouchMenus::~TouchMenus() = default;

bool TouchMenus::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (resending || !FromTouchScreen(mouse)) return false;
    if (type != QEvent::MouseButtonRelease) {
        // A second tap soon after the first comes as a double click: a press all the same.
        press = std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, mouse->position(),
                                              mouse->scenePosition(), mouse->globalPosition(),
                                              mouse->button(), mouse->buttons(), mouse->modifiers(),
                                              mouse->pointingDevice());
        return true;
    }
    // The finger has lifted: the bar gets its press now, then the release, as a click.
    if (const std::unique_ptr<QMouseEvent> held = std::move(press)) {
        resending = true;
        QCoreApplication::sendEvent(bar, held.get());
        resending = false;
    }
    return false;
}
