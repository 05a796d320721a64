#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Listens to the game's sounds: starts a private sound server with a null sink, plays a
# row of sounds through the desktop sound player (the driver program) while recording the
# sink's monitor, and measures each sound in the recording with sox.
#   listen.sh DRIVER SOUNDS_DIR WORK_DIR [SERVER...]
# SERVER is pulseaudio (the default) or pipewire: PipeWire with its session manager and
# its PulseAudio server, under a D-Bus session of their own; or pulseaudio-user: the
# PulseAudio run again as a desktop user has it, the server, the driver and the load as an
# unprivileged user whose sound thread can be raised only through RealtimeKit (run as
# root, the test makes that user, and a private system bus with RealtimeKit and polkit). On each server every sound
# must be heard for at least 80 % of its file's own audible length (time above 1 % of full
# scale, measured the same way on the file), and a new sound must stop the one still
# playing. Then the same row again with every core kept busy by ordinary work (stress-ng,
# CPU-bound workers at the default priority, as a build or a browser beside the game); its
# checks are reported but do not decide, as a shared machine's load is not the game's to
# bound. Prints the delay from the call to the first audible sample, quiet and loaded,
# with the load average and how the player's sound thread was scheduled, and each
# server's to WORK_DIR/latency.txt. A server that cannot start is skipped (SKIP); the test
# fails when any server fails, or when none could start.
# With LISTEN_SERVER set (e.g. unix:$XDG_RUNTIME_DIR/pulse/native) it listens on that
# server instead of starting one.
set -uo pipefail
self=$(realpath "$0")
driver=$(realpath "$1")
sounds=$(realpath "$2")
top=$(realpath -m "$3")
shift 3
servers=("$@")
[ ${#servers[@]} -gt 0 ] || servers=(pulseaudio)
[ -n "${LISTEN_SERVER:-}" ] && servers=(given)
for tool in parec pactl sox; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
rm -rf "$top" && mkdir -p "$top" || exit 1

fail() { echo "FAIL: $*"; exit 1; }

# shellcheck source=sound-server.sh
. "$(dirname "$0")/sound-server.sh" || exit 1
rate=$SOUND_SERVER_RATE

# A server that cannot start is skipped here; the run fails when none could.
start_server() { # kind
  local status=0
  sound_server_start "$1" || status=$?
  [ -z "${SOUND_SERVER_GROUP:-}" ] || groups+=("$SOUND_SERVER_GROUP")
  case $status in
    0) ;;
    2) echo "SKIP: $1 is not installed"; exit 77 ;;
    *) echo "SKIP: the $1 server did not start"; exit 77 ;;
  esac
}

