# SPDX-License-Identifier: MIT
"""Waiting for a condition with a deadline, the only way the harness waits.

    wait_for(condition, timeout, what, seen=None) -> the condition's first true value
    holds_for(condition, duration, what, seen=None) -> None

`condition` is a function of no arguments, polled every `interval` seconds. `what` names
what is waited for ("the status to read 3番をクリック！"); `seen` is a function of no
arguments telling what was there instead (the status text, the accessibility tree, the
path of a picture it saved, a log's tail). A wait that runs out raises `WaitTimeout`
with both, so a failure says what it waited for and what it saw last.

An exception from the condition ends the wait at once, unless its type is in `retry`:
then it is remembered as what was seen and polling goes on (a window not on the bus yet).
"""
import time

# A busy two-core machine runs everything a few times slower: deadlines are generous, and
# PAZUNO_TIMEOUT_SCALE (see conftest) stretches them further on a slower one.
TIMEOUT_SCALE = 1.0


class WaitTimeout(AssertionError):
    """A condition that did not come true in time; the message says what was seen."""


def _describe(seen, last_error):
    parts = []
    if last_error is not None:
        parts.append(f"last error: {last_error!r}")
    if seen is not None:
        try:
            parts.append(f"seen: {seen()}")
        except Exception as error:  # what was seen must not hide why the wait failed
            parts.append(f"(could not tell what was seen: {error!r})")
    return "; ".join(parts) or "nothing to tell"


def wait_for(condition, timeout, what, seen=None, interval=0.05, retry=()):
    """Polls `condition` until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout * TIMEOUT_SCALE
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except retry as error:
            last_error = error
        if time.monotonic() >= deadline:
            raise WaitTimeout(
                f"waited {timeout * TIMEOUT_SCALE:.1f} s for {what}: {_describe(seen, last_error)}")
        time.sleep(interval)


def holds_for(condition, duration, what, seen=None, interval=0.1):
    """Checks that `condition` stays true for `duration` seconds (a claim that something
    does not change, such as a clock stopped at the end of a game)."""
    deadline = time.monotonic() + duration
    while True:
        if not condition():
            raise AssertionError(f"{what} did not hold: {_describe(seen, None)}")
        if time.monotonic() >= deadline:
            return
        time.sleep(interval)
