#include "certificate.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "certificate_table.h"
#include "chart/gothic_font.h"
#include "chart/pulse_map_chart.h"
#include "core/load_tables.h"
#include "core/numbers.h"
#include "core/time_text.h"
#include "drawing_output.h"
#include "fitted_text.h"
#include "grading_words.h"
#include "plot_chart.h"
#include "results/figure_text.h"
#include "results/time_gaps.h"
#include "step_table_cells.h"

namespace kelvora::report {
namespace {

constexpr int kDpi = 300;
constexpr double kMarginMm = 15;

QString text(const std::string& s) { return QString::fromStdString(s); }
QString figure(double value, Pattern pattern) { return text(formatNumber(value, pattern)); }
QString fixed3(double value) { return figure(value, Pattern::Fixed3); }
// A deviation: "+" before a figure above zero, none before one that rounds to zero.
QString signedFigure(double value, Pattern pattern) {
  const QString shown = figure(value, pattern);
  return value > 0 && shown != figure(0, pattern) ? QStringLiteral("+") + shown : shown;
}
QString stamp(const std::string& s) { return text(s); }

// Points to device units of the page.
double dots(double points) { return points * kDpi / 72.0; }

// Draws the pages top to bottom, one after the other.
class Pages {
 public:
  Pages(QPdfWriter& writer, QPainter& painter, int pageCount)
      : writer_(writer), painter_(painter), pageCount_(pageCount) {
    page_ = QRectF(0, 0, writer.width(), writer.height());
  }

  const QRectF& page() const { return page_; }
  // Where the content of a page starts, below its title.
  double contentTop() const { return page_.top() + QFontMetricsF(gothicFont(15, true), &writer_).height() + dots(14); }
  double y() const { return y_; }
  void skip(double height) { y_ += height; }
  double left() const { return page_.left(); }

