#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::report {

// The named values of a JSON object, each value already JSON text.
using Fields = std::vector<std::pair<std::string_view, std::string>>;

// The object on lines of its own, each field one line further in than indent.
void writeObject(std::ostream& out, const Fields& fields, std::string_view indent);

// The object on one line: {"a": 1, "b": 2}.
std::string lineObject(const Fields& fields);

// A JSON array of one object per element, each written on one line by objectOf.
template <typename Range, typename ObjectOf>
std::string arrayOf(const Range& elements, ObjectOf objectOf) {
  std::string text = "[";
  for (const auto& element : elements) {
    if (text.size() > 1) text += ", ";
    text += objectOf(element);
  }
  return text + "]";
}

// A figure at full precision, or null where there is none.
std::string numberOrNull(const std::optional<double>& value);

// A local time "YYYY/MM/DD hh:mm:ss" (a sample file's) or "YYYY-MM-DD hh:mm:ss"
// (the history's) as the JSON string "YYYY-MM-DDThh:mm:ss".
std::string isoTime(const std::string& stamp);

}  // namespace kelvora::report
