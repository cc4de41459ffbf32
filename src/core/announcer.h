#pragma once
#include <string>

namespace kelvora {

// How the program calls the lab's attention to a test's end or a channel's
// alarm when nobody watches the window: a sound, the window's taskbar alert and
// a desktop notification. Each call returns at once; a notification that cannot
// be shown is dropped, since the panel shows the same.
class Announcer {
 public:
  virtual ~Announcer() = default;
  virtual void sound() = 0;
  virtual void alertWindow() = 0;
  virtual void notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace kelvora
