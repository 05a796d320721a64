// SPDX-License-Identifier: MIT
#include "ColourScheme.h"

#include <QApplication>
#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QStyleHints>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");

// A colour for every group: the enabled and inactive window look the same, as on GNOME.
void SetRole(QPalette& palette, QPalette::ColorRole role, QColor colour, QColor disabled) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    palette.setColor(QPalette::Disabled, role, disabled);
}

// The portal's Read wraps the value in a second variant; SettingChanged does not.
QVariant Unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// A session bus to ask, without starting one: libdbus would launch a bus of its own
// where none is named.
bool HasSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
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

std::optional<bool> PortalPrefersDark(uint colorScheme) {
    switch (colorScheme) {
        case 1:
            return true;
        case 2:
            return false;
        default:
            return std::nullopt;
    }
}

ColourSchemeFollower::ColourSchemeFollower(QApplication& application) : app(application) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // A scheme Qt learns after the start comes as a change.
    const auto follow = [this](Qt::ColorScheme scheme) {
        qtDark.reset();
        if (scheme != Qt::ColorScheme::Unknown) qtDark = scheme == Qt::ColorScheme::Dark;
        FollowDesktop();
    };
    connect(app.styleHints(), &QStyleHints::colorSchemeChanged, this, follow);
    follow(app.styleHints()->colorScheme());
#endif
}

void ColourSchemeFollower::AskSettingsPortal() {
    if (QT_VERSION < QT_VERSION_CHECK(6, 5, 0) || !HasSessionBus()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(PortalService, PortalPath, PortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(PortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(PortalService, PortalPath, PortalSettings,
                                                       QStringLiteral("Read"));
    read << AppearanceGroup << ColorSchemeKey;
    // Asked without waiting: a portal started for the question takes a while to answer.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!reply.isError()) PortalAnswered(reply.value().variant());
                call->deleteLater();
            });
}

void ColourSchemeFollower::PortalSettingChanged(const QString& group, const QString& key,
                                                const QDBusVariant& value) {
    if (group == AppearanceGroup && key == ColorSchemeKey) PortalAnswered(value.variant());
}

void ColourSchemeFollower::PortalAnswered(const QVariant& value) {
    const QVariant scheme = Unwrapped(value);
    bool isNumber = false;
    const uint number = scheme.toUInt(&isNumber);
    portalDark = isNumber ? PortalPrefersDark(number) : std::nullopt;
    FollowDesktop();
}

void ColourSchemeFollower::FollowDesktop() { Follow(qtDark.value_or(portalDark.value_or(false))); }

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
