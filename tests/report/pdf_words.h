#pragma once
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvora::report::test {

// A word of a PDF page as pdftotext reads it back, with its box in points from
// the page's top left.
struct PdfWord {
  QString text;
  QRectF box;
};

// The words of one page (from 1), through `pdftotext -bbox` (poppler-utils).
inline std::vector<PdfWord> pdfWords(const std::string& pdf, int page) {
  QProcess process;
  const QString number = QString::number(page);
  process.start("pdftotext", {"-bbox", "-f", number, "-l", number, QString::fromStdString(pdf), "-"});
  std::vector<PdfWord> words;
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return words;
  QXmlStreamReader xml(process.readAllStandardOutput());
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
  std::sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.center().y() < b.box.center().y(); });
  std::vector<PdfLine> lines;
  for (const PdfWord& w : sorted) {
    if (lines.empty() || w.box.center().y() - lines.back().words.front().box.center().y() > 2) lines.emplace_back();
    lines.back().words.push_back(w);
  }
  for (PdfLine& line : lines) {
    std::sort(line.words.begin(), line.words.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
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

}  // namespace kelvora::report::test
