// SPDX-License-Identifier: MIT
// The window's controls in the desktop's colour scheme. A desktop whose platform theme
// gives Qt a dark palette (Plasma's, under Breeze Dark) is followed by Qt itself. On GNOME
// Qt's palette stays light: the menu bar, the labels and the About box then stood light
// under the dark title bar Qt draws. Here the application takes the dark palette a GNOME
// player knows from Adwaita's dark style while the desktop asks for it, and gives it back
// when the desktop turns light again. The board paints its own colours and is never touched.
//  The desktop's wish comes from Qt where Qt reports one (6.5 and later), else from the
// desktop's settings portal, which GNOME's own programs follow: Qt 6.8 reports a dark scheme
// on GNOME only for a dark GTK theme's name, not for the colour-scheme setting GNOME's
// Appearance panel changes.
#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <optional>

class QApplication;

// Adwaita's dark colours for Qt's roles: the window and text of a dark GTK window, its
// views, buttons and selection.
QPalette AdwaitaDarkPalette();

// Whether a palette draws dark text on a light window.
bool IsLightPalette(const QPalette& palette);

// The settings portal's org.freedesktop.appearance color-scheme: 1 asks for dark, 2 for
// light, 0 (and anything else) for no preference.
std::optional<bool> PortalPrefersDark(uint colorScheme);

class ColourSchemeFollower : public QObject {
    Q_OBJECT

  public:
    // Follows the scheme Qt reports for `app` from now on (Qt reports none before 6.5).
    explicit ColourSchemeFollower(QApplication& app);

    // Asks the desktop's settings portal for its scheme and follows its changes, where
    // there is a session bus; the answer comes later, in the event loop. Not before Qt
    // 6.5, whose title bars stay light whatever the desktop asks: a dark window under a
    // light title bar would be the same half-dark window the other way round.
    void AskSettingsPortal();

    // The desktop asks for a dark scheme, or for a light or no particular one. Dark: the
    // dark palette, unless the platform's palette is already dark. Otherwise: the
    // platform's palette again, where this had replaced it.
    void Follow(bool dark);

  private Q_SLOTS:
    void PortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    void PortalAnswered(const QVariant& value);
    // Qt's word where it has one, else the portal's.
    void FollowDesktop();

    QApplication& app;
    std::optional<bool> qtDark;      // the scheme Qt reports, if any
    std::optional<bool> portalDark;  // the portal's, if it has a preference
    bool replaced = false;           // the application holds the dark palette set here
};
