# SPDX-License-Identifier: MIT
"""The real game on a desktop, played with the pointer (and a finger where the desktop has
a touchscreen) as a player plays it, and read as a screen reader reads it.

- A whole game with mistakes at every scale the desktop shows (QT_SCALE_FACTOR 1, 1.5 and
  2 on X11, the output's scale on Wayland), by pointer and by touch (a finger has no right
  button: that click is left out), on a known board (the calendar clock stopped at a pinned second): after every
  click the status says the number the game must ask for; the elapsed time counts during
  the game and stops at its end; the GAME menu is locked during play and free after it;
  the board is the board tool's picture at that scale pixel for pixel; the texts right of
  the board are seen whole, おめでとう！！！！！ last (where the desktop gives no pictures,
  KWin 6 on its virtual backend: the labels stand inside the window as the accessibility
  bus places them); the window names its desktop entry (WM_CLASS and its icon in several
  sizes on X11, its app_id on Wayland); closing it as a player does ends the game with exit
  status 0.
- One game on the player's own clock, the board found on the screen among those of the
  seconds around the click on スタート, as a player's clock gives it.
- The About box through the menu, by pointer and by touch: its name and version read,
  closed with OK.
"""
import os
import time

import pytest

import pazuno_harness

pazuno_harness.skip_without_modules()
from pazuno_harness import pixels, play, waits  # noqa: E402
from pazuno_harness.play import Player  # noqa: E402

pytestmark = pytest.mark.window

# A board per scale, each the calendar second the clock stands still at.
SEEDS = {1: 1797328800, 1.5: 1797415213, 2: 1797501627}
DESIGNED_CLIENT_WIDTH = 632


def desktop_entry_class(path):
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if line.startswith("StartupWMClass="):
                return line.split("=", 1)[1].strip()
    raise AssertionError(f"{path} names no StartupWMClass")


def expect_desktop_ties(desktop, game, entry):
    """The window tells the desktop which entry it belongs to and shows its icon in more
    than one size (every size the menus and docks use, at scale 1). On Wayland the tie is
    the window's app_id, the entry's file name; the entry itself gives the icon there."""
    if hasattr(desktop, "app_id"):
        app_id = desktop.app_id(game)
        name = os.path.basename(entry)[:-len(".desktop")]
        assert app_id == name, f"the window's app_id {app_id!r} is not its desktop entry's {name!r}"
        return
    if not hasattr(desktop, "client_window"):
        return
    window = waits.wait_for(lambda: desktop.client_window(game.pid), 20, "the game's X window")
    wm_class = desktop.wm_class(window)
    assert wm_class and wm_class[1] == desktop_entry_class(entry), (
        f"WM_CLASS {wm_class} does not name the desktop entry's StartupWMClass")
    sizes = sorted({w for w, h in desktop.icon_sizes(window)})
    assert len(sizes) > 1, f"the window icon comes in sizes {sizes} only"
    if game.scale == 1:
        missing = [n for n in (16, 24, 32, 48, 64, 128, 256) if n not in sizes]
        assert not missing, f"no window icon of sizes {missing} among {sizes}"


def expect_designed_width(player):
    """With the labels' own face the status texts fit the column right of the board, and
    the window keeps its designed width."""
    if not play.label_face_installed():
        return
    width = player.place()[0][2]
    assert width == play.device(DESIGNED_CLIENT_WIDTH, player.scale), (
        f"the window is {width} wide at scale {player.scale}, not the designed "
        f"{DESIGNED_CLIENT_WIDTH}, with IPAPGothic installed")


def expect_input(desktop, by):
    if getattr(desktop, by) is None:
        pytest.skip(f"{desktop.name} has no {by} here")


@pytest.mark.parametrize("by", ["pointer", "touch"])
@pytest.mark.parametrize("scale", [1, 1.5, 2])
def test_whole_game(desktop, launch, programs, board_tool, known_clock, player_folder, scale,
                    by):
    if scale not in desktop.scales:
        pytest.skip(f"{desktop.name} shows no scale {scale}")
    expect_input(desktop, by)
    seed = SEEDS[scale]
    game = launch(scale, env=known_clock(seed))
    player = Player(desktop, game, player_folder, by)
    expect_desktop_ties(desktop, game, programs["desktop_entry"])
    expect_designed_width(player)

    play.whole_game(player, board_tool, seed)
    play.close_and_expect_exit(desktop, game)


def test_seed_found_on_screen_with_the_players_clock(desktop, launch, board_tool, player_folder):
    """The game's own clock, as a player's: the board on the screen is that of one of the
    seconds around the click on スタート, pixel for pixel, and its figures play it through."""
    if not desktop.has_pictures():
        pytest.skip(f"{desktop.name} gives no pictures here")
    game = launch(1)
    player = Player(desktop, game, player_folder)
    first = int(time.time())
    play.start_game(player)
    last = int(time.time())

    def found():
        shot = player.screenshot("start")
        seen = shot.crop(player.to_shot(player.board_box()))
        found.matches = [s for s in range(first, last + 1)
                         if pixels.differing_pixels(seen, board_tool.picture(s)) == 0]
        return len(found.matches) == 1
    # The screen may show the game's last frame a moment after the game has painted it.
    waits.wait_for(found, 10, f"the board of one of the seconds {first}..{last} on the screen",
                   seen=lambda: f"{len(found.matches)} of them (see {player_folder}/start.png)")
    matches = found.matches
    counted = play.expect_clock_counts(player.window)
    play.play(player, board_tool.board(matches[0]).clicks_in_order())
    play.expect_won(player, counted)
    play.close_and_expect_exit(desktop, game)


@pytest.mark.parametrize("by", ["pointer", "touch"])
def test_about_box_names_the_game_and_closes_with_ok(desktop, launch, player_folder, by):
    expect_input(desktop, by)
    game = launch(1)
    play.expect_about_box(Player(desktop, game, player_folder, by), os.environ["PAZUNO_VERSION"])
    play.close_and_expect_exit(desktop, game)
