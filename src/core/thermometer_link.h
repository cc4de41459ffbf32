#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvora {

// The thermometer module on its own port, as the reader asks it: the adapter
// knows the port and the module's address. Words are the module's 16-bit
// register values.
class ThermometerLink {
 public:
  using Words = std::vector<std::uint16_t>;
  // The words asked for, or nothing when the module gave no good answer (no
  // reply in time, an exception reply, the port gone).
  using Reply = std::function<void(std::optional<Words>)>;

  virtual ~ThermometerLink() = default;
  // Asks for count input registers from first. Returns at once; the reply comes
  // exactly once, later, from the event loop, never inside this call.
  virtual void readInputRegisters(std::uint16_t first, std::uint16_t count, Reply reply) = 0;
};

}  // namespace kelvora
