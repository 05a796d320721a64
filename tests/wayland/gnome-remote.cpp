// SPDX-License-Identifier: MIT
// A pointer and a camera for GNOME Shell without input devices or a screen, over the
// session bus: the pointer through mutter's remote-desktop interface (a remote-desktop
// session with a screencast of the monitor, which absolute positions refer to), pictures
// and the window list through the shell's own interfaces. Commands on standard input, one
// a line; the pointer's are those of pointer-commands.h:
//   extent W H / move X Y / press [B] / release [B] / click [B]
//   windows           one line per window: "ID FRAME_W FRAME_H FOCUS WM_CLASS APP_ID TITLE",
//                     FOCUS 1 for the focused one, "-" for what the shell does not know
//   shot F            the whole screen, at its own resolution, as the PNG picture F
//   shot X Y W H F    the area X, Y, W by H (logical pixels) of it
// The extent is the monitor's size in logical pixels; the pointer moves in proportion over
// the monitor's stream. Each answer ends with "ok", or is one line "error: ...". The sessions
// last as long as the program, which ends them when its input ends (mutter would when their
// owner leaves the bus, but a shell told to quit meanwhile may hang). The shell shows its
// pictures and windows only to the callers it trusts, which it knows by the names they own
// on the bus; this program owns two of them (the screenshot tool's and the GTK portal's).
#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFileInfo>
#include <QTimer>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

const QString kRemoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString kShellScreenshot = QStringLiteral("org.gnome.Shell.Screenshot");
const QString kShell = QStringLiteral("org.gnome.Shell");

// A window's properties, as org.gnome.Shell.Introspect.GetWindows gives them.
using WindowMap = QMap<quint64, QVariantMap>;

QDBusMessage Call(QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method, const QVariantList& args,
                  QString& error) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        error = method + QStringLiteral(": ") + reply.errorMessage();
    return reply;
}

class Remote {
  public:
    explicit Remote(QDBusConnection& bus) : bus(bus) {}

    // The remote-desktop session and the monitor's screencast, which positions refer to.
    bool Start(QString& error) {
        QDBusMessage made =
            Call(bus, kRemoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                 kRemoteDesktop, QStringLiteral("CreateSession"), {}, error);
        if (!error.isEmpty()) return false;
        session = made.arguments().value(0).value<QDBusObjectPath>().path();
        QDBusMessage id =
            Call(bus, kRemoteDesktop, session, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"),
                 {kRemoteDesktop + QStringLiteral(".Session"), QStringLiteral("SessionId")}, error);
        if (!error.isEmpty()) return false;
        const QString sessionId =
            id.arguments().value(0).value<QDBusVariant>().variant().toString();
        const QVariantMap castOptions{{QStringLiteral("remote-desktop-session-id"), sessionId}};
        QDBusMessage cast =
            Call(bus, kScreenCast, QStringLiteral("/org/gnome/Mutter/ScreenCast"), kScreenCast,
                 QStringLiteral("CreateSession"), {castOptions}, error);
        if (!error.isEmpty()) return false;
        const QString castSession = cast.arguments().value(0).value<QDBusObjectPath>().path();
        // The pointer is drawn into the shell's screenshots, not into the stream.
        const QVariantMap streamOptions{{QStringLiteral("cursor-mode"), 0u}};
        QDBusMessage recorded =
            Call(bus, kScreenCast, castSession, kScreenCast + QStringLiteral(".Session"),
                 QStringLiteral("RecordMonitor"), {QString(), streamOptions}, error);
        if (!error.isEmpty()) return false;
        stream = recorded.arguments().value(0).value<QDBusObjectPath>().path();
        Call(bus, kRemoteDesktop, session, kRemoteDesktop + QStringLiteral(".Session"),
             QStringLiteral("Start"), {}, error);
        if (!error.isEmpty()) return false;
        // Positions in the stream are in the pixels of its frames. Where mutter lays the
        // monitor out in its own pixels (GNOME Shell 43) the stream's size is given in them;
        // where it lays it out logically (48, as Debian's GNOME session has it) the size is
        // the logical one and the frames are the monitor's scale times larger.
        QDBusMessage parameters =
            Call(bus, kScreenCast, stream, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("Get"),
                 {kScreenCast + QStringLiteral(".Stream"), QStringLiteral("Parameters")}, error);
        if (!error.isEmpty()) return false;
        QVariantMap values;
        parameters.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>() >>
            values;
        const QDBusArgument size = values.value(QStringLiteral("size")).value<QDBusArgument>();
        int w = 0, h = 0;
        size.beginStructure();
        size >> w >> h;
        size.endStructure();
        if (w <= 0 || h <= 0) error = QStringLiteral("the stream has no size");
        if (!error.isEmpty()) return false;
        const QDBusArgument position =
            values.value(QStringLiteral("position")).value<QDBusArgument>();
        int x = 0, y = 0;
        position.beginStructure();
        position >> x >> y;
        position.endStructure();
        const double scale = FramesPerLogicalPixel(x, y, error);
        streamW = w * scale;
        streamH = h * scale;
        std::cerr << "gnome-remote: the stream's frames are " << streamW << "x" << streamH
                  << " pixels\n";
        return error.isEmpty();
    }

