#include "plot_chart.h"

#include "certificate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSvgRenderer>

#include <filesystem>

#include "core/numbers.h"
#include "drawn_files.h"
#include "results/sample_files.h"

namespace kelvora::report::test {
namespace {

using namespace kelvora::test;

// Pixels of the plot area whose colour is near the given one (the curves are
// antialiased, so each line has a core of its own colour).
int pixelsNear(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = kPlotHeight / 8; y < kPlotHeight * 7 / 8; ++y)
    for (int x = kPlotWidth / 8; x < kPlotWidth * 7 / 8; ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) + std::abs(qBlue(p) - qBlue(colour)) <
          40)
        ++count;
    }
  return count;
}

class Plot : public SampleFiles {};

TEST_F(Plot, PngShowsEachFileInItsOwnColourOnTheFullImage) {
  const std::vector<DrawnFile> curves = {discharge("cell1", 2.0, 2.2), discharge("cell2", 1.5, 1.8)};
  std::string error;
  ASSERT_TRUE(writePlot(curves, path("out.png"), PlotFormat::Png, error)) << error;

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("out.png")), "PNG"));
  EXPECT_EQ(image.size(), QSize(kPlotWidth, kPlotHeight));
  EXPECT_GT(pixelsNear(image, 0x1f77b4), 500);  // first file
  EXPECT_GT(pixelsNear(image, 0xd62728), 500);  // second file
  EXPECT_EQ(pixelsNear(image, 0x2ca02c), 0);    // third colour, no third file
}

// A file with a pulse map: the curves as before, and beside them its map, each
// file in its colour as on the curves; a plot of files without one adds nothing.
TEST_F(Plot, FilesWithAPulseMapAlsoDrawItBesideTheCurves) {
  std::vector<DrawnFile> files = {discharge("cell1", 2.0, 2.2), discharge("cell2", 1.5, 1.8),
                                  discharge("cell3", 1.5, 1.8)};
  std::string error;
  ASSERT_TRUE(writePlot(files, path("out.png"), PlotFormat::Png, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(file("out_pulse_map.png")));
  const std::string curves = kelvora::test::fileBytes(file("out.png"));

  files[1].pulseMap = {{0, 0, 50, 12.8}, {0.5, 25, 52, 12.4}, {1.0, 50, 55, 12.1}, {1.5, 75, 62, 11.8}};
  ASSERT_TRUE(writePlot(files, path("out.png"), PlotFormat::Png, error)) << error;
  EXPECT_EQ(kelvora::test::fileBytes(file("out.png")), curves);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("out_pulse_map.png")), "PNG"));
  EXPECT_EQ(image.size(), QSize(kPlotWidth, kPlotHeight));
  EXPECT_GT(pixelsNear(image, 0xd62728), 500);  // the second file's colour
  EXPECT_EQ(pixelsNear(image, 0x1f77b4), 0);    // the others have no map
  EXPECT_EQ(pixelsNear(image, 0x2ca02c), 0);
}

// The map that cannot be written fails the plot and names its own file; the curves stand.
TEST_F(Plot, APulseMapThatCannotBeWrittenIsNamed) {
  std::vector<DrawnFile> files = {discharge("cell1", 2.0, 2.2)};
  files[0].pulseMap = {{0, 0, 50, 12.8}, {1.0, 50, 55, 12.1}};
  std::filesystem::create_directories(file("out_pulse_map.png"));
  std::string error;
  EXPECT_FALSE(writePlot(files, path("out.png"), PlotFormat::Png, error));
  EXPECT_EQ(error.rfind("its pulse map " + path("out_pulse_map.png") + " cannot be written", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(file("out.png")));
}

TEST(PulseMapPlotPath, IsTheNameOfThePlotWithPulseMapBeforeItsExtension) {
  EXPECT_EQ(pulseMapPlotPath("curves.png"), "curves_pulse_map.png");
  EXPECT_EQ(pulseMapPlotPath("day.1/Curves.SVG"), "day.1/Curves_pulse_map.SVG");
}

TEST_F(Plot, SvgIsAPictureOfTheSameSize) {
  std::string error;
  ASSERT_TRUE(writePlot({discharge("cell1", 2.0, 2.2)}, path("out.svg"), PlotFormat::Svg, error)) << error;
  QSvgRenderer svg(QString::fromStdString(path("out.svg")));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, kPlotWidth, kPlotHeight));
}

