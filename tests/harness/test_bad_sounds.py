# SPDX-License-Identifier: MIT
"""A player's own sound files in the game's working folder, where it looks first, each once
the end of the game before its window came: snd_ok.wav a stereo FLAC that gives no length,
snd_help.wav a FLAC claiming 2^35 frames (all memory), snd_ng.wav a sound of 257 channels
(played 257 times too long). The first two are read for what they hold, the last is
refused; against a sound server, the game must start, play a whole game with mistakes (a
sound asked for at every click) and keep its stream on the server.
"""
import os
import shutil

import pytest

import pazuno_harness

pazuno_harness.skip_without_modules()
from pazuno_harness import play  # noqa: E402
from pazuno_harness.play import Player  # noqa: E402
from pazuno_harness.processes import run  # noqa: E402

pytestmark = [pytest.mark.window, pytest.mark.sound]

SEED = 1797588040
# The name the game looks for, and the crafted file put there.
CRAFTED = {
    "snd_ok.wav": "flac-no-total-stereo.wav",
    "snd_help.wav": "flac-claims-2pow35-frames.wav",
    "snd_ng.wav": "257-channels.wav",
}


@pytest.fixture
def crafted_folder(programs, work, game_folder, desktop_user):
    """The game's working folder holding the crafted files under the sounds' names."""
    made = os.path.join(work, "crafted-sounds")
    os.makedirs(made, exist_ok=True)
    run([programs["crafted_sounds"], made])
    for name, crafted in CRAFTED.items():
        shutil.copy(os.path.join(made, crafted), os.path.join(game_folder, name))
        desktop_user.writable(os.path.join(game_folder, name))
    return game_folder


def test_whole_game_beside_bad_sound_files(desktop, pulseaudio, programs, board_tool,
                                           known_clock, crafted_folder, player_folder):
    env = {**known_clock(SEED), **pulseaudio.client_environment()}
    game = desktop.launch(programs["game"], env=env, cwd=crafted_folder)
    try:
        player = Player(desktop, game, player_folder)
        play.whole_game(player, board_tool, SEED)
        # The game keeps a stream open ahead for its next sound: it had the server's output.
        streams = pulseaudio.sink_inputs()
        assert streams, "the game has no stream on the sound server after a whole game"
        play.close_and_expect_exit(desktop, game)
    finally:
        game.stop()
