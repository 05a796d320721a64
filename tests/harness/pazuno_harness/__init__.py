# SPDX-License-Identifier: MIT
"""The harness that runs the real game on desktops and sound servers; see conftest.py for
how a run is set up, and each module's docstring for its part:

    processes   programs in process groups, always ended; checked tool runs
    waits       wait_for / holds_for: conditions with deadlines, failures that say what
                was seen
    user        the desktop user
    buses       the session bus and the accessibility bus
    window      the game's window over AT-SPI, by its Qt object names
    desktop     the face every desktop has, and the game running on one
    x11         Xvfb + openbox, XTest input, exact screenshots
    board       the board tool's boards, click points and games
    clock       a known board through a stopped calendar clock (libfaketime)
    pixels      pixel comparisons and ink (texts seen whole, light or dark)
    play        a player: menus, clicks, reads, and the whole-game checks
    sound       private sound servers
"""

# The Debian packages of the Python modules the desktops need.
MODULE_PACKAGES = {"gi": "python3-gi", "pyatspi": "python3-pyatspi", "Xlib": "python3-xlib",
                   "PIL": "python3-pil"}


def missing_module():
    """Why the desktop modules cannot be imported here (naming the package), or None."""
    for module, package in MODULE_PACKAGES.items():
        try:
            __import__(module)
        except ImportError:
            return f"the Python module {module} is not installed (package {package})"
    return None


def skip_without_modules():
    """Skips the calling test module where a desktop module is missing; call before
    importing the harness's desktop parts."""
    import pytest
    reason = missing_module()
    if reason:
        pytest.skip(reason, allow_module_level=True)