# A desktop gives a user's threads real time through RealtimeKit, which asks polkit, which
# grants it to the user of the active session. Here the same daemons run on a system bus of
# the test's own, polkit with a rule that grants RealtimeKit's actions to any user (in a
# mount namespace of its own, so the machine's rules are untouched), and this script runs
# again as an unprivileged user, from copies in a folder that user may read.
readonly PLAYER=pazuno-player
as_desktop_user() {
  local tool stage bus status
  [ "$(id -u)" -eq 0 ] || { echo "SKIP: the desktop user's run is set up by root"; exit 77; }
  for tool in setpriv useradd unshare mount dbus-send dbus-daemon /usr/libexec/rtkit-daemon \
    /usr/lib/polkit-1/polkitd; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
      { echo "SKIP: $tool is not installed"; exit 77; }
  done
  if ! id "$PLAYER" >/dev/null 2>&1; then
    PATH=$PATH:/usr/sbin useradd --system --user-group --no-create-home \
      --home-dir /nonexistent --shell /usr/sbin/nologin "$PLAYER" || fail "cannot make user $PLAYER"
  fi
  stage=$(mktemp -d /tmp/pazuno-listen.XXXXXX) || exit 1
  trap 'cleanup; rm -rf "$stage"' EXIT
  mkdir -p "$stage/home" && cp "$driver" "$stage/driver" && cp -r "$sounds" "$stage/sounds" &&
    cp "$self" "$(dirname "$self")/sound-server.sh" "$stage/" && chmod -R a+rX "$stage" && chown "$PLAYER:" "$stage/home" || exit 1
  bus=unix:path=$stage/system_bus
  # Anyone may own a name and call anything: the bus is the test's own.
  cat >system-bus.conf <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file=system-bus.conf --nofork >system-bus.log 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$stage/system_bus" ] && break; sleep 0.05; done
  export DBUS_SYSTEM_BUS_ADDRESS=$bus
  # It limits its own resources, a log file's size among them: its messages go to a pipe.
  /usr/libexec/rtkit-daemon --stderr --no-canary 2> >(cat >rtkit.log) &
  pids+=($!)
  # Inside a root of another release "/" is no mount point, and its propagation cannot be
  # made private; the namespace the root runs in already is.
  local propagation=private
  unshare --mount --propagation private true 2>/dev/null || propagation=unchanged
  unshare --mount --propagation "$propagation" bash -c '
    mount -t tmpfs none /etc/polkit-1/rules.d &&
    echo "polkit.addRule(function (action) {
      if (action.id.indexOf(\"org.freedesktop.RealtimeKit1.\") == 0) return polkit.Result.YES;
    });" >/etc/polkit-1/rules.d/50-pazuno-test.rules &&
    exec /usr/lib/polkit-1/polkitd --no-debug' >polkit.log 2>&1 &
  pids+=($!)
  on_bus() { # name
    dbus-send --system --print-reply --reply-timeout=1000 --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
  }
  for _ in $(seq 100); do
    on_bus org.freedesktop.RealtimeKit1 && on_bus org.freedesktop.PolicyKit1 && break
    sleep 0.05
  done
  if ! on_bus org.freedesktop.RealtimeKit1 || ! on_bus org.freedesktop.PolicyKit1; then
    echo "SKIP: RealtimeKit and polkit did not start here"
    cat system-bus.log rtkit.log polkit.log
    exit 77
  fi
  setpriv --reuid="$PLAYER" --regid="$PLAYER" --init-groups \
    env -i PATH="$PATH" HOME="$stage/home" LANG=C.UTF-8 DBUS_SYSTEM_BUS_ADDRESS="$bus" \
    QT_QPA_PLATFORM=offscreen bash "$stage/listen.sh" "$stage/driver" "$stage/sounds" \
    "$stage/home/out" pulseaudio 2>&1 | sed -u "s|$stage/home/out/pulseaudio|$work|g"
  status=${PIPESTATUS[0]}
  cp -r "$stage/home/out/pulseaudio/." . 2>/dev/null
  sed -i "s|$stage/home/out/pulseaudio|$work|g" latency.txt 2>/dev/null
  echo "(ran as $PLAYER)"
  ((status == 0)) || exit "$status"
  # What the user's run is for: RealtimeKit granted what the user could not take.
  grep -q '^sound thread: real time' driver.log ||
    { cat rtkit.log; fail "RealtimeKit did not raise the user's sound thread"; }
  exit 0
}

# One server's run, in a subshell of its own: its processes end with it.
listen_on() { # server
  local server=$1
  work=$top/$server
  mkdir -p "$work/home" "$work/run" || exit 1
  chmod 700 "$work/run"
  cd "$work" || exit 1
  groups=() pids=()
  # Everything started here is ended before the wait: a daemon left running (the desktop
  # user's bus, RealtimeKit, polkit) would hold the wait, and the test, until its timeout.
  cleanup() {
    for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null; done
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
  }
  trap cleanup EXIT
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home/.config
  unset DISPLAY
  case $server in
    given)
      # A server already running, e.g. PipeWire's PulseAudio server, named as
      # PULSE_SERVER would name it: a null sink is added for the test and removed after.
      export PULSE_SERVER=$LISTEN_SERVER
      pactl info >/dev/null || fail "no server at $PULSE_SERVER"
      previous=$(pactl get-default-sink)
      module=$(pactl load-module module-null-sink sink_name=test rate=$rate channels=2) ||
        fail "cannot add a null sink"
      cleanup() { pactl set-default-sink "$previous" 2>/dev/null; pactl unload-module "$module"; }
      pactl set-default-sink test
      ;;
    pulseaudio | pipewire) start_server "$server" ;;
    pulseaudio-user) as_desktop_user ;;
    *) fail "unknown server $server" ;;
  esac
  measure
  measure_loaded
}

measure_loaded() {
  if ! command -v stress-ng >/dev/null; then
    echo "loaded: SKIP (stress-ng is not installed)" | tee -a latency.txt
    return 0
  fi
  mkdir -p loaded && cd loaded || exit 1
  stress-ng --cpu "$(nproc)" --timeout 300s --quiet &
  local load=$! status
  pids+=("$load")
  sleep 1
  echo "-- the same row with $(nproc) CPU-bound workers beside it"
  (measure)
  status=$?
  kill "$load" 2>/dev/null
  wait "$load" 2>/dev/null
  cd .. || exit 1
  if [ -s loaded/latency.txt ]; then
    sed 's/^quiet/loaded/' loaded/latency.txt >>latency.txt
  else
    echo "loaded: no figures" >>latency.txt
  fi
  ((status == 0)) || echo "loaded: some checks failed under load (not counted; see $PWD/loaded)" | tee -a latency.txt
}

