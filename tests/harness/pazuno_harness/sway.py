# SPDX-License-Identifier: MIT
"""sway on its headless backend, the game on Qt's Wayland platform.

    SwayDesktop(folder, user)       see desktop.Desktop for the face
      .scales = (1, 2)              the output's own scale (the game draws at it)
      .unit                         device pixels per logical pixel where the game is
      .screenshot(box=None)         grim's picture of the box, at `unit`, the pointer moved
                                    out of it
      .pointer                      wayland.Pointer through pazuno-virtual-pointer
      .close_window(game)           sway's `kill` of the window: its close request, as the
                                    title bar's close button sends it
      .window_geometry(game)        the game's main window in the harness's device pixels
      .app_id(game)                 the window's app_id, which names its desktop entry
      .output_name                  the first output's name
      .add_output(name, size, scale, x)   another output beside the first
      .remove_output(name)          turned off again
      .move_to_output(game, name)   the game's window to that output, as a player drags it;
                                    returns the output's scale
      .ipc(type, payload="")        a message to sway's IPC socket, its JSON reply
    missing_tools() -> why this desktop cannot run here, or None

sway refuses root; it runs as the desktop user with that user's runtime folder, where its
IPC and Wayland sockets are the only ones. The pointer goes only where it is sent: no focus
following it, no jumps to a window.
"""
import glob
import io
import json
import os
import shutil
import socket
import struct

from PIL import Image

from . import buses, waits, wayland
from .desktop import Desktop
from .processes import run

OUTPUT = "HEADLESS-1"
SIZE = (1280, 800)
IPC_MAGIC = b"i3-ipc"
RUN_COMMAND, GET_OUTPUTS, GET_TREE = 0, 3, 4

_CONFIG = f"""xwayland disable
focus_follows_mouse no
mouse_warping none
output {OUTPUT} resolution {SIZE[0]}x{SIZE[1]} position 0 0 scale 1
"""


def missing_tools():
    for tool, package in (("sway", "sway"), ("grim", "grim")):
        if not shutil.which(tool):
            return f"{tool} is not installed (package {package})"
    return (wayland.missing_client("PAZUNO_VIRTUAL_POINTER", "virtual pointer client")
            or buses.missing_tools())


class SwayError(AssertionError):
    """sway refused a command; the message is its own."""


