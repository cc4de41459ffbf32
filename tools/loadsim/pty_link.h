#pragma once
#include <string>

namespace kelvora::loadsim {

// The emulator's end of the line: the master side of a pseudo-terminal whose
// slave device is linked at a path. The slave is held open here as well, so the
// master never sees a hang-up between the program's transactions, and it is put
// in raw mode so nothing is echoed back before the program configures it.
class PtyLink {
 public:
  explicit PtyLink(std::string linkPath) : linkPath_(std::move(linkPath)) {}
  ~PtyLink() { vanish(); }
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // Opens a new pseudo-terminal and links it. False with a message on failure.
  // An old symbolic link at the path is replaced; any other file is left alone.
  bool open(std::string& error);
  // Closes the pseudo-terminal and removes the link (if it is still ours).
  void vanish();

  bool isOpen() const { return master_ >= 0; }
  int masterFd() const { return master_; }
  const std::string& linkPath() const { return linkPath_; }

 private:
  std::string linkPath_;
  std::string slaveName_;
  int master_ = -1;
  int slaveHold_ = -1;
};

}  // namespace kelvora::loadsim