    // The scale of the logical monitor at X, Y where the monitors are laid out logically,
    // otherwise 1.
    double FramesPerLogicalPixel(int x, int y, QString& error) {
        const QString config = QStringLiteral("org.gnome.Mutter.DisplayConfig");
        QDBusMessage state = Call(bus, config, QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                  config, QStringLiteral("GetCurrentState"), {}, error);
        if (!error.isEmpty()) return 1;
        QVariantMap properties;
        state.arguments().value(3).value<QDBusArgument>() >> properties;
        constexpr uint kLogicalLayout = 1;
        if (properties.value(QStringLiteral("layout-mode")).toUInt() != kLogicalLayout) return 1;
        // Each logical monitor: x, y, scale, transform, primary, then its monitors and
        // properties, which are not needed.
        const QDBusArgument logical = state.arguments().value(2).value<QDBusArgument>();
        logical.beginArray();
        while (!logical.atEnd()) {
            int lx = 0, ly = 0;
            double scale = 1;
            logical.beginStructure();
            logical >> lx >> ly >> scale;
            logical.endStructure();
            if (lx == x && ly == y && scale > 0) return scale;
        }
        logical.endArray();
        error = QStringLiteral("no logical monitor where the stream is");
        return 1;
    }

    // Ends the remote-desktop session and its screencast while the shell runs: GNOME Shell
    // 43 spins for ever when it is told to quit while it holds them.
    void Stop() {
        QString error;
        if (!session.isEmpty())
            Call(bus, kRemoteDesktop, session, kRemoteDesktop + QStringLiteral(".Session"),
                 QStringLiteral("Stop"), {}, error);
        if (!error.isEmpty()) std::cerr << "gnome-remote: " << error.toStdString() << '\n';
    }

    // X, Y of a frame W by H, carried to the stream's pixels.
    bool Move(double x, double y, double w, double h, QString& error) {
        Call(bus, kRemoteDesktop, session, kRemoteDesktop + QStringLiteral(".Session"),
             QStringLiteral("NotifyPointerMotionAbsolute"),
             {stream, x * streamW / w, y * streamH / h}, error);
        return error.isEmpty();
    }
    bool Button(int code, bool pressed, QString& error) {
        Call(bus, kRemoteDesktop, session, kRemoteDesktop + QStringLiteral(".Session"),
             QStringLiteral("NotifyPointerButton"), {code, pressed}, error);
        return error.isEmpty();
    }

    bool Shot(const QStringList& area, const QString& file, QString& error) {
        const QString path = QFileInfo(file).absoluteFilePath();
        QDBusMessage reply;
        if (area.isEmpty())
            reply =
                Call(bus, kShellScreenshot, QStringLiteral("/org/gnome/Shell/Screenshot"),
                     kShellScreenshot, QStringLiteral("Screenshot"), {false, false, path}, error);
        else
            reply = Call(
                bus, kShellScreenshot, QStringLiteral("/org/gnome/Shell/Screenshot"),
                kShellScreenshot, QStringLiteral("ScreenshotArea"),
                {area[0].toInt(), area[1].toInt(), area[2].toInt(), area[3].toInt(), false, path},
                error);
        if (error.isEmpty() && !reply.arguments().value(0).toBool())
            error = QStringLiteral("the shell took no picture");
        return error.isEmpty();
    }

