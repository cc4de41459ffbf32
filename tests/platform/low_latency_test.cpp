#include "platform/low_latency.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace kelvora {
namespace {

// A USB adapter cannot be had here; what can be checked is that a device
// without the setting (a pseudo-terminal like the emulator's, a pipe, a closed
// descriptor) is refused cleanly and stays usable.
TEST(LowLatency, DeviceWithoutTheSettingIsRefusedAndStillWorks) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_FALSE(requestLowLatency(slave));
  ASSERT_EQ(::write(slave, "x", 1), 1);
  char c = 0;
  EXPECT_EQ(::read(master, &c, 1), 1);
  EXPECT_EQ(c, 'x');
  ::close(slave);
  ::close(master);

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  EXPECT_FALSE(requestLowLatency(pipeFds[0]));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  EXPECT_FALSE(requestLowLatency(-1));
}

}  // namespace
}  // namespace kelvora
