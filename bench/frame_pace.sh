#!/usr/bin/env bash
# CPU time per second of the game in a window, in the places a player leaves it running: the idle main
# menu, a race, the race paused, and a race with the battery saver on. Prints one line per case:
#
#   menu idle            cpu 0.412 s/s   frames/s  20.1
#
# CPU is the game process's user + system time (every thread, so the software renderer's too) over a
# stretch of wall time; frames/s comes from the game's own trace of that stretch.
#
#   bench/frame_pace.sh [PROGRAM]      (default: the release build's program, build/release/program-path)
#   BENCH_WINDOW=640x360 bench/frame_pace.sh   a smaller window (--window), so that a software renderer on
#                                              a busy machine keeps up with 60 frames a second
#
# Without a DISPLAY it starts its own Xvfb. Each case uses a fresh data folder, so the first-start
# agreement is what the menu shows; nothing of the player's own progress is touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$(cat "$root/build/release/program-path" 2>/dev/null || true)}"
if [[ -z "$program" || ! -x "$program" ]]; then
  echo "frame_pace: no game program (build with ./play first, or pass its path)" >&2
  exit 2
fi
work="$(mktemp -d)"
cleanup() {
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
fi
ticks="$(getconf CLK_TCK)"

cpu_ticks() {  # utime + stime of a process, in clock ticks (fields 14 and 15 after the command name)
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

# measure NAME FROM TO PREFS [GAME ARGS...]: runs the game, measures wall seconds FROM..TO after start.
measure() {
  local name="$1" from="$2" to="$3" prefs="$4"
  shift 4
  local data="$work/data-$RANDOM"
  mkdir -p "$data"
  [[ -n "$prefs" ]] && printf '%s\n' "$prefs" >"$data/prefs.json"
  local trace="$work/trace-$RANDOM.jsonl"
  "$program" --data-dir "$data" --seconds $((to + 2)) --trace FrameRateToggle.shown --trace-out "$trace" \
    ${BENCH_WINDOW:+--window "$BENCH_WINDOW"} "$@" \
    >"$work/out.log" 2>&1 &
  local pid=$!
  sleep "$from"
  local t0 c0 t1 c1
  t0="$(date +%s.%N)"
  c0="$(cpu_ticks "$pid")"
  sleep "$((to - from))"
  t1="$(date +%s.%N)"
  c1="$(cpu_ticks "$pid")"
  wait "$pid" || true
  # Frames whose real time falls in the stretch (the game's clock starts a little after the process).
  local frames
  frames="$(python3 - "$trace" "$from" "$to" <<'EOF'
import json, sys
rts = [json.loads(l)["rt"] for l in open(sys.argv[1])]
lo, hi = float(sys.argv[2]) - 0.3, float(sys.argv[3]) - 0.3
n = sum(1 for r in rts if lo <= r < hi)
print("%.1f" % (n / (hi - lo)))
EOF
)"
  python3 -c "import sys; c=(int(sys.argv[2])-int(sys.argv[1]))/float(sys.argv[5]); w=float(sys.argv[4])-float(sys.argv[3]); print('%-22s cpu %.3f s/s   frames/s %5s' % (sys.argv[6], c/w, sys.argv[7]))" \
    "$c0" "$c1" "$t0" "$t1" "$ticks" "$name" "$frames"
}

# The battery saver as the options screen stores it (the save layer's "persistent" unit).
saver='{"version": 1, "values": {"_zandrel_allkeys_persistent": "batterySaver%", "_zandrel_persistent_batterySaver": "True"}}'
measure "menu idle" 4 14 "" --scene menu
measure "race" 2 8 "" --scene lvl_son2
measure "race paused" 4 10 "" --scene lvl_son2 --input <(printf '3.0 back\n')
measure "race, battery saver" 2 8 "$saver" --scene lvl_son2
