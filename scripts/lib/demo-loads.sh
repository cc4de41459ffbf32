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

# Writes the demo 試験条件 to $1 (kelvora-test-options.txt): every channel
# measures its internal resistance 10 s after its start and then every minute,
# by a 1 s pulse to twice its current, and is graded against a rated capacity
# (pass at 90 %) and a resistance limit; CH2 ends on a capacity, before the
# window's picture is taken. The capacities are those the sped-up batteries give
# in the demo's few minutes, and the limits those its pulses read (see below),
# chosen so that CH1 and CH2 pass, CH3 falls short of its capacity and CH4's
# resistance is over its limit.
demo_write_test_options() {
  local tab=$'\t'
  local pulses="pulse=1${tab}pulsesec=1${tab}pulsestart=1${tab}pulsemin=1${tab}pass=90"
  {
    printf 'Kelvora test options 1\n'
    printf '%s\n' "channel=1${tab}rated=0.05${tab}irlimit=350${tab}pulseamps=2${tab}$pulses" \
      "channel=2${tab}endah=0.06${tab}rated=0.065${tab}irlimit=250${tab}pulseamps=3${tab}$pulses" \
      "channel=3${tab}rated=0.025${tab}irlimit=600${tab}pulseamps=1.04${tab}$pulses" \
      "channel=4${tab}rated=0.045${tab}irlimit=200${tab}pulseamps=1.74${tab}$pulses"
  } >"$1"
}

# Starts kelvora-loadsim from bin folder $1 with the pseudo-terminal linked at $2,
# as the coprocess LOADSIM, and waits for its "ready" line. The loads start under
# PC control with the demo's setpoints, on a 7 Ah and a 12 Ah lead-acid block
# (0.14 C and 0.125 C) and a 2.6 Ah and a 5.2 Ah Li-ion pack (0.2 C and 0.17 C),
# each with its chemistry's ohmic resistance and fast polarization. The batteries
# run down 120 times faster than real time, so the four tests reach the knee of
# their curves and end after about 150, 180, 210 and 240 seconds. A pulse of a
# second or two is minutes of the sped-up battery's time, over which its slow
# polarization settles too: the demo's pulses read several times the ohmic
# figure (about 300, 180, 400 and 210 mOhm), as a two-minute pulse would.
demo_start_loadsim() {
  local bin=$1 link=$2 common="pc=1,mode=cc,maxamp=30,maxpower=150,speedup=120"
  start_loadsim "$bin" "$link" 9600 \
    --load "0,chem=lead-acid,cells=6,capacity=7,cc=1,$common" \
    --load "1,chem=lead-acid,cells=6,capacity=12,r=14,cc=1.5,$common" \
    --load "2,chem=li-ion,cells=3,capacity=2.6,cc=0.52,$common" \
    --load "3,chem=li-ion,cells=3,capacity=5.2,r=60,cc=0.87,$common"
}
