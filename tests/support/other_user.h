#pragma once
// The real program run as another user, without an account: the tests run as root, and the
// program's process takes the user's ids (setgroups, setgid, setuid) and umask between its fork
// and its start. A helper script run as the user does the same in Python. Header-only.

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace TestEnv {

// A user the program runs as: its primary group, the group it shares with others (its only
// supplementary group) and its umask.
struct TUser {
  uid_t Uid;
  gid_t Gid;
  gid_t Shared;
  mode_t Umask = 022;
};

// Python that becomes the user given by its first four arguments (uid, gid, shared group,
// umask in octal); what follows it runs as that user, with sys.argv[5:] free for it.
inline const char* const AsUserPython =
    "import os, sys\n"
    "uid, gid, group = (int(a) for a in sys.argv[1:4])\n"
    "os.setgroups([group]); os.setgid(gid); os.setuid(uid); os.umask(int(sys.argv[4], 8))\n";

// The arguments of Python (support/python.h) for a script run as the user (script after AsUserPython), the
// script's own arguments after them.
inline QStringList AsUserArguments(const TUser& user, const QString& script, const QStringList& arguments = {}) {
  return QStringList{"-c",
                     QString::fromLatin1(AsUserPython) + script,
                     QString::number(user.Uid),
                     QString::number(user.Gid),
                     QString::number(user.Shared),
                     QString::number(user.Umask, 8)} +
         arguments;
}

// Starts program with the arguments as the user; not awaited. A process that cannot become the
// user ends with status 127 before the program starts.
inline void StartAsUser(QProcess& process, const TUser& user, const QString& program, const QStringList& arguments) {
  const std::function<void()> before = process.childProcessModifier();
  process.setChildProcessModifier([before, user] {
    if (before) before();
    const gid_t groups[] = {user.Shared};
    if (::setgroups(1, groups) != 0 || ::setgid(user.Gid) != 0 || ::setuid(user.Uid) != 0) {
      static const char kFailed[] = "could not become the user\n";
      [[maybe_unused]] const ssize_t written = ::write(2, kFailed, sizeof kFailed - 1);
      ::_exit(127);
    }
    ::umask(user.Umask);
  });
  process.start(program, arguments);
}

// Gives the folder and everything in it to the user and group (links themselves, not their
// targets).
inline void GiveTo(const QString& folder, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), uid, gid), 0);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), uid, gid), 0);
}

}  // namespace TestEnv
