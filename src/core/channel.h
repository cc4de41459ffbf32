#pragma once
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvora {

inline constexpr int kChannelCount = 4;

// One of the four channels, CH1 to CH4, by its index 0 to 3. It is made only
// from an index in range (any other throws std::out_of_range), so it always names
// one of the per-channel records, and no other number (an address, a mode, a
// count) passes for one.
class Channel {
 public:
  constexpr explicit Channel(int index) : index_(index) {
    if (index < 0 || index >= kChannelCount) throw std::out_of_range("no channel has this index");
  }

  constexpr int index() const { return index_; }
  // 1 to 4, as the window and the messages name the channel: CH1 to CH4.
  constexpr int number() const { return index_ + 1; }

  friend constexpr bool operator==(Channel, Channel) = default;

 private:
  int index_;
};

// Every channel in order: for (Channel ch : kChannels).
inline constexpr std::array<Channel, kChannelCount> kChannels{Channel{0}, Channel{1}, Channel{2}, Channel{3}};

// CH1 leads the group: the channels that follow it start and end with it.
inline constexpr Channel kCh1 = kChannels[0];

// "CH1" to "CH4", as the messages name a channel.
std::string channelName(Channel channel);

// One T for each channel, indexed by Channel only.
template <typename T>
class PerChannel {
 public:
  PerChannel() = default;
  // The four in channel order, CH1 first.
  PerChannel(T ch1, T ch2, T ch3, T ch4) : items_{std::move(ch1), std::move(ch2), std::move(ch3), std::move(ch4)} {}

  T& operator[](Channel ch) { return items_[static_cast<std::size_t>(ch.index())]; }
  const T& operator[](Channel ch) const { return items_[static_cast<std::size_t>(ch.index())]; }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, kChannelCount> items_{};
};

}  // namespace kelvora
