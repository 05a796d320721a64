# SPDX-License-Identifier: MIT
"""A folder on a share that stalls: the files of a folder served read-only by FUSE, every
read answered a while after it came, as a network share whose server has all but stopped
answering holds whoever reads it. The server is the build's `pazuno-stalling-folder`
(tests/sound), named by PAZUNO_STALLING_FOLDER: Python has no FUSE module in every Debian
release.

    StallingShare(processes, user, program, source, delay)
      .start() -> self     mounted at `.path` (a folder of the desktop user's, who may read
                           it), each read answered `delay` seconds after it came
      .reads() -> int      how many reads have come so far
      .stop()              unmounted at once (a reader still held gets an error), its
                           process ended
      .missing() (class method)   why it cannot run here, or None
"""
import itertools
import os
import shutil

from . import waits
from .processes import run

FUSE_DEVICE = "/dev/fuse"
_SHARES = itertools.count()


class StallingShare:
    def __init__(self, processes, user, program, source, delay):
        self.processes = processes
        self.program = program
        self.source = source
        self.delay = delay
        self.name = f"share-{next(_SHARES)}"
        self.path = user.make_folder(self.name)
        self.reads_log = os.path.join(processes.logs, f"{self.name}.reads")
        self.process = None

    @classmethod
    def missing(cls):
        if not os.access(FUSE_DEVICE, os.R_OK | os.W_OK):
            return f"{FUSE_DEVICE} cannot be opened here"
        if os.geteuid() != 0:
            return "the share is mounted for the desktop user by root"
        return None

    def start(self):
        open(self.reads_log, "wb").close()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        self.process = self.processes.start(
            [self.program, self.source, self.path, str(int(self.delay * 1000)), self.reads_log],
            self.name, env)
        waits.wait_for(self._mounted, 20, f"the share to be mounted on {self.path}",
                       seen=self.process.log_tail)
        return self

    def _mounted(self):
        self.process.expect_alive()
        return os.path.ismount(self.path)

    def reads(self):
        return os.path.getsize(self.reads_log)

    def stop(self):
        if self.process is None:
            return
        if os.path.ismount(self.path):
            run([shutil.which("umount") or "/usr/bin/umount", "-l", self.path], check=False)
        self.process.stop()
