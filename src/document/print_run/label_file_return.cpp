/*
 * Polls a name with stat, never opening the file, until a non-empty regular file stands there, a
 * stop is requested or the deadline passes.
 */
#include "document/print_run/label_file_return.h"

#include "app/language.h"
#include "document/print_run/print_stopped.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::chrono::milliseconds LabelFileReturnPoll{5};

}  // namespace

bool LabelFileInPlace(const QString& name) {
  struct stat st {};
  return ::stat(QFile::encodeName(name).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool LabelFileCameBack(const QString& name, std::chrono::steady_clock::time_point deadline,
                       const std::function<bool()>& stopRequested, const TSharedFileLockWaitNotice& notice) {
  if (LabelFileInPlace(name)) return true;
  if (notice.NameAwaited) notice.NameAwaited(name);
  struct TEndNotice {
    const TSharedFileLockWaitNotice& N;
    // Runs on return and on the throw alike, so a wait told through NameAwaited is also told as
    // ended.
    ~TEndNotice() {
      if (N.NameAwaited && N.Ends) N.Ends();
    }
  } endNotice{notice};
  for (;;) {
    // Looked at before the stop and the deadline, so a deadline already past still gets this look.
    if (LabelFileInPlace(name)) return true;
    if (stopRequested && stopRequested()) throw EPrintStopped();
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(LabelFileReturnPoll);
  }
}
