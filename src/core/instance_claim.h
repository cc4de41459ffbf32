#pragma once

namespace kelvora {

// What came of claiming the program folder for this copy of the program.
enum class InstanceClaim {
  Claimed,            // this copy runs alone on the folder
  HeldByAnotherCopy,  // another living copy holds it: this copy must end
  FolderNotWritable,  // no lock could be made there; the program runs all the same
};

}  // namespace kelvora
