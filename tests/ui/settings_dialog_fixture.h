#pragma once
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/state.h"
#include "support/scripted_prompter.h"
#include "ui/settings_dialog.h"

namespace kelvora::test {

// A real settings dialog on the offscreen platform, owned by a stand-in main
// window, over a state with every channel set up as a 3711A under PC control.
class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() {
    state.Tables.fill();
    state.Comm = {.ComPort = 2, .BaudIndex = 1, .SampleTime = 10, .ComTime = 250};
    for (int ch = 0; ch < kChannelCount; ++ch) {
      ChannelSetting& s = setting(ch);
      s = {.UseModel = 1,
           .MaxAmp = 30,
           .MaxPower = 300,
           .ControlPC = kTrue,
           .TestMode = 1,
           .TestData = 5,
           .EndVolt = 3,
           .Address = static_cast<std::int16_t>(ch + 1)};
    }
    owner.resize(700, 600);
  }

  ChannelSetting& setting(int ch) { return state.Setting[Channel{ch}]; }
  ChannelRun& run(int ch) { return state.Run[Channel{ch}]; }

  void open(int ch = 0) {
    dialog.openFor(Channel{ch});
    ASSERT_TRUE(dialog.isOpen());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  template <typename W>
  W* find(const QString& name) {
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QLineEdit* box(const QString& name) { return find<QLineEdit>(name); }
  QString text(const QString& name) { return box(name)->text(); }
  QString labelText(const QString& name) { return find<QLabel>(name)->text(); }
  QRadioButton* option(const QString& name) { return find<QRadioButton>(name); }
  QComboBox* list(const QString& name) { return find<QComboBox>(name); }
  QPushButton* button(const QString& name) { return find<QPushButton>(name); }
  QTabBar* tabs() { return find<QTabBar>(QStringLiteral("TabStrip1")); }

  // Brings the page holding `w` to the front by clicking its tab.
  void showPageOf(QWidget* w) {
    const bool common = find<QWidget>(QStringLiteral("fraComm"))->isAncestorOf(w);
    QTabBar* bar = tabs();
    const int index = common ? 1 : 0;
    if (bar->currentIndex() != index) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }

  // Clicks into the box, replaces its text by typing and leaves it with Tab.
  void typeAndLeave(const QString& name, const QString& typed) {
    typeInto(name, typed);
    QTest::keyClick(box(name), Qt::Key_Tab);
    EXPECT_FALSE(box(name)->hasFocus());
  }
  void typeInto(const QString& name, const QString& typed) {
    QLineEdit* b = box(name);
    showPageOf(b);
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(b->hasFocus()) << name.toStdString();
    b->selectAll();
    if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; })) {
      QTest::keyClicks(b, typed);
      return;
    }
    // Full-width text comes as an input method hands over what it composed.
    QInputMethodEvent composed;
    composed.setCommitString(typed);
    QApplication::sendEvent(b, &composed);
  }
  void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  void applyAnswering(bool yes) {
    prompter.answer(yes);
    click(button(QStringLiteral("cmdChange")));
  }

  static auto fields(const ChannelSetting& s) {
    return std::tie(s.UseModel, s.MaxAmp, s.MaxPower, s.ControlPC, s.TestMode, s.TestData, s.EndVolt, s.Address,
                    s.UseCom, s.Sync);
  }
  static auto fields(const CommSetting& c) { return std::tie(c.ComPort, c.BaudIndex, c.SampleTime, c.ComTime); }

  State state;
  ScriptedPrompter prompter;
  QWidget owner;
  SettingsDialog dialog{state, prompter, &owner};
};

}  // namespace kelvora::test
