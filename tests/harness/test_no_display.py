# SPDX-License-Identifier: MIT
"""A start without a display is a failed start: one line on standard error naming the
display, exit status 1, and no abort (Qt's own way ends in SIGABRT, status 134)."""
import os
import re
import tempfile

import pytest

from pazuno_harness.processes import run


def unserved_display():
    """A display number no X server listens on (X sockets are /tmp/.X11-unix/X<n>)."""
    n = 917
    while os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


@pytest.mark.parametrize("what, display", [
    ("no display set", {}),
    ("an X display nobody serves", {"DISPLAY": unserved_display()}),
    ("a Wayland display nobody serves", {"WAYLAND_DISPLAY": "wayland-917",
                                         "XDG_SESSION_TYPE": "wayland"}),
])
def test_start_without_a_display_fails_in_one_line(programs, what, display):
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        # Nothing of the caller's own display or platform reaches the game.
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": runtime,
               "XDG_RUNTIME_DIR": runtime, **display}
        done = run([programs["game"]], env=env, timeout=20, check=False, cwd=runtime)
    lines = done.stderr.splitlines()
    assert done.returncode == 1 and len(lines) == 1 and re.match(r"^pazuno: .*display", lines[0]), (
        f"{what}: exit status {done.returncode}, {len(lines)} lines on standard error: "
        f"{done.stderr!r}")