TEST_F(Plot, AnUnwritablePathFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(writePlot({discharge("cell1", 2.0, 2.2)}, path("missing/out.png"), PlotFormat::Png, error));
  EXPECT_EQ(error.rfind("cannot be written", 0), 0u) << error;
}

// The real program, without display or platform settings, as a user runs it.
TEST_F(Plot, TheProgramPlotsWithoutADisplayAndReportsAForeignFile) {
  std::vector<std::string> lines;
  for (int minute = 0; minute < 60; ++minute) {
    const std::string mm = (minute < 10 ? "0" : "") + std::to_string(minute);
    lines.push_back(dataLine("2024/05/01", "10:" + mm + ":00", minute == 0 ? "0" : "0:" + mm + ":00",
                             formatNumber(12.6 - minute * 0.04, Pattern::Fixed3), "2.000"));
  }
  const std::string good = writeSampleFile("cell1.csv", lines);
  const std::string foreign = writeBytes("notes.csv", "hello\r\n");

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  process.setProcessEnvironment(env);
  process.start(QString(KELVORA_BIN_DIR) + "/kelvora-report",
                {QString::fromStdString(good), QString::fromStdString(foreign), "--plot",
                 QString::fromStdString(path("out.png"))});
  ASSERT_TRUE(process.waitForFinished(30000))
      << "build/bin/kelvora-report missing? " << process.errorString().toStdString();
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_NE(process.readAllStandardOutput().indexOf("capacity      1.967 Ah"), -1);
  EXPECT_NE(process.readAllStandardError().indexOf("notes.csv: is not a Kelvora sample file"), -1);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path("out.png"))));
  EXPECT_EQ(image.size(), QSize(kPlotWidth, kPlotHeight));
}

// Pages of a PDF as Qt writes them: one "/Type /Page" object each.
int pdfPages(const QByteArray& pdf) {
  int pages = 0;
  for (qsizetype at = pdf.indexOf("/Type /Page"); at != -1; at = pdf.indexOf("/Type /Page", at + 1))
    if (pdf.mid(at + 11, 1) != "s") ++pages;
  return pages;
}

TEST_F(Plot, TheCertificateHasAComparisonPageAndOnePagePerFile) {
  std::vector<DrawnFile> files;
  for (int i = 0; i < 10; ++i) files.push_back(discharge("soak_cell_" + std::to_string(i), 2.0, 2.0 + i * 0.05));
  std::string error;
  ASSERT_TRUE(writeCertificate(files, path("cert.pdf"), error)) << error;
  QFile pdf(QString::fromStdString(path("cert.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(pdfPages(bytes), 11);

  ASSERT_TRUE(writeCertificate({files[0]}, path("one.pdf"), error)) << error;
  QFile one(QString::fromStdString(path("one.pdf")));
  ASSERT_TRUE(one.open(QIODevice::ReadOnly));
  EXPECT_EQ(pdfPages(one.readAll()), 1);  // a single file needs no comparison
  // Sixty cells: the comparison table goes on over a second page.
  std::vector<DrawnFile> many;
  for (int i = 0; i < 60; ++i) many.push_back(discharge("cell" + std::to_string(i), 2.0, 1.0 + i * 0.01));
  ASSERT_TRUE(writeCertificate(many, path("many.pdf"), error)) << error;
  QFile manyPdf(QString::fromStdString(path("many.pdf")));
  ASSERT_TRUE(manyPdf.open(QIODevice::ReadOnly));
  const int manyPages = pdfPages(manyPdf.readAll());
  EXPECT_GE(manyPages, 62);
  EXPECT_LE(manyPages, 63);
  EXPECT_FALSE(writeCertificate(files, path("missing/cert.pdf"), error));
  EXPECT_EQ(error.rfind("cannot be written", 0), 0u) << error;
}

}  // namespace
}  // namespace kelvora::report::test
