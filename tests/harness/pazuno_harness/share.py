# SPDX-License-Identifier: MIT
"""A folder on a share that stalls: a read-only mirror of a folder, served by FUSE from a
process of its own, whose every read waits a while before it answers, as a network share
whose server has all but stopped answering holds whoever reads it.

    StallingShare(processes, user, source, delay)
      .start() -> self     mounted at `.path` (a folder of the desktop user's, who may read
                           it), each read answered `delay` seconds after it came
      .reads() -> int      how many reads have come so far
      .stop()              unmounted at once (a reader still held gets an error), its
                           process ended
      .missing() (class method)   why it cannot run here, or None

The server is this module run as a program, with python3-fusepy:
    python3 -m pazuno_harness.share SOURCE MOUNTPOINT DELAY READS_LOG
It adds a byte to READS_LOG as each read comes, before it waits.
"""
import errno
import itertools
import os
import shutil
import sys
import time

from . import waits
from .processes import run

FUSE_DEVICE = "/dev/fuse"
_SHARES = itertools.count()


def _fusepy():
    """The module, under Debian's name or fusepy's own."""
    try:
        import fusepy
        return fusepy
    except ImportError:
        import fuse
        return fuse


class StallingShare:
    def __init__(self, processes, user, source, delay):
        self.processes = processes
        self.user = user
        self.source = source
        self.delay = delay
        self.name = f"share-{next(_SHARES)}"
        self.path = user.make_folder(self.name)
        self.reads_log = os.path.join(processes.logs, f"{self.name}.reads")
        self.process = None

    @classmethod
    def missing(cls):
        try:
            _fusepy()
        except ImportError:
            return "the Python module fusepy is not installed (package python3-fusepy)"
        if not os.access(FUSE_DEVICE, os.R_OK | os.W_OK):
            return f"{FUSE_DEVICE} cannot be opened here"
        if os.geteuid() != 0:
            return "the share is mounted for the desktop user by root"
        return None

    def start(self):
        open(self.reads_log, "wb").close()
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "PYTHONPATH": here,
               "PYTHONDONTWRITEBYTECODE": "1"}
        self.process = self.processes.start(
            [sys.executable, "-m", "pazuno_harness.share", self.source, self.path,
             str(self.delay), self.reads_log], self.name, env)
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


def _serve(source, mountpoint, delay, reads_log):
    fuse = _fusepy()

    class Mirror(fuse.Operations):
        def _full(self, path):
            return os.path.join(source, path.lstrip("/"))

        def getattr(self, path, fh=None):
            try:
                info = os.lstat(self._full(path))
            except FileNotFoundError:
                raise fuse.FuseOSError(errno.ENOENT) from None
            keys = ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid",
                    "st_atime", "st_mtime", "st_ctime")
            return {key: getattr(info, key) for key in keys}

        def readdir(self, path, fh):
            return [".", "..", *os.listdir(self._full(path))]

        def open(self, path, flags):
            if flags & os.O_ACCMODE != os.O_RDONLY:
                raise fuse.FuseOSError(errno.EROFS)
            return os.open(self._full(path), os.O_RDONLY)

        def read(self, path, size, offset, fh):
            with open(reads_log, "ab") as log:
                log.write(b".")
            time.sleep(delay)
            return os.pread(fh, size, offset)

        def release(self, path, fh):
            os.close(fh)

    fuse.FUSE(Mirror(), mountpoint, foreground=True, allow_other=True, ro=True)


if __name__ == "__main__":
    _serve(sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4])
