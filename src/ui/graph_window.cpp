#include "ui/graph_window.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/chart_style.h"
#include "chart/curve_chart.h"
#include "chart/gothic_font.h"
#include "core/cell_grade.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "results/figure_text.h"
#include "ui/channel_panel.h"

namespace kelvora {
namespace {

const ChartLook kWindowLook{9, 1, true};

// The chart colours its runs by their place; the window's runs stand in channel
// order, so a channel's colour is the one of its place.
std::size_t runPlaceOf(Channel ch) { return static_cast<std::size_t>(ch.index()); }

enum Column {
  kState,
  kElapsed,
  kCapacity,
  kEnergy,
  kMeanAmps,
  kStartVolts,
  kMinVolts,
  kNowVolts,
  kEndVolts,
  kResistance,
  kRatedPercent,
  kTimeLeft,
  kGrade,
  kColumns
};

// At most three characters a line, a unit below its name, so that every header
// fits its column at 640 px.
const char* const kHeaders[kColumns] = {"状態",        "経過\n時間", "容量\n[Ah]", "電力量\n[Wh]", "平均\n電流\n[A]",
                                        "開始\n電圧",  "最低\n電圧", "現在\n電圧", "終止\n電圧",   "内部\n抵抗\n[mΩ]",
                                        "定格比\n[%]", "残り\n時間", "判定"};

// What the figures of two columns are, where the header alone does not say.
const char* const kElapsedTip = "最後の行の経過時間（試験の時計。パネルの経過時間と同じ）";
const char* const kMeanAmpsTip =
    "負荷が電流を流していた間（Loadフラグ ON の行どうしの間）の時間で平均した測定電流。"
    "開始行と負荷 ON 前の行は含めない";
const char* const kRatedPercentTip = "容量の、試験条件の定格容量に対する割合";
const char* const kTimeLeftTip = "定格容量に達するまでの見込み時間：（定格容量 − 容量）÷ 平均電流。試験中のみ";
const char* const kResistanceTip =
    "今回の試験で電流パルスごとに測った内部抵抗の平均。初回・最終・回数は各チャンネルの欄のツールチップに";

QString volts(double v) { return QString::fromStdString(formatNumber(v, Pattern::Fixed3)); }

QString milliohm(double v) { return QString::fromStdString(formatNumber(v, Pattern::Fixed2)); }

// A running program's test also names its step: "試験中 2/5 放電2".
QString stateText(const ChannelRun& run, const StepStage& stage, bool hasRun) {
  if (isTrue(run.Testing) && stage.Active)
    return QStringLiteral("試験中 ") + QString::fromStdString(stepShownText(stage));
  if (isTrue(run.Testing)) return QStringLiteral("試験中");
  if (!hasRun) return QStringLiteral("-");
  // The end-voltage watch's own end is the voltage's also where no cause was noted.
  if (isTrue(run.EndReached))
    return QString::fromUtf8(endReasonText(run.EndCause == EndReason::None ? EndReason::Voltage : run.EndCause));
  return QStringLiteral("終了");
}

// The capacity against the rating, "95.3"; "-" without a rating.
QString ratedPercentText(double capacityAh, double ratedAh) {
  return ratedAh > 0 ? QString::fromStdString(formatDecimals(capacityAh / ratedAh * 100, 1)) : QStringLiteral("-");
}

// The time a running test needs yet to reach its rating at its mean current,
// "1:02:05"; "-" without a rating, without current or once the test ended.
QString timeLeftText(bool testing, double capacityAh, double ratedAh, double meanAmps) {
  if (!testing || ratedAh <= 0 || meanAmps <= 0) return QStringLiteral("-");
  // Held under a century, so that a trickle of current still gives a whole count of seconds.
  constexpr double kLongest = 100.0 * 365 * 24 * 3600;
  const double seconds = std::clamp((ratedAh - capacityAh) / meanAmps * 3600, 0.0, kLongest);
  return QString::fromStdString(durationText(std::llround(seconds)));
}

QString gradeCellText(Grade grade) {
  return grade == Grade::None ? QStringLiteral("-") : QString::fromUtf8(gradeText(grade).data());
}

// The mean of the test's pulses, and its first, last and count for the tooltip.
QString resistanceText(const ResistanceFigures& r) { return r.count > 0 ? milliohm(r.mean()) : QStringLiteral("-"); }
QString resistanceTip(const ResistanceFigures& r) {
  if (r.count == 0) return QStringLiteral("内部抵抗の測定なし");
  return QStringLiteral("パルス %1 回の平均。初回 %2 mΩ、最終 %3 mΩ")
      .arg(r.count)
      .arg(milliohm(r.first), milliohm(r.last));
}

// The settings of an earlier test of another kind, after its figures: "［CC 5.000 A, 終止 10.500 V］".
QString otherSettingsText(const PastCapacity& p) {
  return p.otherSettings.empty() ? QString() : QStringLiteral("［%1］").arg(QString::fromStdString(p.otherSettings));
}

// The figures of a cell's earlier tests, the latest first: "2.61 (95%) · 2.66 (97%) · 2.70",
// the share of the rated capacity where one is known, and the settings of a test of another kind.
QString pastFiguresText(const std::vector<PastCapacity>& past) {
  QStringList parts;
  for (const PastCapacity& p : past) {
    QString part = QString::fromStdString(formatDecimals(p.capacityAh, 2));
    if (p.ratedPercent >= 0)
      part += QStringLiteral(" (%1%)").arg(QString::fromStdString(formatDecimals(p.ratedPercent, 0)));
    parts << part + otherSettingsText(p);
  }
  return parts.join(QStringLiteral(" · "));
}

// "cell7: 2026-11-02 2.61 Ah, 2026-10-01 2.66 Ah": which cell, and when each test ran.
QString pastFiguresTip(const std::string& cell, const std::vector<PastCapacity>& past) {
  QStringList parts;
  for (const PastCapacity& p : past)
    parts << QStringLiteral("%1 %2 Ah")
                     .arg(QString::fromStdString(p.date), QString::fromStdString(formatDecimals(p.capacityAh, 2))) +
                 otherSettingsText(p);
  const QString dates = parts.join(QStringLiteral(", "));
  return cell.empty() ? dates : QString::fromStdString(cell) + QStringLiteral(": ") + dates;
}

QTableWidgetItem& cellItem(QTableWidget& table, int row, int column) {
  QTableWidgetItem* item = table.item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(column == kState ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    table.setItem(row, column, item);
  }
  return *item;
}

void setCell(QTableWidget& table, int row, int column, const QString& text) {
  QTableWidgetItem& item = cellItem(table, row, column);
  if (item.text() != text) item.setText(text);
}

void setCellTip(QTableWidget& table, int row, int column, const QString& tip) {
  QTableWidgetItem& item = cellItem(table, row, column);
  if (item.toolTip() != tip) item.setToolTip(tip);
}

}  // namespace

GraphChart::GraphChart(const LiveRuns& runs, const State& state, QWidget* parent)
    : QWidget(parent), runs_(runs), state_(state), chart_(kWindowLook) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 200);
}

void GraphChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  std::vector<ChartRun> runs;
  for (Channel ch : kChannels) {
    const RunFigures& figures = runs_.figures(ch);
    const bool hasRun = !figures.empty();
    const StepStage& stage = state_.StepStages[ch];
    runs.push_back({QString::fromStdString(channelName(ch)), &figures.curve(),
                    hasRun ? figures.summary().endVoltage : 0, hasRun, runPlaceOf(ch),
                    hasRun && stage.Count > 0 ? &stage.ChangesSec : nullptr});
  }
  chart_.paint(painter, QRectF(rect()), runs);
}

GraphWindow::GraphWindow(const LiveRuns& runs, const State& state, QWidget* owner)
    : QWidget(owner, Qt::Window), runs_(runs), state_(state) {
  setWindowTitle(QStringLiteral("グラフ"));
  setFont(gothicFont(9, false));
  chart_ = new GraphChart(runs, state, this);
  table_ = new QTableWidget(kChannelCount, kColumns, this);
  for (int c = 0; c < kColumns; ++c)
    table_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(kHeaders[c])));
  table_->horizontalHeaderItem(kElapsed)->setToolTip(QString::fromUtf8(kElapsedTip));
  table_->horizontalHeaderItem(kMeanAmps)->setToolTip(QString::fromUtf8(kMeanAmpsTip));
  table_->horizontalHeaderItem(kResistance)->setToolTip(QString::fromUtf8(kResistanceTip));
  table_->horizontalHeaderItem(kRatedPercent)->setToolTip(QString::fromUtf8(kRatedPercentTip));
  table_->horizontalHeaderItem(kTimeLeft)->setToolTip(QString::fromUtf8(kTimeLeftTip));
  for (Channel ch : kChannels) {
    auto* name = new QTableWidgetItem(QString::fromStdString(channelName(ch)));
    name->setForeground(runColour(runPlaceOf(ch)));
    table_->setVerticalHeaderItem(ch.index(), name);
  }
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The state names the end reached ("電力量到達"): as wide as its longest text,
  // on one line; the figures share the rest.
  table_->horizontalHeader()->setSectionResizeMode(kState, QHeaderView::ResizeToContents);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                         kChannelCount * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth());
  // The earlier tests' lines: a caption at the left, then a line per channel
  // with history, its name in the channel's colour as in the table. Hidden
  // while no channel has any, so the window keeps its look without history.
  pastBox_ = new QWidget(this);
  auto* past = new QGridLayout(pastBox_);
  past->setContentsMargins(0, 0, 0, 0);
  past->setVerticalSpacing(2);
  past->addWidget(new QLabel(QStringLiteral("過去の容量 [Ah]"), pastBox_), 0, 0, kChannelCount, 1, Qt::AlignTop);
  for (Channel ch : kChannels) {
    pastNames_[ch] = new QLabel(QString::fromStdString(channelName(ch)), pastBox_);
    QPalette palette = pastNames_[ch]->palette();
    palette.setColor(QPalette::WindowText, runColour(runPlaceOf(ch)));
    pastNames_[ch]->setPalette(palette);
    pastFigures_[ch] = new QLabel(pastBox_);
    past->addWidget(pastNames_[ch], ch.index(), 1);
    past->addWidget(pastFigures_[ch], ch.index(), 2);
    pastNames_[ch]->hide();
    pastFigures_[ch]->hide();
  }
  past->setColumnStretch(3, 1);
  pastBox_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chart_, 1);
  layout->addWidget(table_);
  layout->addWidget(pastBox_);
  resize(960, 680);

  timer_.setInterval(kRefreshMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
  fillTable();
}

