#include "traffic_watch.h"

#include <QListWidget>
#include <numeric>
#include <string>

namespace kelvora::soak {
namespace {

// The byte text of a "Send" line of a status request ("AA 01 91 ..."), or empty.
std::string statusRequestBytes(const QString& entry) {
  const std::string text = entry.toStdString();
  if (text.find("\tSend\t") == std::string::npos) return {};
  const std::string bytes = text.substr(text.rfind('\t') + 1);
  return bytes.compare(6, 3, "91 ") == 0 ? bytes : std::string();
}

}  // namespace

TrafficWatch::TrafficWatch(QListWidget& list, const State& state) : list_(list), state_(state) {
  QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, &list,
                   [this](const QModelIndex&, int first, int) { entryAdded(first); });
}

void TrafficWatch::entryAdded(int row) {
  mostEntries_ = std::max(mostEntries_, list_.count());
  const std::string bytes = statusRequestBytes(list_.item(row)->text());
  if (bytes.empty()) return;
  const int address = std::stoi(bytes.substr(3, 2), nullptr, 16);
  for (Channel ch : kChannels)
    if (state_.Setting[ch].Address == address) ++polls_[ch];
}

std::int64_t TrafficWatch::totalPolls() const { return std::accumulate(polls_.begin(), polls_.end(), std::int64_t{0}); }

}  // namespace kelvora::soak
