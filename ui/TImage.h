// SPDX-License-Identifier: MIT
// A picture control: owns a bitmap with a drawing canvas, shows it 1:1 at its top-left
// corner, and reports mouse button presses in its own coordinates. On a high-resolution
// screen the bitmap holds the screen's device pixels and is still shown 1:1; presses are
// reported in the bitmap's own (board) pixels.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "Play.h"
#include "QImageCanvas.h"

class TImage : public QWidget {
  public:
    TImage(QWidget* parent, const char* name, QRect place);
    ~TImage() override;

    // A new white bitmap of this size whose canvas draws text in `font`, at `ratio` device
    // pixels per pixel (QImageCanvas). Canvas() stays the same object: references to it
    // see the new bitmap. The first bitmap is made when it is first drawn on: a board or a
    // mask takes no memory before Start.
    void SetBitmap(int width, int height, const QFont& font, qreal ratio = 1);
    QImageCanvas& Canvas();

    std::function<void(MouseButton button, int x, int y)> OnMouseDown;
    // Called before the control paints when the screen's device pixel ratio is no longer
    // the bitmap's (the window moved to another screen): the owner makes its bitmaps anew
    // at that ratio and paints them again.
    std::function<void(qreal ratio)> OnRatioChange;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Where the press is within this control, exactly: Qt rounds the position it gives.
    QPointF ExactPosition(const QMouseEvent* event) const;
    // A press at `at` in logical pixels, reported in the bitmap's pixels.
    void Press(Qt::MouseButton button, QPointF at);

    // The ratio the bitmap has, or will have when it is made.
    qreal Ratio() const;

    struct Pending {
        int width, height;
        QFont font;
        qreal ratio;
    };
    std::optional<Pending> pending;  // the first bitmap, not made yet
    std::unique_ptr<QImageCanvas> bitmap;
};
