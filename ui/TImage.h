// SPDX-License-Identifier: MIT
// A picture control: owns a bitmap with a drawing canvas, shows it 1:1 at its top-left
// corner, and reports mouse button presses in its own coordinates.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "Play.h"
#include "QImageCanvas.h"

class TImage : public QWidget {
  public:
    TImage(QWidget* parent, const char* name, QRect place);
    ~TImage() override;

    // A new white bitmap of this size whose canvas draws text in `font`.
    void SetBitmap(int width, int height, const QFont& font);
    QImageCanvas& Canvas() { return *bitmap; }

    std::function<void(MouseButton button, int x, int y)> OnMouseDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::unique_ptr<QImageCanvas> bitmap;
};
