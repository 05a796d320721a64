# SPDX-License-Identifier: MIT
"""A known board without changing the game: the game seeds each Start from the calendar
clock in seconds, so a game whose calendar clock stands still at second S plays the board
of seed S.

    frozen_clock(seed) -> environment variables for the game: libfaketime preloaded, the
                          calendar clock fixed at that second (in UTC, so no zone moves it),
                          the monotonic clock left alone, so that Qt's timers, the 1 s tick
                          of the elapsed time among them, run as ever
    missing() -> why it cannot be done here, or None

libfaketime (package libfaketime, which `faketime` pulls in) also fakes the times stat()
reports by default: left real here (NO_FAKE_STAT), so that fontconfig's caches stay valid.
A sanitized game wants its runtime first among the preloaded libraries; told not to mind.
"""
import datetime
import os
import sysconfig

LIBRARY = os.path.join("/usr/lib", sysconfig.get_config_var("MULTIARCH") or "",
                       "faketime", "libfaketime.so.1")


def missing():
    if not os.path.exists(LIBRARY):
        return f"libfaketime is not installed ({LIBRARY}; package faketime)"
    return None


def frozen_clock(seed):
    moment = datetime.datetime.fromtimestamp(int(seed), datetime.timezone.utc)
    return {
        "LD_PRELOAD": LIBRARY,
        "FAKETIME": moment.strftime("%Y-%m-%d %H:%M:%S"),
        "TZ": "UTC",
        "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        "NO_FAKE_STAT": "1",
        "ASAN_OPTIONS": "verify_asan_link_order=0",
    }
