# SPDX-License-Identifier: MIT
"""What every test desktop has in common, and the game running on one.

A desktop (X11Desktop here; sway, KWin and GNOME follow the same face) is made with
`Desktop(folder, user)`, started once per test module or session and always stopped. Its
logs go to `folder` (the test's own, under PAZUNO_WORK); what its programs must read
(configuration) goes to `self.config`, a folder of the desktop user's:

    .start()                 the display server, the session bus, the accessibility bus
                             (switched on), then the window manager or shell
    .stop()                  ends everything it started, last started first; logs stay
    .name                    "x11", "sway", ...
    .scales                  the scales it can show the game at
    .set_scale(s)            the scale of the games launched next
    .launch(program, args=(), env=None, cwd=None, name="game") -> GameProcess
                             the program as the desktop user, in the desktop's
                             environment plus `env` (a known clock, a sound server)
    .screenshot(box=None) -> PIL.Image in device pixels, or None where there are no pictures
    .has_pictures()          whether screenshot() gives pictures here
    .pointer, .touch         input objects (click(x, y), move(x, y), key(name)), or None
    .close_window(game)      as a player closes a window (Alt+F4, or the close button)
    .window_geometry(game)   the game's window (x, y, width, height) in device pixels as
                             the desktop has it, without its frame; None where the
                             desktop tells nothing (the accessibility bus's word is used)
    .settled_geometry(game)  the same once the window stays where it is
    .dialog_geometry(game, title)   the same of another window of the game; () where the
                             accessibility bus's places are the desktop's own
    .logs()                  the tails of its programs' logs, for a failure's report
    .health()                what of it has ended ("" while all of it runs)
    .environment(**more)     the environment a client of the desktop gets

Subclasses give `_start_display()` (returns the variables a client needs to reach the
display, e.g. {"DISPLAY": ":3"}), `_start_manager()`, and the pictures and input.

    GameProcess              .process (a processes.Process), .pid, .scale,
                             .window(timeout) -> window.Window once it is on the bus,
                             .wait_exit(timeout) -> exit status, .expect_running()
"""
import os

from . import buses, waits
from .processes import Processes
from .window import Window


class GameProcess:
    def __init__(self, desktop, process, scale):
        self.desktop = desktop
        self.process = process
        self.pid = process.pid
        self.scale = scale
        self._window = None

    def window(self, timeout=60):
        if self._window is None:
            self.expect_running()
            self._window = Window.find(self.pid, timeout)
        return self._window

    def expect_running(self):
        self.process.expect_alive()

    def wait_exit(self, timeout=20):
        return self.process.wait(timeout, f"{self.process.name} to end")

    def stop(self):
        return self.process.stop()


class Desktop:
    name = "desktop"
    scales = (1,)
    pointer = None
    touch = None
    # Whether window_geometry tells the window's place once the window is there.
    _tells_geometry = True

    def __init__(self, folder, user):
        self.folder = folder
        self.user = user
        self.logs_folder = os.path.join(folder, "logs")
        os.makedirs(self.logs_folder, exist_ok=True)
        self.config = user.make_folder(f"{self.name}-config")
        self.processes = Processes(self.logs_folder)
        self.scale = 1
        self.display_env = {}
        self.session_bus = None
        self.accessibility = None
        # The programs the desktop cannot do without; subclasses add theirs.
        self.essential = []
        self._games = 0

    # --- the face ---------------------------------------------------------------------------
    def start(self):
        try:
            self.display_env = self._start_display()
            env = self.environment()
            self.session_bus = buses.SessionBus(self.processes, self.user, self.config, env)
            self.accessibility = buses.AccessibilityBus(self.processes, self.user,
                                                        self.session_bus, env)
            self.accessibility.use_here()
            self.essential += [self.session_bus.process, self.accessibility.process]
            self._start_manager()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        self.processes.stop_all()

    def set_scale(self, scale):
        if scale not in self.scales:
            raise ValueError(f"{self.name} shows no scale {scale}")
        self.scale = scale

    def environment(self, **more):
        env = dict(self.display_env)
        if self.session_bus is not None:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus.address
        env.update(more)
        return self.user.environment(**env)

    def launch(self, program, args=(), env=None, cwd=None, name="game"):
        self._games += 1
        environment = self.environment(**self._game_environment())
        environment.update({k: str(v) for k, v in (env or {}).items()})
        process = self.processes.start(
            [self.user.program(program), *args], f"{name}-{self._games}", environment,
            cwd=cwd, user=self.user)
        return GameProcess(self, process, self.scale)

    def logs(self):
        return "\n".join(p.log_tail(10) for p in self.processes.started)

    def health(self):
        """What of the desktop has ended, for a failure's report ("" while all of it runs)."""
        return "; ".join(f"{p.name} ended with status {p.exit_code}"
                         for p in self.essential if not p.alive())

    # --- for subclasses ---------------------------------------------------------------------
    def _start_display(self):
        raise NotImplementedError

    def _start_manager(self):
        raise NotImplementedError

    def _game_environment(self):
        return {}

    def screenshot(self, box=None):
        return None

    def has_pictures(self):
        return True

    def window_geometry(self, game):
        return None

    def dialog_geometry(self, game, title):
        """Where the desktop has another window of the game (the About box 情報), like
        window_geometry; () where the accessibility bus's places are the desktop's own, None
        while the desktop has no such window."""
        return ()

    def settled_geometry(self, game, timeout=60):
        """window_geometry once the desktop has placed the window where it stays: the same
        in two reads in a row (a compositor may place a new window more than once). None
        where the desktop tells nothing."""
        if self.window_geometry(game) is None and not self._tells_geometry:
            return None
        last = [None]

        def settled():
            game.expect_running()
            now = self.window_geometry(game)
            before, last[0] = last[0], now
            return now if now is not None and now == before else None
        return waits.wait_for(settled, timeout, "the game's window to settle",
                              seen=lambda: f"its place {last[0]}; {self.logs()}", interval=0.2)

    def close_window(self, game):
        raise NotImplementedError
