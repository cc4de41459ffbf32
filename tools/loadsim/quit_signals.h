#pragma once

namespace kelvora::loadsim {

// SIGTERM, SIGINT and SIGHUP become a readable byte on the returned descriptor,
// so the main loop can leave cleanly and remove its link. SIGPIPE is ignored:
// a reader of standard output that went away must not kill the emulator.
// Returns -1 when the pipe cannot be made.
int installQuitSignals();

}  // namespace kelvora::loadsim
