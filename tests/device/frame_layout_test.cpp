#include "device/frame_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora {
namespace {

// Every field of every frame kind at the bytes the loads' protocol puts it:
// first byte and number of bytes.
struct FieldCase {
  std::string kind;
  FrameField field;
  std::size_t offset;
  std::size_t length;
};

const std::vector<FieldCase> kFieldCases = {
    {"every frame", kEnvelopeLayout.header, 0, 1},
    {"every frame", kEnvelopeLayout.address, 1, 1},
    {"every frame", kEnvelopeLayout.command, 2, 1},
    {"every frame", kEnvelopeLayout.payload, 3, 22},
    {"every frame", kEnvelopeLayout.checksum, 25, 1},

    {"settings", kSettingLayout.maxAmp, 3, 2},
    {"settings", kSettingLayout.maxPower, 5, 2},
    {"settings", kSettingLayout.address, 7, 1},
    {"settings", kSettingLayout.mode, 8, 1},
    {"settings", kSettingLayout.data, 9, 2},

    {"control", kControlLayout.control, 3, 1},

    {"status reply", kStatusReplyLayout.amp, 3, 2},
    {"status reply", kStatusReplyLayout.volt, 5, 4},
    {"status reply", kStatusReplyLayout.wat, 9, 2},
    {"status reply", kStatusReplyLayout.maxAmp, 11, 2},
    {"status reply", kStatusReplyLayout.maxPower, 13, 2},
    {"status reply", kStatusReplyLayout.ohm, 15, 2},
    {"status reply", kStatusReplyLayout.status, 17, 1},
    {"status reply", kStatusReplyLayout.mode, 18, 1},
    {"status reply", kStatusReplyLayout.ccData, 19, 2},
    {"status reply", kStatusReplyLayout.cpData, 21, 2},
    {"status reply", kStatusReplyLayout.crData, 23, 2},
};

TEST(FrameLayout, EveryFieldLiesAtItsProtocolBytes) {
  for (const FieldCase& c : kFieldCases) {
    const std::string where = c.kind + " " + std::string(c.field.name);
    EXPECT_EQ(c.field.offset, c.offset) << where;
    EXPECT_EQ(c.field.length, c.length) << where;
  }
}

// The control byte carries the load switch in bit 0 and PC control in bit 1;
// the status byte of a reply the other way round.
TEST(FrameLayout, ControlAndStatusBitsSitWhereTheLoadsLookForThem) {
  EXPECT_EQ(kControlLayout.loadOnBit, 0x01);
  EXPECT_EQ(kControlLayout.pcControlBit, 0x02);
  EXPECT_EQ(std::size_t{kStatusBitPC}, 0u);
  EXPECT_EQ(std::size_t{kStatusBitLoad}, 1u);
  EXPECT_EQ(std::size_t{kStatusBitWrongVolt}, 2u);
  EXPECT_EQ(std::size_t{kStatusBitOverHeat}, 3u);
  EXPECT_EQ(std::size_t{kStatusBitOverVolt}, 4u);
  EXPECT_EQ(std::size_t{kStatusBitOverPower}, 5u);
}

}  // namespace
}  // namespace kelvora
