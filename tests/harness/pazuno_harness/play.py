# SPDX-License-Identifier: MIT
"""A player at a desktop: menus, clicks on the board, and what the window shows, read
through the accessibility bus and, where pixels are the claim, from the screen.

    Player(desktop, game, folder, by="pointer")
                                once the game's window is on the accessibility bus and
                                the desktop's active window (pictures go to `folder`): a
                                player with the desktop's pointer, or its touchscreen
                                (by="touch": every click a finger's tap)
      .window                   the game's window.Window
      .place(), .device_box(name), .centre(name)   where the window and its objects are
      .press(x, y, button=1)    a click (or a tap) at a device pixel
      .choose(menu, entry)      opens a menu of the menu bar and chooses an entry, by their
                                object names ("GAME1", "N2"), with the player's input
      .click(click)             a board.Click, at its device pixel
      .device_point(x, y)       board pixel (x, y) in the screen's device pixels
      .board_box()              the board's box on the screen (device pixels)
      .screenshot(name) -> PIL.Image   the window alone, also saved as NAME.png
      .expect_status(text, timeout)    waits until the status label reads `text`
      .label_box(name)          the row of a label right of the board, to the window's
                                right edge, in the screenshot's pixels
      .save(picture, name) -> path

The window's own pixels (its layout) are carried to device pixels as the desktop's
scale does: board pixel (x, y) is window pixel (16 + x, menu bar + y), which the scale
factor carries to device pixel round((16 + x) * s), round((bar + y) * s) from the window's
corner; Qt maps them back to the same board pixel.

    play(player, clicks)        clicks each and, after each, waits until the status reads
                                what the game must ask for then
    expect_board(player, tool, seed)   the board on the screen equals the board tool's
                                picture at the player's scale, pixel for pixel, and every
                                circle's lowest row, where it is clicked, shows the figure
    expect_text_inside(player, shot, label)      the label's ink stops short of the edge
    congratulation_seen(player, shot)  None, or why a picture shows no whole
                                おめでとう！！！！！
    expect_congratulation(player)      waits until おめでとう！！！！！ is seen whole
    label_face_installed()      whether the labels' own face is installed
    device(v, scale)            a length in window pixels in device pixels
    start_game(player)          GAME > スタート, until play has begun
    expect_clock_counts(window) the elapsed time shows and moves on; returns a reading
    expect_won(player, counted) おめでとう！！！！！ and the final time whole, the clock
                                stopped, GAME free again
    whole_game(player, tool, seed)     all of it, on the board of a stopped clock; by touch
                                without the right-button click; where the desktop gives no
                                pictures, the texts placed inside the window as the
                                accessibility bus has them (expect_label_inside)
    expect_about_box(player, version)  the About box through the menu, its texts read and,
                                where there are pictures, seen drawn; closed with OK
    close_and_expect_exit(desktop, game)   closed as a player closes it: exit status 0
"""
import math
import os
import subprocess

from . import board as boards
from . import pixels, waits

BOARD_LEFT = 16
LABEL_ROW = 17      # a label's text row in window pixels
EM = 16             # the labels' pixel size


def device(v, scale):
    # Half a pixel rounds up, as Qt rounds positions.
    return int(math.floor(v * scale + 0.5))


