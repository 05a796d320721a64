# SPDX-License-Identifier: MIT
"""The game's window read as a screen reader reads it: over the accessibility bus (AT-SPI,
through pyatspi), by the Qt object names the game gives its widgets.

    Window.find(pid, timeout=60) -> Window    the application of process `pid` on the bus,
                                              once its main window is there
      .status()           Label2's text, its trailing spaces left out ("3番をクリック！")
      .elapsed()          Label3's seconds (int), or None while it shows none
      .board_extents()    Image1's (x, y, width, height) in the desktop's coordinates
      .frame_extents()    Form1's, the window without the desktop's frame
      .active()           whether it is the active window (the one taking input)
      .extents(name)      any named object's
      .toplevel(name)     (title, extents) of the window or dialog holding it
      .menu_enabled(name) whether the menu entry (GAME1, N1, N2, About1, ...) may be chosen
      .showing(name)      whether it is on the screen (a popup menu's entries, the About box)
      .about_box()        the About box's texts (a list), or None while it is not shown
      .tree()             the whole tree as text, for a failure's report

Qt 6.8 and later put a widget's object name in AT-SPI's AccessibleId, as the path of
names from the application down ("QApplication.Form1.client.Label2"; an unnamed object
by its class); Qt 6.4 gives none. A menu's name (GAME1, N1) is its popup's, and stands
here for the menu bar's entry the popup hangs from, which the player clicks. Where an
object has no id, it is found by what a reader sees of it instead: its role and text, and
for the labels their place (the elapsed time above the status, right of the board).

The objects, once found, are kept (a widget keeps its place on the bus while it lives,
and the game's live as long as the window); what they say is never kept: every read asks
the game, so a wait polls the window as it is now. Reads raise `pyatspi`'s errors
(GLib.Error) when the game does not answer.
"""
import re

import pyatspi

from . import waits

# Where Qt gives no ids: role and name of each named object a test uses.
_BY_TEXT = {
    "Form1": (pyatspi.ROLE_FRAME, "Pazuno"),
    "GAME1": (pyatspi.ROLE_MENU_ITEM, "GAME"),
    "N2": (pyatspi.ROLE_MENU_ITEM, "スタート"),
    "N1": (pyatspi.ROLE_MENU_ITEM, "ﾍﾙﾌﾟ"),
    "About1": (pyatspi.ROLE_MENU_ITEM, "バージョン情報"),
    "N3": (pyatspi.ROLE_MENU_ITEM, "ｻﾎﾟｰﾄ (ｲﾝﾀｰﾈｯﾄ)"),
    "N4": (pyatspi.ROLE_MENU_ITEM, "説明書"),
    "Form2": (pyatspi.ROLE_DIALOG, "情報"),
    "Button1": (pyatspi.ROLE_PUSH_BUTTON, "OK"),
}
_ELAPSED = re.compile(r"^(\d+)秒 経過$")


def _children(obj):
    try:
        return [child for child in obj if child is not None]
    except Exception:
        return []


def _walk(obj, depth=0):
    yield obj, depth
    if depth < 12:  # deep enough for menus in windows; a broken tree's cycle ends here
        for child in _children(obj):
            yield from _walk(child, depth + 1)


def _id(obj):
    try:
        return obj.get_accessible_id() or ""
    except Exception:
        return ""


def _named(obj, name):
    ident = _id(obj)
    return ident == name or ident.endswith("." + name)


def _extents(obj):
    box = obj.get_extents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def _has(obj, state):
    return obj.getState().contains(state)


def find_application(pid):
    """The application of process `pid` among those the registry knows, or None."""
    for application in _children(pyatspi.Registry.getDesktop(0)):
        try:
            if application.get_process_id() == pid:
                return application
        except Exception:
            continue
    return None


