/*
 * Tests the list of running processes against facts the test knows: its own process, and two
 * children it starts itself. ReadSystem takes a snapshot, which Find and IndexOf then search by id
 * or by name. Entries can also be added by hand, which shows what remains of a process that has
 * ended.
 */
#include "platform/process_list.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>

TEST(ProcessList, FindsItselfWithPathAndAccount) {
  TProcesses list;
  list.ReadSystem();
  ASSERT_GT(list.Count(), 1);
  const TProcess* self = nullptr;
  ASSERT_TRUE(list.Find(uint32_t(::getpid()), self));
  const QFileInfo exe(QFileInfo("/proc/self/exe").symLinkTarget());
  EXPECT_EQ(self->Name, exe.fileName());
  EXPECT_EQ(self->Path, exe.absolutePath());
  EXPECT_EQ(self->Fullname(), exe.absoluteFilePath());
  EXPECT_EQ(self->User, QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
  // The zeroed buffer with one byte held back stays terminated even if the host name is cut short.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  EXPECT_EQ(self->Domain, QString::fromLocal8Bit(host));
  // In the order of the ids.
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(list.Items(i - 1).ID, list.Items(i).ID);
}

TEST(ProcessList, NamesCompareWithoutCaseAndCountEveryCopy) {
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // Wait until both have become "sleep".
  for (int tries = 0; tries < 200; ++tries) {
    // Between fork and exec a child still bears the test program's name. The wait is at most 200 x
    // 10 ms, about two seconds.
    if (TProcesses::NameOf(uint32_t(children[0])) == "sleep" && TProcesses::NameOf(uint32_t(children[1])) == "sleep")
      break;
    ::usleep(10000);
  }
  TProcesses list;
  list.ReadSystem();
  int copies = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).ID == uint32_t(children[0]) || list.Items(i).ID == uint32_t(children[1])) {
      EXPECT_EQ(list.Items(i).Name, "sleep");
      // /bin/sleep may be reached through links, while the list gives the folder of the real
      // executable.
      EXPECT_EQ(list.Items(i).Path, QFileInfo(QFileInfo("/bin/sleep").canonicalFilePath()).absolutePath());
      ++copies;
    }
  EXPECT_EQ(copies, 2);
  EXPECT_GE(list.IndexOf(QStringLiteral("SLEEP")), 0);
  const TProcess* found = nullptr;
  EXPECT_TRUE(list.Find(QStringLiteral("Sleep"), found));
  EXPECT_FALSE(list.Find(QStringLiteral("no-such-program-here"), found));
  // A failed search clears the pointer, which still held the entry from the search before.
  EXPECT_EQ(found, nullptr);

  for (pid_t child : children) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  // A process that is gone leaves an entry without path or account, and no exception.
  TProcesses gone;
  EXPECT_EQ(gone.Add(uint32_t(children[0]), "sleep"), 0);
  EXPECT_EQ(gone.Add(uint32_t(children[0]), "other"), 0);  // the same id is listed once
  EXPECT_TRUE(gone.Items(0).Path.isEmpty());
  EXPECT_TRUE(gone.Items(0).User.isEmpty());
  EXPECT_EQ(gone.Items(0).Fullname(), "sleep");
  EXPECT_EQ(TProcesses::NameOf(uint32_t(children[0])), "");
}
