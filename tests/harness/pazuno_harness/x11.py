# SPDX-License-Identifier: MIT
"""A desktop on X11: Xvfb with openbox, the game on Qt's xcb platform.

    X11Desktop(folder, user, size=(1600, 1200))   see desktop.Desktop for the face
      .scales = (1, 1.5, 2)    given to the game as QT_SCALE_FACTOR, as a user who sets it
      .screenshot(box=None)    the screen's pixels, exact (XGetImage), as a PIL image
      .pointer                 XTestPointer
      .close_window(game)      Alt+F4 on the game's window once openbox has made it active
      .client_window(pid)      the game's top-level X window (python-xlib Window), or None
      .window_geometry(game)   its place and size on the screen, from the X server
      .wm_class(window), .icon_sizes(window)   what the window tells the desktop
    XTestPointer(display)      .move(x, y), .click(x, y, button=1), .key("alt+F4"),
                               in the screen's device pixels
    start_xvfb(processes, user, size) -> (display name, python-xlib Display, its Process)
    missing_tools() -> why this desktop cannot run here, or None
"""
import os
import shutil
import socket

from PIL import Image
from Xlib import X, XK, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

from . import buses, waits
from .desktop import Desktop


def _taken(number):
    if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
        return True
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(f"\0/tmp/.X11-unix/X{number}")
        return True
    except OSError:
        return False
    finally:
        probe.close()


def _free_displays():
    # Tests started together begin at different numbers, and rarely meet.
    first = 20 + os.getpid() % 80
    for number in range(first, first + 400):
        if not _taken(number):
            yield number


def missing_tools():
    for tool, package in (("Xvfb", "xvfb"), ("openbox", "openbox")):
        if not shutil.which(tool):
            return f"{tool} is not installed (package {package})"
    return buses.missing_tools()


