// SPDX-License-Identifier: MIT
#include "ColourScheme.h"

#include <QApplication>
#include <QColor>
#include <QStyleHints>

namespace {

// A colour for every group: the enabled and inactive window look the same, as on GNOME.
void SetRole(QPalette& palette, QPalette::ColorRole role, QColor colour, QColor disabled) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, disabled);
}

}  // namespace

QPalette AdwaitaDarkPalette() {
    // Adwaita dark: window #242424, views #1E1E1E, header bars and buttons #303030, white
    // text, the blue accent #3584E4. Disabled text is the text at half strength over the
    // window, as GTK dims it.
    const QColor window(0x24, 0x24, 0x24);
    const QColor view(0x1E, 0x1E, 0x1E);
    const QColor button(0x30, 0x30, 0x30);
    const QColor text(0xFF, 0xFF, 0xFF);
    const QColor dimmed(0x92, 0x92, 0x92);
    const QColor accent(0x35, 0x84, 0xE4);
    QPalette palette;
    SetRole(palette, QPalette::Window, window, window);
    SetRole(palette, QPalette::WindowText, text, dimmed);
    SetRole(palette, QPalette::Base, view, window);
    SetRole(palette, QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A), window);
    SetRole(palette, QPalette::Text, text, dimmed);
    SetRole(palette, QPalette::PlaceholderText, dimmed, dimmed);
    SetRole(palette, QPalette::Button, button, window);
    SetRole(palette, QPalette::ButtonText, text, dimmed);
    SetRole(palette, QPalette::BrightText, text, dimmed);
    SetRole(palette, QPalette::ToolTipBase, button, button);
    SetRole(palette, QPalette::ToolTipText, text, dimmed);
    SetRole(palette, QPalette::Highlight, accent, button);
    SetRole(palette, QPalette::HighlightedText, text, dimmed);
    SetRole(palette, QPalette::Link, QColor(0x99, 0xC1, 0xF1), dimmed);
    SetRole(palette, QPalette::LinkVisited, QColor(0xDC, 0x8A, 0xDD), dimmed);
    // The shades a style bevels and outlines with, from the button's colour.
    SetRole(palette, QPalette::Light, button.lighter(150), button.lighter(150));
    SetRole(palette, QPalette::Midlight, button.lighter(125), button.lighter(125));
    SetRole(palette, QPalette::Mid, button.darker(150), button.darker(150));
    SetRole(palette, QPalette::Dark, button.darker(200), button.darker(200));
    SetRole(palette, QPalette::Shadow, Qt::black, Qt::black);
    return palette;
}

bool IsLightPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() >
           palette.color(QPalette::WindowText).lightness();
}

ColourSchemeFollower::ColourSchemeFollower(QApplication& application) : app(application) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // The portal may answer after the start: the change comes then.
    const auto follow = [this](Qt::ColorScheme scheme) { Follow(scheme == Qt::ColorScheme::Dark); };
    connect(app.styleHints(), &QStyleHints::colorSchemeChanged, this, follow);
    follow(app.styleHints()->colorScheme());
#endif
}

void ColourSchemeFollower::Follow(bool dark) {
    if (dark == replaced) return;
    if (dark) {
        // A platform that already gives a dark palette keeps its own.
        if (!IsLightPalette(QApplication::palette())) return;
        QApplication::setPalette(AdwaitaDarkPalette());
        replaced = true;
    } else {
        // A palette that sets no role gives the application the platform's palette back.
        QApplication::setPalette(QPalette());
        replaced = false;
    }
}
