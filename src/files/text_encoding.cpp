#include "files/text_encoding.h"

#include <cerrno>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace kelvora {
namespace {

#ifdef _WIN32
std::optional<std::string> convert(std::string_view in, UINT from, UINT to) {
  if (in.empty()) return std::string();
  const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), w.data(), wide);
  BOOL lossy = FALSE;
  const int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, to == CP_UTF8 ? nullptr : &lossy);
  if (bytes <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(to, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}
#else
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

#ifdef _WIN32
std::optional<std::string> utf8ToCp932(std::string_view utf8) { return convert(utf8, CP_UTF8, 932); }
std::optional<std::string> cp932ToUtf8(std::string_view cp932) { return convert(cp932, 932, CP_UTF8); }
#else
std::optional<std::string> utf8ToCp932(std::string_view utf8) { return convert(utf8, "UTF-8", "CP932"); }
std::optional<std::string> cp932ToUtf8(std::string_view cp932) { return convert(cp932, "CP932", "UTF-8"); }
#endif

std::optional<std::string> cp932Line(std::string_view utf8) {
  std::optional<std::string> bytes = utf8ToCp932(utf8);
  if (bytes) bytes->append("\r\n");
  return bytes;
}

}  // namespace kelvora
