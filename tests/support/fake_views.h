#pragma once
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

// The notices as the domain posted them, newest first.
class FakeNoticeList : public NoticeListView {
 public:
  struct Notice {
    TimeRecord localTime;
    std::string text;
  };
  void addNotice(const TimeRecord& localTime, const std::string& text) override {
    notices.push_front({localTime, text});
  }
  std::deque<Notice> notices;
};

// Check boxes whose change from code runs onClick, as a real box does.
class FakeCheckBoxes : public CheckBoxArrayView {
 public:
  int value(Channel channel) const override { return values[channel]; }
  void setValue(Channel channel, int value) override {
    int& v = values[channel];
    if (v == value) return;
    v = value;
    if (onClick) onClick(channel);
  }
  PerChannel<int> values;
  std::function<void(Channel)> onClick;
};

class FakeFileNameBoxes : public FileNameBoxView {
 public:
  std::string text(Channel channel) const override { return texts[channel]; }
  void setText(Channel channel, const std::string& t) override { texts[channel] = t; }
  void setEnabled(Channel channel, bool on) override { enabled[channel] = on; }
  PerChannel<std::string> texts;
  PerChannel<bool> enabled{true, true, true, true};
};

class FakeSecondMarkers : public SecondMarkerView {
 public:
  std::string text(Channel channel) const override { return texts[channel]; }
  void setText(Channel channel, const std::string& t) override { texts[channel] = t; }
  PerChannel<std::string> texts{"0", "0", "0", "0"};
};

}  // namespace kelvora::test
