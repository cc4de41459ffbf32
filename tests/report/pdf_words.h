#pragma once
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <vector>

#include "support/poll_until.h"

namespace kelvora::report::test {

// A word of a PDF page as pdftotext reads it back, with its box in points from
// the page's top left.
struct PdfWord {
  QString text;
  QRectF box;
};

// What `pdftotext -bbox` (poppler-utils) makes of one page (from 1); empty when
// it fails.
inline QByteArray pdftotextBoxes(const std::string& pdf, int page) {
  const QString number = QString::number(page);
#ifdef _WIN32
  // Under Wine, scripts/test-windows names the Linux pdftotext. Wine starts a
  // Unix program but gives it neither the pipes nor a process to wait for, so it
  // writes beside the PDF, under a part name until it is whole, and the file is
  // looked for until it is there. Its paths are the Unix ones (Z: is /).
  const QString unixProgram = qEnvironmentVariable("KELVORA_UNIX_PDFTOTEXT");
  if (!unixProgram.isEmpty()) {
    QString input = QString::fromStdString(pdf).replace('\\', '/');
    if (input.startsWith(QStringLiteral("Z:"), Qt::CaseInsensitive)) input.remove(0, 2);
    const QString output = input + ".page" + number + ".xml";
    QFile::remove(output);
    const QString script = QStringLiteral(R"("$0" -bbox -f "$1" -l "$1" "$2" "$3.part" && mv "$3.part" "$3")");
    if (!QProcess::startDetached("/bin/sh", {"-c", script, unixProgram, number, input, output})) return {};
    if (!kelvora::test::pollUntil(30000, [&] { return QFile::exists(output); })) return {};
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
#endif
  QProcess process;
  process.start("pdftotext", {"-bbox", "-f", number, "-l", number, QString::fromStdString(pdf), "-"});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return process.readAllStandardOutput();
}

// The words of one page (from 1), through `pdftotext -bbox`.
inline std::vector<PdfWord> pdfWords(const std::string& pdf, int page) {
  std::vector<PdfWord> words;
  QXmlStreamReader xml(pdftotextBoxes(pdf, page));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QStringLiteral("word")) continue;
    const auto at = [&](const char* name) { return xml.attributes().value(QString::fromLatin1(name)).toDouble(); };
    const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
    words.push_back({xml.readElementText(), box});
  }
  return words;
}

// A line of a page: words whose middles lie within 2 points of each other's
// height, left to right, and their text joined by one space. Ideographic spaces
// count as spaces, so a text can be looked for as it was drawn.
struct PdfLine {
  QString text;
  std::vector<PdfWord> words;
};

inline std::vector<PdfLine> pdfLines(const std::vector<PdfWord>& words) {
  std::vector<PdfWord> sorted = words;
  std::sort(sorted.begin(), sorted.end(),
            [](const PdfWord& a, const PdfWord& b) { return a.box.center().y() < b.box.center().y(); });
  std::vector<PdfLine> lines;
  for (const PdfWord& w : sorted) {
    if (lines.empty() || w.box.center().y() - lines.back().words.front().box.center().y() > 2) lines.emplace_back();
    lines.back().words.push_back(w);
  }
  for (PdfLine& line : lines) {
    std::sort(line.words.begin(), line.words.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    QStringList texts;
    for (const PdfWord& w : line.words) texts << w.text;
    line.text = texts.join(' ').replace(QChar(0x3000), ' ').simplified();
  }
  return lines;
}

// The pairs of words whose boxes overlap by more than half a point, as "A / B".
inline QStringList overlappingWords(const std::vector<PdfWord>& words) {
  QStringList pairs;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j)
      if (words[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
        pairs << words[i].text + " / " + words[j].text;
  return pairs;
}

// One page (from 1) as `pdftoppm -png` (poppler-utils) draws it at dpi, into
// "<pdf>.page<N>.png" beside the PDF; a null image when it fails.
inline QImage pdfPageImage(const std::string& pdf, int page, int dpi = 90) {
  const QString number = QString::number(page);
  const QString root = QString::fromStdString(pdf) + ".page" + number;
  QProcess process;
  process.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", number, "-l", number, "-singlefile",
                             QString::fromStdString(pdf), root});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QImage(root + ".png");
}

}  // namespace kelvora::report::test
