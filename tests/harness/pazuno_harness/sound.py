# SPDX-License-Identifier: MIT
"""Private sound servers for the game to play on, each with a null sink "test" as its
default output, run as the desktop user in a process group of its own.

    PulseAudioServer(processes, user)      `pulseaudio` alone, on a socket of its own
      .start() -> self, .stop()
      .client_environment() -> {"PULSE_SERVER": ...}: what the game needs to reach it
      .pactl(*args) -> stdout           checked: a failing pactl raises with its stderr
      .sink_inputs() -> [str]           the streams playing on the server (one line each)
      .missing() (class method)         why it cannot run here, or None

A new server (PipeWire with WirePlumber and pipewire-pulse, a recorder of the sink's
monitor) derives from SoundServer and gives `_start()`; `kind` names it in reports.
"""
import os
import shutil

from . import waits
from .processes import CommandFailed, run

RATE = 44100


class SoundServer:
    kind = "sound server"
    tools = ()

    def __init__(self, processes, user):
        self.processes = processes
        self.user = user
        self.folder = user.make_folder(f"{self.kind}-{len(processes.started)}")
        self.address = None
        self.group = None

    @classmethod
    def missing(cls):
        for tool, package in cls.tools:
            if not shutil.which(tool):
                return f"{tool} is not installed (package {package})"
        return None

    def start(self):
        self._start()
        waits.wait_for(self._answers, 20, f"the {self.kind} to answer pactl",
                       seen=lambda: self.group.log_tail(), retry=(CommandFailed,))
        return self

    def stop(self):
        if self.group is not None:
            self.group.stop()

    def client_environment(self):
        return {"PULSE_SERVER": self.address}

    def pactl(self, *args):
        env = self.user.environment(PULSE_SERVER=self.address)
        return run(["pactl", *args], env=env, user=self.user, timeout=20).stdout

    def _answers(self):
        self.group.expect_alive()
        self.pactl("info")
        return True

    def sink_inputs(self):
        return [line for line in self.pactl("list", "short", "sink-inputs").splitlines() if line]

    def _start(self):
        raise NotImplementedError


class PulseAudioServer(SoundServer):
    kind = "pulseaudio"
    tools = (("pulseaudio", "pulseaudio"), ("pactl", "pulseaudio-utils"))

    def _start(self):
        socket = os.path.join(self.folder, "native")
        config = os.path.join(self.folder, "default.pa")
        # Nothing of a desktop session is used: one socket, one null sink.
        with open(config, "w") as f:
            f.write(f"load-module module-native-protocol-unix socket={socket} auth-anonymous=1\n"
                    f"load-module module-null-sink sink_name=test rate={RATE} channels=2\n"
                    "set-default-sink test\n")
        self.address = f"unix:{socket}"
        self.group = self.processes.start(
            ["pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no"],
            "pulseaudio", self.user.environment(), cwd=self.folder, user=self.user)
