# SPDX-License-Identifier: MIT
"""The harness's pytest set-up: options, the programs under test, and the session fixtures.

Run by ctest (tests/harness/CMakeLists.txt) as
    python3 -m pytest -p no:cacheprovider -q -rs [--desktop NAME] test_MODULE.py
with the build's programs named in the environment: PAZUNO_GAME, PAZUNO_BOARD,
PAZUNO_POSE, PAZUNO_DESKTOP_ENTRY, PAZUNO_CRAFTED_SOUNDS, PAZUNO_QT_PLUGINS, and
PAZUNO_WORK, a folder for this run's pictures and logs (emptied at the start). A test
never looks for the project's programs anywhere else.

Rules kept here:
- a tool or desktop that is not installed makes the tests that need it skip with the
  reason; something installed that does not start is a failure;
- a run in which every test was skipped exits 77, which ctest reports as skipped
  (SKIP_RETURN_CODE 77);
- SIGTERM (ctest's timeout) is an interrupt, so that every fixture still tears down.

Fixtures (session-wide unless said):
    programs        dict of the programs above (a missing variable fails the test)
    work            the run's folder
    desktop_user    user.DesktopUser
    desktop         the desktop named by --desktop (default x11), started once, stopped
                    at the end; DESKTOPS maps names to classes, for the next desktops
    board_tool      board.BoardTool
    known_clock     clock.frozen_clock, or a skip where libfaketime is missing
    pulseaudio      sound.PulseAudioServer, started (a skip where it is not installed)
    launch          (per test) launch(scale, env=None, cwd=None) -> desktop.GameProcess:
                    the game at a scale, in `game_folder` unless told; ended with the test
    player_folder   (per test) a folder under `work` for the test's own pictures
    game_folder     (per test) a working folder for the game, the desktop user's
"""
import os
import re
import shutil
import signal

import pytest

import pazuno_harness
from pazuno_harness import board, clock, sound, user as users, waits
from pazuno_harness.processes import Processes

# The Python modules the desktops need are Debian packages; without one, every test that
# needs a desktop skips, naming the package.
MISSING_MODULE = pazuno_harness.missing_module()
if MISSING_MODULE is None:
    from pazuno_harness import kwin, sway, x11
    # name -> (class, function giving the reason it cannot run here, or None)
    DESKTOPS = {
        "x11": (x11.X11Desktop, x11.missing_tools),
        "sway": (sway.SwayDesktop, sway.missing_tools),
        "kwin": (kwin.KWinDesktop, kwin.missing_tools),
        "kwin-nested": (kwin.KWinNestedDesktop, kwin.missing_nested_tools),
    }
else:
    DESKTOPS = {}

PROGRAMS = {
    "game": "PAZUNO_GAME",
    "board": "PAZUNO_BOARD",
    "pose": "PAZUNO_POSE",
    "desktop_entry": "PAZUNO_DESKTOP_ENTRY",
    "crafted_sounds": "PAZUNO_CRAFTED_SOUNDS",
    "qt_plugins": "PAZUNO_QT_PLUGINS",
}


def pytest_addoption(parser):
    parser.addoption("--desktop", default="x11",
                     choices=["x11", "sway", "kwin", "kwin-nested", "gnome"],
                     help="the desktop the tests run on")


def pytest_configure(config):
    config.addinivalue_line("markers", "sound: needs a sound server")
    config.addinivalue_line("markers", "window: runs the real window on a desktop")
    # PyGObject 3.50's asyncio glue, met when a main context is iterated, warns of Python's
    # own deprecations: not the tests' concern.
    config.addinivalue_line("filterwarnings", "ignore::DeprecationWarning:gi.events")
    waits.TIMEOUT_SCALE = float(os.environ.get("PAZUNO_TIMEOUT_SCALE", "1"))

    def interrupt(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, interrupt)


_OUTCOMES = {"passed": 0, "failed": 0, "skipped": 0}


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failed test on a desktop also tells what of the desktop ended under it (a
    compositor that died leaves only "the application no longer exists" behind)."""
    outcome = yield
    report = outcome.get_result()
    desktop = item.funcargs.get("desktop") if hasattr(item, "funcargs") else None
    if report.failed and desktop is not None:
        ended = desktop.health()
        if ended:
            report.longrepr = f"{report.longrepr}\n\nEnded under the test: {ended}"


def pytest_runtest_logreport(report):
    if report.skipped:
        _OUTCOMES["skipped"] += 1
    elif report.failed:
        _OUTCOMES["failed"] += 1
    elif report.passed and report.when == "call":
        _OUTCOMES["passed"] += 1


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == 0 and _OUTCOMES["skipped"] and not (_OUTCOMES["passed"] or _OUTCOMES["failed"]):
        session.exitstatus = 77


@pytest.fixture(scope="session")
def programs():
    class Programs(dict):
        def __missing__(self, key):
            variable = PROGRAMS.get(key, key)
            value = os.environ.get(variable)
            if not value:
                pytest.fail(f"{variable} is not set: ctest passes the build's programs")
            self[key] = value
            return value
    return Programs()


@pytest.fixture(scope="session")
def work():
    folder = os.environ.get("PAZUNO_WORK")
    if not folder:
        pytest.fail("PAZUNO_WORK is not set: ctest names the folder for pictures and logs")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


@pytest.fixture(scope="session")
def desktop_user():
    player = users.DesktopUser.make()
    yield player
    player.remove()


@pytest.fixture(scope="session")
def desktop(request, work, desktop_user):
    name = request.config.getoption("--desktop")
    if MISSING_MODULE:
        pytest.skip(MISSING_MODULE)
    if name not in DESKTOPS:
        pytest.skip(f"the harness has no desktop {name} yet")
    kind, missing = DESKTOPS[name]
    reason = missing()
    if reason:
        pytest.skip(reason)
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    running = kind(folder, desktop_user).start()
    yield running
    running.stop()


@pytest.fixture(scope="session")
def board_tool(programs, work):
    return board.BoardTool(programs["board"], os.path.join(work, "boards"))


@pytest.fixture(scope="session")
def known_clock():
    reason = clock.missing()
    if reason:
        pytest.skip(reason)
    return clock.frozen_clock


@pytest.fixture(scope="session")
def pulseaudio(work, desktop_user):
    reason = sound.PulseAudioServer.missing()
    if reason:
        pytest.skip(reason)
    logs = os.path.join(work, "pulseaudio")
    os.makedirs(logs, exist_ok=True)
    processes = Processes(logs)
    try:
        yield sound.PulseAudioServer(processes, desktop_user).start()
    finally:
        processes.stop_all()


@pytest.fixture
def launch(desktop, programs, game_folder):
    """Starts the game at a scale; every game started is ended with the test."""
    games = []

    def start(scale, env=None, cwd=None):
        desktop.set_scale(scale)
        game = desktop.launch(programs["game"], env=env, cwd=cwd or game_folder)
        games.append(game)
        return game
    yield start
    for game in games:
        game.stop()


@pytest.fixture
def player_folder(request, work):
    folder = os.path.join(work, "tests", _folder_name(request))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


@pytest.fixture
def game_folder(request, desktop_user):
    return desktop_user.make_folder("game-" + _folder_name(request))


def _folder_name(request):
    return re.sub(r"[^A-Za-z0-9_.-]+", "-", request.node.name).strip("-")