class Window:
    def __init__(self, application, pid):
        self.application = application
        self.pid = pid
        self._found = {}

    @classmethod
    def find(cls, pid, timeout=60):
        def ready():
            application = find_application(pid)
            if application is None:
                return None
            window = cls(application, pid)
            return window if window._find("Form1") is not None else None
        return waits.wait_for(ready, timeout, f"process {pid}'s window on the accessibility bus",
                              seen=lambda: _registered_applications())

    # --- finding objects -------------------------------------------------------------------
    def _find(self, name):
        if name not in self._found:
            obj = self._search(name)
            if obj is None:
                return None
            self._found[name] = obj
        return self._found[name]

    def _search(self, name):
        for obj, _ in _walk(self.application):
            if _named(obj, name):
                # A menu's name is its popup's; the player meets it as the menu bar's entry
                # the popup hangs from.
                if obj.getRole() == pyatspi.ROLE_POPUP_MENU:
                    return obj.parent
                return obj
        if name in ("Label2", "Label3", "Image1"):
            return self._in_client(name)
        if name in _BY_TEXT:
            role, text = _BY_TEXT[name]
            for obj, _ in _walk(self.application):
                if obj.getRole() == role and obj.name == text:
                    return obj
        return None

    def _client(self):
        frame = self._find("Form1")
        for child in _children(frame) if frame is not None else []:
            if child.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL):
                return child
        return None

    def _in_client(self, name):
        client = self._client()
        if client is None:
            return None
        children = _children(client)
        if name == "Image1":
            # The board: the largest of the client's own pictures.
            boxes = [(_extents(c)[2] * _extents(c)[3], i) for i, c in enumerate(children)
                     if c.getRole() != pyatspi.ROLE_LABEL]
            return children[max(boxes)[1]] if boxes else None
        # The two labels shown right of the board: the elapsed time above the status.
        labels = [c for c in children
                  if c.getRole() == pyatspi.ROLE_LABEL and _has(c, pyatspi.STATE_VISIBLE)]
        labels.sort(key=lambda c: _extents(c)[1])
        if len(labels) != 2:
            return None
        return labels[0] if name == "Label3" else labels[1]

    def object(self, name):
        obj = self._find(name)
        if obj is None:
            raise LookupError(f"no {name} in the window; the tree:\n{self.tree()}")
        return obj

    # --- reads ------------------------------------------------------------------------------
    def status(self):
        return self.object("Label2").name.rstrip(" ")

    def elapsed(self):
        seen = _ELAPSED.match(self.object("Label3").name.rstrip(" "))
        return int(seen.group(1)) if seen else None

    def extents(self, name):
        return _extents(self.object(name))

    def board_extents(self):
        return self.extents("Image1")

    def frame_extents(self):
        return self.extents("Form1")

    def toplevel(self, name):
        """The title and extents of the window (the main frame or a dialog) holding the
        named object; on Wayland each window's objects are placed in its own pixels."""
        obj = self.object(name)
        for _ in range(20):
            if obj is None:
                break
            if obj.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG):
                return obj.name, _extents(obj)
            obj = obj.parent
        raise LookupError(f"{name} is in no window; the tree:\n{self.tree()}")

    def active(self):
        """Whether the window is the desktop's active one, which takes the input."""
        return _has(self.object("Form1"), pyatspi.STATE_ACTIVE)

    def menu_enabled(self, name):
        obj = self.object(name)
        return _has(obj, pyatspi.STATE_ENABLED) and _has(obj, pyatspi.STATE_SENSITIVE)

    def showing(self, name):
        obj = self._find(name)
        return obj is not None and _has(obj, pyatspi.STATE_SHOWING) and _extents(obj)[2] > 0

    def about_box(self):
        box = self._find("Form2")
        if box is None or not _has(box, pyatspi.STATE_SHOWING):
            return None
        return [obj.name for obj, _ in _walk(box) if obj.getRole() == pyatspi.ROLE_LABEL]

    def tree(self):
        lines = []
        for obj, depth in _walk(self.application):
            try:
                lines.append(f"{'  ' * depth}{obj.getRoleName()} {obj.name!r} id={_id(obj)!r} "
                             f"{_extents(obj) if depth else ''}")
            except Exception as error:
                lines.append(f"{'  ' * depth}(unreadable: {error!r})")
        return "\n".join(lines)


def _registered_applications():
    names = []
    for application in _children(pyatspi.Registry.getDesktop(0)):
        try:
            names.append(f"{application.name!r} pid {application.get_process_id()}")
        except Exception as error:
            names.append(f"(unreadable: {error!r})")
    return "applications on the bus: " + (", ".join(names) or "none")
