# SPDX-License-Identifier: MIT
"""The game as a KDE Plasma user sees it: Plasma's platform theme, which brings Plasma's
colours and the Breeze style, on a desktop with pictures (X11 with a window manager, sway,
KWin nested in Xvfb), beside Qt's own look, and in Breeze Dark. A game is posed to its end (the board of a fixed seed, every
figure clicked), then in each look:
- the window keeps its designed size below the menu bar, and the board is the board tool's
  picture pixel for pixel: no theme reaches into it;
- おめでとう！！！！！ and the final time are seen whole, and every text (the menu bar's
  and the labels') stands out from its background;
- Qt's own look is Qt's window colour; Plasma's theme gives Plasma's window colour and the
  Breeze menu bar, with room of its own around the entries;
- Breeze Dark makes the whole window dark, menu bar and all, its texts light.
Debian 12 has Plasma's theme and Breeze for Qt 5 only: skipped there.
"""
import configparser
import os

import pytest

import pazuno_harness

pazuno_harness.skip_without_modules()
from pazuno_harness import pixels, play, waits  # noqa: E402
from pazuno_harness.play import Player  # noqa: E402

pytestmark = pytest.mark.window

SEED = 20261215
CLIENT_W, CLIENT_H = 632, 434
# Breeze's window colour in Plasma's default colours, and Qt's own (Fusion's).
PLASMA_WINDOW, QT_WINDOW = (0xEF, 0xF0, 0xF1), (0xEF, 0xEF, 0xEF)
PLUGINS = ("platformthemes/KDEPlasmaPlatformTheme6.so", "styles/breeze6.so")
BREEZE_DARK = "/usr/share/color-schemes/BreezeDark.colors"
# Text a reader can read: WCAG's least contrast for body text.
LEGIBLE = 4.5


def kde_globals(folder, scheme):
    """Plasma's settings as its colour dialog writes them: the scheme's colours, its name,
    and the Breeze style."""
    globals_ = configparser.ConfigParser(interpolation=None, strict=False)
    globals_.optionxform = str
    globals_.read(scheme, encoding="utf-8")
    for group, key, value in (("General", "ColorScheme", "BreezeDark"),
                              ("KDE", "widgetStyle", "Breeze")):
        if not globals_.has_section(group):
            globals_.add_section(group)
        globals_.set(group, key, value)
    with open(os.path.join(folder, "kdeglobals"), "w", encoding="utf-8") as out:
        globals_.write(out, space_around_delimiters=False)


@pytest.fixture(scope="module")
def plasma_plugins(programs):
    for plugin in PLUGINS:
        if not os.path.exists(os.path.join(programs["qt_plugins"], plugin)):
            pytest.skip(f"no {plugin} for this Qt: Plasma's theme and the Breeze style for Qt 6 "
                        "come with Plasma 6 (Debian 13 on); Debian 12 has them for Qt 5 alone")


class Posed:
    """A posed game's window in one look: its picture and where things are in it."""

    def __init__(self, player, shot):
        self.player = player
        self.shot = shot
        self.menu_bar = player.place()[3]

    def colour_at_corner(self):
        # The window's own background, below the labels at its right edge.
        return self.shot.getpixel((self.shot.width - 4, self.shot.height - 4))