  // A new page titled "放電試験成績書　" and its subject, which is elided in the
  // middle where it would reach the date on its right.
  void begin(const QString& subject) {
    if (number_ > 0) writer_.newPage();
    ++number_;
    y_ = page_.top();
    const double h = QFontMetricsF(gothicFont(15, true), &writer_).height();
    painter_.setPen(Qt::black);
    painter_.setFont(gothicFont(8, false));
    QRectF date;
    painter_.drawText(QRectF(page_.left(), y_, page_.width(), h), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("作成 %1").arg(QDateTime::currentDateTime().toString("yyyy/MM/dd hh:mm")), &date);
    painter_.setFont(gothicFont(15, true));
    drawFitted(painter_, QRectF(page_.left(), y_, date.left() - dots(12) - page_.left(), h), Qt::AlignLeft,
               QStringLiteral("放電試験成績書　%1").arg(subject), 15);
    painter_.setPen(QPen(Qt::black, dots(1)));
    painter_.drawLine(QPointF(page_.left(), y_ + h + dots(4)), QPointF(page_.right(), y_ + h + dots(4)));
    y_ = contentTop();
    // The footer.
    painter_.setFont(gothicFont(8, false));
    const double fh = QFontMetricsF(painter_.font(), &writer_).height();
    painter_.drawText(QRectF(page_.left(), page_.bottom() - fh, page_.width(), fh), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Kelvora 放電試験"));
    painter_.drawText(QRectF(page_.left(), page_.bottom() - fh, page_.width(), fh), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("%1 / %2 ページ").arg(number_).arg(pageCount_));
  }

  double bottom() const { return page_.bottom() - dots(18); }

 private:
  QPdfWriter& writer_;
  QPainter& painter_;
  QRectF page_;
  double y_ = 0;
  int number_ = 0;
  int pageCount_;
};

// Whether the end voltage was reached. A test whose lines below it all carry an
// alarm (a lost line reads 0 V) has not reached it, and says why: in the table
// with a mark explained under it, on its page in words.
const QString kAlarmOnlyWords = QStringLiteral("終止電圧を下回った行はすべてアラーム付き");
const QString kMark = QStringLiteral("※");
QString reachedText(const RunSummary& s) {
  if (s.endVoltageReached) return QStringLiteral("到達");
  return s.belowEndOnlyWithAlarm ? QStringLiteral("未到達") + kMark : QStringLiteral("未到達");
}
QString reachedWords(const RunSummary& s) {
  if (!s.belowEndOnlyWithAlarm) return reachedText(s);
  return QStringLiteral("未到達（%1）").arg(kAlarmOnlyWords);
}

const QString kIntegrationNote =
    QStringLiteral("容量 [Ah] は各行の 測定電流、電力量 [Wh] は 測定電圧 × 測定電流 を時間で積分");

// An alarm code as the certificate names it: its caption, or the code itself
// for one that the program does not know (an edited file).
QString alarmName(int code) { return isAlarm(code) ? QString::fromUtf8(alarmCaption(code)) : QString::number(code); }

constexpr double kTablePoints = 9;
double tableRowHeight() { return dots(kTablePoints * 1.6); }

// How a table and the chart after it are laid out on their pages (the
// comparison, a file's steps): the table rows on each page, the chart below the
// last rows when it has room, else on a page of its own.
struct TablePages {
  std::vector<std::size_t> rowsOnPage;
  bool chartOnOwnPage = false;
  int pages() const { return static_cast<int>(rowsOnPage.size()) + (chartOnOwnPage ? 1 : 0); }
};

TablePages layoutTablePages(std::size_t rows, int header, std::size_t noteLines, double top, double bottom) {
  const double rowHeight = tableRowHeight();
  const double minChart = (bottom - top) * 0.5;
  const double note = rowHeight * static_cast<double>(noteLines) + dots(10);
  const auto fit = [&](double height) {
    return static_cast<std::size_t>(std::max(1.0, std::floor(height / rowHeight) - header));
  };
  TablePages layout;
  std::size_t left = rows;
  while (left > 0) {
    const std::size_t n = std::min(left, fit(bottom - top - note));
    layout.rowsOnPage.push_back(n);
    left -= n;
  }
  const double lastTable = rowHeight * static_cast<double>(layout.rowsOnPage.back() + header) + note;
  layout.chartOnOwnPage = bottom - top - lastTable < minChart;
  return layout;
}

// A table over the pages its layout gives, each page begun with the subject,
// and its notes under its last rows.
void drawPagedTable(QPainter& p, Pages& pages, const QString& subject, const std::vector<Column>& columns,
                    const std::vector<std::vector<QString>>& rows, const TablePages& layout, double points,
                    const std::vector<QString>& notes) {
  const double rowHeight = tableRowHeight();
  std::size_t next = 0;
  for (const std::size_t count : layout.rowsOnPage) {
    pages.begin(subject);
    p.setFont(gothicFont(points, false));
    const std::vector<std::vector<QString>> pageRows(rows.begin() + static_cast<std::ptrdiff_t>(next),
                                                     rows.begin() + static_cast<std::ptrdiff_t>(next + count));
    next += count;
    const double height = rowHeight * static_cast<double>(count + headerRows(columns));
    drawTable(p, QRectF(pages.left(), pages.y(), pages.page().width(), height), columns, pageRows, rowHeight);
    pages.skip(height + dots(4));
  }
  for (const QString& note : notes) {
    drawFitted(p, QRectF(pages.left(), pages.y(), pages.page().width(), rowHeight), Qt::AlignRight, note,
               kSmallestPoints);
    pages.skip(rowHeight);
  }
}

double meanCapacity(const std::vector<DrawnFile>& files) {
  double sum = 0;
  for (const DrawnFile& f : files) sum += f.summary.capacityAh;
  return sum / static_cast<double>(files.size());
}

// Whether the files come with their cells' earlier tests (--with-history).
bool anyPast(const std::vector<DrawnFile>& files) {
  return std::any_of(files.begin(), files.end(), [](const DrawnFile& f) { return f.past.has_value(); });
}

// The latest earlier test of a file's cell that ran with the file's settings,
// if the history holds one: a test of another kind is no measure of a change.
const TestRow* previousTest(const DrawnFile& f) {
  if (!f.past) return nullptr;
  for (auto it = f.past->earlier.rbegin(); it != f.past->earlier.rend(); ++it)
    if (it->sameSettings) return &it->row;
  return nullptr;
}

// The notes under the comparison table: the mean capacity and how the figures
// are made, and why a test is marked "未到達※" when one is.
std::vector<QString> comparisonNotes(const std::vector<DrawnFile>& files) {
  std::vector<QString> notes{
      QStringLiteral("平均容量 %1 Ah　（%2）").arg(fixed3(meanCapacity(files)), kIntegrationNote)};
  if (std::any_of(files.begin(), files.end(), [](const DrawnFile& f) { return f.summary.belowEndOnlyWithAlarm; }))
    notes.push_back(kMark + QStringLiteral(" ") + kAlarmOnlyWords);
  if (const QString note = gradingNote(files); !note.isEmpty()) notes.push_back(note);
  if (anyPast(files))
    notes.push_back(
        QStringLiteral("前回 [Ah] は同じセルの前回の試験の容量（試験の履歴から）、前回比 [%] はそれとの差"));
  return notes;
}

// The comparison table's columns: today's, and the internal resistance, the
// end reached and the grade when any file has them.
std::vector<Column> comparisonColumns(const std::vector<DrawnFile>& files) {
  const bool resistance = anyResistance(files);
  const bool result = anyResult(files);
  // With the new columns the widths are millimetres of the 180 mm table with all
  // of them, so that every title and figure keeps the table's 9 pt; a long file
  // name shrinks to 7 pt before it is elided.
  const bool graded = resistance || result;
  const auto share = [graded](double today, double gradedMm) { return graded ? gradedMm : today; };
  std::vector<Column> columns = {{QStringLiteral("順位"), share(0.6, 9), Qt::AlignCenter},
                                 {QStringLiteral("ファイル"), share(3.2, 22), Qt::AlignLeft, graded ? 7 : kTablePoints},
                                 {QStringLiteral("容量 [Ah]"), share(1.3, 13), Qt::AlignRight},
                                 {QStringLiteral("平均との差 [Ah]"), share(1.6, 15), Qt::AlignRight},
                                 {QStringLiteral("差 [%]"), share(1.0, 13), Qt::AlignRight},
                                 {QStringLiteral("電力量 [Wh]"), share(1.3, 14), Qt::AlignRight},
                                 {QStringLiteral("経過時間"), share(1.2, 15), Qt::AlignRight},
                                 {QStringLiteral("終止電圧"), share(1.0, 13), Qt::AlignCenter}};
  if (resistance) {
    const QString group = QStringLiteral("内部抵抗 [mΩ]");
    for (const QString& title : {QStringLiteral("初回"), QStringLiteral("最終"), QStringLiteral("平均")})
      columns.push_back({title, 11, Qt::AlignRight, kSmallestPoints, group});
  }
  if (result) {
    columns.push_back({QStringLiteral("終了理由"), 21.5, Qt::AlignCenter});
    columns.push_back({QStringLiteral("判定"), 12.5, Qt::AlignCenter});
  }
  if (anyPast(files)) {
    columns.push_back({QStringLiteral("前回 [Ah]"), share(1.2, 11), Qt::AlignRight});
    columns.push_back({QStringLiteral("前回比 [%]"), share(1.2, 11), Qt::AlignRight});
  }
  return columns;
}

// The cells of the past columns: the previous test's capacity and the change since, in %.
std::array<QString, 2> pastCells(const DrawnFile& f) {
  const TestRow* previous = previousTest(f);
  if (!previous) return {QStringLiteral("-"), QStringLiteral("-")};
  const double before = previous->capacityAh;
  return {fixed3(before),
          before > 0 ? signedFigure((f.summary.capacityAh - before) / before * 100, Pattern::Fixed2) : "-"};
}

// The file page's row of the cell's earlier tests: the latest of them, newest
// last, each with its date, capacity and share of the rated capacity.
QStringList pastEntries(const CellPast& past) {
  constexpr std::size_t kShown = 12;
  if (past.earlier.empty()) return {QStringLiteral("なし（セル %1）").arg(text(past.cell))};
  QStringList entries;
  const std::size_t skipped = past.earlier.size() > kShown ? past.earlier.size() - kShown : 0;
  if (skipped > 0) entries << QStringLiteral("ほかに古い試験 %1 件").arg(skipped);
  for (std::size_t i = skipped; i < past.earlier.size(); ++i) {
    const TestRow& t = past.earlier[i].row;
    QString entry = text(t.started.substr(0, 10)) + QStringLiteral(" ") + fixed3(t.capacityAh) + QStringLiteral(" Ah");
    if (t.ratedAh > 0)
      entry += QStringLiteral("（定格の %1 %）").arg(figure(t.capacityAh / t.ratedAh * 100, Pattern::Fixed1));
    if (!past.earlier[i].sameSettings) entry += QStringLiteral("［%1］").arg(text(settingsText(t.settings)));
    entries << entry;
  }
  return entries;
}

// The comparison pages: every file by grade and capacity, largest first, with
// its deviation from the mean, and all curves on one chart.
void drawComparison(QPainter& p, Pages& pages, const std::vector<DrawnFile>& files, const std::vector<Column>& columns,
                    const std::vector<QString>& notes, const TablePages& layout) {
  const QString subject = QStringLiteral("セル比較（%1 セル）").arg(files.size());
  const std::vector<std::size_t> order = comparisonOrder(files);
  const double mean = meanCapacity(files);
  const bool resistance = anyResistance(files);
  const bool result = anyResult(files);
  const bool past = anyPast(files);
  std::vector<std::vector<QString>> rows;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const DrawnFile& f = files[order[rank]];
    const double deviation = f.summary.capacityAh - mean;
    std::vector<QString> row{QString::number(rank + 1),
                             text(f.label),
                             fixed3(f.summary.capacityAh),
                             signedFigure(deviation, Pattern::Fixed3),
                             mean != 0 ? signedFigure(deviation / mean * 100, Pattern::Fixed2) : "-",
                             fixed3(f.summary.energyWh),
                             text(durationText(f.summary.elapsedSec)),
                             reachedText(f.summary)};
    if (resistance) {
      for (const QString& cell : resistanceCells(f.grading)) row.push_back(cell);
    }
    if (result) {
      row.push_back(endCell(f.grading));
      row.push_back(gradeCell(f.grading));
    }
    if (past) {
      for (const QString& cell : pastCells(f)) row.push_back(cell);
    }
    rows.push_back(std::move(row));
  }
  drawPagedTable(p, pages, subject, columns, rows, layout, kTablePoints, notes);
  pages.skip(dots(10));
  if (layout.chartOnOwnPage) pages.begin(subject);
  const QRectF chart(pages.left(), pages.y(), pages.page().width(), pages.bottom() - pages.y());
  paintCurveChart(p, chart, chartRunsOf(files), ChartLook{8, 1.2, true});
}

// The entries of the alarm row: each code seen with its lines and first time.
QStringList alarmEntries(const RunSummary& s) {
  QStringList entries;
  for (const auto& [code, seen] : s.alarms)
    entries << QStringLiteral("%1（%2 行、初回 %3）").arg(alarmName(code)).arg(seen.lines).arg(stamp(seen.first));
  if (entries.isEmpty()) entries << QStringLiteral("なし");
  return entries;
}

// The entries of the gap row: where each gap starts and how long it is, and
// what makes one.
QStringList gapEntries(const RunSummary& s) {
  if (s.gaps.empty()) return {QStringLiteral("なし")};
  QStringList entries;
  for (const TimeGap& gap : s.gaps)
    entries << QStringLiteral("%1 から %2").arg(stamp(gap.from), text(durationText(gap.seconds)));
  if (s.moreGaps) entries << QStringLiteral("ほかにもあり");
  entries << QStringLiteral("（ファイル保存周期 %1 の %2 倍を超える間隔。積分に含む）")
                 .arg(text(durationText(s.samplePeriodSec)))
                 .arg(GapFinder::kPeriods);
  return entries;
}

// The entries of the row of the program's time away: where each stretch starts
// and how long it is by the clock (a clock set back meanwhile runs back).
QStringList awayEntries(const RunSummary& s) {
  QStringList entries;
  for (const TimeGap& away : s.away)
    entries << QStringLiteral("%1 から %2").arg(stamp(away.from), text(signedDurationText(away.seconds)));
  entries << QStringLiteral("（プログラム停止中。積分に含まない）");
  return entries;
}

// One file's page.
void drawFilePage(QPainter& p, Pages& pages, const DrawnFile& f, std::size_t index) {
  const RunSummary& s = f.summary;
  pages.begin(text(f.label));
  std::vector<std::pair<QString, QStringList>> fields = {
      {QStringLiteral("ファイル"), {text(f.path)}},
      {QStringLiteral("開始"), {stamp(s.start)}},
      {QStringLiteral("終了"), {stamp(s.end)}},
      {QStringLiteral("経過時間"), {text(durationText(s.elapsedSec)) + QStringLiteral("　（試験の時計）")}},
      {QStringLiteral("容量 [Ah]"), {fixed3(s.capacityAh) + QStringLiteral("　（測定電流 の積分）")}},
      {QStringLiteral("電力量 [Wh]"), {fixed3(s.energyWh) + QStringLiteral("　（測定電圧 × 測定電流 の積分）")}},
      {QStringLiteral("平均電流 [A]"),
       {fixed3(s.meanAmps) + QStringLiteral("　（Loadフラグ ON の間の時間平均。開始行と負荷 ON 前の行は含めない）")}},
      {QStringLiteral("開始電圧 [V]"), {fixed3(s.startVolts)}},
      {QStringLiteral("最低電圧 [V]"), {fixed3(s.minVolts)}},
      {QStringLiteral("最終電圧 [V]"), {fixed3(s.finalVolts)}},
      {QStringLiteral("終止電圧 [V]"), {fixed3(s.endVoltage) + QStringLiteral("　") + reachedWords(s)}},
  };
  // A lead-acid test's capacity at 25 °C, the row under the measured one.
  if (f.grading.result && f.grading.result->at25) {
    const CapacityAt25& c = *f.grading.result->at25;
    const auto measured = std::find_if(fields.begin(), fields.end(),
                                       [](const auto& row) { return row.first == QStringLiteral("容量 [Ah]"); });
    fields.insert(
        measured + 1,
        {QStringLiteral("25 °C 換算容量 [Ah]"),
         {fixed3(c.ah) + QStringLiteral("　（%1 °C で測定、λ = %2 /°C%3）")
                             .arg(text(formatShortDecimal(c.celsius)), text(formatShortDecimal(c.lambda)),
                                  f.grading.result->gradedOnC25 ? QStringLiteral("。判定はこの値") : QString())}});
  }
  if (s.lineSums)
    fields.emplace_back(QStringLiteral("記録行の積分"),
                        QStringList{text(figureText(s.lineSums->capacityAh)) + QStringLiteral(" Ah　") +
                                        text(figureText(s.lineSums->energyWh)) + QStringLiteral(" Wh"),
                                    QStringLiteral("（容量と電力量は全読み取りの積分）")});
  if (f.grading.any()) fields.emplace_back(QStringLiteral("内部抵抗 [mΩ]"), resistanceEntries(f.grading));
  if (f.grading.result) {
    fields.emplace_back(QStringLiteral("終了理由"), QStringList{endCell(f.grading)});
    fields.emplace_back(QStringLiteral("判定"), gradeEntries(f.grading, s.capacityAh));
  }
  if (f.past) fields.emplace_back(QStringLiteral("これまでの試験"), pastEntries(*f.past));
  if (!f.steps.empty()) {
    QString steps = QStringLiteral("%1 ステップ（ステップ表は次のページ").arg(f.steps.size());
    if (!f.pulseMap.empty()) steps += QStringLiteral("、パルスマップ %1 点").arg(f.pulseMap.size());
    fields.emplace_back(QStringLiteral("試験プログラム"), QStringList{steps + QStringLiteral("）")});
  }
  fields.insert(fields.end(),
                {{QStringLiteral("アラーム"), alarmEntries(s)}, {QStringLiteral("記録の途切れ"), gapEntries(s)}});
  if (!s.away.empty()) fields.emplace_back(QStringLiteral("停止中"), awayEntries(s));
  fields.emplace_back(QStringLiteral("データ行"), QStringList{QStringLiteral("%1 行").arg(s.lines)});
  p.setFont(gothicFont(10, false));
  const double lineHeight = QFontMetricsF(p.font(), p.device()).height() * 1.55;
  const double labelWidth = pages.page().width() * 0.22;
  const double valueLeft = pages.left() + labelWidth + dots(6);
  const double valueWidth = pages.page().width() - labelWidth - dots(8);
  double y = pages.y();
  for (const auto& [label, entries] : fields) {
    const QStringList lines = wrapEntries(p, entries, QStringLiteral("、"), valueWidth);
    const double rowHeight = lineHeight * static_cast<double>(lines.size());
    p.fillRect(QRectF(pages.left(), y, labelWidth, rowHeight), QColor(240, 240, 240));
    p.setPen(Qt::black);
    p.drawText(QRectF(pages.left() + dots(4), y, labelWidth - dots(8), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               label);
    for (qsizetype i = 0; i < lines.size(); ++i)
      drawFitted(p, QRectF(valueLeft, y + lineHeight * static_cast<double>(i), valueWidth, lineHeight), Qt::AlignLeft,
                 lines[i], kSmallestPoints);
    p.setPen(QPen(QColor(190, 190, 190), dots(0.5)));
    p.drawLine(QPointF(pages.left(), y + rowHeight), QPointF(pages.page().right(), y + rowHeight));
    y += rowHeight;
  }
  pages.skip(y - pages.y() + dots(14));
  const QRectF chart(pages.left(), pages.y(), pages.page().width(), pages.bottom() - pages.y());
  ChartRun run{text(f.label), &f.curve, s.endVoltage, true, index};
  paintCurveChart(p, chart, {run}, ChartLook{9, 1.4, true});
}

// The notes under a step table: what its figures are, and for a pulse map what
// its points pair.
std::vector<QString> stepNotes(const DrawnFile& f) {
  std::vector<QString> notes{
      QStringLiteral("容量・電力量はステップの間、試験容量はステップの終わりまでの試験の積分。休止電圧は休止の最後の電"
                     "圧（開路電圧）")};
  if (!f.pulseMap.empty())
    notes.push_back(
        QStringLiteral("パルスマップ：各パルスの内部抵抗と、その直前の休止の開路電圧（%1 点）").arg(f.pulseMap.size()));
  return notes;
}

// A file's step pages: none for a test without a program.
std::optional<TablePages> layoutStepPages(const DrawnFile& f, double top, double bottom) {
  if (f.steps.empty()) return std::nullopt;
  TablePages layout = layoutTablePages(f.steps.size(), headerRows(stepColumns()), stepNotes(f).size(), top, bottom);
  if (f.pulseMap.empty()) layout.chartOnOwnPage = false;
  return layout;
}

// The steps a program ran, as a table over as many pages as it takes, and for
// a pulse map its chart below the table or on a page of its own.
void drawStepPages(QPainter& p, Pages& pages, const DrawnFile& f, const TablePages& layout) {
  const QString subject = QStringLiteral("%1　ステップ（%2）").arg(text(f.label)).arg(f.steps.size());
  const std::vector<Column> columns = stepColumns();
  const std::vector<std::vector<QString>> rows = stepRows(f.steps);
  drawPagedTable(p, pages, subject, columns, rows, layout, kStepTablePoints, stepNotes(f));
  if (f.pulseMap.empty()) return;
  pages.skip(dots(10));
  if (layout.chartOnOwnPage) pages.begin(subject);
  // No taller than it is wide, so that its slopes read as on the plot's picture.
  const double height = std::min(pages.bottom() - pages.y(), pages.page().width() * 0.8);
  const QRectF chart(pages.left(), pages.y(), pages.page().width(), height);
  paintPulseMapChart(p, chart, {{text(f.label), &f.pulseMap, 0}}, ChartLook{9, 1.4, true});
}

bool draw(const std::vector<DrawnFile>& files, const std::string& path, std::string& error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    writer.setResolution(kDpi);
    writer.setTitle(QStringLiteral("放電試験成績書"));
    writer.setCreator(QStringLiteral("kelvora-report"));
    QPainter painter;
    if (!painter.begin(&writer)) {
      error = "the PDF could not be started";
      return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const bool comparison = files.size() > 1;
    const std::vector<QString> notes = comparisonNotes(files);
    const std::vector<Column> columns = comparisonColumns(files);
    Pages probe(writer, painter, 0);
    const TablePages layout =
        layoutTablePages(files.size(), headerRows(columns), notes.size(), probe.contentTop(), probe.bottom());
    std::vector<std::optional<TablePages>> stepPages;
    int pageCount = static_cast<int>(files.size()) + (comparison ? layout.pages() : 0);
    for (const DrawnFile& f : files) {
      stepPages.push_back(layoutStepPages(f, probe.contentTop(), probe.bottom()));
      if (stepPages.back()) pageCount += stepPages.back()->pages();
    }
    Pages pages(writer, painter, pageCount);
    if (comparison) drawComparison(painter, pages, files, columns, notes, layout);
    for (std::size_t i = 0; i < files.size(); ++i) {
      drawFilePage(painter, pages, files[i], i);
      if (stepPages[i]) drawStepPages(painter, pages, files[i], *stepPages[i]);
    }
    painter.end();
  }
  return writeDrawing(path, buffer.data(), error);
}

}  // namespace

bool writeCertificate(const std::vector<DrawnFile>& files, const std::string& path, std::string& error) {
  return withApplication([&] { return draw(files, path, error); });
}

}  // namespace kelvora::report