class XTestPointer:
    """Input as the X server's test extension fakes it: the same path as a real device."""

    def __init__(self, display):
        self.display = display

    def move(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
        self.display.sync()

    def click(self, x, y, button=1):
        xtest.fake_input(self.display, X.MotionNotify, x=int(x), y=int(y))
        xtest.fake_input(self.display, X.ButtonPress, button)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def key(self, name):
        """A key or a chord such as "alt+F4": pressed in order, released in reverse."""
        aliases = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L"}
        codes = []
        for part in name.split("+"):
            keysym = XK.string_to_keysym(aliases.get(part.lower(), part))
            code = self.display.keysym_to_keycode(keysym)
            if not code:
                raise ValueError(f"no key {part!r} on this display")
            codes.append(code)
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()


def start_xvfb(processes, user, size):
    """An Xvfb of `size` as the user; returns its display's name, a connection to it and
    the server's process.
    A free display number is taken; a server started beside this one (another test, a
    root's, whose sockets share the abstract namespace) may take the same at the same
    moment, and ours then ends ("server already running"): the next is tried."""
    tried = []
    for number in _free_displays():
        xvfb = _try_xvfb(processes, user, size, number)
        if xvfb is not None:
            name = f":{number}"
            return name, xdisplay.Display(name), xvfb
        tried.append(number)
        if len(tried) == 5:
            raise AssertionError(f"no Xvfb on displays {tried}; {processes.started[-1].log_tail()}")


def _try_xvfb(processes, user, size, number):
    xvfb = processes.start(
        ["Xvfb", f":{number}", "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp"],
        f"xvfb-{number}", user.environment(), user=user)
    # The socket's path is ours once it is there: it was not before we started.
    path = f"/tmp/.X11-unix/X{number}"
    waits.wait_for(lambda: os.path.exists(path) or not xvfb.alive(), 30,
                   f"Xvfb's socket {path}", seen=xvfb.log_tail)
    if xvfb.alive():
        return xvfb
    xvfb.stop()
    return None


class X11Desktop(Desktop):
    name = "x11"
    scales = (1, 1.5, 2)

    def __init__(self, folder, user, size=(1600, 1200)):
        super().__init__(folder, user)
        self.size = size
        self.display = None
        self.pointer = None

    # --- starting ---------------------------------------------------------------------------
    def _start_display(self):
        name, self.display, xvfb = start_xvfb(self.processes, self.user, self.size)
        self.essential.append(xvfb)
        self.pointer = XTestPointer(self.display)
        return {"DISPLAY": name, "XDG_SESSION_TYPE": "x11"}

    def _start_manager(self):
        self.openbox = self.processes.start(["openbox"], "openbox", self.environment(),
                                            user=self.user)
        self.essential.append(self.openbox)
        # Openbox manages the screen once it has published the current desktop; a busy
        # machine may take seconds.
        waits.wait_for(self._managed, 60, "openbox to manage the screen",
                       seen=lambda: self.openbox.log_tail(10))

    def _managed(self):
        self.openbox.expect_alive()
        return self._root_property("_NET_CURRENT_DESKTOP") is not None

    def stop(self):
        if self.display is not None:
            self.display.close()
            self.display = None
        super().stop()

    def _game_environment(self):
        scale = {} if self.scale == 1 else {"QT_SCALE_FACTOR": self.scale}
        return {"QT_QPA_PLATFORM": "xcb", **scale}

    # --- reading the X server ---------------------------------------------------------------
    def _atom(self, name):
        return self.display.intern_atom(name)

    def _root_property(self, name):
        prop = self.display.screen().root.get_full_property(self._atom(name), X.AnyPropertyType)
        return None if prop is None else prop.value

    def client_window(self, pid):
        """The game's main window: of the windows openbox manages, the one of process `pid`
        that is no dialog of another."""
        for wid in self._root_property("_NET_CLIENT_LIST") or []:
            window = self.display.create_resource_object("window", wid)
            try:
                owner = window.get_full_property(self._atom("_NET_WM_PID"), X.AnyPropertyType)
                if owner is None or owner.value[0] != pid:
                    continue
                if window.get_full_property(self._atom("WM_TRANSIENT_FOR"), X.AnyPropertyType):
                    continue
                return window
            except xerror.BadWindow:
                continue
        return None

    def window_geometry(self, game):
        window = self.client_window(game.pid)
        if window is None:
            return None
        size = window.get_geometry()
        corner = window.translate_coords(self.display.screen().root, 0, 0)
        return (-corner.x, -corner.y, size.width, size.height)

    def wm_class(self, window):
        return window.get_wm_class()

    def icon_sizes(self, window):
        """The sizes (width, height) of the icons in the window's _NET_WM_ICON."""
        prop = window.get_full_property(self._atom("_NET_WM_ICON"), X.AnyPropertyType,
                                        sizehint=1 << 22)
        values = list(prop.value) if prop is not None else []
        sizes = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            sizes.append((width, height))
            values = values[2 + width * height:]
        return sizes

    def active_window(self):
        value = self._root_property("_NET_ACTIVE_WINDOW")
        return value[0] if value is not None and len(value) else None

    def screenshot(self, box=None):
        x, y, w, h = box if box is not None else (0, 0, *self.size)
        raw = self.display.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (w, h), raw.data, "raw", "BGRX")

    # --- as a player ------------------------------------------------------------------------
    def activate(self, window):
        """Asks openbox to make `window` the active one, as a pager does, and waits for it."""
        self.openbox.expect_alive()
        message = xevent.ClientMessage(
            window=window, client_type=self._atom("_NET_ACTIVE_WINDOW"),
            data=(32, [2, X.CurrentTime, 0, 0, 0]))
        root = self.display.screen().root
        root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.display.sync()
        def active():
            self.openbox.expect_alive()
            return self.active_window() == window.id
        waits.wait_for(active, 20, "openbox to make the game's window active",
                       seen=lambda: f"active window {self.active_window()}, game's {window.id}")

    def close_window(self, game):
        """Alt+F4 on the game's window: openbox asks it to close, as its close button would."""
        window = waits.wait_for(lambda: self.client_window(game.pid), 20, "the game's X window")
        self.activate(window)
        self.pointer.key("alt+F4")
