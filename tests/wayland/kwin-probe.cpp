// SPDX-License-Identifier: MIT
// What KWin knows of its windows and shows of them, asked over its D-Bus interfaces, for a
// test on a headless KWin. Commands on standard input, one a line:
//   windows          one line per window: "PID CX CY CW CH FX FY FW FH RESOURCE_CLASS
//                    DESKTOP_FILE CAPTION", the client area's and the frame's place in
//                    the desktop, in logical pixels
//   close PID        asks the windows of process PID to close, as their close button does
//   shot X Y W H F   the desktop's area X, Y, W by H (logical pixels) at the output's own
//                    resolution, as the PNG picture F
// Each command's answer ends with a line "ok", or is one line "error: ...". The window list
// and closing go through a KWin script that calls back; pictures through KWin's screenshot
// interface, which writes them into a pipe.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryFile>
#include <QTextStream>
#include <iostream>
#include <string>
#include <thread>

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kCallbackPath = QStringLiteral("/probe");
const QString kCallbackInterface = QStringLiteral("org.pazuno.Probe");

// Receives what the script reports; a virtual object needs no generated glue.
class Callback : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QStringLiteral("report") || message.arguments().isEmpty())
            return false;
        report = message.arguments().first().toString();
        arrived = true;
        return true;
    }
    QString report;
    bool arrived = false;
};

// The script is the same on KWin 5 and 6, which name the window list differently.
QString WindowScript(const QString& service, int closePid) {
    return QStringLiteral(R"(
(function () {
    var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
    var lines = [];
    for (var i = 0; i < windows.length; ++i) {
        var w = windows[i];
        if (w.pid == %2) w.closeWindow();
        // KWin 5 names no client area; there, the Wayland surface is the client area, as
        // KWin draws the frame around it.
        var c = w.clientGeometry || w.bufferGeometry, f = w.frameGeometry;
        lines.push([w.pid, c.x, c.y, c.width, c.height, f.x, f.y, f.width, f.height,
                    w.resourceClass || "-", w.desktopFileName || "-", w.caption].join(" "));
    }
    callDBus("%1", "%3", "%4", "report", lines.join("\n"));
})();
)")
        .arg(service)
        .arg(closePid)
        .arg(kCallbackPath, kCallbackInterface);
}

// Loads the script, starts it, waits for its report and unloads it.
bool RunScript(QDBusConnection& bus, Callback& callback, const QString& source, QString& report,
               QString& error) {
    static int serial = 0;
    QTemporaryFile file(QStringLiteral("/tmp/pazuno-kwin-XXXXXX.js"));
    if (!file.open()) {
        error = QStringLiteral("cannot write the script");
        return false;
    }
    file.write(source.toUtf8());
    file.flush();
    file.setPermissions(file.permissions() | QFileDevice::ReadOther);
    const QString plugin = QStringLiteral("pazuno-probe-%1-%2").arg(getpid()).arg(++serial);
    QDBusMessage load = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"),
                                                       QStringLiteral("loadScript"));
    load << file.fileName() << plugin;
    QDBusReply<int> id = bus.call(load);
    if (!id.isValid() || id.value() < 0) {
        error = QStringLiteral("KWin did not load the script: ") + id.error().message();
        return false;
    }
    callback.arrived = false;
    QDBusMessage start = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                        QStringLiteral("org.kde.kwin.Scripting"),
                                                        QStringLiteral("start"));
    bus.call(start);
    QDeadlineTimer deadline(10000);
    while (!callback.arrived && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QDBusMessage unload = QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                         QStringLiteral("org.kde.kwin.Scripting"),
                                                         QStringLiteral("unloadScript"));
    unload << plugin;
    bus.call(unload);
    if (!callback.arrived) {
        error = QStringLiteral("the script did not report");
        return false;
    }
    report = callback.report;
    return true;
}

bool Shot(QDBusConnection& bus, int x, int y, int w, int h, const QString& path, QString& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = QStringLiteral("no pipe");
        return false;
    }
    // KWin writes the picture while the reply is on its way: read it meanwhile.
    QByteArray data;
    std::thread reader([&data, fd = fds[0]] {
        char buffer[65536];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, n);
        close(fd);
    });
    QDBusMessage capture = QDBusMessage::createMethodCall(
        kKWin, QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
    const QVariantMap options{{QStringLiteral("native-resolution"), true}};
    capture << x << y << static_cast<uint>(w) << static_cast<uint>(h) << options
            << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    close(fds[1]);  // the message holds its own copy
    QDBusReply<QVariantMap> reply = bus.call(capture, QDBus::Block, 30000);
    // The message's copy of the writing end would keep the reader from ever seeing the end.
    capture = QDBusMessage();
    reader.join();
    if (!reply.isValid()) {
        error = QStringLiteral("no screenshot: ") + reply.error().message();
        return false;
    }
    const QVariantMap meta = reply.value();
    const int width = meta.value(QStringLiteral("width")).toInt();
    const int height = meta.value(QStringLiteral("height")).toInt();
    const int stride = meta.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(meta.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || data.size() < qsizetype(stride) * height) {
        error = QStringLiteral("a picture of %1 bytes for %2x%3")
                    .arg(data.size())
                    .arg(width)
                    .arg(height);
        return false;
    }
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                       format);
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
        error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::cerr << "kwin-probe: no session bus\n";
        return 1;
    }
    Callback callback;
    bus.registerVirtualObject(kCallbackPath, &callback);
    std::string line;
    while (std::getline(std::cin, line)) {
        QStringList words =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const QString verb = words.takeFirst();
        QString error, report;
        if (verb == QStringLiteral("windows") && words.isEmpty()) {
            if (RunScript(bus, callback, WindowScript(bus.baseService(), -1), report, error))
                std::cout << report.toStdString() << (report.isEmpty() ? "" : "\n");
        } else if (verb == QStringLiteral("close") && words.size() == 1) {
            RunScript(bus, callback, WindowScript(bus.baseService(), words[0].toInt()), report,
                      error);
        } else if (verb == QStringLiteral("shot") && words.size() == 5) {
            Shot(bus, words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt(),
                 words[4], error);
        } else {
            error = QStringLiteral("unknown command '%1'").arg(QString::fromStdString(line));
        }
        std::cout << (error.isEmpty() ? std::string("ok") : "error: " + error.toStdString())
                  << std::endl;
    }
    return 0;
}
