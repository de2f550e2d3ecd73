#pragma once
// The real program run as another user, without an account: the tests run as root, and a
// Python child takes the user's ids (setgroups, setgid, setuid) and umask before it starts the
// program. Header-only.

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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

// The arguments of python3 for a script run as the user (script after AsUserPython), the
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

// Starts program with the arguments as the user; not awaited.
inline void StartAsUser(QProcess& process, const TUser& user, const QString& program, const QStringList& arguments) {
  process.start("python3",
                AsUserArguments(user, "os.execv(sys.argv[5], sys.argv[5:])\n", QStringList{program} + arguments));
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
