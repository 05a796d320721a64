# SPDX-License-Identifier: MIT
"""KDE Plasma's compositor, KWin on Wayland, with no screen: on its virtual backend, or
nested in an X server (Xvfb) as a window of its own.

    KWinDesktop(folder, user)        `kwin_wayland --virtual`; see desktop.Desktop
    KWinNestedDesktop(folder, user)  `kwin_wayland --x11-display` inside Xvfb
      .scales = (1, 2)               the output's scale (KWin is started afresh to change it);
                                     nested on KWin 6, 1 alone
      .unit                          device pixels per logical pixel
      .version                       KWin's version, as (major, minor)
      .screenshot(box=None)          virtual: KWin's ScreenShot2 where it composites with
                                     OpenGL (KWin 5 on the software renderer), else None (KWin
                                     6 without a GPU composites with QPainter and takes none);
                                     nested: the X server's pixels, exact
      .pointer, .touch               wayland.Pointer and wayland.Touch through
                                     pazuno-fake-input
      .windows() -> [KWinWindow]     what KWin knows of its windows, from a KWin script
      .window_geometry(game), .app_id(game), .close_window(game)
    missing_tools(), missing_nested_tools() -> why it cannot run here, or None

The game gets a Plasma session's environment, so that Qt picks Plasma's platform theme and
the Breeze style where they are installed.

The installed kwin_wayland carries a file capability (to raise its own limits) that a
container's bounding set may lack, and then it does not start at all: a plain copy, which
carries none, runs. Fake input and screenshots are granted by KWin only to programs its
desktop files name, unless told not to check (KWIN_*_NO_PERMISSION_CHECKS).

Window list and closing: KWin runs a script (org.kde.kwin.Scripting over the session bus)
that reports back by calling an object this test process serves on the bus.
"""
import dataclasses
import json
import os
import shutil
import threading

from gi.repository import Gio, GLib
from PIL import Image

from . import buses, waits, wayland
from .desktop import Desktop
from .processes import run

SIZE = (1280, 800)
SOCKET = "pazuno-kwin"
KWIN = "org.kde.KWin"
CALLBACK_PATH = "/org/pazuno/KWinProbe"
CALLBACK_INTERFACE = "org.pazuno.KWinProbe"
BREEZE_COLOURS = "/usr/share/color-schemes/{}.colors"

_CALLBACK_XML = f"""<node><interface name="{CALLBACK_INTERFACE}">
  <method name="report"><arg type="s" direction="in"/></method>
</interface></node>"""

# KWin 5 names the list clientList, KWin 6 windowList; KWin 5 names no client area, where
# the Wayland surface is the client area, as KWin draws the frame around it.
_SCRIPT = """(function () {
    var windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
    var list = [];
    for (var i = 0; i < windows.length; ++i) {
        var w = windows[i];
        if (w.pid == %(close)d && w.caption == %(caption)s) w.closeWindow();
        var c = w.clientGeometry || w.bufferGeometry, f = w.frameGeometry;
        list.push({pid: w.pid, caption: w.caption, desktopFile: w.desktopFileName || "",
                   resourceClass: String(w.resourceClass || ""),
                   client: [c.x, c.y, c.width, c.height], frame: [f.x, f.y, f.width, f.height]});
    }
    callDBus("%(service)s", "%(path)s", "%(interface)s", "report", JSON.stringify(list));
})();
"""

# QImage formats KWin hands its pictures over in, as PIL's raw modes (little-endian; the
# alpha of an opaque screen left out).
_QIMAGE_MODES = {4: "BGRX", 5: "BGRX", 6: "BGRX", 16: "RGBX", 17: "RGBX", 18: "RGBX"}


def missing_tools():
    if not shutil.which("kwin_wayland"):
        return "kwin_wayland is not installed (package kwin-wayland)"
    return (wayland.missing_client("PAZUNO_FAKE_INPUT", "fake-input client")
            or buses.missing_tools())


def missing_nested_tools():
    if not shutil.which("Xvfb"):
        return "Xvfb is not installed (package xvfb)"
    return missing_tools()


@dataclasses.dataclass
class KWinWindow:
    pid: int
    caption: str
    desktop_file: str
    resource_class: str
    client: tuple
    frame: tuple


