# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A headless GNOME Shell session of a test's own: the shell as its own Wayland display server
# on a virtual monitor, a session bus and a system bus, PipeWire, the settings portal, and
# mutter's remote desktop and the shell's screenshots through pazuno-gnome-remote. Sourced
# after compositor-game.sh by a script that sets
#   remote_client work   the remote-desktop client, the work folder
# and calls enter_session_namespace "$0" "$@" first, then start_session in its work folder.

# The shell believes in logind wherever /run/systemd/seats exists, and then cannot start
# without it. As root the test runs in process and mount namespaces of its own: whatever
# the session started ends with the test, also when the test itself is killed (as ctest
# does at its timeout); /proc is the namespace's, as the settings portal finds its callers
# there by their process ids; an empty /run/systemd hides the seats. A root entered by
# chroot has no mount of its own at /, and its mounts are private already.
enter_session_namespace() { # script, its arguments
  if [ "$(id -u)" -eq 0 ] && [ -z "${PAZUNO_GNOME_NAMESPACE:-}" ]; then
    command -v unshare >/dev/null || fail "unshare is not installed"
    propagation=private
    unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
    exec unshare --mount-proc --propagation "$propagation" --pid --fork --kill-child bash -c \
      '[ ! -e /run/systemd/seats ] || mount -t tmpfs none /run/systemd || exit 71
       PAZUNO_GNOME_NAMESPACE=1 exec bash "$0" "$@"' "$@"
  fi
}

