#pragma once
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>

#include "control_points.h"
#include "support/x_display.h"

namespace kelvora::test {

inline constexpr const char* kMainTitle = "Kelvora Ver.1.0.3";
inline constexpr const char* kQuestionTitle = "確認画面";

// What an operator does at the real program's window, through XTEST, each step
// within a limit that only guards against a hang.

// A control of a dialog on the screen: a dialog built here (`layout`) gives its
// place in the dialog, the program's dialog (`shown`) the scale.
ScreenPoint centreOf(const QWidget& control, const QWidget& layout, ScreenRect shown);

// Answers the question box that comes up with Return, its default button はい.
// Qt gives a new box the keyboard itself, but only once it has seen the box
// mapped; without a window manager to do it at once, the harness does.
::testing::AssertionResult answerYes(XInput& x, const std::string& after, int limitMs = kXHangGuardMs);

// The program's start: its question (通信を開始しますか？) answered, its main
// window up; `window` and `place` are where it shows.
::testing::AssertionResult mainWindowUp(XInput& x, XWindowId& window, ScreenRect& place);

// Opens the `item`th entry (from 1) of the main window's 表示 menu, the menu
// bar's first, by a click on it and the arrow keys.
::testing::AssertionResult openViewMenuItem(XInput& x, ControlPoints& points, const ScreenRect& place, int item);

// Waits for `name` to appear in the folder.
::testing::AssertionResult fileAppears(const std::filesystem::path& folder, const std::string& name,
                                       int limitMs = kXHangGuardMs);

// Waits for the face of a button to show, or to stop showing, the running face
// of 開始.
::testing::AssertionResult faceShows(XInput& x, ControlPoints& points, const QWidget& button, bool running,
                                     int limitMs = kXHangGuardMs);

// Types `name` into a panel's file name box and starts its test with 開始 and
// はい; the file `name`.csv appears in the folder and 開始 turns red.
::testing::AssertionResult startTest(XInput& x, XWindowId window, ControlPoints& points, const ChannelPanel& panel,
                                     const std::filesystem::path& folder, const std::string& name);

}  // namespace kelvora::test
