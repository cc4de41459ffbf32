#include "support/x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "support/poll_until.h"

namespace kelvora::test {
namespace {

// One colour channel of a pixel, by the image's mask for it, as 0 to 255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  unsigned long value = pixel & mask;
  unsigned long top = mask;
  while ((mask & 1) == 0) {
    mask >>= 1;
    value >>= 1;
    top >>= 1;
  }
  return static_cast<std::uint32_t>(value * 255 / top);
}

// While it lives, errors are ignored: a window that goes away while it is looked
// at or sent something only means it is not there (Xlib's own handler would end
// the process). The errors of the requests made meanwhile come in by its end.
class IgnoredErrors {
 public:
  explicit IgnoredErrors(Display* display) : display_(display), previous_(XSetErrorHandler(ignore)) {}
  ~IgnoredErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  IgnoredErrors(const IgnoredErrors&) = delete;
  IgnoredErrors& operator=(const IgnoredErrors&) = delete;

 private:
  static int ignore(Display*, XErrorEvent*) { return 0; }

  Display* display_;
  XErrorHandler previous_;
};

// The code points of UTF-8 text; nothing for text that is no UTF-8.
std::optional<std::vector<char32_t>> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (next & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The keysym of a character: Latin-1 is its own, the rest of Unicode 0x01000000 + code point.
KeySym keysymOf(char32_t cp) {
  if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) return cp;
  return 0x01000000 | cp;
}

SpawnedProcess::Setup xvfbSetup(const std::filesystem::path& errorLog) {
  SpawnedProcess::Setup setup;
  // -displayfd 1: the display number on standard output once the server takes
  // connections; -noreset: the server stays as it is when its last client leaves.
  setup.argv = {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
  setup.pipeOutput = true;
  setup.errorLog = errorLog;
  return setup;
}

}  // namespace

bool xvfbInstalled() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((folder + "/Xvfb").c_str(), X_OK) == 0) return true;
  return false;
}

XvfbServer::XvfbServer(const std::filesystem::path& errorLog) : process_(xvfbSetup(errorLog)) {
  if (!process_.started()) return;
  const std::optional<std::string> number = process_.readLine(kXHangGuardMs);
  if (number && !number->empty()) display_ = ":" + *number;
}

XInput::XInput(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (display_ != nullptr && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XInput::~XInput() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

unsigned XInput::keyFor(unsigned long keysym) {
  const KeyCode own = XKeysymToKeycode(display_, keysym);
  if (own != 0 && XkbKeycodeToKeysym(display_, own, 0, 0) == keysym) return own;
  if (const auto mapped = mappedKeys_.find(keysym); mapped != mappedKeys_.end()) return mapped->second;
  if (!spareKeys_) {
    spareKeys_.emplace();
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (map == nullptr) return 0;
    for (int code = first; code <= last; ++code) {
      const KeySym* syms = map + (code - first) * perKey;
      if (std::all_of(syms, syms + perKey, [](KeySym s) { return s == NoSymbol; }))
        spareKeys_->push_back(static_cast<unsigned>(code));
    }
    XFree(map);
  }
  if (spareKeys_->empty()) return 0;
  const unsigned code = spareKeys_->back();
  spareKeys_->pop_back();
  KeySym sym = keysym;
  XChangeKeyboardMapping(display_, static_cast<int>(code), 1, &sym, 1);
  XSync(display_, False);
  mappedKeys_.emplace(keysym, code);
  return code;
}

std::string XInput::titleOf(XWindowId window) {
  const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  for (const auto& [property, type] : {std::pair{netName, utf8}, std::pair{Atom{XA_WM_NAME}, Atom{XA_STRING}}}) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                           &data) != Success)
      continue;
    std::string title = data != nullptr && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
  }
  return {};
}

std::optional<XWindowId> XInput::windowTitled(std::string_view title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  const IgnoredErrors ignored(display_);
  std::optional<XWindowId> found;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
          titleOf(children[i]) == title)
        found = children[i];
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

std::optional<XWindowId> XInput::awaitWindow(std::string_view title, int limitMs) {
  return pollUntil(limitMs, [&] { return windowTitled(title); });
}

bool XInput::awaitNoWindow(std::string_view title, int limitMs) {
  return pollUntil(limitMs, [&] { return !windowTitled(title); });
}

std::optional<ScreenRect> XInput::placeOf(XWindowId window) {
  const IgnoredErrors ignored(display_);
  XWindowAttributes attributes{};
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
      XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child) == 0)
    return std::nullopt;
  return ScreenRect{x, y, attributes.width, attributes.height};
}

std::optional<std::uint32_t> XInput::colourAt(ScreenPoint point) {
  const IgnoredErrors ignored(display_);  // a point off the screen
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), point.x, point.y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  const std::uint32_t rgb =
      channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
  XDestroyImage(image);
  return rgb;
}

void XInput::focus(XWindowId window) {
  const IgnoredErrors ignored(display_);
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
}

void XInput::moveTo(ScreenPoint point) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
  XSync(display_, False);
}

void XInput::press(ScreenPoint point) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), point.x, point.y, CurrentTime);
  XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
  XSync(display_, False);
}

void XInput::release() {
  XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
  XSync(display_, False);
}

void XInput::click(ScreenPoint point) {
  press(point);
  release();
}

bool XInput::tapKeycode(unsigned keycode) {
  if (keycode == 0) return false;
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  XSync(display_, False);
  return true;
}

bool XInput::pressKey(const char* keysymName) {
  const KeySym sym = XStringToKeysym(keysymName);
  return sym != NoSymbol && tapKeycode(XKeysymToKeycode(display_, sym));
}

bool XInput::type(std::string_view text) {
  const std::optional<std::vector<char32_t>> characters = codePoints(text);
  if (!characters) return false;
  for (const char32_t c : *characters)
    if (!tapKeycode(keyFor(keysymOf(c)))) return false;
  return true;
}

void XInput::sendCloseBox(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const IgnoredErrors ignored(display_);
  XSendEvent(display_, window, False, NoEventMask, &event);
}

}  // namespace kelvora::test
