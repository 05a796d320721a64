# SPDX-License-Identifier: MIT
"""The desktop user: who the desktop, its buses and the game run as.

    DesktopUser.make(folder) -> DesktopUser

Run as root, that is the system user `pazuno-player` (made if missing): compositors refuse
root, and a player is never root. Run as anyone else, it is that user. Either way it has a
folder of its own under /tmp, which the user can reach wherever the build tree lies (root's
home is closed to others), holding its HOME, a 0700 XDG_RUNTIME_DIR (short, as sockets'
paths must be) and the folders `make_folder()` gives; `remove()` removes it. The test
process itself, as root, writes the logs and pictures under PAZUNO_WORK.

    .uid, .gid, .name, .home, .runtime_dir
    .switches        True when processes must change user to run as it
    .environment(**more) -> a fresh environment: PATH, LANG, HOME, USER, XDG_RUNTIME_DIR,
                     plus `more` (None values are left out)
    .program(path)   a path of `path` the user may run: the path itself where the user can
                     reach it, else a copy in a folder of its own (a build tree under root's
                     home is closed to others)
    .make_folder(name) -> a new folder of the user's own (a game's working folder,
                     a desktop's configuration)
    .writable(path)  gives a file or folder to the user
"""
import fcntl
import os
import pwd
import shutil
import stat
import tempfile

from .processes import run

PLAYER = "pazuno-player"


def _reachable_by_others(path):
    """True when every folder above `path` lets others through and the file lets others
    read and run it."""
    path = os.path.realpath(path)
    mode = os.stat(path).st_mode
    if not (mode & stat.S_IROTH and mode & stat.S_IXOTH):
        return False
    folder = os.path.dirname(path)
    while True:
        if not os.stat(folder).st_mode & stat.S_IXOTH:
            return False
        if folder == "/":
            return True
        folder = os.path.dirname(folder)


class DesktopUser:
    def __init__(self, entry, switches):
        self.name = entry.pw_name
        self.uid = entry.pw_uid
        self.gid = entry.pw_gid
        self.switches = switches
        self.folder = tempfile.mkdtemp(prefix="pazuno-player.")
        os.chmod(self.folder, 0o755)
        self.home = self.make_folder("home", 0o700)
        self.runtime_dir = self.make_folder("run", 0o700)
        self.bin = os.path.join(self.folder, "bin")
        os.makedirs(self.bin)

    @classmethod
    def make(cls):
        if os.geteuid() != 0:
            return cls(pwd.getpwuid(os.geteuid()), switches=False)
        # Tests started together (ctest -j) all look for the user at once: one makes it.
        with open(os.path.join(tempfile.gettempdir(), f"{PLAYER}.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            try:
                entry = pwd.getpwnam(PLAYER)
            except KeyError:
                useradd = shutil.which("useradd") or "/usr/sbin/useradd"
                run([useradd, "--system", "--user-group", "--no-create-home", "--home-dir",
                     "/nonexistent", "--shell", "/usr/sbin/nologin", PLAYER])
                entry = pwd.getpwnam(PLAYER)
        return cls(entry, switches=True)

    def environment(self, **more):
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin",
            "LANG": "C.UTF-8",
            "HOME": self.home,
            "USER": self.name,
            "LOGNAME": self.name,
            "XDG_RUNTIME_DIR": self.runtime_dir,
        }
        env.update({k: str(v) for k, v in more.items() if v is not None})
        return env

    def make_folder(self, name, mode=0o755):
        path = os.path.join(self.folder, name)
        os.makedirs(path)
        os.chmod(path, mode)
        return self.writable(path)

    def writable(self, path):
        if self.switches:
            os.chown(path, self.uid, self.gid)
        return path

    def program(self, path):
        if not self.switches or _reachable_by_others(path):
            return path
        copy = os.path.join(self.bin, os.path.basename(path))
        if not os.path.exists(copy):
            shutil.copy2(path, copy)
            os.chmod(copy, 0o755)
        return copy

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)
