#pragma once
#include <QListWidget>

#include <string>
#include <vector>

#include "ui/traffic_log_window.h"

namespace kelvora::test {

// The notices of the 通信ログ window, newest first, as the operator reads them.
inline std::vector<std::string> noticeTexts(TrafficLogWindow& window) {
  std::vector<std::string> texts;
  const QListWidget& list = window.notices();
  for (int row = 0; row < list.count(); ++row) texts.push_back(list.item(row)->text().toStdString());
  return texts;
}

}  // namespace kelvora::test
