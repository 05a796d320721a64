# SPDX-License-Identifier: MIT
"""Pixels, where pixels are the claim: the board as painted, and texts seen whole.

    differing_pixels(a, b) -> int          pixels in which two pictures of one size differ
    save_difference(a, b, path)            a picture of where they differ, for the report
    background(picture, box)               the commonest colour in a box: a label's own
                                           background, light or dark
    ink_runs(picture, box) -> [(first, last)]
                                           columns holding ink in the box, as runs, in the
                                           picture's x; ink is what differs from the box's
                                           background by at least half the contrast of its
                                           farthest pixel, so dark text on a light window
                                           and light text on a dark one both count
    congratulation_whole(runs, right_edge, em, stroke) -> reason or None
                                           おめでとう！！！！！ whole: kana, then five thin
                                           strokes evenly spaced, short of the edge
    farthest(picture, box, ground)         the colour in the box farthest from `ground`:
                                           the text's own colour where the box holds text
    contrast(a, b)                         the contrast ratio of two colours (1 to 21), as
                                           WCAG defines it for text
    luminance(colour)                      0..255
"""
from PIL import ImageChops


def differing_pixels(a, b):
    if a.size != b.size:
        raise AssertionError(f"pictures of {a.size} and {b.size} pixels cannot be compared")
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    return sum(diff.point(lambda v: 255 if v else 0).histogram()[255:])


def save_difference(a, b, path):
    diff = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).convert("L")
    diff.point(lambda v: 255 if v else 0).save(path)
    return path


def luminance(colour):
    r, g, b = colour[:3]
    return (299 * r + 587 * g + 114 * b) // 1000


def _relative_luminance(colour):
    def linear(c):
        c = c / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((_relative_luminance(a), _relative_luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def farthest(picture, box, ground):
    region = picture.crop(box).convert("RGB")
    colours = region.getcolors(region.width * region.height)
    return max(colours, key=lambda c: _distance(c[1], ground))[1]


def background(picture, box):
    region = picture.crop(box).convert("RGB")
    counts = region.getcolors(region.width * region.height)
    return max(counts)[1]


def _distance(a, b):
    return max(abs(x - y) for x, y in zip(a[:3], b[:3]))


def ink_runs(picture, box):
    region = picture.crop(box).convert("RGB")
    ground = background(picture, box)
    pixels = region.load()
    width, height = region.size
    farthest = max(_distance(pixels[x, y], ground) for x in range(width) for y in range(height))
    if farthest == 0:
        return []
    # Antialiased edges lie between the two; half the contrast keeps a glyph's strokes.
    threshold = max(farthest // 2, 1)
    ink = [any(_distance(pixels[x, y], ground) >= threshold for y in range(height))
           for x in range(width)]
    runs, start = [], None
    for x, inked in enumerate(ink + [False]):
        if inked and start is None:
            start = x
        elif not inked and start is not None:
            runs.append((box[0] + start, box[0] + x - 1))
            start = None
    return runs


def congratulation_whole(runs, right_edge, em, stroke):
    """None when the runs are おめでとう！！！！！ seen whole; otherwise why not. The text ends
    in five exclamation marks: five thin strokes (at most `stroke` wide) evenly spaced, one
    em apart in a face with full-width marks and about half that in one that sets them
    proportionally; the kana come before them; the last ink stops short of `right_edge`."""
    if len(runs) <= 5:
        return f"only {len(runs)} runs of ink"
    if runs[-1][1] >= right_edge:
        return f"the text runs to {runs[-1][1]}, into the window's edge at {right_edge}"
    marks = runs[-5:]
    if any(last - first + 1 > stroke for first, last in marks):
        return f"the last five runs {marks} are not all thin strokes"
    steps = [b[0] - a[0] for a, b in zip(marks, marks[1:])]
    if max(steps) - min(steps) > 2 or not em / 4 <= steps[0] <= em + 2:
        return f"the last five strokes are not evenly spaced: steps {steps}"
    return None
