# SPDX-License-Identifier: MIT
"""The game's window moved between screens of different scales mid-game, as a player drags
it from a laptop's screen to a large one and back: two outputs side by side, scale 1 and
scale 2 right of it. The window opens on the first; after a third of a game with mistakes
it goes to the second, after another third back. Each time the board is painted anew at
the new scale, pixel for pixel the board tool's picture, before the game goes on, and the
game goes on to its end with every click answered where it lands; closing it ends it with
exit status 0. Where the desktop has no second output to give, skipped.
"""
import pytest

import pazuno_harness

pazuno_harness.skip_without_modules()
from pazuno_harness import pixels, play, waits  # noqa: E402
from pazuno_harness.play import Player  # noqa: E402

pytestmark = pytest.mark.window

SEED = 1797588041
SECOND = "HEADLESS-2"


@pytest.fixture
def two_outputs(desktop):
    if not hasattr(desktop, "add_output"):
        pytest.skip(f"{desktop.name} gives no second output here")
    desktop.set_scale(1)
    first = desktop.output_name
    desktop.add_output(SECOND, (1280, 800), 2, x=1280)
    yield first
    desktop.remove_output(SECOND)


def board_repainted(player, tool):
    """The board at the player's scale, once the window shows it there."""
    picture = tool.picture(SEED, player.scale)

    def painted():
        shot = player.screenshot("moved")
        board = shot.crop(player.to_shot(player.board_box()))
        painted.differ = pixels.differing_pixels(board, picture)
        return painted.differ == 0
    painted.differ = None
    waits.wait_for(painted, 20, f"the board repainted at scale {player.scale}",
                   seen=lambda: f"{painted.differ} pixels differ (see {player.folder}/moved.png)")


def test_window_moved_between_scales_repaints_the_board(desktop, two_outputs, launch, board_tool,
                                                        known_clock, player_folder):
    game = launch(1, env=known_clock(SEED))
    player = Player(desktop, game, player_folder)
    assert desktop.output_of(game) == two_outputs, (
        f"the window opened on {desktop.output_of(game)}, not on {two_outputs}")
    play.start_game(player)
    play.expect_board(player, board_tool, SEED)
    clicks = board_tool.board(SEED).play_with_mistakes()
    third = len(clicks) // 3
    play.play(player, clicks[:third])

    for output, part in ((SECOND, clicks[third:2 * third]), (two_outputs, clicks[2 * third:])):
        game.scale = desktop.move_to_output(game, output)
        waits.wait_for(lambda: desktop.output_of(game) == output, 20,
                       f"the window on {output}", seen=lambda: desktop.output_of(game))
        player = Player(desktop, game, player_folder)
        board_repainted(player, board_tool)
        play.expect_board(player, board_tool, SEED)
        play.play(player, part)

    play.expect_won(player, 0)
    play.close_and_expect_exit(desktop, game)
