# Shared by scripts/demo and scripts/screenshot: the demo settings and the four
# emulated loads that go with them. Source it after scripts/lib/loadsim.sh.

# Writes the demo dsetSystem.ini to $1: four 3710A loads at addresses 0 to 3
# under PC control, CC 2 to 5 A, end voltage 11 V, COM1 at 9600 baud, a poll
# every 250 ms and a sample line every second, communication on for all four.
demo_write_settings() {
  local t='#TRUE#' f='#FALSE#'
  printf '%s\r\n' "0,0,0,0,30,30,30,30,150,150,150,150,$t,$t,$t,$t,1,1,1,1,2,3,4,5,11,11,11,11,1,1,0,1,2,3,1,250,$t,$t,$t,$t,$f,$f,$f,$f" >"$1"
}

# Starts kelvora-loadsim from bin folder $1 with the pseudo-terminal linked at $2,
# as the coprocess LOADSIM, and waits for its "ready" line. The loads start under
# PC control with the demo's setpoints; their 10 Ah batteries run down 60 times
# faster than real time, so each test reaches 11 V within a few minutes.
demo_start_loadsim() {
  local bin=$1 link=$2 loads=() address
  for address in 0 1 2 3; do
    loads+=(--load "$address,pc=1,mode=cc,cc=$((address + 2)),maxamp=30,maxpower=150,capacity=10,speedup=60")
  done
  start_loadsim "$bin" "$link" 9600 "${loads[@]}"
}
