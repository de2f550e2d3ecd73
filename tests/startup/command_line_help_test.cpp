// "--help" and "--version" as a new user types them: no display, a home folder with nothing in
// it. They answer on the standard output, end with 0 and leave every folder as it was.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct THelpRun {
  int ExitCode = -1;
  QString Output;
  QStringList Written;  // files and folders found afterwards in the home and working folders
};

THelpRun RunWithEmptyHome(const QString& argument) {
  QTemporaryDir home;
  QTemporaryDir work;
  QProcessEnvironment env;
  env.insert("PATH", qEnvironmentVariable("PATH"));
  env.insert("HOME", home.path());
  env.insert("LC_ALL", "C.UTF-8");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(work.path());
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {argument});
  THelpRun run;
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished(5000);
    return run;
  }
  run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  run.Output = QString::fromLocal8Bit(program.readAllStandardOutput());
  for (const QString& folder : {home.path(), work.path()}) {
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) run.Written << it.next();
  }
  return run;
}

TEST(CommandLineHelp, HelpAndVersionNeedNoDisplayAndWriteNothing) {
  struct Case {
    const char* argument;
    const char* expected;
  } cases[] = {
      {"--help", R"(Usage: verolant[\s\S]*"LABEL\.vlx;D;N;v1;v2"[\s\S]*operator[\s\S]*\[Parameters\] k[\s\S]*Label > )"
                 R"(Call parameters[\s\S]*line of LABEL\.par reads D;N;v1;v2[\s\S]*An empty quantity prints one )"
                 R"(label[\s\S]*x;;v1;v2[\s\S]*first;second\) fill )"
                 R"(nothing[\s\S]*Only the first argument is read[\s\S]*VLOPORTNAME)"},
      {"-h", R"(^Usage: verolant)"},
      {"--version", R"(^verolant \d+\.\d+\.\d+\n$)"},
      {"-v", R"(^verolant \d+\.\d+\.\d+\n$)"},
  };
  for (const Case& c : cases) {
    const THelpRun run = RunWithEmptyHome(c.argument);
    EXPECT_EQ(run.ExitCode, 0) << c.argument;
    EXPECT_TRUE(QRegularExpression(c.expected).match(run.Output).hasMatch())
        << c.argument << ": " << run.Output.toStdString();
    EXPECT_EQ(run.Written, QStringList()) << c.argument;
  }
}

}  // namespace
