#include "loadsim/commands.h"

#include <charconv>
#include <vector>

#include "loadsim/load_keys.h"

namespace kelvora::loadsim {
namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool toAddress(std::string_view text, std::uint8_t& out) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, value);
  if (text.empty() || res.ec != std::errc{} || res.ptr != end || value > 254) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

Command invalid(std::string message) {
  Command c;
  c.error = std::move(message);
  return c;
}

Command withAddress(Command::Kind kind, std::string_view addressText, std::string pairs = {}) {
  Command c;
  if (!toAddress(addressText, c.address)) return invalid("bad address '" + std::string(addressText) + "'");
  c.kind = kind;
  c.pairs = std::move(pairs);
  return c;
}

}  // namespace

Command parseCommand(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  if (w.empty()) return invalid("empty command");
  const std::string_view verb = w[0];
  Command c;
  if (w.size() == 1 && verb == "vanish")
    c.kind = Command::Kind::Vanish;
  else if (w.size() == 1 && verb == "return")
    c.kind = Command::Kind::Return;
  else if (w.size() == 1 && verb == "quit")
    c.kind = Command::Kind::Quit;
  else if (w.size() == 2 && verb == "events" && (w[1] == "on" || w[1] == "off")) {
    c.kind = Command::Kind::Events;
    c.on = w[1] == "on";
  } else if (w.size() == 2 && verb == "show") {
    return withAddress(Command::Kind::Show, w[1]);
  } else if (w.size() == 2 && verb == "thermometer") {
    c.kind = Command::Kind::Thermometer;
    c.pairs = std::string(w[1]);
  } else if (w.size() == 3 && verb == "set") {
    return withAddress(Command::Kind::Set, w[1], std::string(w[2]));
  } else if (w.size() == 3 && isLoadKey(verb)) {
    return withAddress(Command::Kind::Set, w[1], std::string(verb) + "=" + std::string(w[2]));
  } else {
    return invalid("unknown command '" + std::string(line) + "' (see --help)");
  }
  return c;
}

}  // namespace kelvora::loadsim
