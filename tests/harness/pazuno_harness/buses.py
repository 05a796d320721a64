# SPDX-License-Identifier: MIT
"""The D-Bus buses of a test desktop: a private session bus, and the accessibility bus a
screen reader reads windows through.

    SessionBus(processes, user, folder, env)     dbus-daemon --session of the user's own,
                                                 which also admits root (the test reads
                                                 and calls it while the desktop runs as
                                                 the desktop user)
      .address, .call(destination, path, interface, method, arguments=None,
                      reply_type=None, timeout=10) -> the reply's values (a tuple)
    AccessibilityBus(processes, user, session_bus, env)
                                                 at-spi-bus-launcher on that session bus,
                                                 with accessibility switched on as a screen
                                                 reader does (org.a11y.Status IsEnabled and
                                                 ScreenReaderEnabled): programs started
                                                 afterwards put their windows on it
      .address
      .use_here()                                points this test process's AT-SPI library
                                                 (pyatspi) at this bus; one accessibility
                                                 bus per test process, as libatspi keeps the
                                                 first it connects to
    missing_tools() -> the reason a bus cannot run here, or None

Calls use Gio's D-Bus (python3-gi, which pyatspi needs anyway); an error of a call raises
`gi.repository.GLib.Error` with the bus's message, which reaches the report.
"""
import os
import shutil

from gi.repository import Gio, GLib

from . import waits

AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

_SESSION_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <!-- The test itself may run as root beside the desktop user. -->
    <allow user="root"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def missing_tools():
    if not shutil.which("dbus-daemon"):
        return "dbus-daemon is not installed (package dbus-daemon)"
    if not os.access(AT_SPI_LAUNCHER, os.X_OK):
        return "at-spi-bus-launcher is not installed (package at-spi2-core)"
    return None


def _connect(address):
    return Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


class SessionBus:
    def __init__(self, processes, user, folder, env):
        config = os.path.join(folder, "session-bus.conf")
        with open(config, "w") as f:
            f.write(_SESSION_CONFIG.format(folder=user.runtime_dir))
        read, write = os.pipe()
        try:
            self.process = processes.start(
                ["dbus-daemon", f"--config-file={config}", "--nofork", f"--print-address={write}"],
                "session-bus", env, user=user, pass_fds=(write,))
        finally:
            os.close(write)
        with os.fdopen(read) as answer:
            self.address = answer.readline().strip()
        if not self.address:
            self.process.expect_alive()
            raise AssertionError(f"the session bus gave no address; {self.process.log_tail()}")
        self.connection = _connect(self.address)

    def call(self, destination, path, interface, method, arguments=None, reply_type=None,
             timeout=10):
        reply = self.connection.call_sync(
            destination, path, interface, method, arguments,
            GLib.VariantType(reply_type) if reply_type else None,
            Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
        return reply.unpack() if reply is not None else ()

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", GLib.Variant("(s)", (name,)), "(b)")[0]


class AccessibilityBus:
    _used_here = None

    def __init__(self, processes, user, session_bus, env):
        self.session_bus = session_bus
        env = dict(env, DBUS_SESSION_BUS_ADDRESS=session_bus.address)
        self.process = processes.start(
            [AT_SPI_LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher", env, user=user)

        def owned():
            self.process.expect_alive()
            return session_bus.has_owner("org.a11y.Bus")
        waits.wait_for(owned, 20,
                       "at-spi-bus-launcher to own org.a11y.Bus on the session bus",
                       seen=self.process.log_tail)
        # What a screen reader sets when it starts: Qt's bridge watches both; at-spi2-core
        # 2.62 has only the first.
        status = session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                  "GetAll", GLib.Variant("(s)", ("org.a11y.Status",)), "(a{sv})")[0]
        for switch in ("IsEnabled", "ScreenReaderEnabled"):
            if switch not in status:
                continue
            session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                             "Set", GLib.Variant("(ssv)", ("org.a11y.Status", switch,
                                                           GLib.Variant("b", True))))
        self.address = waits.wait_for(self._address, 20, "the accessibility bus's address",
                                      seen=self.process.log_tail, retry=(GLib.Error,))

    def _address(self):
        return self.session_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                     "GetAddress", None, "(s)")[0]

    def use_here(self):
        if AccessibilityBus._used_here not in (None, self.address):
            raise AssertionError("this test process already reads another accessibility bus")
        AccessibilityBus._used_here = self.address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.address
