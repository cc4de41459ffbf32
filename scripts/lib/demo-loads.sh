# Shared by scripts/demo and scripts/screenshot: the demo settings and the four
# emulated loads that go with them, a bench of two 12 V lead-acid blocks and two
# 3S Li-ion packs. Source it after scripts/lib/loadsim.sh.

# Writes the demo dsetSystem.ini to $1: four 3710A loads at addresses 0 to 3
# under PC control in CC; CH1 and CH2 discharge the lead-acid blocks at 1 A and
# 1.5 A down to 10.5 V, CH3 and CH4 the Li-ion packs at 0.52 A and 0.87 A down to
# 9 V; COM1 at 9600 baud, a poll every 250 ms and a sample line every second,
# communication on for all four.
demo_write_settings() {
  local t='#TRUE#' f='#FALSE#'
  printf '%s\r\n' "0,0,0,0,30,30,30,30,150,150,150,150,$t,$t,$t,$t,1,1,1,1,1,1.5,0.52,0.87,10.5,10.5,9,9,1,1,0,1,2,3,1,250,$t,$t,$t,$t,$f,$f,$f,$f" >"$1"
}

# Starts kelvora-loadsim from bin folder $1 with the pseudo-terminal linked at $2,
# as the coprocess LOADSIM, and waits for its "ready" line. The loads start under
# PC control with the demo's setpoints, on a 7 Ah and a 12 Ah lead-acid block
# (0.14 C and 0.125 C) and a 2.6 Ah and a 5.2 Ah Li-ion pack (0.2 C and 0.17 C),
# each with its chemistry's recovery time constant. The batteries run down 120
# times faster than real time, so the four tests reach the knee of their curves
# and end after about 150, 180, 210 and 240 seconds; an ended block climbs back
# to about 11.7 V at rest within a few seconds.
demo_start_loadsim() {
  local bin=$1 link=$2 common="pc=1,mode=cc,maxamp=30,maxpower=150,speedup=120"
  start_loadsim "$bin" "$link" 9600 \
    --load "0,$common,cc=1,chem=lead-acid,cells=6,capacity=7,resistance=0.03" \
    --load "1,$common,cc=1.5,chem=lead-acid,cells=6,capacity=12,resistance=0.02" \
    --load "2,$common,cc=0.52,chem=li-ion,cells=3,capacity=2.6,resistance=0.36" \
    --load "3,$common,cc=0.87,chem=li-ion,cells=3,capacity=5.2,resistance=0.18"
}
