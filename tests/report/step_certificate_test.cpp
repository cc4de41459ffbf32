// The certificate's step page as a reader sees it drawn: the table of the steps,
// and for a pulse map its chart below.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "certificate.h"
#include "chart/chart_style.h"
#include "drawn_files.h"
#include "files/text_encoding.h"
#include "pdf_words.h"
#include "results/pulse_map.h"
#include "results/sample_files.h"

namespace kelvora::report::test {
namespace {

using namespace kelvora::test;

DrawnFile withSteps(const std::vector<std::string>& lines, double ratedAh) {
  DrawnFile f = discharge("map", 1.0, 0.5);
  for (const std::string& line : lines) {
    StepRun run;
    std::string why;
    EXPECT_TRUE(parseStepLine(*utf8ToCp932(line), run, why)) << why;
    f.steps.push_back(run);
  }
  f.pulseMap = pulseMapOf(f.steps, ratedAh);
  return f;
}

bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < tolerance;
}

// The rows of the image between top and bottom that hold a dark (text) pixel.
int rowsWithText(const QImage& image, int top, int bottom) {
  int rows = 0;
  for (int y = top; y < bottom; ++y) {
    bool dark = false;
    for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, y)) < 100;
    rows += dark ? 1 : 0;
  }
  return rows;
}

// Where the run's colour lies on the page: how many pixels, their rows and columns.
struct ColourSpread {
  int pixels = 0;
  int top = INT32_MAX, bottom = -1, left = INT32_MAX, right = -1;
};
ColourSpread spreadOf(const QImage& image, QRgb colour) {
  ColourSpread s;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!near(image.pixel(x, y), colour, 60)) continue;
      ++s.pixels;
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
    }
  return s;
}

class StepCertificate : public SampleFiles {
 protected:
  QImage stepPage(const std::vector<DrawnFile>& files) {
    std::string error;
    EXPECT_TRUE(writeCertificate(files, path("cert.pdf"), error)) << error;
    return pdfPageImage(path("cert.pdf"), 2);
  }
};

TEST_F(StepCertificate, DrawsTheTableAndBelowItThePulseMap) {
#ifdef _WIN32
  GTEST_SKIP() << "pdftoppm draws the pages on Linux only";
#endif
  const QImage page = stepPage({withSteps(pulseMapSteps(), 2.0)});
  ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) missing?";
  // The table: eleven rows of text (the header's two and ten steps) in the page's upper part.
  const int rowPixels = page.height() * 5 / 1000;  // a 9 pt row is some 0.5 % of the A4 page's height
  EXPECT_GT(rowsWithText(page, page.height() / 14, page.height() / 3), 11 * rowPixels) << "no table";
  // The chart: both lines in the run's colour across the depth axis, below the table.
  const ColourSpread blue = spreadOf(page, runColour(0).rgb());
  EXPECT_GT(blue.pixels, 800);
  EXPECT_GT(blue.top, page.height() / 3);
  EXPECT_GT(blue.right - blue.left, page.width() / 2);
  EXPECT_GT(blue.bottom - blue.top, page.height() / 5);
}

TEST_F(StepCertificate, StepsWithoutAPulseMapDrawTheTableAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "pdftoppm draws the pages on Linux only";
#endif
  const std::vector<std::string> all = pulseMapSteps();
  const QImage page = stepPage({withSteps({all[3], all[4], all[7]}, 2.0)});
  ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) missing?";
  EXPECT_GT(rowsWithText(page, page.height() / 14, page.height() / 5), 0);
  EXPECT_EQ(spreadOf(page, runColour(0).rgb()).pixels, 0);
  EXPECT_EQ(rowsWithText(page, page.height() / 3, page.height() * 9 / 10), 0) << "something below the table";
}

// A program of many steps: its table runs over pages, each numbered of the
// whole, the pulse map's chart after the table's last rows.
TEST_F(StepCertificate, ALongTableTakesPagesOfItsOwnAndTheirCount) {
  std::vector<std::string> lines;
  const std::vector<std::string> map = pulseMapSteps();
  for (int round = 0; round < 12; ++round)
    for (const std::string& line : map) lines.push_back(std::to_string(lines.size() + 1) + line.substr(line.find(',')));
  std::string error;
  ASSERT_TRUE(writeCertificate({withSteps(lines, 2.0)}, path("cert.pdf"), error)) << error;
  const auto pageText = [&](int page) {
    QString text;
    for (const PdfLine& line : pdfLines(pdfWords(path("cert.pdf"), page))) text += line.text + '\n';
    return text;
  };
  int last = 0;
  while (!pageText(last + 1).isEmpty()) ++last;
  ASSERT_GE(last, 4) << "pdftotext (poppler-utils) missing, or the 120 steps on fewer pages";
  for (int page = 1; page <= last; ++page)
    EXPECT_TRUE(pageText(page).contains(QStringLiteral("%1 / %2 ページ").arg(page).arg(last))) << page;
  EXPECT_TRUE(pageText(2).contains(QStringLiteral("ステップ（120）")));
  EXPECT_TRUE(pageText(last - 1).contains(QStringLiteral("120 pulse pulse")) ||
              pageText(last).contains(QStringLiteral("120 pulse pulse")));
  EXPECT_TRUE(pageText(last).contains(QStringLiteral("実線 内部抵抗 [mΩ]（左軸）")));
}

}  // namespace
}  // namespace kelvora::report::test
