#include "loadsim/line_time.h"

#include <gtest/gtest.h>

namespace kelvora::loadsim {
namespace {

TEST(LineTimeTest, BytesTakeTenBitTimesAndQueueBehindEachOther) {
  LineTime line(9600);
  EXPECT_EQ(line.bytesUs(26), 27083);  // 260 bits at 9600 bit/s
  // A frame read at once arrives over its line time; one read right after it
  // arrives behind it, not alongside.
  EXPECT_EQ(line.received(1000000, 26), 1027083);
  EXPECT_EQ(line.received(1000001, 26), 1054166);
  // After a quiet spell the line is free again.
  EXPECT_EQ(line.received(5000000, 1), 5001041);
}

TEST(LineTimeTest, SpeedZeroTakesNoTime) {
  LineTime line(0);
  EXPECT_EQ(line.bytesUs(26), 0);
  EXPECT_EQ(line.received(123, 26), 123);
}

}  // namespace
}  // namespace kelvora::loadsim