class KWinDesktop(Desktop):
    name = "kwin"
    scales = (1, 2)

    def __init__(self, folder, user):
        super().__init__(folder, user)
        self.unit = 1
        self.kwin = None
        self.input = None
        self.pointer = None
        self.touch = None
        self._pictures = None
        self._reports = []
        self._scripts = 0

    # --- starting ---------------------------------------------------------------------------
    def _start_display(self):
        self.program = os.path.join(self.user.bin, "kwin_wayland")
        if not os.path.exists(self.program):
            shutil.copy(shutil.which("kwin_wayland"), self.program)
            os.chmod(self.program, 0o755)
        words = run([self.program, "--version"], env=self.user.environment(),
                    user=self.user).stdout.split()
        self.version = tuple(int(v) for v in words[-1].split(".")[:2])
        return {"WAYLAND_DISPLAY": SOCKET, "XDG_SESSION_TYPE": "wayland"}

    def _start_manager(self):
        connection = self.session_bus.connection
        # GLib 2.84 renamed it; PyGObject 3.50 warns of the old name.
        register = getattr(connection, "register_object_with_closures2", None) \
            or connection.register_object
        register(CALLBACK_PATH, Gio.DBusNodeInfo.new_for_xml(_CALLBACK_XML).interfaces[0],
                 self._on_report, None, None)
        self._start_kwin()

    def _backend_arguments(self):
        return ["--virtual", "--width", SIZE[0], "--height", SIZE[1]]

    def _kwin_environment(self):
        return self.environment(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1,
                                KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1)

    def _start_kwin(self):
        env = self._kwin_environment()
        self.kwin = self.processes.start(
            [self.program, *self._backend_arguments(), "--scale", self.scale, "--socket", SOCKET,
             "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"],
            f"kwin-at-{self.scale}", env, user=self.user)
        socket_path = os.path.join(self.user.runtime_dir, SOCKET)

        def ready():
            self.kwin.expect_alive()
            return os.path.exists(socket_path) and self.session_bus.has_owner(KWIN)
        waits.wait_for(ready, 60, "KWin's Wayland socket and its name on the session bus",
                       seen=self.kwin.log_tail)
        self.unit = self.scale
        self._pictures = None
        client = wayland.InputClient(self, "PAZUNO_FAKE_INPUT", f"fake-input-at-{self.scale}")
        client.hold()
        self.essential += [self.kwin, client.holder]
        self.input = client
        self.pointer = wayland.Pointer(self, client)
        self.touch = wayland.Touch(self, client)

    def _stop_kwin(self):
        """Ends KWin and its input device on purpose (to start it at another scale)."""
        for process in (self.input.holder if self.input else None, self.kwin):
            if process is not None:
                process.stop()
                if process in self.essential:
                    self.essential.remove(process)

    def set_scale(self, scale):
        if scale == self.scale and self.kwin is not None and self.kwin.alive():
            return
        super().set_scale(scale)
        self._stop_kwin()
        self._start_kwin()

    def _game_environment(self):
        env = {"QT_QPA_PLATFORM": "wayland", "XDG_CURRENT_DESKTOP": "KDE",
               "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": self.version[0]}
        return env

    # --- KWin's word on its windows ---------------------------------------------------------
    def _on_report(self, connection, sender, path, interface, method, parameters, invocation):
        self._reports.append(parameters.unpack()[0])
        invocation.return_value(None)

    def _call(self, path, interface, method, arguments=None, reply_type=None):
        return self.session_bus.call(KWIN, path, interface, method, arguments, reply_type)

    def _run_script(self, close_pid=-1, close_caption=""):
        """Runs the window script once; returns its report (the parsed list)."""
        self.kwin.expect_alive()
        self._scripts += 1
        script = os.path.join(self.config, f"probe-{self._scripts}.js")
        with open(script, "w") as f:
            f.write(_SCRIPT % {"close": close_pid, "caption": json.dumps(close_caption),
                               "service": self.session_bus.connection.get_unique_name(),
                               "path": CALLBACK_PATH, "interface": CALLBACK_INTERFACE})
        os.chmod(script, 0o644)
        plugin = f"pazuno-probe-{self._scripts}"
        self._reports.clear()
        number = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                            GLib.Variant("(ss)", (script, plugin)), "(i)")[0]
        if number < 0:
            raise AssertionError(f"KWin did not load the window script {script}")
        try:
            self._call("/Scripting", "org.kde.kwin.Scripting", "start")
            context = GLib.MainContext.default()

            def reported():
                while context.iteration(False):
                    pass
                return self._reports[:1]
            report = waits.wait_for(reported, 20, "KWin's window script to report",
                                    seen=self.kwin.log_tail)[0]
        finally:
            self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       GLib.Variant("(s)", (plugin,)), "(b)")
        return [KWinWindow(w["pid"], w["caption"], w["desktopFile"], w["resourceClass"],
                           tuple(w["client"]), tuple(w["frame"])) for w in json.loads(report)]

    def windows(self):
        return self._run_script()

    def window_of(self, game, caption="Pazuno"):
        found = [w for w in self.windows() if w.pid == game.pid and w.caption == caption]
        return found[0] if found else None

    def window_geometry(self, game, caption="Pazuno"):
        window = self.window_of(game, caption)
        if window is None:
            return None
        return tuple(round(v * self.unit) for v in window.client)

    def dialog_geometry(self, game, title):
        return self.window_geometry(game, title)

    def app_id(self, game):
        window = waits.wait_for(lambda: self.window_of(game), 20, "the game's window in KWin",
                                seen=lambda: self.windows())
        return window.desktop_file

    def close_window(self, game, caption="Pazuno"):
        """Asks the window to close, as its title bar's close button does."""
        self._run_script(game.pid, caption)

    # --- pictures -----------------------------------------------------------------------------
    def _capture(self, box):
        """KWin's picture of a box of the desktop (logical pixels) at the output's own
        resolution, through a pipe KWin writes into."""
        read, write = os.pipe()
        chunks = []

        def drain():
            with os.fdopen(read, "rb") as pipe:
                while True:
                    chunk = pipe.read(1 << 16)
                    if not chunk:
                        return
                    chunks.append(chunk)
        reader = threading.Thread(target=drain)
        reader.start()
        fds = Gio.UnixFDList.new()
        try:
            fds.append(write)
        finally:
            os.close(write)
        try:
            reply, _ = self.session_bus.connection.call_with_unix_fd_list_sync(
                KWIN, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                GLib.Variant("(iiuua{sv}h)", (*box, {"native-resolution": GLib.Variant("b", True)},
                                              0)),
                GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, fds, None)
        finally:
            # The list's own copy of the pipe's end would keep the reader from its end.
            for fd in fds.steal_fds():
                os.close(fd)
            reader.join(30)
        meta = reply.unpack()[0]
        data = b"".join(chunks)
        width, height, stride = meta["width"], meta["height"], meta["stride"]
        mode = _QIMAGE_MODES.get(meta["format"])
        if mode is None or len(data) < stride * height:
            raise AssertionError(f"KWin's picture: {len(data)} bytes for {meta}")
        return Image.frombytes("RGB", (width, height), data, "raw", mode, stride)

    def has_pictures(self):
        """Whether KWin offers pictures here: its screenshot interface, and a small capture
        that it does not cancel (KWin 6.7 offers the interface but cancels every capture
        while it composites with QPainter)."""
        if self._pictures is None:
            try:
                xml = self._call("/org/kde/KWin/ScreenShot2", "org.freedesktop.DBus.Introspectable",
                                 "Introspect", None, "(s)")[0]
                self._pictures = "CaptureArea" in xml and self._capture((0, 0, 8, 8)) is not None
            except GLib.Error:
                self._pictures = False
        return self._pictures

    def screenshot(self, box=None):
        if not self.has_pictures():
            return None
        if box is None:
            box = (0, 0, SIZE[0] * self.unit, SIZE[1] * self.unit)
        x, y, w, h = box
        picture = self._capture((round(x / self.unit), round(y / self.unit),
                                 round(w / self.unit), round(h / self.unit)))
        if picture.size != (w, h):
            raise AssertionError(f"KWin gave a picture of {picture.size} for a box of {(w, h)}")
        return picture


