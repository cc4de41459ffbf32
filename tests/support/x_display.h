#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/spawned_process.h"

struct _XDisplay;  // Xlib's Display, kept out of this header with its macros

namespace kelvora::test {

using XWindowId = unsigned long;

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A window's inside on the screen, in the server's pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  ScreenPoint centre() const { return {x + width / 2, y + height / 2}; }
};

// Every wait on the server or its windows gives up after this: a guard against
// a program that takes no input at all, not a timing.
inline constexpr int kXHangGuardMs = 10000;

// True when an Xvfb binary lies on PATH.
bool xvfbInstalled();

// Xvfb with one 1280x1024x24 screen on the first free display (it reports the
// number through -displayfd), no TCP and no window manager; ended with the object.
class XvfbServer {
 public:
  // Its messages go to errorLog (/dev/null for none).
  explicit XvfbServer(const std::filesystem::path& errorLog);

  // The display name (":N"); empty when the server did not start.
  const std::string& display() const { return display_; }
  bool ready() const { return !display_.empty(); }

 private:
  SpawnedProcess process_;
  std::string display_;
};

// A connection of its own to an X display: finds mapped top-level windows by
// title and sends input through XTEST, as the devices of a person at the screen
// would. Each input call returns once the server has taken the input (XSync).
// Without a window manager the top-level windows are the root's children.
class XInput {
 public:
  explicit XInput(const std::string& display);
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The first mapped top-level window titled `title` (_NET_WM_NAME, UTF-8, or
  // WM_NAME), waiting at most limitMs for one.
  std::optional<XWindowId> awaitWindow(std::string_view title, int limitMs = kXHangGuardMs);
  // True once no mapped top-level window is titled `title`, waiting at most limitMs.
  bool awaitNoWindow(std::string_view title, int limitMs = kXHangGuardMs);
  // The window's inside on the screen; nothing for a window that is gone.
  std::optional<ScreenRect> placeOf(XWindowId window);
  // The colour shown at a point of the screen, as 0xRRGGBB.
  std::optional<std::uint32_t> colourAt(ScreenPoint point);

  // Gives a top-level window the keyboard, as a window manager does with a
  // window that comes up or is clicked.
  void focus(XWindowId window);
  void moveTo(ScreenPoint point);
  // The left button down at `point`, and up again where the pointer is.
  void press(ScreenPoint point);
  void release();
  void click(ScreenPoint point);
  // One key by its keysym name ("Return", "Escape"), down and up.
  bool pressKey(const char* keysymName);
  // Types each character of the UTF-8 text: on its own key where one gives it
  // unshifted, any other ("１", "．", a capital) on a spare key (one without
  // symbols) given that character's keysym, as a keyboard layout or an input
  // method hands a program a character. A spare key keeps its character for
  // the connection's life: a program reads the keymap when it gets to the
  // change, which may be after a later change. False for text that is no
  // UTF-8 or when the spare keys run out.
  bool type(std::string_view text);
  // The close box: WM_DELETE_WINDOW in a WM_PROTOCOLS message, as a window
  // manager sends it to a top-level window.
  void sendCloseBox(XWindowId window);

 private:
  bool tapKeycode(unsigned keycode);
  // The key given `keysym`: its own unshifted one, or a spare one mapped to it; 0 for none.
  unsigned keyFor(unsigned long keysym);
  std::optional<XWindowId> windowTitled(std::string_view title);
  std::string titleOf(XWindowId window);

  _XDisplay* display_ = nullptr;
  std::optional<std::vector<unsigned>> spareKeys_;  // not yet given a character; looked for once
  std::map<unsigned long, unsigned> mappedKeys_;    // keysym -> the spare key given it
};

}  // namespace kelvora::test
