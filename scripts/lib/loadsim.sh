# Shared by the scripts that run the program against emulated loads: source it.

# start_loadsim BIN LINK BAUD --load SPEC...: starts BIN/kelvora-loadsim with its
# pseudo-terminal linked at LINK as the coprocess LOADSIM and waits for its
# "ready" line, which it prints.
start_loadsim() {
  local bin=$1 link=$2 baud=$3
  shift 3
  coproc LOADSIM { exec "$bin/kelvora-loadsim" --link "$link" --baud "$baud" "$@"; }
  local ready
  read -r ready <&"${LOADSIM[0]}" || { echo "kelvora-loadsim did not start" >&2; return 1; }
  echo "emulator: $ready"
}

# stop_loadsim: ends the emulator that start_loadsim started, if it runs.
stop_loadsim() {
  [ -n "${LOADSIM_PID:-}" ] || return 0
  kill "$LOADSIM_PID" 2>/dev/null || true
  wait "$LOADSIM_PID" 2>/dev/null || true
}
