#pragma once
#include <QStyledItemDelegate>

namespace kelvora {

// Item delegate for a list with uniform item sizes whose rows share one font:
// such a list takes every row's size from one row, measured again at each
// relayout, and a list that grows by several rows a second relayouts as often.
// This delegate measures once and gives that size from then on. Each row shows
// as one line, its line breaks as blanks: the row a list measures is its last,
// and the traffic list's last is a blank entry ("\r\n"), which would make every
// row two lines high and show itself elided.
class MeasuredOnceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QString displayText(const QVariant& value, const QLocale& locale) const override;

 private:
  mutable QSize size_;
};

}  // namespace kelvora
