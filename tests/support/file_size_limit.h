#pragma once

#ifdef _WIN32

namespace kelvora::test {
// Windows has no file size limit per process: the tests of a full disk skip there.
inline constexpr const char* kNoFileSizeLimit = "no per-process file size limit on Windows to make a full disk with";
}  // namespace kelvora::test

#else

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace kelvora::test {

// Makes writes beyond `bytes` into any file of this process fail (EFBIG), the
// way a full disk does; a write that crosses the limit is cut short there. It
// works for root too, unlike permission bits. Restores the limit when it ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uintmax_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = SIG_DFL;
};

}  // namespace kelvora::test

#endif