class Player:
    def __init__(self, desktop, game, folder, by="pointer"):
        self.desktop = desktop
        self.game = game
        self.by = by
        if getattr(desktop, by) is None:
            raise ValueError(f"{desktop.name} has no {by}")
        self.scale = game.scale
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.window = game.window()
        self._place = None
        # A player clicks a window shown and given the input; clicks before that may be
        # lost on the way (Qt 6.8's menu bar under openbox took none of them).
        waits.wait_for(self.window.active, 30, "the game's window to become the active one",
                       seen=lambda: desktop.health() or desktop.logs())

    # --- the window's place ---------------------------------------------------------------
    def place(self):
        """Where the window is: its corner and size in device pixels, the menu bar's height
        in window pixels, and how many device pixels make one of the accessibility bus's.
        Qt gives the bus logical pixels where the scale is its own (QT_SCALE_FACTOR) and
        device pixels where the desktop's; the desktop's own word on the window, where it
        has one, tells which. Read once the window is shown where it stays."""
        if self._place is None:
            frame = self.window.frame_extents()
            board = self.window.board_extents()
            geometry = self.desktop.settled_geometry(self.game) or frame
            ratio = geometry[2] / frame[2]
            bar = round((board[1] - frame[1]) * ratio / self.scale)
            self._place = (geometry, frame, ratio, bar)
        return self._place

    def device_box(self, name):
        """A named object's box (left, top, right, bottom) in device pixels. An object of
        another window than the main one (the About box) is placed from that window's own
        place where the desktop gives it (on Wayland a window knows only its own pixels)."""
        (gx, gy, _, _), (fx, fy, _, _), ratio, _ = self.place()
        title, (tx, ty, _, _) = self.window.toplevel(name)
        if title != "Pazuno" and self.desktop.dialog_geometry(self.game, title) != ():
            place = waits.wait_for(lambda: self.desktop.dialog_geometry(self.game, title), 20,
                                   f"the desktop to place the window {title}")
            gx, gy, fx, fy = place[0], place[1], tx, ty
        x, y, w, h = self.window.extents(name)
        left, top = gx + round((x - fx) * ratio), gy + round((y - fy) * ratio)
        return left, top, left + round(w * ratio), top + round(h * ratio)

    def device_point(self, x, y):
        (gx, gy, _, _), _, _, bar = self.place()
        return gx + device(BOARD_LEFT + x, self.scale), gy + device(bar + y, self.scale)

    def board_box(self):
        left, top = self.device_point(0, 0)
        return (left, top, left + device(boards.BOARD_WIDTH, self.scale),
                top + device(boards.BOARD_HEIGHT, self.scale))

    def window_box(self):
        (gx, gy, gw, gh), _, _, _ = self.place()
        return (gx, gy, gx + gw, gy + gh)

    # --- input ------------------------------------------------------------------------------
    def centre(self, name):
        left, top, right, bottom = self.device_box(name)
        return (left + right) // 2, (top + bottom) // 2

    def press(self, x, y, button=1):
        """A click at device pixel (x, y) with the player's input: the pointer's button, or
        a finger's tap (which has no other button)."""
        if self.by == "touch":
            if button != 1:
                raise ValueError("a finger has no right button")
            self.desktop.touch.tap(x, y)
        else:
            self.desktop.pointer.click(x, y, button=button)

    def choose(self, menu, entry):
        self.press(*self.centre(menu))
        waits.wait_for(lambda: self.window.showing(entry), 20, f"the menu {menu} to show {entry}",
                       seen=lambda: self.window.tree())
        self.press(*self.centre(entry))

    def click(self, click):
        button = {"left": 1, "right": 3}[click.button]
        self.press(*self.device_point(click.x, click.y), button=button)

    # --- what is seen -------------------------------------------------------------------------
    def save(self, picture, name):
        path = os.path.join(self.folder, f"{name}.png")
        picture.save(path)
        return path

    def screenshot(self, name):
        shot = self.desktop.screenshot(self._box_as_xywh(self.window_box()))
        if shot is not None:
            self.save(shot, name)
        return shot

    @staticmethod
    def _box_as_xywh(box):
        return box[0], box[1], box[2] - box[0], box[3] - box[1]

    def to_shot(self, box):
        """A box in device pixels of the desktop, in the window's screenshot."""
        fx, fy = self.window_box()[:2]
        return box[0] - fx, box[1] - fy, box[2] - fx, box[3] - fy

    def label_box(self, name):
        """The label's row from its left edge to the window's right edge."""
        x, y, _, _ = self.device_box(name)
        right = self.window_box()[2]
        height = math.ceil(LABEL_ROW * self.scale)
        return self.to_shot((x, y, right, y + height))

    def status_seen(self):
        try:
            status = repr(self.window.status())
        except Exception as error:
            status = f"(unreadable: {error!r})"
        try:
            shot = self.screenshot("status-timeout")
            where = f", the window in {self.folder}/status-timeout.png" if shot is not None else ""
        except Exception as error:
            where = f", no picture ({error!r})"
        ended = self.desktop.health()
        return f"the status reads {status}{where}" + (f"; {ended}" if ended else "")

    def expect_status(self, text, timeout=20):
        # Polled often: a game waits on it after every click.
        waits.wait_for(lambda: self.window.status() == text, timeout,
                       f"the status to read {text!r}", seen=self.status_seen, interval=0.01)


