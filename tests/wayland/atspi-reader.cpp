// SPDX-License-Identifier: MIT
// Reads a program's windows as a screen reader does: through the accessibility bus
// (AT-SPI), for a test where the compositor gives no picture. Commands on standard input,
// one a line:
//   enable      turns the desktop's accessibility on, as starting a screen reader does;
//               programs started afterwards offer their windows on the bus
//   read PID    every object of process PID's windows, one a line, depth first:
//               "DEPTH<TAB>ROLE<TAB>X Y W H<TAB>NAME", depth 1 for the windows, the extents
//               in the program's own desktop coordinates. On Wayland a program does not know
//               where its windows are: each window's extents tell where its own start, and
//               its popup menus are placed in those of the window they belong to.
// Each command's answer ends with a line "ok", or is one line "error: ...".
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QRect>
#include <iostream>
#include <string>
#include <vector>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr uint kScreenCoordinates = 0;

struct Object {
    QString service;
    QString path;
};

QDBusMessage Call(QDBusConnection& bus, const Object& object, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, 5000);
}

std::vector<Object> Children(QDBusConnection& bus, const Object& object) {
    std::vector<Object> children;
    const QDBusMessage reply = Call(bus, object, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return children;
    const auto list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Object child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        children.push_back(child);
    }
    list.endArray();
    return children;
}

QString Name(QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = Call(bus, object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

QString Role(QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = Call(bus, object, kAccessible, QStringLiteral("GetRoleName"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().toString();
}

QRect Extents(QDBusConnection& bus, const Object& object) {
    const QDBusMessage reply = Call(bus, object, QStringLiteral("org.a11y.atspi.Component"),
                                    QStringLiteral("GetExtents"), {kScreenCoordinates});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    int x = 0, y = 0, w = 0, h = 0;
    const auto box = reply.arguments().first().value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> w >> h;
    box.endStructure();
    return {x, y, w, h};
}

void Print(QDBusConnection& bus, const Object& object, int depth) {
    // Names are one line each: a screen reader speaks them as one.
    QString name = Name(bus, object);
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QRect box = Extents(bus, object);
    std::cout << depth << '\t' << Role(bus, object).toStdString() << '\t' << box.x() << ' '
              << box.y() << ' ' << box.width() << ' ' << box.height() << '\t' << name.toStdString()
              << '\n';
    // Deep enough for menus in windows; a cycle in a broken tree ends here.
    if (depth < 12)
        for (const Object& child : Children(bus, object)) Print(bus, child, depth + 1);
}

// The application of process `pid` among those the registry knows.
bool FindApplication(QDBusConnection& bus, uint pid, Object& found) {
    const Object registry{QStringLiteral("org.a11y.atspi.Registry"), kRootPath};
    for (const Object& application : Children(bus, registry)) {
        const QDBusReply<uint> owner = bus.interface()->servicePid(application.service);
        if (owner.isValid() && owner.value() == pid) {
            found = application;
            return true;
        }
    }
    return false;
}

bool Enable(QString& error) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
        << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) error = reply.errorMessage();
    return error.isEmpty();
}

// The accessibility bus's address, from its launcher on the session bus.
bool Connect(QDBusConnection& bus, QString& error) {
    if (bus.isConnected()) return true;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        error = QStringLiteral("no accessibility bus: ") + reply.errorMessage();
        return false;
    }
    bus =
        QDBusConnection::connectToBus(reply.arguments().first().toString(), QStringLiteral("a11y"));
    if (!bus.isConnected()) error = QStringLiteral("cannot connect to the accessibility bus");
    return bus.isConnected();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus(QStringLiteral("none"));
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        QString error;
        Object application;
        if (words[0] == QStringLiteral("enable") && words.size() == 1) {
            Enable(error);
        } else if (words[0] == QStringLiteral("read") && words.size() == 2) {
            if (Connect(bus, error)) {
                if (FindApplication(bus, words[1].toUInt(), application))
                    Print(bus, application, 0);
                else
                    error = QStringLiteral("no process %1 on the accessibility bus").arg(words[1]);
            }
        } else {
            error = QStringLiteral("unknown command '%1'").arg(QString::fromStdString(line));
        }
        std::cout << (error.isEmpty() ? std::string("ok") : "error: " + error.toStdString())
                  << std::endl;
    }
    return 0;
}
