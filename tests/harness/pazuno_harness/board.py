# SPDX-License-Identifier: MIT
"""Boards as the board tool gives them: figures with their numbers and click points, the
board's pictures, and the clicks of a game.

    BoardTool(path, folder)          pazuno-board, writing its pictures into `folder`
      .board(seed) -> Board
      .picture(seed, scale=1) -> PIL.Image   `pazuno-board --seed S --png F --scale R`
    Board                            .seed, .figures (the 100, by number), .figure(n)
      .click_point(n)                where figure n is clicked, in board pixels
      .edge_points()                 the click points on circles' lowest rows
      .play_with_mistakes() -> [Click]   a whole game with wrong and ignored clicks
    Click                            .button ("left"/"right"), .x, .y (board pixels),
                                     .asked (the number the game asks for after it; 101
                                     once the game is won), .why
    status_text(asked)               what the status label reads when `asked` is asked

The tool's text: a line "seed S white W", then "E i Number Radius Sides CenterX CenterY"
and the outline's points per table entry; entries of number 0 are the board's walls.
"""
import dataclasses
import os

from .processes import run

BOARD_WIDTH, BOARD_HEIGHT = 480, 420
WON = 101
CONGRATULATION = "おめでとう！！！！！"


def status_text(asked):
    return CONGRATULATION if asked == WON else f"{asked}番をクリック！"


@dataclasses.dataclass(frozen=True)
class Figure:
    index: int
    number: int
    radius: int
    sides: int
    x: int
    y: int


@dataclasses.dataclass(frozen=True)
class Click:
    button: str
    x: int
    y: int
    asked: int
    why: str


class Board:
    def __init__(self, seed, figures):
        self.seed = seed
        self.figures = sorted(figures, key=lambda f: f.number)
        if [f.number for f in self.figures] != list(range(1, 101)):
            raise AssertionError(f"the board of seed {seed} has not the numbers 1 to 100 once each")

    @classmethod
    def parse(cls, text):
        seed = None
        figures = []
        for line in text.splitlines():
            words = line.split()
            if words[:1] == ["seed"]:
                seed = int(words[1])
            elif words[:1] == ["E"] and int(words[2]) > 0:
                index, number, radius, sides, x, y = map(int, words[1:7])
                figures.append(Figure(index, number, radius, sides, x, y))
        return cls(seed, figures)

    def figure(self, number):
        return self.figures[number - 1]

    def click_point(self, number):
        """Most figures are clicked at their centre (figures are convex and never overlap).
        Circles of radius 10 and more are clicked on their lowest pixel row, (x, y + r - 1):
        the last row the circle is drawn on and the last the game counts as inside it
        (distance < r), below their digits at every size."""
        f = self.figure(number)
        if f.sides == 0 and f.radius >= 10:
            return f.x, f.y + f.radius - 1
        return f.x, f.y

    def edge_points(self):
        return [self.click_point(f.number) for f in self.figures
                if f.sides == 0 and f.radius >= 10]

    def play_with_mistakes(self):
        """The clicks of a whole game with mistakes, from the clicks on 1 to 100 in order.
        A wrong figure sets the number asked back by three, never below 1 (at 1 and at 12,
        57 and 90), so the ones before it are clicked again; a right-button click (at 40)
        and a second click on the figure just taken (at 70) change nothing. Had the game
        taken any of them otherwise, the clicks after it would not reach 100."""
        wrong = {1: 50, 12: 30, 57: 3, 90: 99}
        clicks = []
        for n in range(1, 101):
            if n in wrong:
                back = max(n - 3, 1)
                clicks.append(Click("left", *self.click_point(wrong[n]), back,
                                    f"figure {wrong[n]} while {n} is asked"))
                clicks += [Click("left", *self.click_point(k), k + 1, f"figure {k} again")
                           for k in range(back, n)]
            if n == 40:
                clicks.append(Click("right", *self.click_point(41), n, "figure 41 by the right button"))
            if n == 70:
                clicks.append(Click("left", *self.click_point(69), n, "figure 69 a second time"))
            clicks.append(Click("left", *self.click_point(n), n + 1, f"figure {n}"))
        return clicks

    def clicks_in_order(self):
        return [Click("left", *self.click_point(n), n + 1, f"figure {n}") for n in range(1, 101)]


class BoardTool:
    def __init__(self, path, folder):
        self.path = path
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def board(self, seed):
        return Board.parse(run([self.path, "--seed", seed]).stdout)

    def picture(self, seed, scale=1):
        path = os.path.join(self.folder, f"board-{seed}-at-{scale}.png")
        if not os.path.exists(path):
            run([self.path, "--seed", seed, "--png", path, "--scale", scale])
        from PIL import Image
        with Image.open(path) as picture:
            return picture.convert("RGB")