@pytest.fixture(scope="module")
def poses(desktop, programs, desktop_user, work):
    """pose(look) -> Posed, each look posed once; the games end with the module."""
    games, posed = [], {}

    def pose(look):
        if look in posed:
            return posed[look]
        config = desktop_user.make_folder(f"config-{look}")
        env = {"XDG_CONFIG_HOME": config}
        if look != "qt":
            env["QT_QPA_PLATFORMTHEME"] = "kde"
        else:
            # Qt's own look even in a Plasma session (KWin), where Qt would take Plasma's
            # theme: a desktop Qt knows nothing of.
            env["XDG_CURRENT_DESKTOP"] = "X-Generic"
        if look == "breeze-dark":
            if not os.path.exists(BREEZE_DARK):
                pytest.skip(f"no {BREEZE_DARK} (package breeze)")
            kde_globals(config, BREEZE_DARK)
        desktop.set_scale(1)
        game = desktop.launch(programs["pose"], args=[SEED, 100, 2], env=env, name=f"pose-{look}")
        games.append(game)
        waits.wait_for(lambda: _ready(game), 120, f"the game posed in the {look} look",
                       seen=lambda: game.process.log_tail())
        folder = os.path.join(work, "looks", look)
        player = Player(desktop, game, folder)
        posed[look] = Posed(player, player.screenshot(look))
        return posed[look]
    yield pose
    for game in games:
        game.stop()


def _ready(game):
    game.expect_running()
    with open(game.process.log, encoding="utf-8", errors="replace") as log:
        return "ready" in log.read().split()


def expect_legible(posed, name, what):
    """The text's ink stands out from its own background."""
    player, shot = posed.player, posed.shot
    box = player.to_shot(player.device_box(name)) if name.startswith(("GAME", "N")) \
        else player.label_box(name)
    ground = pixels.background(shot, box)
    ink = pixels.farthest(shot, box, ground)
    ratio = pixels.contrast(ink, ground)
    assert ratio >= LEGIBLE, (f"{what}: ink {ink} on {ground}, contrast {ratio:.1f} "
                              f"(see {player.folder})")
    return ink, ground


@pytest.mark.parametrize("look", ["qt", "plasma", "breeze-dark"])
def test_posed_game_keeps_board_and_texts_in_each_look(plasma_plugins, poses, board_tool, look):
    posed = poses(look)
    player, shot = posed.player, posed.shot
    if play.label_face_installed():
        assert shot.width == CLIENT_W, (f"the window is {shot.width} wide, not {CLIENT_W}, "
                                        "with IPAPGothic installed")
    assert shot.height - posed.menu_bar == CLIENT_H, (
        f"the window is {shot.height - posed.menu_bar} high below its menu bar, not {CLIENT_H}")
    play.expect_board(player, board_tool, SEED)
    why = play.congratulation_seen(player, shot)
    assert why is None, f"no whole おめでとう！！！！！: {why} (see {player.folder})"
    play.expect_text_inside(player, shot, "Label3", "the final time")
    for name, what in (("GAME1", "GAME"), ("N1", "ﾍﾙﾌﾟ"), ("Label2", "おめでとう！！！！！"),
                       ("Label3", "the final time")):
        expect_legible(posed, name, what)


def test_qt_look_has_qt_window_colour(plasma_plugins, poses):
    colour = poses("qt").colour_at_corner()
    assert colour == QT_WINDOW, f"Qt's own look has window colour {colour}, not {QT_WINDOW}"


def test_plasma_theme_brings_plasma_colours_and_breeze_menu_bar(plasma_plugins, poses):
    plasma, qt = poses("plasma"), poses("qt")
    colour = plasma.colour_at_corner()
    assert colour == PLASMA_WINDOW, (
        f"the window is {colour}, not Plasma's {PLASMA_WINDOW}: Plasma's theme is not in use")
    assert plasma.menu_bar > qt.menu_bar, (
        f"the menu bar is {plasma.menu_bar} high, as in Qt's own style ({qt.menu_bar}): "
        "Breeze is not in use")


def test_breeze_dark_makes_the_whole_window_dark(plasma_plugins, poses):
    dark = poses("breeze-dark")
    corner = dark.colour_at_corner()
    assert pixels.luminance(corner) < 80, f"the window's background is {corner}, not dark"
    for name, what in (("GAME1", "the menu bar"), ("Label2", "the status label"),
                       ("Label3", "the time label")):
        ink, ground = expect_legible(dark, name, what)
        assert pixels.luminance(ground) < 80 < pixels.luminance(ink), (
            f"{what}: {ink} on {ground}, not light text on a dark ground")
