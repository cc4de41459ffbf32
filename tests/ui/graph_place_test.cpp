// Where the graph window opens: beside its owner, on the owner's screen, and
// again where it was closed. The rule on its own for large screens, then real
// windows on the offscreen platform's screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <ostream>

#include "support/case_names.h"
#include "ui/graph_window.h"
#include "ui/window_beside.h"

// Rectangles in failure messages as x,y width x height.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace kelvora {
namespace {

struct BesideCase {
  const char* name;
  QRect owner;
  QRect screen;
  QRect expected;  // the window's frame, 960 x 680 unless shrunk
  friend std::ostream& operator<<(std::ostream& os, const BesideCase& c) { return os << c.name; }
};

class Beside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(Beside, RightElseLeftElseBelowInsideTheScreen) {
  const BesideCase& c = GetParam();
  EXPECT_EQ(besideOwner(QSize(960, 680), QSize(400, 380), c.owner, c.screen), c.expected);
}

const QRect kFullHd(0, 0, 1920, 1080);

INSTANTIATE_TEST_SUITE_P(
    Cases, Beside,
    ::testing::Values(
        BesideCase{"Right", QRect(0, 0, 713, 601), kFullHd, QRect(721, 0, 960, 680)},
        BesideCase{"LeftWhenTheRightIsFull", QRect(1000, 100, 713, 601), kFullHd, QRect(32, 100, 960, 680)},
        BesideCase{"BelowWhenNeitherSideHoldsIt", QRect(500, 0, 900, 300), kFullHd, QRect(500, 308, 960, 680)},
        BesideCase{"MovedAlongItsSideIntoTheScreen", QRect(0, 700, 713, 300), kFullHd, QRect(721, 400, 960, 680)},
        BesideCase{"ShrunkToTheFirstSideWithRoom", QRect(600, 200, 713, 601), kFullHd, QRect(1321, 200, 599, 680)},
        BesideCase{"OverTheOwnerOnlyWithoutAnyRoom", QRect(0, 0, 1920, 1080), kFullHd, QRect(0, 400, 960, 680)},
        BesideCase{"OnTheOwnersScreen", QRect(1920, 0, 713, 601), QRect(1920, 0, 1280, 1024),
                   QRect(2641, 0, 559, 680)}),
    test::RowName());

TEST(IntoScreen, MovesAndShrinksAFrameIntoTheScreen) {
  EXPECT_EQ(intoScreen(QRect(5000, -40, 500, 420), kFullHd), QRect(1420, 0, 500, 420));
  EXPECT_EQ(intoScreen(QRect(-100, 10, 2500, 700), kFullHd), QRect(0, 10, 1920, 700));
  EXPECT_EQ(intoScreen(QRect(10, 20, 500, 420), kFullHd), QRect(10, 20, 500, 420));
}

// Real windows: an owner and the graph window on the platform's screen, the
// graph window smaller than its default so that each side can hold it. The
// platform gives windows a frame; the places are those of the frames.
class GraphPlace : public ::testing::Test {
 protected:
  GraphPlace() {
    state.Tables.fill();
    graph.resize(kSize);
  }
  ~GraphPlace() override { graph.close(); }

  // The owner with its frame's top left at `at` of the screen.
  void showOwner(QPoint at, QSize size) {
    owner.resize(size);
    owner.move(screen.topLeft() + at);
    owner.show();
  }

  static constexpr QSize kSize{450, 400};
  static constexpr int kGap = 8;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  State state;
  LiveRuns live;
  QWidget owner;
  GraphWindow graph{live, state, &owner};
};

enum class Side { Right, Left, Below, Over };

struct OpenCase {
  const char* name;
  QPoint owner;  // its frame's top left on an 800 x 600 screen
  QSize size;
  Side side;
  friend std::ostream& operator<<(std::ostream& os, const OpenCase& c) { return os << c.name; }
};

class GraphOpens : public GraphPlace, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(GraphOpens, BesideItsOwnerNotOverIt) {
  ASSERT_GE(screen.width(), 800);
  ASSERT_GE(screen.height(), 600);
  const OpenCase& c = GetParam();
  showOwner(c.owner, c.size);
  graph.open();
  ASSERT_TRUE(graph.isVisible());
  const QRect g = graph.frameGeometry();
  const QRect o = owner.frameGeometry();
  EXPECT_EQ(graph.size(), kSize);
  EXPECT_TRUE(screen.contains(g));
  switch (c.side) {
    case Side::Right:
      EXPECT_EQ(g.left(), o.right() + 1 + kGap);
      EXPECT_EQ(g.top(), o.top());
      break;
    case Side::Left:
      EXPECT_EQ(g.right(), o.left() - 1 - kGap);
      EXPECT_EQ(g.top(), o.top());
      break;
    case Side::Below:
      EXPECT_EQ(g.top(), o.bottom() + 1 + kGap);
      EXPECT_EQ(g.left(), o.left());
      break;
    case Side::Over:  // below, moved up into the screen
      EXPECT_EQ(g.bottom(), screen.bottom());
      EXPECT_EQ(g.left(), o.left());
      break;
  }
  if (c.side != Side::Over) {
    EXPECT_FALSE(g.intersects(o));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphOpens,
                         ::testing::Values(OpenCase{"Right", QPoint(0, 0), QSize(300, 200), Side::Right},
                                           OpenCase{"Left", QPoint(480, 100), QSize(300, 200), Side::Left},
                                           OpenCase{"Below", QPoint(150, 0), QSize(500, 150), Side::Below},
                                           OpenCase{"OverTheOwnerOnlyWithoutAnyRoom", QPoint(0, 0), QSize(790, 590),
                                                    Side::Over}),
                         test::RowName());

TEST_F(GraphPlace, OpensAgainWhereItWasClosedAtItsSize) {
  showOwner(QPoint(0, 0), QSize(300, 200));
  graph.open();
  graph.move(screen.topLeft() + QPoint(60, 70));
  graph.resize(500, 420);
  const QRect moved = graph.frameGeometry();
  graph.close();
  EXPECT_EQ(graph.place(), QRect(moved.topLeft(), QSize(500, 420)));
  owner.move(screen.topLeft() + QPoint(200, 100));  // the owner moved meanwhile
  graph.open();
  EXPECT_EQ(graph.frameGeometry(), moved);
}

TEST_F(GraphPlace, APlaceOffTheScreenOpensInsideIt) {
  showOwner(QPoint(0, 0), QSize(300, 200));
  graph.setPlace(QRect(screen.topLeft() + QPoint(5000, 5000), QSize(500, 420)));
  graph.open();
  EXPECT_EQ(graph.size(), QSize(500, 420));
  EXPECT_EQ(graph.frameGeometry().bottomRight(), screen.bottomRight());
}

}  // namespace
}  // namespace kelvora
