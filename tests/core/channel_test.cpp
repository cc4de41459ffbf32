// A channel is one of CH1 to CH4 and nothing else, and the per-channel records
// take nothing but a channel for an index.
#include "core/channel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "support/case_names.h"

namespace kelvora {
namespace {

template <typename Index>
concept IndexesPerChannel = requires(PerChannel<int> records, Index i) {
  records[i];
};

static_assert(IndexesPerChannel<Channel>);
static_assert(!IndexesPerChannel<int>);
static_assert(!IndexesPerChannel<std::size_t>);
static_assert(!IndexesPerChannel<std::int16_t>);
static_assert(!std::is_convertible_v<int, Channel>);
static_assert(!std::is_convertible_v<Channel, int>);

struct ChannelCase {
  const char* name;
  int index;
  int number;
  std::string text;
};

class ChannelNaming : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelNaming, NumbersAndNamesTheChannelFromOne) {
  const ChannelCase& c = GetParam();
  const Channel ch{c.index};
  EXPECT_EQ(ch.index(), c.index);
  EXPECT_EQ(ch.number(), c.number);
  EXPECT_EQ(channelName(ch), c.text);
  EXPECT_EQ(kChannels[static_cast<std::size_t>(c.index)], ch);
}

INSTANTIATE_TEST_SUITE_P(Channels, ChannelNaming,
                         ::testing::Values(ChannelCase{"First", 0, 1, "CH1"}, ChannelCase{"Second", 1, 2, "CH2"},
                                           ChannelCase{"Third", 2, 3, "CH3"}, ChannelCase{"Fourth", 3, 4, "CH4"}),
                         test::RowName());

TEST(Channel, AnIndexOutsideTheFourIsRefused) {
  for (int index : {-1, 4, 254}) EXPECT_THROW(Channel{index}, std::out_of_range) << index;
}

TEST(PerChannel, KeepsOneRecordForEachChannelInChannelOrder) {
  PerChannel<std::string> names{"a", "b", "c", "d"};
  names[Channel{2}] += "!";
  std::string all;
  for (const std::string& n : names) all += n;
  EXPECT_EQ(all, "abc!d");
  EXPECT_EQ(names[kCh1], "a");
}

}  // namespace
}  // namespace kelvora
