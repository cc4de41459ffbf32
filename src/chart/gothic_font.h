#pragma once
#include <QFont>

namespace kelvora {

// The house font "ＭＳ Ｐゴシック", falling back to IPA P Gothic or Noto Sans CJK JP
// where it is not installed.
QFont gothicFont(double points, bool bold);

}  // namespace kelvora
