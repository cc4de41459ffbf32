#pragma once
#include <functional>

#include "core/state.h"
#include "core/views.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kelvora {

class MainWindow;

// The traffic list lstComData.
class TrafficList : public TrafficListView {
 public:
  explicit TrafficList(QListWidget& list) : list_(list) {}
  int count() const override;
  void clear() override;
  void insertAtTop(const std::string& entry) override;

 private:
  QListWidget& list_;
};

// The notice list of the 通信ログ window: a row "2026/12/24 16:00:05  text" a
// notice, newest at the top, the text's line breaks made blanks so that a row is
// one line; past kNoticeLimit rows the oldest goes.
class NoticeList : public NoticeListView {
 public:
  explicit NoticeList(QListWidget& list) : list_(list) {}
  void addNotice(const TimeRecord& localTime, const std::string& text) override;

  static constexpr int kNoticeLimit = 500;

 private:
  QListWidget& list_;
};

// The four boxes of chkUse (check boxes) or chkSync (toggle buttons). The click
// handling runs on every change of a box, by the operator's click or from code,
// and may run again inside itself when it changes its own box.
class CheckBoxArray : public CheckBoxArrayView {
 public:
  explicit CheckBoxArray(PerChannel<QAbstractButton*> boxes);
  void setClickHandler(std::function<void(Channel channel)> handler) { onClick_ = std::move(handler); }

  int value(Channel channel) const override;
  void setValue(Channel channel, int value) override;

 private:
  QAbstractButton& box(Channel channel) const { return *boxes_[channel]; }
  void clicked(Channel channel);

  PerChannel<QAbstractButton*> boxes_;
  std::function<void(Channel)> onClick_;
};

// The file name boxes txtFileName.
class FileNameBoxes : public FileNameBoxView {
 public:
  explicit FileNameBoxes(PerChannel<QLineEdit*> boxes) : boxes_(boxes) {}
  std::string text(Channel channel) const override;
  void setText(Channel channel, const std::string& text) override;
  void setEnabled(Channel channel, bool enabled) override;

 private:
  PerChannel<QLineEdit*> boxes_;
};

// The hidden second markers lblSecondCheck.
class SecondMarkers : public SecondMarkerView {
 public:
  explicit SecondMarkers(PerChannel<QLabel*> labels) : labels_(labels) {}
  std::string text(Channel channel) const override;
  void setText(Channel channel, const std::string& text) override;

 private:
  PerChannel<QLabel*> labels_;
};

// The views of one main window, bound to its controls.
struct WindowViews {
  explicit WindowViews(MainWindow& window);
  TrafficList traffic;
  CheckBoxArray use;
  CheckBoxArray sync;
  FileNameBoxes fileNames;
  SecondMarkers seconds;
};

}  // namespace kelvora
