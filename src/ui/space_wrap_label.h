#pragma once
#include <QLabel>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kelvora {

// A fixed label whose text breaks into lines at its spaces only, as a caption of
// words should: Qt's word wrap may also break between any two Japanese
// characters, which split " 終止電圧 到達" as "終止電圧 到" and "達". A word
// wider than the label is a line of its own. The lines stand one line spacing
// apart, and their ink, not their font boxes, is placed in the contents
// rectangle: centred from top to bottom and aligned as the label says. The
// Japanese fallback font's glyphs reach above its ascent, so a label placed by
// its font boxes puts ink on its top edge; placed by the ink, the contents
// margins stay clear. text() is the text as given.
class SpaceWrapLabel : public QLabel {
 public:
  SpaceWrapLabel(const QString& text, QWidget* parent);
  // The lines the text is drawn in with the given font, without outer spaces.
  QStringList lines(const QFont& font) const;
  // The size of the ink of those lines as they are laid out.
  QSize inkSize(const QFont& font) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kelvora
