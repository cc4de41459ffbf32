#pragma once
#include <string>

#include "core/channel.h"
#include "core/clock.h"

namespace kelvora {

// What the domain sees of the main window.

// The traffic list, newest entry at the top.
class TrafficListView {
 public:
  virtual ~TrafficListView() = default;
  virtual int count() const = 0;
  virtual void clear() = 0;
  virtual void insertAtTop(const std::string& entry) = 0;
};

// The operator notices: what the program has to tell the operator beside the
// traffic (a sleep lock that could not be had, the history away and back, an
// error box's text), newest at the top, each with the local time it came at.
class NoticeListView {
 public:
  virtual ~NoticeListView() = default;
  virtual void addNotice(const TimeRecord& localTime, const std::string& text) = 0;
};

// One array of check boxes (chkUse or chkSync). Values: 0 unticked, 1 ticked,
// 2 grayed. Setting a different value from code runs the box's click handling,
// as the operator's click does.
class CheckBoxArrayView {
 public:
  virtual ~CheckBoxArrayView() = default;
  virtual int value(Channel channel) const = 0;
  virtual void setValue(Channel channel, int value) = 0;
};

// The file name boxes txtFileName.
class FileNameBoxView {
 public:
  virtual ~FileNameBoxView() = default;
  virtual std::string text(Channel channel) const = 0;
  virtual void setText(Channel channel, const std::string& text) = 0;
  virtual void setEnabled(Channel channel, bool enabled) = 0;
};

// The second markers lblSecondCheck: the second of the minute last written.
class SecondMarkerView {
 public:
  virtual ~SecondMarkerView() = default;
  virtual std::string text(Channel channel) const = 0;
  virtual void setText(Channel channel, const std::string& text) = 0;
};

}  // namespace kelvora
