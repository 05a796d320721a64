# SPDX-License-Identifier: MIT
"""The game gone within a second of its window's closing, whatever the world outside does,
closed as a desktop user closes it (Alt+F4) a moment after the first menu, on a desktop
with a session bus:
- a system bus that takes the connection and never answers: the game asks it to raise its
  sound thread, as it does for any user without the rights to do so itself;
- the working folder, where the game looks for its sounds first, on a share whose every
  read stalls for a second.
And from that share the sounds still come, once it has answered.
"""
import glob
import os
import shutil
import socket
import tempfile
import time

import pytest

import pazuno_harness

pazuno_harness.skip_without_modules()
from pazuno_harness import play, waits  # noqa: E402
from pazuno_harness.play import Player  # noqa: E402
from pazuno_harness.processes import Processes  # noqa: E402
from pazuno_harness.share import StallingShare  # noqa: E402

pytestmark = pytest.mark.window

# The claim: the window closed, the game is gone within a second.
GONE_WITHIN = 1.0
# Each read of the share is answered this long after it came, as the share was found.
STALL = 1.0
SOUNDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sounds")


class SilentSystemBus:
    """A socket that takes connections and never reads what they send, as the system bus."""

    def __init__(self, user, folder):
        # A socket's path must be short; the desktop user may reach this one.
        self.folder = tempfile.mkdtemp(prefix="pazuno-bus.")
        os.chmod(self.folder, 0o755)
        self.path = os.path.join(self.folder, "system_bus")
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.bind(self.path)
        os.chmod(self.path, 0o777)
        self.socket.listen(16)
        self.held = None
        self.working_folder = folder
        for sound in glob.glob(os.path.join(SOUNDS, "*.wav")):
            user.writable(shutil.copy(sound, folder))

    def environment(self):
        return {"DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={self.path}"}

    def caught(self):
        """The game has connected and waits for the bus's answer."""
        self.socket.settimeout(0)
        try:
            # Kept open and never read: the game waits on.
            self.held, _ = self.socket.accept()
        except BlockingIOError:
            return False
        return True

    what = "the game to connect to the system bus"

    def stop(self):
        if self.held is not None:
            self.held.close()
        self.socket.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class ShareThatStalls:
    """The working folder on a share whose every read stalls, holding the game's sounds."""

    def __init__(self, user, folder, program):
        self.processes = Processes(folder)
        self.share = StallingShare(self.processes, user, program, SOUNDS, STALL).start()
        self.working_folder = self.share.path

    def environment(self):
        return {}

    def caught(self):
        return self.share.reads() > 0

    what = "the game to read from the share"

    def stop(self):
        self.share.stop()
        self.processes.stop_all()


TROUBLES = ["system-bus-never-answers", "share-stalls"]


@pytest.fixture
def trouble(request, desktop_user, game_folder, programs):
    if request.param == "share-stalls":
        if StallingShare.missing():
            pytest.skip(StallingShare.missing())
        made = ShareThatStalls(desktop_user, game_folder, programs["PAZUNO_STALLING_FOLDER"])
    else:
        made = SilentSystemBus(desktop_user, game_folder)
    yield made
    made.stop()


@pytest.mark.parametrize("trouble", TROUBLES, indirect=True)
def test_game_gone_within_a_second_of_closing(desktop, programs, trouble, player_folder):
    game = desktop.launch(programs["game"], env=trouble.environment(), cwd=trouble.working_folder)
    try:
        player = Player(desktop, game, player_folder)
        # The first menu opens the sound player: the sounds are read, the sound thread
        # raised.
        play.start_game(player)
        waits.wait_for(trouble.caught, 30, trouble.what,
                                      seen=game.process.log_tail)
        desktop.close_window(game)
        closed = time.monotonic()
        status = game.wait_exit(20)
        took = time.monotonic() - closed
        print(f"the game ended {took * 1000:.0f} ms after Alt+F4")
        assert status == 0, f"the game ended with exit status {status}; {game.process.log_tail()}"
        assert took < GONE_WITHIN, f"the game ended {took:.2f} s after its window was closed"
    finally:
        game.stop()


@pytest.mark.sound
@pytest.mark.parametrize("trouble", ["share-stalls"], indirect=True)
def test_sounds_come_once_the_share_answers(desktop, pulseaudio, programs, trouble,
                                            player_folder):
    game = desktop.launch(programs["game"], env=pulseaudio.client_environment(),
                          cwd=trouble.working_folder)
    try:
        player = Player(desktop, game, player_folder)
        play.start_game(player)
        # The stream opened ahead for the next sound comes once the sounds are read.
        waits.wait_for(pulseaudio.sink_inputs, 60,
                                      "the game's stream on the sound server",
                                      seen=lambda: f"{trouble.share.reads()} reads of the share")
        play.close_and_expect_exit(desktop, game)
    finally:
        game.stop()