# Plays the row and judges what was heard; in the server's folder.
measure() {
  # The row: quick right clicks, then the three sounds mixed at paces from 0.3 s to 2 s,
  # and two sounds cut short by the next (a pause shorter than the sound).
  row=()
  for _ in $(seq 10); do row+=(snd_ok@0.3); done
  row+=(snd_ng@0.5 snd_ok@0.4 snd_help@0.6 snd_ok@0.8 snd_ng@1.2 snd_help@2.0 snd_ok@0.3
    snd_ng@0.3 snd_help@0.3 snd_ok@0.5 snd_help@0.4 snd_ng@0.7 snd_ok@1.0 snd_help@1.5
    snd_ng@2.0 snd_ok@0.35 snd_ok@0.45 snd_ng@0.9 snd_help@0.3 snd_ok@0.3 snd_ng@0.6
    snd_ng@0.06 snd_ok@0.6 snd_ng@0.1 snd_ok@0.6 snd_help@0.5)
  # The driver finds the files as the game does, in its working folder.
  local out=$PWD load
  load=$(cut -d' ' -f1 /proc/loadavg)
  (cd "$sounds" && "$driver" "$out" test.monitor "${row[@]}") >driver.log 2>&1 ||
    { cat driver.log; fail "the driver failed"; }
  cat driver.log
  sox -t raw -r $rate -e signed -b 16 -c 1 rec.raw rec.wav || fail "no recording"
  total=$(soxi -s rec.wav)

  # Seconds from the first sample above 1 % of full scale to the last, after the effects.
  heard() { # file, sox effects...
    local f=$1; shift
    sox "$f" -n "$@" silence 1 0 1% reverse silence 1 0 1% reverse stat 2>&1 |
      awk '/^Length/ { l = $3 } END { print l + 0 }'
  }
  # Seconds before the first sample above 1 %.
  onset() { # file, sox effects...
    local f=$1; shift
    local all rest
    all=$(sox "$f" -n "$@" stat 2>&1 | awk '/^Length/ { print $3 + 0 }')
    rest=$(sox "$f" -n "$@" silence 1 0 1% stat 2>&1 | awk '/^Length/ { l = $3 } END { print l + 0 }')
    awk -v a="$all" -v r="$rest" 'BEGIN { printf "%.4f\n", a - r }'
  }

  declare -A own length
  for name in snd_ok snd_ng snd_help; do
    own[$name]=$(heard "$sounds/$name.wav")
    length[$name]=$(soxi -D "$sounds/$name.wav")
    echo "$name.wav: ${length[$name]} s long, audible ${own[$name]} s"
  done

  mapfile -t names < <(awk '{ print $1 }' events.txt)
  mapfile -t at < <(awk '{ print $2 }' events.txt)
  mapfile -t call < <(awk '{ print $3 }' events.txt)
  n=${#names[@]}
  [ "$n" -eq ${#row[@]} ] || fail "the driver reported $n of ${#row[@]} plays"

  failures=0
  cut=0
  latencies=()
  whole=0
  printf '%3s %-9s %8s %8s %8s %8s\n' '#' sound pause_s heard_s needed_s delay_ms
  for ((i = 0; i < n; i++)); do
    name=${names[$i]}
    pause=${row[$i]#*@}
    from=${at[$i]}
    to=$((i + 1 < n ? at[i + 1] : from + rate))
    ((to > total)) && to=$total
    ((from < 0 || from >= to)) && fail "play $i lies outside the recording"
    after_cut=$cut
    cut=0
    if awk -v p="$pause" -v l="${length[$name]}" 'BEGIN { exit !(p < l) }'; then
      # Cut by the next sound; checked below with the pair.
      printf '%3d %-9s %8s %8s %8s %8s\n' "$i" "$name" "$pause" - - -
      cut=1
      continue
    fi
    got=$(heard rec.wav trim "${from}s" "=${to}s")
    delay=$(onset rec.wav trim "${from}s" "=${to}s")
    need=$(awk -v o="${own[$name]}" 'BEGIN { printf "%.4f", 0.8 * o }')
    ms=$(awk -v d="$delay" 'BEGIN { printf "%.0f", d * 1000 }')
    printf '%3d %-9s %8s %8s %8s %8s\n' "$i" "$name" "$pause" "$got" "$need" "$ms"
    if ! awk -v g="$got" -v m="$need" 'BEGIN { exit !(g >= m) }'; then
      echo "    FAIL: play $i ($name) heard for $got s, needs $need s"
      failures=$((failures + 1))
    elif ((!after_cut)) && ! awk -v g="$got" -v o="${own[$name]}" 'BEGIN { exit !(g <= o + 0.03) }'; then
      # Longer than the file itself: played twice, or garbled. (After a cut the slice
      # begins with the last moments of the sound being cut.)
      echo "    FAIL: play $i ($name) heard for $got s, longer than its file"
      failures=$((failures + 1))
    else
      whole=$((whole + 1))
      latencies+=("$ms")
    fi
  done

  # The call to Play itself must return without waiting for the sound (the window waits for
  # the call); the shortest sound lasts 140 ms.
  slowest=$(printf '%s\n' "${call[@]}" | sort -n | tail -n1)
  typical=$(printf '%s\n' "${call[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "Play call: median $typical us, longest $slowest us"
  ((slowest < 100000)) || { echo "    FAIL: a Play call took $slowest us"; failures=$((failures + 1)); }

  if ((${#latencies[@]} > 0)); then
    median=$(printf '%s\n' "${latencies[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    worst=$(printf '%s\n' "${latencies[@]}" | sort -n | tail -n1)
    echo "quiet: click to sound: median $median ms, worst $worst ms over ${#latencies[@]} plays" \
      "(load $load; sound thread $(sed -n 's/^sound thread: //p' driver.log))" | tee latency.txt
  else
    median=0
  fi

  # A low buzz cut by the bright confirmation: below 300 Hz only the buzz sounds, so the
  # filtered recording must fall silent once the new sound starts (allowing the usual delay
  # and the filter's ringing), where an uncut buzz would go on for its whole length. Its two
  # tones beat 7 times a second and fade out together 70 ms in, so what counts is its last
  # audible moment, not how long it was heard.
  cuts=0
  for ((i = 0; i + 1 < n; i++)); do
    name=${names[$i]}
    pause=${row[$i]#*@}
    awk -v p="$pause" -v l="${length[$name]}" 'BEGIN { exit !(p < l) }' || continue
    [ "$name" = snd_ng ] && [ "${names[$i + 1]}" = snd_ok ] || fail "cut pair $i: only a buzz cut by a confirmation can be told apart"
    from=${at[$i]}
    next=${at[$i + 1]}
    to=$((next + rate / 2))
    ((to > total)) && to=$total
    buzz=$(heard rec.wav trim "${from}s" "=${to}s" sinc -300)
    start=$(onset rec.wav trim "${from}s" "=${to}s" sinc -300)
    # Seconds of buzz after the next Play call.
    after=$(awk -v b="$buzz" -v s="$start" -v f="$from" -v x="$next" -v r=$rate \
      'BEGIN { printf "%.4f", s + b - (x - f) / r }')
    limit=$(awk -v m="$median" 'BEGIN { printf "%.4f", m / 1000 + 0.04 }')
    awk -v b="$buzz" 'BEGIN { exit !(b > 0) }' || fail "cut pair $i: the buzz was never heard"
    echo "cut $i: buzz heard $buzz s, of which $after s after the next call (at most $limit s)"
    if awk -v a="$after" -v l="$limit" 'BEGIN { exit !(a <= l) }'; then
      cuts=$((cuts + 1))
    else
      echo "    FAIL: the buzz went on after the next sound started"
      failures=$((failures + 1))
    fi
  done

  echo "heard whole: $whole plays; cut in time: $cuts pairs; failures: $failures"
  ((whole >= 30)) || fail "fewer than 30 plays heard whole"
  ((cuts >= 1)) || fail "no sound was cut"
  ((failures == 0)) || fail "$failures checks failed"
  echo "PASS"
}

failed=0
ran=0
echo "click to sound: from the Play call to the first audible sample the server renders" >"$top/latency.txt"
for server in "${servers[@]}"; do
  echo "== $server"
  (listen_on "$server")
  case $? in
    0)
      ran=$((ran + 1))
      sed "s/^/$server: /" "$top/$server/latency.txt" >>"$top/latency.txt"
      ;;
    77) echo "$server: SKIP (the server could not start)" >>"$top/latency.txt" ;;
    *) failed=$((failed + 1)) ;;
  esac
done
cat "$top/latency.txt"
((failed == 0)) || fail "$failed of ${#servers[@]} servers"
((ran > 0)) || fail "no sound server could start"
echo "PASS on $ran of ${#servers[@]} servers"
