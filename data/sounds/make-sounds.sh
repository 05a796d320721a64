#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the game's three click sounds with sox (Debian package sox):
#   ./make-sounds.sh [output folder]   (default: this script's folder)
# All three are mono 16-bit PCM at 11025 Hz: small enough to load at once, and the
# highest tone (1568 Hz) stays far below the 5.5 kHz Nyquist limit. Dither is off (-D)
# so the same script always writes the same bytes.
set -euo pipefail
out=${1:-$(dirname "$0")}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-D -r 11025 -b 16 -c 1 -e signed-integer)
tone() { # file, seconds, synth type, frequency, fade shape, fade-out seconds, gain dB
    sox "${fmt[@]}" -n "$tmp/$1" synth "$2" "$3" "$4" fade "$5" 0.005 "$2" "$6" gain "$7"
}

# snd_ok, a bright confirmation: two rising notes, C6 then G6, 0.14 s in all.
# The short fades keep the joins from clicking.
tone ok1.wav 0.055 sine 1046.5 q 0.01 -8
tone ok2.wav 0.085 sine 1568 q 0.04 -8
sox "${fmt[@]}" "$tmp/ok1.wav" "$tmp/ok2.wav" "$out/snd_ok.wav"

# snd_ng, a low buzz: two square waves 7 Hz apart beat against each other, and a
# low-pass takes the edge off the squares; 0.2 s.
tone ng1.wav 0.2 square 110 q 0.04 -10
tone ng2.wav 0.2 square 117 q 0.04 -10
sox "${fmt[@]}" -m "$tmp/ng1.wav" "$tmp/ng2.wav" "$out/snd_ng.wav" lowpass 1200

# snd_help, a soft chime: A5 with a quieter fifth above, dying away over 0.28 s
# (a logarithmic fade falls fast at first, like a struck bell).
tone help1.wav 0.28 sine 880 l 0.27 -3
tone help2.wav 0.28 sine 1320 l 0.27 -9
sox "${fmt[@]}" -m "$tmp/help1.wav" "$tmp/help2.wav" "$out/snd_help.wav"

for f in snd_ok snd_ng snd_help; do
    printf '%s: %s s, %s bytes\n' "$f" "$(soxi -D "$out/$f.wav")" "$(stat -c %s "$out/$f.wav")"
done
