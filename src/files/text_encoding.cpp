#include "files/text_encoding.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kelvora {
namespace {

#ifdef _WIN32

// Windows converts through UTF-16 with its own code page 932.
constexpr UINT kUtf8 = CP_UTF8;
constexpr UINT kCp932 = 932;

std::optional<std::string> convert(std::string_view in, UINT from, UINT to) {
  if (in.empty()) return std::string();
  const int inSize = static_cast<int>(in.size());
  const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), inSize, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), inSize, w.data(), wide);
  // No best-fit stand-ins (a plain "c" for "©"): a character without a code of
  // its own takes the default character, which counts as a failure.
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  BOOL* usedDefault = to == CP_UTF8 ? nullptr : &lossy;  // UTF-8 has no default character
  const int bytes = WideCharToMultiByte(to, flags, w.data(), wide, nullptr, 0, nullptr, usedDefault);
  if (bytes <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, flags, w.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

#else

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kCp932 = "CP932";

std::optional<std::string> convert(std::string_view in, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> buf(in.size() * 2 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), static_cast<std::size_t>(dst - buf.data()));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

#endif

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
  std::optional<std::string> cp932 = convert(utf8, kUtf8, kCp932);
  // Only a text that reads back as itself: the C library's CP932 also takes a
  // few characters one way (U+2014 as 0x815C, which reads back as U+2015; "¥"
  // as 0x5C), which Windows' code page refuses, and both builds take the same texts.
  if (cp932 && cp932ToUtf8(*cp932) != utf8) return std::nullopt;
  return cp932;
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) { return convert(cp932, kCp932, kUtf8); }

std::optional<std::string> cp932Line(std::string_view utf8) {
  std::optional<std::string> bytes = utf8ToCp932(utf8);
  if (bytes) bytes->append("\r\n");
  return bytes;
}

bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    i += length;
  }
  return true;
}

}  // namespace kelvora