class SwayDesktop(Desktop):
    name = "sway"
    scales = (1, 2)
    output_name = OUTPUT

    def __init__(self, folder, user):
        super().__init__(folder, user)
        self.unit = 1
        self.socket_path = None
        self.pointer = None

    # --- starting ---------------------------------------------------------------------------
    def _start_display(self):
        config = os.path.join(self.config, "sway.conf")
        with open(config, "w") as f:
            f.write(_CONFIG)
        env = self.user.environment(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES=1,
                                    WLR_RENDERER="pixman")
        self.sway = self.processes.start(["sway", "-c", config], "sway", env, user=self.user)
        runtime = self.user.runtime_dir

        def sockets():
            self.sway.expect_alive()
            ipc = glob.glob(os.path.join(runtime, f"sway-ipc.*.{self.sway.pid}.sock"))
            display = [os.path.basename(p) for p in glob.glob(os.path.join(runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            if not ipc or not display:
                return None
            self.socket_path = ipc[0]
            self.ipc(GET_OUTPUTS)
            return display[0]
        display = waits.wait_for(sockets, 60, "sway's IPC and Wayland sockets",
                                 seen=lambda: f"{os.listdir(runtime)}; {self.sway.log_tail()}",
                                 retry=(OSError,))
        return {"WAYLAND_DISPLAY": display, "SWAYSOCK": self.socket_path,
                "XDG_SESSION_TYPE": "wayland"}

    def _start_manager(self):
        client = wayland.InputClient(self, "PAZUNO_VIRTUAL_POINTER", "virtual-pointer")
        client.hold()
        self.essential += [self.sway, client.holder]
        self.pointer = wayland.Pointer(self, client, extent=self._extent)

    def _game_environment(self):
        return {"QT_QPA_PLATFORM": "wayland"}

    # --- sway's IPC ---------------------------------------------------------------------------
    def ipc(self, kind, payload=""):
        data = payload.encode()
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as conn:
            conn.settimeout(20)
            conn.connect(self.socket_path)
            conn.sendall(IPC_MAGIC + struct.pack("=II", len(data), kind) + data)
            head = self._read(conn, len(IPC_MAGIC) + 8)
            length, _ = struct.unpack("=II", head[len(IPC_MAGIC):])
            return json.loads(self._read(conn, length))

    @staticmethod
    def _read(conn, size):
        data = b""
        while len(data) < size:
            chunk = conn.recv(size - len(data))
            if not chunk:
                raise OSError("sway closed its IPC socket")
            data += chunk
        return data

    def command(self, text):
        for reply in self.ipc(RUN_COMMAND, text):
            if not reply.get("success"):
                raise SwayError(f"sway refused {text!r}: {reply.get('error')}; "
                                f"{self.sway.log_tail(5)}")

    def outputs(self):
        return [o for o in self.ipc(GET_OUTPUTS) if o.get("active")]

    def _extent(self):
        rects = [o["rect"] for o in self.outputs()]
        return (max(r["x"] + r["width"] for r in rects), max(r["y"] + r["height"] for r in rects))

    # --- scales and outputs -------------------------------------------------------------------
    def set_scale(self, scale):
        super().set_scale(scale)
        self.command(f"output {OUTPUT} resolution {SIZE[0] * scale}x{SIZE[1] * scale} "
                     f"position 0 0 scale {scale}")
        self.unit = scale

    def add_output(self, name, size, scale, x):
        if name not in [o["name"] for o in self.ipc(GET_OUTPUTS)]:
            self.command("create_output")
        self.command(f"output {name} enable resolution {size[0] * scale}x{size[1] * scale} "
                     f"position {x} 0 scale {scale}")
        self.command(f"focus output {OUTPUT}")

    def remove_output(self, name):
        self.command(f"output {name} disable")

    def move_to_output(self, game, name):
        self.command(f"[pid={game.pid}] move container to output {name}, focus")
        scale = next(o["scale"] for o in self.outputs() if o["name"] == name)
        self.unit = int(scale) if scale == int(scale) else scale
        return self.unit

    # --- the game's window --------------------------------------------------------------------
    def _windows(self, pid):
        found = []

        def walk(node):
            if node.get("pid") == pid and node.get("visible") and node["window_rect"]["width"]:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.ipc(GET_TREE))
        return found

    def _main_window(self, pid, title="Pazuno"):
        windows = [w for w in self._windows(pid) if w.get("name") == title]
        return windows[0] if windows else None

    def dialog_geometry(self, game, title):
        return self.window_geometry(game, title)

    def window_geometry(self, game, title="Pazuno"):
        node = self._main_window(game.pid, title)
        if node is None:
            return None
        rect, inner = node["rect"], node["window_rect"]
        return tuple(round(v * self.unit) for v in (rect["x"] + inner["x"], rect["y"] + inner["y"],
                                                    inner["width"], inner["height"]))

    def output_of(self, game):
        """The name of the output the game's main window is on."""
        node = self._main_window(game.pid)
        if node is None:
            return None
        x, y = node["rect"]["x"], node["rect"]["y"]
        for output in self.outputs():
            r = output["rect"]
            if r["x"] <= x < r["x"] + r["width"] and r["y"] <= y < r["y"] + r["height"]:
                return output["name"]
        return None

    def app_id(self, game):
        node = waits.wait_for(lambda: self._main_window(game.pid), 20, "the game's window in "
                              "sway's tree")
        return node.get("app_id")

    def close_window(self, game):
        self.command(f"[pid={game.pid}] kill")

    # --- pictures -----------------------------------------------------------------------------
    def screenshot(self, box=None):
        if box is None:
            width, height = self._extent()
            box = (0, 0, width * self.unit, height * self.unit)
        # The headless output draws the pointer into its pictures: it waits in the layout's
        # corner, where no window is, while one is taken.
        self.pointer.move(0, 0)
        x, y, w, h = (v / self.unit for v in box)
        done = run(["grim", "-s", self.unit, "-g", f"{x:g},{y:g} {w:g}x{h:g}", "-"],
                   env=self.environment(), user=self.user, text=False)
        with Image.open(io.BytesIO(done.stdout)) as picture:
            return picture.convert("RGB")