def play(player, clicks):
    for number, click in enumerate(clicks, 1):
        player.click(click)
        try:
            player.expect_status(boards.status_text(click.asked))
        except waits.WaitTimeout as error:
            raise waits.WaitTimeout(f"click {number} ({click.why}): {error}") from None


def expect_board(player, tool, seed, timeout=10):
    """The board on the screen, once the screen shows the frame the game has painted (a
    nested compositor shows it a moment after the game has drawn it), equals the board
    tool's picture; returns the window's picture."""
    picture = tool.picture(seed, player.scale)

    def equal():
        equal.shot = player.screenshot(f"board-{seed}-at-{player.scale}")
        equal.seen = equal.shot.crop(player.to_shot(player.board_box()))
        equal.differ = pixels.differing_pixels(equal.seen, picture)
        return equal.differ == 0
    try:
        waits.wait_for(equal, timeout, "the board on the screen")
    except waits.WaitTimeout:
        path = pixels.save_difference(equal.seen, picture,
                                      os.path.join(player.folder, f"board-{seed}-difference.png"))
        raise AssertionError(
            f"{equal.differ} pixels of the board on the screen differ from pazuno-board --seed "
            f"{seed} --scale {player.scale} for {timeout} s (the screen in {player.folder}, the "
            f"difference in {path})") from None
    shot = equal.shot
    board = tool.board(seed)
    for x, y in board.edge_points():
        dx, dy = player.device_point(x, y)
        sx, sy = dx - player.window_box()[0], dy - player.window_box()[1]
        colour = shot.getpixel((sx, sy))
        assert colour in ((255, 255, 255), (0, 0, 0)), (
            f"board pixel {x},{y} (device {dx},{dy}) is {colour} on the screen, not a figure's")
    return shot


def _edge(player, shot):
    return shot.width - 1 - device(2, player.scale)


def expect_label_inside(player, label, what):
    """Where the desktop gives no pictures: the label as the accessibility bus places it
    has a text and stands inside the window, with room to spare on its right."""
    (_, _, width, _), (fx, _, _, _), ratio, _ = player.place()
    x, _, w, _ = player.window.extents(label)
    right = round((x - fx + w) * ratio)
    assert w > 0, f"{what}: the label {label} is empty"
    assert right <= width - device(2, player.scale), (
        f"{what}: the label {label} runs to x {right}, into the window's edge ({width} wide)")


def expect_text_inside(player, shot, label, what):
    runs = pixels.ink_runs(shot, player.label_box(label))
    assert runs, f"{what}: no text to be seen (see {player.folder})"
    right = runs[-1][1]
    assert right < _edge(player, shot), (
        f"{what} runs to x {right}, into the window's edge ({shot.width} wide; see {player.folder})")
    return runs


def congratulation_seen(player, shot):
    """None when the window's picture shows おめでとう！！！！！ whole in the status label's
    row; otherwise why not."""
    runs = pixels.ink_runs(shot, player.label_box("Label2"))
    return pixels.congratulation_whole(runs, _edge(player, shot), device(EM, player.scale),
                                       math.ceil(3 * player.scale))


def expect_congratulation(player, timeout=20):
    """おめでとう！！！！！ on the screen, whole, in the status label's row."""
    def whole():
        shot = player.screenshot("end")
        whole.why = congratulation_seen(player, shot)
        return shot if whole.why is None else None
    whole.why = "no picture yet"
    return waits.wait_for(whole, timeout, "おめでとう！！！！！ seen whole",
                          seen=lambda: f"{whole.why} (see {player.folder}/end.png)")


def label_face_installed():
    """Whether the labels' own face, IPAPGothic, is installed: with it the status texts fit
    the column right of the board and the window keeps its designed width."""
    done = subprocess.run(["fc-list", "-q", "IPAPGothic"], capture_output=True)
    return done.returncode == 0


def start_game(player):
    """GAME > スタート; returns once play has begun (the first number asked)."""
    assert player.window.menu_enabled("GAME1"), "GAME is locked before any game"
    player.choose("GAME1", "N2")
    player.expect_status(boards.status_text(1), timeout=60)


