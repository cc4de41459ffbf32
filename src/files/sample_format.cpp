#include "files/sample_format.h"

namespace kelvora {

const std::string& sampleHeader() {
  static const std::string header = [] {
    std::string joined;
    for (std::string_view name : kSampleColumnNames) {
      if (!joined.empty()) joined += ',';
      joined += name;
    }
    return joined;
  }();
  return header;
}

}  // namespace kelvora
