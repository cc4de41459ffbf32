#include "ui/measured_once_delegate.h"

namespace kelvora {

QSize MeasuredOnceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!size_.isValid()) size_ = QStyledItemDelegate::sizeHint(option, index);
  return size_;
}

}  // namespace kelvora
