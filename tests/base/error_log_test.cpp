#include "base/error_log.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "support/test_env.h"
#include "support/test_files.h"

TEST(ErrorLog, AppendsAnsiLinesWithCrLfAndStripsQuotesFromTheName) {
  qunsetenv("VEROLANT_ANSI_CODEPAGE");
  const QString file = TestEnv::FreshFolder("error_log_quotes") + "/errors.log";
  AppendLogLine(file, QStringLiteral("one"));
  AppendLogLine("'" + file + "'", QStringLiteral("two"));
  AppendLogLine("\"" + file + "\"", QStringLiteral("three"));
  AppendLogLine("'\"" + file + "\"'", QStringLiteral("łódź €"));  // single quotes outside double
  EXPECT_EQ(ReadAll(file), QByteArray("one\r\ntwo\r\nthree\r\n\xB3\xF3"
                                      "d\x9F \x80\r\n"));
}

TEST(ErrorLog, FailuresAreSilent) {
  EXPECT_NO_THROW(AppendLogLine(TestEnv::Root() + "/missing/folder/x.log", "lost"));
  EXPECT_NO_THROW(AppendLogLine(QString(), "lost"));
  EXPECT_NO_THROW(AppendLogLine("''", "lost"));
}

TEST(ErrorLog, ConcurrentWritersLoseNoLine) {
  const QString file = TestEnv::FreshFolder("error_log_threads") + "/errors.log";
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i)
        AppendLogLine(file, QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(QString(40, QChar('x'))));
    });
  for (auto& th : threads) th.join();

  const QList<QByteArray> lines = ReadAll(file).split('\n');
  ASSERT_EQ(lines.size(), kThreads * kLines + 1);  // the text ends with a line break
  EXPECT_TRUE(lines.last().isEmpty());
  static const QRegularExpression whole(QStringLiteral("^thread (\\d) line (\\d+) x{40}\r$"));
  std::vector<int> next(kThreads, 0);
  for (int i = 0; i < kThreads * kLines; ++i) {
    const auto m = whole.match(QString::fromLatin1(lines[i]));
    ASSERT_TRUE(m.hasMatch()) << lines[i].constData();
    // Each thread's lines appear in its own order.
    EXPECT_EQ(m.captured(2).toInt(), next[m.captured(1).toInt()]++);
  }
}

TEST(ErrorLog, ConcurrentProcessesLoseNoLine) {
  // Other running copies of the program append to the same log: only the file's append
  // mode keeps them apart, not our lock.
  const QString file = TestEnv::FreshFolder("error_log_processes") + "/errors.log";
  constexpr int kChildren = 4;
  constexpr int kLines = 300;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i) AppendLogLine(file, QStringLiteral("child %1 line %2").arg(c).arg(i));
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const QList<QByteArray> lines = ReadAll(file).split('\n');
  ASSERT_EQ(lines.size(), kChildren * kLines + 1);
  static const QRegularExpression whole(QStringLiteral("^child \\d line \\d+\r$"));
  for (int i = 0; i < kChildren * kLines; ++i)
    EXPECT_TRUE(whole.match(QString::fromLatin1(lines[i])).hasMatch()) << lines[i].constData();
}

TEST(ErrorLog, TimeStampShapes) {
  const QDateTime before = QDateTime::currentDateTime();
  const QString withMs = LogTimeStamp(true);
  const QString withoutMs = LogTimeStamp(false);
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} $").match(withMs).hasMatch())
      << withMs.toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d $").match(withoutMs).hasMatch())
      << withoutMs.toStdString();
  EXPECT_TRUE(withMs.startsWith(before.toString("yyyy-MM-dd")) ||
              withMs.startsWith(QDateTime::currentDateTime().toString("yyyy-MM-dd")));
}
