// Makes file writes fail for a while, the way a full disk does: lowers the process's
// file-size limit so a write past `max_bytes` fails with EFBIG (also for root, for
// whom read-only permissions are no obstacle). Restores the limit when destroyed.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace zvk::test {

class ScopedWriteLimit {
 public:
  explicit ScopedWriteLimit(rlim_t max_bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = max_bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedWriteLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  ScopedWriteLimit(const ScopedWriteLimit&) = delete;
  ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

}  // namespace zvk::test
