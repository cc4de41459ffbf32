#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora::loadsim {

// One line of standard input, read into what it asks for.
struct Command {
  enum class Kind { Set, Show, Events, Vanish, Return, Thermometer, Quit, Invalid };
  Kind kind = Kind::Invalid;
  std::uint8_t address = 0;  // Set, Show
  std::string pairs;         // Set, Thermometer: "key=value,..."
  bool on = false;           // Events
  std::string error;         // Invalid
};

// "KEY ADDR VALUE" is the same as "set ADDR KEY=VALUE".
Command parseCommand(std::string_view line);

}  // namespace kelvora::loadsim
