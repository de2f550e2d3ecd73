#pragma once
// A program run as a process by a benchmark: started with fork and exec in a folder of its own
// with the environment given, waited for with wait4, so the figures are what a user who starts
// it meets: the wall time from fork to its end, the processor time it used (user + system) and
// its peak resident memory (maxrss). A run that passes its time limit is killed. Header-only.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TProcessRun {
  bool Finished = false;  // ended by itself, within its time limit
  int ExitCode = -1;      // -1 when it was killed or crashed
  double WallSeconds = 0;
  double CpuSeconds = 0;
  double PeakMiB = 0;
};

namespace ProcessRun {

inline double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs program with arguments in folder; its output goes to /dev/null, its error stream to
// errorFile (when given) so a failure can be read afterwards.
inline TProcessRun Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                       const QString& folder, int limitSeconds, const QString& errorFile = {}) {
  // Everything the child needs is made before the fork: the child only redirects and execs.
  std::vector<std::string> argStrings{program.toStdString()};
  for (const QString& a : arguments) argStrings.push_back(a.toStdString());
  std::vector<std::string> envStrings;
  for (const QString& e : env.toStringList()) envStrings.push_back(e.toStdString());
  std::vector<char*> argv, envp;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string dir = folder.toStdString();
  const std::string errors = errorFile.isEmpty() ? std::string("/dev/null") : errorFile.toStdString();

  TProcessRun run;
  const double start = Now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // A watcher kills the child when it passes its limit; it is told when the child ended.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::atomic<bool> killed{false};
  std::thread watcher([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!ended.wait_for(lock, std::chrono::seconds(limitSeconds), [&] { return done; })) {
      killed = true;
      kill(pid, SIGKILL);
    }
  });
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.WallSeconds = Now() - start;
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  ended.notify_one();
  watcher.join();
  run.Finished = !killed;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.CpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.PeakMiB = double(usage.ru_maxrss) / 1024.0;
  return run;
}

}  // namespace ProcessRun
