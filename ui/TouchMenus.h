// SPDX-License-Identifier: MIT
// Menus opened by a finger when it lifts, not when it lands. A menu bar opens its menu on
// the press; Qt turns a tap the bar does not take as touch into a press and a release. On
// GNOME Shell (mutter 48) a menu opened while the finger is down, in the instant the
// finger lifts, sometimes never gets the next tap: the shell takes it for a tap outside
// the menu and closes the menu, and バージョン情報 or スタート is never chosen. Opened once
// the game has the lift, the menu always gets it. The mouse is left as it is.
#pragma once

#include <QObject>
#include <memory>

class QMenuBar;
class QMouseEvent;

class TouchMenus : public QObject {
  public:
    // Watches `bar`, which must outlive this (its child, for one).
    explicit TouchMenus(QMenuBar* bar);
    ~TouchMenus() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMenuBar* bar;
    std::unique_ptr<QMouseEvent> press;  // a finger's press, held until it lifts
    bool resending = false;              // the held press on its way to the bar
};
