#include "ui/measured_once_delegate.h"

namespace kelvora {

QSize MeasuredOnceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!size_.isValid()) size_ = QStyledItemDelegate::sizeHint(option, index);
  return size_;
}

QString MeasuredOnceDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  // The text as the base shows it has its line feeds as line separators.
  QString text = QStyledItemDelegate::displayText(value, locale);
  text.remove(QLatin1Char('\r'))
      .replace(QChar::LineSeparator, QLatin1Char(' '))
      .replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace kelvora