    bool Windows(std::ostream& out, QString& error) {
        QDBusMessage reply =
            Call(bus, kShell, QStringLiteral("/org/gnome/Shell/Introspect"),
                 kShell + QStringLiteral(".Introspect"), QStringLiteral("GetWindows"), {}, error);
        if (!error.isEmpty()) return false;
        WindowMap windows;
        reply.arguments().value(0).value<QDBusArgument>() >> windows;
        auto text = [](const QVariantMap& w, const char* key) {
            const QString value = w.value(QLatin1String(key)).toString();
            return value.isEmpty() ? std::string("-") : value.toStdString();
        };
        for (auto [id, w] : windows.asKeyValueRange())
            out << id << ' ' << w.value(QStringLiteral("width")).toUInt() << ' '
                << w.value(QStringLiteral("height")).toUInt() << ' '
                << (w.value(QStringLiteral("has-focus")).toBool() ? 1 : 0) << ' '
                << text(w, "wm-class") << ' ' << text(w, "app-id") << ' ' << text(w, "title")
                << '\n';
        return true;
    }

  private:
    QDBusConnection& bus;
    QString session, stream;
    double streamW = 0, streamH = 0;
};

bool ButtonCode(std::istringstream& words, int& code) {
    std::string name = "left";
    words >> name;
    static const std::map<std::string, int> codes{
        {"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE}};
    const auto found = codes.find(name);
    if (found == codes.end()) return false;
    code = found->second;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QVariantMap>();
    qDBusRegisterMetaType<WindowMap>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::cerr << "gnome-remote: no session bus\n";
        return 1;
    }
    for (const char* name : {"org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gtk"}) {
        if (!bus.registerService(QLatin1String(name))) {
            std::cerr << "gnome-remote: cannot own " << name << '\n';
            return 1;
        }
    }
    Remote remote(bus);
    QString startError;
    if (!remote.Start(startError)) {
        std::cerr << "gnome-remote: " << startError.toStdString() << '\n';
        return 1;
    }
    // Commands are read on a thread of their own and carried out here, so that the bus is
    // served meanwhile: the portal, for one, asks the owner of a backend's name and waits.
    double extentW = 0, extentH = 0;
    auto run = [&](const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb.empty()) return;
        QString error;
        int button = 0;
        if (verb == "extent") {
            if (!(words >> extentW >> extentH) || extentW <= 0 || extentH <= 0)
                error = QStringLiteral("extent wants a width and a height");
        } else if (verb == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y))
                error = QStringLiteral("move wants x and y");
            else if (extentW <= 0)
                error = QStringLiteral("no extent yet");
            else if (x < 0 || y < 0 || x > extentW || y > extentH)
                error = QStringLiteral("outside the extent");
            else
                remote.Move(x, y, extentW, extentH, error);
        } else if (verb == "press" || verb == "release" || verb == "click") {
            if (!ButtonCode(words, button))
                error = QStringLiteral("unknown button");
            else if ((verb == "release" || remote.Button(button, true, error)) && verb != "press")
                remote.Button(button, false, error);
        } else if (verb == "windows") {
            remote.Windows(std::cout, error);
        } else if (verb == "shot") {
            QStringList args;
            std::string word;
            while (words >> word) args << QString::fromStdString(word);
            if (args.size() != 1 && args.size() != 5)
                error = QStringLiteral("shot wants a file, or X Y W H and a file");
            else
                remote.Shot(args.mid(0, args.size() - 1), args.last(), error);
        } else {
            error = QStringLiteral("unknown command '%1'").arg(QString::fromStdString(verb));
        }
        std::cout << (error.isEmpty() ? std::string("ok") : "error: " + error.toStdString())
                  << std::endl;
    };
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(
                &app, [&run, &line] { run(line); }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            &app,
            [&remote] {
                remote.Stop();
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    });
    const int status = app.exec();
    reader.join();
    return status;
}