def expect_clock_counts(window):
    """The elapsed time shows and counts on: returns a reading after it has moved."""
    first = waits.wait_for(window.elapsed, 10, "the elapsed time to show",
                           seen=lambda: f"Label3 reads {window.object('Label3').name!r}")
    return waits.wait_for(lambda: (window.elapsed() or 0) > first and window.elapsed(), 10,
                          f"the elapsed time to count on from {first} s",
                          seen=lambda: f"it reads {window.elapsed()} s")


def expect_won(player, counted):
    window = player.window
    if player.desktop.has_pictures():
        shot = expect_congratulation(player)
        expect_text_inside(player, shot, "Label3", "the final time")
    else:
        player.expect_status(boards.CONGRATULATION)
        expect_label_inside(player, "Label2", "おめでとう！！！！！")
        expect_label_inside(player, "Label3", "the final time")
    ended = window.elapsed()
    assert ended is not None and ended >= counted, (
        f"the elapsed time went from {counted} s to {ended} s over the game")
    waits.holds_for(lambda: window.elapsed() == ended, 2.5,
                    f"the elapsed time stopped at {ended} s after the game",
                    seen=lambda: f"it reads {window.elapsed()} s")
    assert window.menu_enabled("GAME1"), "GAME stays locked after the game"


def close_and_expect_exit(desktop, game):
    desktop.close_window(game)
    try:
        status = game.wait_exit(20)
    except waits.WaitTimeout:
        # A window gone with its process still there is a game that hangs on its way out.
        still = desktop.window_geometry(game) is not None
        ended = desktop.health()
        raise AssertionError(("the game's window is still open after it was closed" if still
                              else "the window closed but the game did not end")
                             + (f"; {ended}" if ended else "")) from None
    assert status == 0, f"the game ended with exit status {status}; {game.process.log_tail()}"


def whole_game(player, tool, seed):
    """A whole game with mistakes on the board of `seed` (the game's clock stopped there):
    GAME locked during play, the board the tool's picture, the first number asked seen
    whole, the status right after every click, the clock counting, then the end."""
    start_game(player)
    assert not player.window.menu_enabled("GAME1"), "GAME can be chosen during play"
    if player.desktop.has_pictures():
        shot = expect_board(player, tool, seed)
        expect_text_inside(player, shot, "Label2", "the first number asked")
    else:
        expect_label_inside(player, "Label2", "the first number asked")
    counted = expect_clock_counts(player.window)
    clicks = tool.board(seed).play_with_mistakes()
    if player.by == "touch":
        clicks = [c for c in clicks if c.button == "left"]
    play(player, clicks)
    expect_won(player, counted)


def expect_about_box_drawn(player, timeout=10):
    """The About box on the screen shows more than a blank: its picture holds more than two
    colours (its icon, logo and texts) once the screen shows it."""
    left, top, right, bottom = player.device_box("Form2")

    def drawn():
        drawn.shot = player.desktop.screenshot((left, top, right - left, bottom - top))
        drawn.colours = len(drawn.shot.getcolors(drawn.shot.width * drawn.shot.height))
        return drawn.colours > 2
    drawn.colours = None
    try:
        waits.wait_for(drawn, timeout, "the About box drawn on the screen")
    finally:
        if getattr(drawn, "shot", None) is not None:
            player.save(drawn.shot, "about")
    return drawn.shot


def expect_about_box(player, version):
    """ﾍﾙﾌﾟ > バージョン情報 opens the About box; it names the game and its version; its OK
    closes it."""
    window = player.window
    player.choose("N1", "About1")
    texts = waits.wait_for(window.about_box, 20, "the About box (情報)",
                           seen=lambda: window.tree())
    assert "Pazuno" in texts, f"the About box names no game: {texts}"
    assert f"Version {version}" in texts, f"the About box gives no version {version}: {texts}"
    if player.desktop.has_pictures():
        expect_about_box_drawn(player)
    player.press(*player.centre("Button1"))
    waits.wait_for(lambda: window.about_box() is None, 20, "OK to close the About box",
                   seen=lambda: window.tree())