void GraphWindow::setPastCapacities(Channel ch, std::string cell, std::vector<PastCapacity> latestFirst) {
  if (latestFirst.size() > kPastCapacitiesShown) latestFirst.resize(kPastCapacitiesShown);
  const bool shown = !latestFirst.empty();
  pastFigures_[ch]->setText(shown ? pastFiguresText(latestFirst) : QString());
  const QString tip = shown ? pastFiguresTip(cell, latestFirst) : QString();
  pastFigures_[ch]->setToolTip(tip);
  pastNames_[ch]->setToolTip(tip);
  pastNames_[ch]->setVisible(shown);
  pastFigures_[ch]->setVisible(shown);
  pastBox_->setVisible(std::any_of(kChannels.begin(), kChannels.end(),
                                   [this](Channel c) { return !pastFigures_[c]->text().isEmpty(); }));
}

void GraphWindow::refresh() {
  fillTable();
  if (drawnOnce_ && runs_.changes() == shownChanges_) return;
  shownChanges_ = runs_.changes();
  drawnOnce_ = true;
  ++redraws_;
  chart_->update();
}

void GraphWindow::fillTable() {
  for (Channel channel : kChannels) {
    const int ch = channel.index();  // the table's row
    const RunFigures& figures = runs_.figures(channel);
    const bool hasRun = !figures.empty();
    const ChannelRun& run = state_.Run[channel];
    setCell(*table_, ch, kState, stateText(run, state_.StepStages[channel], hasRun));
    // The grade the ended test's results line gave; none while a test runs.
    setCell(*table_, ch, kGrade, gradeCellText(isTrue(run.Testing) ? Grade::None : run.EndGrade));
    // The program's own figures of the test's pulses, kept in the state.
    const ResistanceFigures& resistance = state_.Resistance[channel];
    setCell(*table_, ch, kResistance, resistanceText(resistance));
    setCellTip(*table_, ch, kResistance, resistanceTip(resistance));
    if (!hasRun) {
      for (int c : {kElapsed, kCapacity, kEnergy, kMeanAmps, kStartVolts, kMinVolts, kNowVolts, kEndVolts,
                    kRatedPercent, kTimeLeft})
        setCell(*table_, ch, c, QStringLiteral("-"));
      continue;
    }
    const RunSummary s = runs_.summary(channel);
    setCell(*table_, ch, kElapsed, QString::fromStdString(durationText(s.elapsedSec)));
    setCell(*table_, ch, kCapacity, QString::fromStdString(figureText(s.capacityAh)));
    setCell(*table_, ch, kEnergy, QString::fromStdString(figureText(s.energyWh)));
    setCell(*table_, ch, kMeanAmps, QString::fromStdString(formatNumber(s.meanAmps, Pattern::Fixed3)));
    setCell(*table_, ch, kStartVolts, volts(s.startVolts));
    setCell(*table_, ch, kMinVolts, volts(s.minVolts));
    setCell(*table_, ch, kNowVolts, volts(s.finalVolts));
    setCell(*table_, ch, kEndVolts, volts(s.endVoltage));
    // An ended test's rating is its results line's: the options may be the next test's by now.
    const std::optional<TestResult>& result = runs_.result(channel);
    const double rated = result ? result->ratedAh : state_.Options[channel].RatedAh;
    setCell(*table_, ch, kRatedPercent, ratedPercentText(s.capacityAh, rated));
    setCell(*table_, ch, kTimeLeft, timeLeftText(isTrue(run.Testing), s.capacityAh, rated, s.meanAmps));
  }
}

void GraphWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  timer_.start();
}

void GraphWindow::hideEvent(QHideEvent* event) {
  place_.hidden();
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace kelvora
