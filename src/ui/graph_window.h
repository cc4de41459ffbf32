#pragma once
#include <QTimer>
#include <QWidget>

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/curve_chart.h"
#include "core/state.h"
#include "results/live_runs.h"
#include "ui/kept_place.h"
#include "ui/past_capacities.h"

class QLabel;
class QTableWidget;

namespace kelvora {

// The discharge curves of the four channels as their samples go into the files.
class GraphChart : public QWidget {
 public:
  GraphChart(const LiveRuns& runs, const State& state, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const LiveRuns& runs_;
  const State& state_;
  CurveChartPainter chart_;
};

// "グラフ": a modeless, resizable window owned by the main window with the curves
// of all four channels and a table of their figures so far. It shows what
// LiveRuns holds, so closing and opening it again loses nothing. While it is
// shown it looks once a second whether a sample came and redraws only then, so
// it redraws at most once per sample second and costs nothing while hidden.
// It opens beside its owner, not over it, and again where it was closed.
// Below the table, a line for each channel whose cell has earlier tests shows
// their capacities; without any the window shows no such line at all.
class GraphWindow : public QWidget {
 public:
  GraphWindow(const LiveRuns& runs, const State& state, QWidget* owner);

  // Shows the window, raised and active, where KeptPlace puts it.
  void open() { place_.open(); }
  // Where the window is, or was when last closed; nothing before it was first
  // opened or given a place.
  std::optional<QRect> place() const { return place_.place(); }
  // Where the next open puts it: a place kept from an earlier run.
  void setPlace(const QRect& place) { place_.setPlace(place); }

  // Redraws the chart and the table when the runs changed since the last time.
  void refresh();

  GraphChart& chart() { return *chart_; }
  // How often the chart was asked to redraw.
  int redraws() const { return redraws_; }
  QTableWidget& table() { return *table_; }

  // The cell under test on the channel and its earlier tests, the latest first:
  // the channel's line below the table shows the first kPastCapacitiesShown of them, its
  // tooltip the cell and their dates. An empty list takes the line away.
  void setPastCapacities(Channel ch, std::string cell, std::vector<PastCapacity> latestFirst);
  // The lines below the table: all of them, hidden while no channel has earlier
  // tests, and each channel's figures ("2.61 (95%) · 2.66 (97%) · 2.70").
  QWidget& pastCapacities() { return *pastBox_; }
  QLabel& pastCapacityLabel(Channel ch) { return *pastFigures_[ch]; }

  static constexpr int kRefreshMs = 1000;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillTable();

  const LiveRuns& runs_;
  const State& state_;
  GraphChart* chart_;
  QTableWidget* table_;
  QWidget* pastBox_;
  PerChannel<QLabel*> pastNames_{};
  PerChannel<QLabel*> pastFigures_{};
  QTimer timer_;
  KeptPlace place_{*this};
  std::uint64_t shownChanges_ = 0;
  bool drawnOnce_ = false;
  int redraws_ = 0;
};

}  // namespace kelvora
