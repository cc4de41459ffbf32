#include "platform/box_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/case_names.h"

namespace kelvora {
namespace {

// The main window's size and where its four pairs of start and end buttons
// lie in it, in pixels at 96 DPI.
constexpr QSize kWindow(713, 601);
constexpr QSize kBox(240, 110);

std::vector<QRect> buttonRows(QPoint window) {
  std::vector<QRect> rows;
  for (const int top : {252, 536})
    for (const int left : {108, 468}) rows.emplace_back(window + QPoint(left, top), QSize(170, 25));
  return rows;
}

struct PlaceCase {
  const char* name;
  QRect screen;
  QPoint window;
  std::vector<QRect> alsoClear;  // beyond the window's buttons
  QPoint expected;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class BoxPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BoxPlaceTest, GoesBesideTheOwnerWhereItCoversNothingKeptClear) {
  const PlaceCase& c = GetParam();
  std::vector<QRect> keepClear = buttonRows(c.window);
  keepClear.insert(keepClear.end(), c.alsoClear.begin(), c.alsoClear.end());
  const QPoint at = boxPlace(kBox, QRect(c.window, kWindow), c.screen, keepClear);
  EXPECT_EQ(at, c.expected) << at.x() << "," << at.y();
}

const QRect kLargeScreen(0, 0, 1280, 1024);
const QRect kWindowSizedScreen(QPoint(0, 0), kWindow);

INSTANTIATE_TEST_SUITE_P(
    Places, BoxPlaceTest,
    ::testing::Values(
        // Centred under the window, 8 pixels below it.
        PlaceCase{"room below", kLargeScreen, {0, 0}, {}, {236, 609}},
        PlaceCase{
            "below taken by another box: to the right", kLargeScreen, {0, 0}, {QRect(0, 601, 1280, 200)}, {721, 245}},
        // Below and to the right the box would be moved back over the buttons.
        PlaceCase{"window in the bottom right corner: to its left", kLargeScreen, {567, 423}, {}, {319, 668}},
        PlaceCase{"small screen, a box across the top: between the buttons",
                  kWindowSizedScreen,
                  {0, 0},
                  {QRect(0, 0, 713, 120)},
                  {232, 424}},
        PlaceCase{
            "nothing free: below, inside the screen", kWindowSizedScreen, {0, 0}, {kWindowSizedScreen}, {236, 491}}),
    test::RowName());

}  // namespace
}  // namespace kelvora
