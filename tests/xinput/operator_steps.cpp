#include "operator_steps.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdint>

#include "support/poll_until.h"

namespace kelvora::test {
namespace {

// The colour a ColourButton shows exactly: the face of 開始 while its test runs.
constexpr std::uint32_t kRunningFace = 0xFF0000;

// The CSV files in the program folder, for a message.
std::string csvFiles(const std::filesystem::path& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".csv") names += " " + entry.path().filename().string();
  return names.empty() ? " none" : names;
}

}  // namespace

ScreenPoint centreOf(const QWidget& control, const QWidget& layout, ScreenRect shown) {
  const double scale = static_cast<double>(shown.width) / layout.width();
  const QPointF inDialog = control.mapTo(&layout, QPointF(control.width() / 2.0, control.height() / 2.0));
  return {shown.x + static_cast<int>(std::lround(scale * inDialog.x())),
          shown.y + static_cast<int>(std::lround(scale * inDialog.y()))};
}

::testing::AssertionResult answerYes(XInput& x, const std::string& after, int limitMs) {
  const std::optional<XWindowId> box = x.awaitWindow(kQuestionTitle, limitMs);
  if (!box) return ::testing::AssertionFailure() << "no question box came up after " << after;
  x.focus(*box);
  x.pressKey("Return");
  if (!x.awaitNoWindow(kQuestionTitle, limitMs))
    return ::testing::AssertionFailure() << "the question box after " << after << " did not take Return";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult mainWindowUp(XInput& x, XWindowId& window, ScreenRect& place) {
  if (auto answered = answerYes(x, "the start-up (通信を開始しますか？)"); !answered) return answered;
  const std::optional<XWindowId> shown = x.awaitWindow(kMainTitle);
  if (!shown) return ::testing::AssertionFailure() << "the main window did not come up";
  const std::optional<ScreenRect> at = x.placeOf(*shown);
  if (!at) return ::testing::AssertionFailure() << "the main window has no place on the screen";
  window = *shown;
  place = *at;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult fileAppears(const std::filesystem::path& folder, const std::string& name, int limitMs) {
  if (pollUntil(limitMs, [&] { return std::filesystem::exists(folder / name); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << " did not appear; CSV files:" << csvFiles(folder);
}

// A quarter across the button lies clear of its text.
::testing::AssertionResult faceShows(XInput& x, ControlPoints& points, const QWidget& button, bool running,
                                     int limitMs) {
  const ScreenPoint spot = points.at(button, 0.25, 0.5);
  if (pollUntil(limitMs, [&] { return (x.colourAt(spot) == kRunningFace) == running; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "開始 " << (running ? "did not turn" : "stayed") << " red";
}

::testing::AssertionResult startTest(XInput& x, XWindowId window, ControlPoints& points, const ChannelPanel& panel,
                                     const std::filesystem::path& folder, const std::string& name) {
  x.click(points.centre(*panel.txtFileName));
  x.focus(window);  // as a window manager does with a window clicked
  if (!x.type(name)) return ::testing::AssertionFailure() << "no unshifted keys type " << name;
  x.click(points.centre(*panel.cmdStart));
  ::testing::AssertionResult started = answerYes(x, "開始");
  if (started) started = fileAppears(folder, name + ".csv");
  if (started) started = faceShows(x, points, *panel.cmdStart, true);
  return started;
}

::testing::AssertionResult openViewMenuItem(XInput& x, ControlPoints& points, const ScreenRect& place, int item) {
  const int menuHeight = points.at(points.layout().client(), 0, 0).y - place.y;
  if (menuHeight <= 0) return ::testing::AssertionFailure() << "the main window shows no menu bar";
  x.click({place.x + 15, place.y + menuHeight / 2});
  for (int i = 0; i < item; ++i) x.pressKey("Down");
  x.pressKey("Return");
  return ::testing::AssertionSuccess();
}

}  // namespace kelvora::test
