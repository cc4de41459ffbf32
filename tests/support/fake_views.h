#pragma once
#include <array>
#include <deque>
#include <functional>
#include <string>

#include "core/records.h"
#include "core/views.h"

namespace kelvora::test {

// A traffic list that tells the test, when asked, about every entry as it is added.
class FakeTrafficList : public TrafficListView {
 public:
  int count() const override { return static_cast<int>(entries.size()); }
  void clear() override { entries.clear(); }
  void insertAtTop(const std::string& entry) override {
    entries.push_front(entry);
    if (onEntry) onEntry(entry);
  }
  std::deque<std::string> entries;
  std::function<void(const std::string&)> onEntry;
};

// Check boxes whose change from code runs onClick, as a real box does.
class FakeCheckBoxes : public CheckBoxArrayView {
 public:
  int value(int channel) const override { return values.at(static_cast<std::size_t>(channel)); }
  void setValue(int channel, int value) override {
    int& v = values.at(static_cast<std::size_t>(channel));
    if (v == value) return;
    v = value;
    if (onClick) onClick(channel);
  }
  std::array<int, kChannelCount> values{};
  std::function<void(int)> onClick;
};

class FakeFileNameBoxes : public FileNameBoxView {
 public:
  std::string text(int channel) const override { return texts.at(static_cast<std::size_t>(channel)); }
  void setEnabled(int channel, bool on) override { enabled.at(static_cast<std::size_t>(channel)) = on; }
  std::array<std::string, kChannelCount> texts{};
  std::array<bool, kChannelCount> enabled{true, true, true, true};
};

class FakeSecondMarkers : public SecondMarkerView {
 public:
  std::string text(int channel) const override { return texts.at(static_cast<std::size_t>(channel)); }
  void setText(int channel, const std::string& t) override { texts.at(static_cast<std::size_t>(channel)) = t; }
  std::array<std::string, kChannelCount> texts{"0", "0", "0", "0"};
};

}  // namespace kelvora::test
