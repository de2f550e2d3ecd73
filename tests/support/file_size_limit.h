#pragma once
// A disk that is full for this process: no file it writes may grow past a number of bytes
// while the object lives (RLIMIT_FSIZE; the write fails with the kernel's own error, EFBIG,
// as on a full disk, instead of ending the test with SIGXFSZ). A program the test starts
// meanwhile inherits the limit; TestEnv::RunProgram starts it with SIGXFSZ at its default
// action, as a shell or a service does, so the program itself must keep the signal from
// ending it. Header-only.

#include <csignal>
#include <sys/resource.h>

namespace TestEnv {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  void (*FOldSignal)(int) = nullptr;
};

}  // namespace TestEnv
