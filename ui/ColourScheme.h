// SPDX-License-Identifier: MIT
// The window's controls in the desktop's colour scheme. A desktop whose platform theme
// gives Qt a dark palette (Plasma's, under Breeze Dark) is followed by Qt itself. GNOME's
// settings portal tells Qt only that the scheme is dark (Qt 6.5 and later report it), and
// Qt's own palette stays light: the menu bar, the labels and the About box then stand light
// under the dark title bar Qt draws. Here the application takes the dark palette a GNOME
// player knows from Adwaita's dark style while the desktop asks for it, and gives it back
// when the desktop turns light again. The board paints its own colours and is never touched.
#pragma once

#include <QObject>
#include <QPalette>

class QApplication;

// Adwaita's dark colours for Qt's roles: the window and text of a dark GTK window, its
// views, buttons and selection.
QPalette AdwaitaDarkPalette();

// Whether a palette draws dark text on a light window.
bool IsLightPalette(const QPalette& palette);

class ColourSchemeFollower : public QObject {
  public:
    // Follows the scheme Qt reports for `app` from now on (nothing where Qt reports none,
    // before 6.5).
    explicit ColourSchemeFollower(QApplication& app);

    // The desktop asks for a dark scheme, or for a light or no particular one. Dark: the
    // dark palette, unless the platform's palette is already dark. Otherwise: the
    // platform's palette again, where this had replaced it.
    void Follow(bool dark);

  private:
    QApplication& app;
    bool replaced = false;  // the application holds the dark palette set here
};