class KWinNestedDesktop(KWinDesktop):
    """KWin as a window of an X server: it composites with QPainter there and shows what it
    composites in its X window, whose pixels the X server gives exactly."""
    name = "kwin-nested"

    def _start_display(self):
        from . import x11
        env = super()._start_display()
        if self.version[0] >= 6:
            # KWin 6's X11 backend takes --scale for a window that many times larger, shown
            # at scale 1: the scale 2 of an output is not to be had nested.
            self.scales = (1,)
        width, height = SIZE[0] * max(self.scales), SIZE[1] * max(self.scales)
        self.x_display_name, self.x_display, xvfb = x11.start_xvfb(
            self.processes, self.user, (width + 120, height + 100))
        self.essential.append(xvfb)
        return env

    def _kwin_environment(self):
        return dict(super()._kwin_environment(), DISPLAY=self.x_display_name)

    def _backend_arguments(self):
        return ["--x11-display", self.x_display_name, "--width", SIZE[0], "--height", SIZE[1]]

    def _kwin_window(self):
        from Xlib import X
        root = self.x_display.screen().root
        for child in root.query_tree().children:
            attributes = child.get_attributes()
            if attributes.map_state == X.IsViewable:
                geometry = child.get_geometry()
                if geometry.width >= SIZE[0] * self.unit:
                    return child, geometry
        return None

    def has_pictures(self):
        return True

    def screenshot(self, box=None):
        from Xlib import X
        found = waits.wait_for(self._kwin_window, 20, "KWin's window on the X server")
        window, geometry = found
        x, y, w, h = box if box is not None else (0, 0, geometry.width, geometry.height)
        raw = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    def stop(self):
        if getattr(self, "x_display", None) is not None:
            self.x_display.close()
            self.x_display = None
        super().stop()
