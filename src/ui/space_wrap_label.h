#pragma once
#include <QLabel>
#include <QString>

namespace kelvora {

// A fixed label whose text breaks into lines at its spaces, as a caption of
// words should: Qt's word wrap may also break between any two Japanese
// characters, which split " 終止電圧 到達" as "終止電圧 到" and "達". A word
// wider than the label still wraps inside itself. text() is the text as given.
class SpaceWrapLabel : public QLabel {
 public:
  SpaceWrapLabel(const QString& text, QWidget* parent);
  // The text as it is drawn in the given font: its lines joined by line feeds.
  QString shownText(const QFont& font) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvora
