# SPDX-License-Identifier: MIT
"""The programs a test starts, each in a process group of its own, always ended.

    Processes(logs)          a set of started programs; `stop_all()` ends them, last
                             started first (a desktop outlives the clients it serves)
      .start(argv, name, env, cwd=None, user=None, pass_fds=(), stdin=None) -> Process
    Process                  one program: `pid`, `log` (its stdout and stderr, kept under
                             the work folder), `alive()`, `exit_code`, `wait(timeout)`,
                             `signal(sig)` (to its whole group), `stop()`, `log_tail()`
    run(argv, ...)           runs a tool to its end and checks its exit status; a failure
                             raises `CommandFailed` naming the command, its status and its
                             standard error
    ProcessGroupError        a program that ended when it had to stay, with its log

A program runs with the environment it is given and nothing inherited, so that a
developer's own QT_* or DISPLAY never reaches a test. `stop()` ends the whole group:
SIGTERM, then SIGKILL after a grace period; the fixtures stop everything they started
whatever the test did, and conftest turns a SIGTERM (ctest's timeout) into an interrupt
so that they still do.
"""
import os
import signal
import subprocess
import time

from . import waits

def _user_arguments(user):
    if user is None or not user.switches:
        return {}
    return {"user": user.uid, "group": user.gid, "extra_groups": []}


class CommandFailed(AssertionError):
    """A tool that exited with an unexpected status; the message holds its stderr."""


class ProcessGroupError(AssertionError):
    """A program that ended while the test needed it."""


def run(argv, env=None, user=None, timeout=60, input=None, check=True, cwd=None, text=True):
    """Runs `argv` to its end; returns the CompletedProcess (stdout and stderr as text, or
    as bytes with text=False: a picture on stdout). With check, any exit status but 0
    raises CommandFailed with the command's stderr."""
    try:
        done = subprocess.run(
            [str(a) for a in argv], env=env, cwd=cwd, input=input, capture_output=True,
            text=text, timeout=timeout * waits.TIMEOUT_SCALE, **_user_arguments(user))
    except subprocess.TimeoutExpired as error:
        raise CommandFailed(f"{argv[0]} did not end in {timeout} s: {' '.join(map(str, argv))}; "
                            f"stderr: {error.stderr!r}") from None
    if check and done.returncode != 0:
        stderr = done.stderr if text else done.stderr.decode(errors="replace")
        raise CommandFailed(f"{' '.join(map(str, argv))} exited with status {done.returncode}; "
                            f"stderr: {stderr.strip()}")
    return done


class Process:
    """One started program in its own process group (its group id is its pid)."""

    def __init__(self, argv, name, log, env, cwd=None, user=None, pass_fds=(), stdin=None):
        self.name = name
        self.argv = [str(a) for a in argv]
        self.log = log
        with open(log, "ab") as out:
            self.popen = subprocess.Popen(
                self.argv, env=env, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                stdin=stdin if stdin is not None else subprocess.DEVNULL, pass_fds=pass_fds,
                start_new_session=True, **_user_arguments(user))
        self.pid = self.popen.pid
        self._stopped = False

    def __repr__(self):
        return f"<{self.name} pid {self.pid}>"

    def alive(self):
        return self.popen.poll() is None

    @property
    def exit_code(self):
        """None while it runs; otherwise its status (negative: the signal that ended it)."""
        return self.popen.poll()

    def log_tail(self, lines=20):
        try:
            with open(self.log, "rb") as f:
                text = f.read().decode(errors="replace")
        except OSError as error:
            return f"(no log: {error})"
        tail = text.splitlines()[-lines:]
        return f"{self.log}:\n" + "\n".join("  " + line for line in tail)

    def expect_alive(self):
        """Raises if the program has ended, with its status and its log's tail."""
        if not self.alive():
            raise ProcessGroupError(
                f"{self.name} ended with status {self.exit_code}; {self.log_tail()}")

    def signal(self, sig):
        """Sends `sig` to every process of the group, the program's children too."""
        try:
            os.killpg(self.pid, sig)
        except ProcessLookupError:
            pass

    def wait(self, timeout, what=None):
        """Waits for the program to end; returns its exit status."""
        waits.wait_for(lambda: not self.alive(), timeout, what or f"{self.name} to end",
                       seen=lambda: f"still running; {self.log_tail(5)}")
        return self.exit_code

    def stop(self, grace=5.0):
        """Ends the whole group: SIGTERM, then SIGKILL if anything is left after `grace`
        seconds. Returns the program's exit status. Once stopped, the group is never
        signalled again: its number may belong to another program by then."""
        if self._stopped:
            return self.exit_code
        self._stopped = True
        self.signal(signal.SIGTERM)
        deadline = time.monotonic() + grace
        while self.alive() and time.monotonic() < deadline:
            time.sleep(0.02)
        # Children that outlived the program are in its group still.
        self.signal(signal.SIGKILL)
        try:
            self.popen.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
        return self.exit_code


class Processes:
    """The programs started for a fixture; ended together, last started first."""

    def __init__(self, logs):
        self.logs = logs
        self.started = []

    def start(self, argv, name, env, cwd=None, user=None, pass_fds=(), stdin=None):
        log = os.path.join(self.logs, f"{name}.log")
        process = Process(argv, name, log, env, cwd=cwd, user=user, pass_fds=pass_fds,
                          stdin=stdin)
        self.started.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.started):
            process.stop()
