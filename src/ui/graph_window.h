#pragma once
#include <QTimer>
#include <QWidget>

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>

#include "chart/curve_chart.h"
#include "core/state.h"
#include "results/live_runs.h"

class QTableWidget;

namespace kelvora {

// The discharge curves of the four channels as their samples go into the files.
class GraphChart : public QWidget {
 public:
  GraphChart(const results::LiveRuns& runs, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const results::LiveRuns& runs_;
  CurveChartPainter chart_;
};

// "グラフ": a modeless, resizable window owned by the main window with the curves
// of all four channels and a table of their figures so far. It shows what
// LiveRuns holds, so closing and opening it again loses nothing. While it is
// shown it looks once a second whether a sample came and redraws only then, so
// it redraws at most once per sample second and costs nothing while hidden.
// It opens beside its owner, not over it, and again where it was closed.
class GraphWindow : public QWidget {
 public:
  GraphWindow(const results::LiveRuns& runs, const State& state, QWidget* owner);

  // Shows the window, raised and active. Opened before (or given a place), it
  // opens where it was, at that size; the first time beside its owner
  // (besideOwner). Either way inside the free area of a screen.
  void open();
  // Where the window is, or was when last closed: its frame's top left and its
  // size; nothing before it was first opened or given a place.
  std::optional<QRect> place() const;
  // Where the next open puts it: a place kept from an earlier run.
  void setPlace(const QRect& place) { place_ = place; }

  // Redraws the chart and the table when the runs changed since the last time.
  void refresh();

  GraphChart& chart() { return *chart_; }
  // How often the chart was asked to redraw.
  int redraws() const { return redraws_; }
  QTableWidget& table() { return *table_; }

  static constexpr int kRefreshMs = 1000;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillTable();

  const results::LiveRuns& runs_;
  const State& state_;
  GraphChart* chart_;
  QTableWidget* table_;
  QTimer timer_;
  std::optional<QRect> place_;
  std::uint64_t shownChanges_ = 0;
  bool drawnOnce_ = false;
  int redraws_ = 0;
};

}  // namespace kelvora