# The session's buses and PipeWire, in the work folder.
start_session() {
  # The GTK portal backend's name is the remote client's (the shell trusts it for its
  # windows): the bus is not to start the backend itself while the client is away between
  # two shells. The GNOME backend gives the settings.
  mkdir -p services && cat >services/org.freedesktop.impl.portal.desktop.gtk.service <<EOF || exit 1
[D-BUS Service]
Name=org.freedesktop.impl.portal.desktop.gtk
Exec=/bin/false
EOF
  # The session's environment before anything starts: services the bus starts, such as
  # the settings portal, choose their backends by the desktop they are started in.
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
  start_bus session DBUS_SESSION_BUS_ADDRESS
  start_bus system DBUS_SYSTEM_BUS_ADDRESS
  # The screencast that the pointer's positions refer to is a PipeWire stream.
  pipewire </dev/null >pipewire.log 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || fail "PipeWire did not start (see $work/pipewire.log)"
}
# A session bus and a system bus of the test's own; their daemons' output, and that of the
# services they start, goes to files, never to the test's output.
bus_config() { # type, address
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>$2</listen>
  <auth>EXTERNAL</auth>
  $([ "$1" = session ] && echo "<servicedir>$PWD/services</servicedir><standard_session_servicedirs/>")
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}
start_bus() { # type, variable for its address
  local address=unix:path=$XDG_RUNTIME_DIR/$1-bus
  bus_config "$1" "$address" >"$1-bus.conf"
  dbus-daemon --config-file="$1-bus.conf" --nofork --nopidfile </dev/null >"$1-bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$1-bus" ] && break; sleep 0.05; done
  [ -S "$XDG_RUNTIME_DIR/$1-bus" ] || fail "no $1 bus (see $work/$1-bus.log)"
  export "$2=$address"
}
on_bus() { # name
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
# A monitor of 1280 by 800 logical pixels at the scale. Mutter lays monitors out in their
# own pixels unless told otherwise (Debian 12): at scale 2 the desktop, the pictures and
# the windows' sizes are in device pixels, twice the logical ones. Debian 13's GNOME
# session turns on mutter's scale-monitor-framebuffer, which lays them out logically, and
# the test leaves it so, as players have it: window sizes are then logical, pictures still
# in device pixels.
start_shell() { # scale
  # Services the bus starts get the session's display, also those the shell itself
  # starts while it comes up (GNOME Shell 50 starts the settings portal then).
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.UpdateActivationEnvironment "{'WAYLAND_DISPLAY': 'pazuno-gnome-$$'}" \
    >/dev/null || fail "cannot pass the display to the session bus"
  gnome-shell --headless --wayland --no-x11 --virtual-monitor "$((1280 * $1))x$((800 * $1))" \
    --wayland-display "pazuno-gnome-$$" </dev/null >"shell-$1.log" 2>&1 &
  shell_pid=$!
  pids+=("$shell_pid")
  export WAYLAND_DISPLAY=pazuno-gnome-$$
  # Until its start-up animation is over the shell lays a cover over the screen that takes
  # every click; it logs "GNOME Shell started" as the cover goes. A monitor change during
  # the animation can keep it from ending (GNOME Shell 43), the cover then stays for good:
  # the monitor is changed once the start is over.
  for _ in $(seq 300); do
    on_bus org.gnome.Shell.Screenshot && on_bus org.gnome.Mutter.RemoteDesktop &&
      grep -q 'GNOME Shell started' "shell-$1.log" && break
    kill -0 "$shell_pid" 2>/dev/null || fail "the shell ended (see $work/shell-$1.log)"
    sleep 0.1
  done
  on_bus org.gnome.Shell.Screenshot || fail "the shell did not start (see $work/shell-$1.log)"
  grep -q 'GNOME Shell started' "shell-$1.log" ||
    fail "the shell's start-up animation, which takes every click, did not end (see $work/shell-$1.log)"
  # The shell starts in the Overview; the desktop, as after a click on it, is where the
  # game is played.
  for _ in $(seq 100); do overview_active && break; sleep 0.1; done
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
    org.gnome.Shell OverviewActive '<false>' >/dev/null || fail "cannot leave the Overview"
  for _ in $(seq 100); do overview_active || break; sleep 0.1; done
  overview_active && fail "the Overview stays open"
  # The scale is set once the shell has started, out of the Overview: set while it was
  # still starting, mutter 48 at times took the remote desktop's pointer (the pointer
  # moved) but gave its events to nothing, neither the windows nor the shell's own panel.
  if [ "$1" != 1 ]; then
    local state serial mode
    state=$(gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
      -m org.gnome.Mutter.DisplayConfig.GetCurrentState) || fail "no monitor state"
    serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")
    mode=$(grep -o "'$((1280 * $1))x$((800 * $1))@[0-9.]*'" <<<"$state" | head -n1)
    gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
      -m org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 \
      "[(0, 0, $1.0, uint32 0, true, [('Meta-0', $mode, @a{sv} {})])]" "@a{sv} {}" >/dev/null ||
      fail "cannot set the monitor's scale to $1"
    # The stream made below follows the monitor as it is then: the new scale is waited for.
    for _ in $(seq 50); do monitor_scale_is "$1" && break; sleep 0.1; done
    monitor_scale_is "$1" || fail "the monitor's scale did not become $1"
  fi
  # The stream the pointer's positions refer to follows the monitor: made once it is set.
  start_helper REMOTE "$remote_client"
  pointer extent 1280 800
  # A GNOME session's settings portal, where Qt's decorations read which buttons the title
  # bar has. Asked once the remote client owns the GTK backend's name, the one the shell
  # trusts for its windows.
  local layout
  layout=$(gdbus call --session --timeout 30 -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop \
    -m org.freedesktop.portal.Settings.Read org.gnome.desktop.wm.preferences button-layout 2>&1) ||
    fail "no settings portal: $layout (see $work/session-bus.log)"
  echo "the settings portal's title-bar buttons: $layout"
}
monitor_scale_is() { # scale
  gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
    -m org.gnome.Mutter.DisplayConfig.GetCurrentState 2>/dev/null | grep -qF "[(0, 0, $1.0, "
}
overview_active() {
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get \
    org.gnome.Shell OverviewActive 2>/dev/null | grep -q true
}
# The remote client ends its sessions before the shell is told to quit: GNOME Shell 43,
# told to quit while it still holds a remote desktop's screencast, spins for ever. Should
# a shell still hang, it is killed: the game's checks are done by then.
stop_shell() {
  stop_helper REMOTE
  kill "$shell_pid"
  for _ in $(seq 100); do kill -0 "$shell_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$shell_pid" 2>/dev/null; then
    echo "the shell did not end within 10 s of being told to: killed"
    kill -KILL "$shell_pid"
  fi
  wait "$shell_pid" 2>/dev/null
  return 0
}
pointer() { ask REMOTE "$@" >/dev/null; }
# The top-left corner opens the Overview: out of the way is the bottom-right one.
park_pointer() { pointer move 1279 799; }
# The whole desktop, in device pixels.
desk_shot() { park_pointer && ask REMOTE shot "$PWD/$1"; }
# The shell's windows titled TITLE: "ID W H FOCUS APP_ID SHELL_APP" (sizes with the frame
# Qt draws, in device pixels).
shell_windows() { # title
  ask REMOTE windows | awk -v title="$1" '{ t = $0; for (i = 1; i <= 6; i++) sub(/^[^ ]* /, "", t) }
    t == title { print $1, $2, $3, $4, $5, $6 }'
}
