# SPDX-License-Identifier: MIT
"""What the Wayland desktops share: the game on Qt's Wayland platform, and the input
clients the build makes where Python cannot speak the protocol.

Coordinates: a Wayland compositor places windows in logical pixels; the game draws
`unit` device pixels to each (the scale of the output it is on). The harness's device
pixels on these desktops are logical pixels times `unit`, so that the board, pictures and
clicks line up as on X11; the input objects and the pictures divide by `unit` again.

    InputClient(desktop, variable, name)   a client program named by the environment
                                           variable (PAZUNO_VIRTUAL_POINTER, ...)
      .hold()                              starts `PROGRAM --hold`, a device kept for the
                                           whole session, and waits until it is there
      .run(*arguments)                     one invocation, its exit status checked
    Pointer(client, extent=None)           .move(x, y), .click(x, y, button=1) in the
                                           harness's device pixels
    Touch(client)                          .tap(x, y)
    missing_client(variable, what) -> why the client cannot be had, or None
"""
import os

from . import waits
from .processes import run


def missing_client(variable, what):
    path = os.environ.get(variable)
    if not path:
        return f"{variable} is not set: the build made no {what}"
    if not os.access(path, os.X_OK):
        return f"{variable} names {path}, which is not a program"
    return None


def logical(v, unit):
    """Device pixel `v` in logical pixels, a quarter of a device pixel in, so that the
    compositor's and the toolkit's arithmetic cannot put it on the pixel before."""
    return f"{(v + 0.25) / unit:.4f}"


class InputClient:
    def __init__(self, desktop, variable, name):
        self.desktop = desktop
        self.program = desktop.user.program(os.environ[variable])
        self.name = name
        self.holder = None

    def hold(self):
        self.holder = self.desktop.processes.start(
            [self.program, "--hold"], f"{self.name}-held", self.desktop.environment(),
            user=self.desktop.user)

        def holding():
            self.holder.expect_alive()
            with open(self.holder.log, encoding="utf-8", errors="replace") as log:
                return "holding" in log.read()
        waits.wait_for(holding, 20, f"{self.name} --hold to make its device",
                       seen=self.holder.log_tail)

    def run(self, *arguments):
        if self.holder is not None:
            self.holder.expect_alive()
        run([self.program, *arguments], env=self.desktop.environment(), user=self.desktop.user,
            timeout=30)


class Pointer:
    """The pointer through a client; `extent` gives the client the layout's size first
    (the wlroots protocol wants positions as fractions of it)."""

    def __init__(self, desktop, client, extent=None):
        self.desktop = desktop
        self.client = client
        self.extent = extent

    def _run(self, action, x, y):
        unit = self.desktop.unit
        head = []
        if self.extent is not None:
            width, height = self.extent()
            head = ["--extent", width, height]
        self.client.run(*head, action, logical(x, unit), logical(y, unit))

    def move(self, x, y):
        self._run("move", x, y)

    def click(self, x, y, button=1):
        self._run({1: "click", 3: "right-click"}[button], x, y)


class Touch:
    def __init__(self, desktop, client):
        self.desktop = desktop
        self.client = client

    def tap(self, x, y):
        unit = self.desktop.unit
        self.client.run("tap", logical(x, unit), logical(y, unit))
