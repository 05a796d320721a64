# SPDX-License-Identifier: MIT
# A private sound server for the tests that listen to the game, sourced by them. It runs
# from the current folder with the caller's XDG_RUNTIME_DIR, has a null sink "test" as
# its default output, and lives in a process group of its own, so that it can be frozen,
# thawed and killed whole, as a player's server in trouble would be.
#   sound_server_start KIND   KIND is pulseaudio, or pipewire: the server, its session
#                             manager WirePlumber and its PulseAudio server under a D-Bus
#                             session of their own, as a desktop runs them. Sets
#                             PULSE_SERVER and SOUND_SERVER_GROUP. Status 2 when one of its
#                             programs is not installed, 1 when it does not come up (its
#                             logs printed).
#   sound_server_signal SIGNAL   sends SIGNAL to every process of the server
#   sound_server_tools KIND   the programs KIND needs, one a line
SOUND_SERVER_RATE=44100

sound_server_tools() {
  case $1 in
    pulseaudio) printf '%s\n' pulseaudio setsid ;;
    pipewire) printf '%s\n' pipewire wireplumber pipewire-pulse dbus-run-session setsid ;;
  esac
}

sound_server_signal() { kill -s "$1" -- "-$SOUND_SERVER_GROUP" 2>/dev/null; }

# Up to 10 s for the server at PULSE_SERVER to answer: a busy machine starts it slowly.
sound_server_await() {
  for _ in $(seq 200); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$SOUND_SERVER_GROUP" 2>/dev/null || return 1
    sleep 0.05
  done
  pactl info >/dev/null 2>&1
}

sound_server_start() {
  local kind=$1 tool
  for tool in $(sound_server_tools "$kind") pactl; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; return 2; }
  done
  case $kind in
    pulseaudio)
      # The server listens on a socket of its own; nothing of a desktop session is used.
      cat >default.pa <<EOF
load-module module-native-protocol-unix socket=$PWD/native auth-anonymous=1
load-module module-null-sink sink_name=test rate=$SOUND_SERVER_RATE channels=2
set-default-sink test
EOF
      export PULSE_SERVER=unix:$PWD/native
      setsid pulseaudio -n -F default.pa --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        >>pulseaudio.log 2>&1 &
      SOUND_SERVER_GROUP=$!
      if ! sound_server_await; then
        cat pulseaudio.log
        return 1
      fi
      ;;
    pipewire)
      # WirePlumber links streams to the default output, and exits without a session bus.
      # The sockets of a server that was killed are left behind: the next must not take
      # them for its own.
      rm -rf "$XDG_RUNTIME_DIR"/pipewire-0* "$XDG_RUNTIME_DIR/pulse"
      cat >session.sh <<'EOF'
pipewire >>pipewire.log 2>&1 &
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
wireplumber >>wireplumber.log 2>&1 &
pipewire-pulse >>pipewire-pulse.log 2>&1 &
wait
EOF
      export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
      (unset DBUS_SESSION_BUS_ADDRESS && exec setsid dbus-run-session -- bash session.sh >>session.log 2>&1) &
      SOUND_SERVER_GROUP=$!
      if ! sound_server_await; then
        cat session.log pipewire.log pipewire-pulse.log 2>/dev/null
        return 1
      fi
      pactl load-module module-null-sink sink_name=test rate=$SOUND_SERVER_RATE channels=2 >/dev/null ||
        { echo "cannot add a null sink"; return 1; }
      # The default output is the session manager's to set, once it is up.
      for _ in $(seq 200); do
        pactl set-default-sink test 2>/dev/null && [ "$(pactl get-default-sink)" = test ] && return 0
        sleep 0.05
      done
      cat wireplumber.log
      echo "the null sink does not become the default output"
      return 1
      ;;
    *)
      echo "unknown sound server $kind"
      return 1
      ;;
  esac
}
