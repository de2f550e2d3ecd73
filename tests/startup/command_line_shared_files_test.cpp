// The files a command-line print rewrites (the program INI that keeps a global counter, the label
// file that keeps its counter) as other programs and stations see them afterwards: whole after a
// full disk, still shared through their links with their mode and group, and without copies left
// by runs that were killed. The real program is started as a calling script starts it, and the
// files are read back by Python's own INI and XML parsers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include "support/command_line_outcome.h"
#include "support/file_group.h"
#include "support/file_size_limit.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/zpl_serials.h"
#include "support/python.h"

// A namespace of its own: the test programs compile their files in unity batches.
namespace command_line_shared_files {
namespace {

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm: a text Name and a counter Serial that
// starts at 000001 with the given settings.
QByteArray CounterLabel(const QString& counterSettings) { return OutcomeLabelXml({}, Counter(counterSettings)); }

const QString KeptInTheLabel = QStringLiteral("<SaveValue>1</SaveValue>");
const QString GlobalBox = QStringLiteral(
    "<SaveValue>1</SaveValue><GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>");

// The serial numbers a ZPL II job prints (support/zpl_serials.h).
QStringList JobSerials(const QByteArray& job) { return TestEnv::ZplSerials(job); }

QString Number(qsizetype n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// What python3 prints for the script and its arguments; "python failed: ..." when it fails.
QString Python(const QString& script, const QStringList& arguments) {
  QProcess python;
  python.start(TestEnv::Python(), QStringList{QStringLiteral("-c"), script} + arguments);
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0)
    return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Every section of an INI file as Python's configparser reads it, strictly (a section or key
// written twice is an error), as a JSON object of objects; empty when it cannot be read.
QJsonObject IniAsPythonReadsIt(const QString& file) {
  const QString json = Python(QStringLiteral("import configparser,json,sys\n"
                                             "p=configparser.RawConfigParser(interpolation=None,strict=True)\n"
                                             "p.optionxform=str\n"
                                             "p.read(sys.argv[1],encoding='utf-8')\n"
                                             "print(json.dumps({s: dict(p[s]) for s in p.sections()}))"),
                              {file});
  return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The text of the object Serial as Python's XML parser reads the label file.
QString SerialAsPythonReadsIt(const QString& labelFile) {
  return Python(QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                               "r = E.parse(sys.argv[1]).getroot()\n"
                               "print([c for c in r.iter('Component') if c.findtext('ObjectName') == "
                               "'Serial'][0].findtext('Text'))"),
                {labelFile});
}

// Names in the folder that are copies of a write in progress ("label.~123xml", "Verolant.~ini");
// the lock files beside the shared files are not looked at.
QStringList CopiesLeftIn(const QString& folder) {
  QStringList copies;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (name.contains(QStringLiteral(".~")) && !name.endsWith(QStringLiteral(".lock"))) copies << name;
  return copies;
}

class CommandLineSharedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-shared");
    // English texts, the INI in the program folder.
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    Ini = Root + "/program/Verolant.ini";
    Label = Root + "/label.xml";
    Port = Root + "/job.prn";
  }

  // The program INI as stations share it: parameter 1 fills Name, the global counter Box, and
  // settings of other programs enough to make the file larger than padding bytes.
  static QByteArray SharedIni(int padding = 0) {
    QByteArray ini = "[Parameters]\r\n1=Name\r\n\r\n[GlobalCounters]\r\nBox=000001\r\n\r\n[Padding]\r\n";
    for (int n = 0; ini.size() < padding; ++n) ini += "Setting" + QByteArray::number(n) + "=kept as it was\r\n";
    return ini;
  }

  using TRun = TestEnv::TProgramRun;
  TRun Run(const QString& argument) const {
    return TestEnv::RunProgram({argument}, TestEnv::CommandLineEnvironment(Root, Port), Root);
  }
  // The program printing the argument, started and not awaited.
  std::unique_ptr<QProcess> Start(const QString& argument) const {
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
    program->setWorkingDirectory(Root);
    program->start(QStringLiteral(VEROLANT_BINARY_PATH), {argument});
    return program;
  }

  QString Root, Ini, Label, Port;
};

// A full disk while a global counter kept in the program INI is to be saved: the INI is larger
// than the disk lets a file grow, the job small. The run fails and says which file was not
// saved, the INI stays as it was to the byte (every setting of it), nothing goes out unsaved,
// and the next run with room again prints the number that follows.
TEST_F(CommandLineSharedFiles, AFullDiskLeavesTheProgramIniWholeAndFailsTheRun) {
  constexpr rlim_t Room = 4096;
  WriteAll(Ini, SharedIni(3 * int(Room)));
  WriteAll(Label, CounterLabel(GlobalBox));
  const QByteArray before = ReadAll(Ini);
  TRun run;
  {
    TestEnv::TFileSizeLimit fullDisk(Room);
    run = Run(Label + ";D;1;Hello");
  }
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("File was not saved") && run.Errors.contains(Ini)) << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Ini) == before) << "the INI changed on a full disk: " << ReadAll(Ini).size() << " bytes";
  EXPECT_TRUE(JobSerials(ReadAll(Port)).isEmpty()) << "a number went out that was never saved";
  EXPECT_TRUE(CopiesLeftIn(Root + "/program").isEmpty()) << CopiesLeftIn(Root + "/program").join(' ').toStdString();

  QFile::remove(Port);
  run = Run(Label + ";D;1;Hello");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(JobSerials(ReadAll(Port)), QStringList{"000001"});
  const QJsonObject ini = IniAsPythonReadsIt(Ini);
  EXPECT_EQ(ini["GlobalCounters"].toObject()["Box"].toString(), "000002");
  EXPECT_EQ(ini["Parameters"].toObject()["1"].toString(), "Name");
  EXPECT_EQ(ini["Padding"].toObject().size(), QString::fromLatin1(before).count("Setting"));
}

// A print that leaves a setting for the program INI's write at the end of the run: a label in
// the old binary format saved after each print keeps its bitmap-output settings in the INI. On a
// full disk the label (small) is saved and printed, the INI (large) cannot be written: the run
// says so and fails, the INI stays as it was, and a run with room writes it.
TEST_F(CommandLineSharedFiles, AnIniWriteAtTheEndOfTheRunThatFailsFailsTheRun) {
  constexpr rlim_t Room = 4096;
  const QString label = Root + "/old.vlt";
  WriteAll(label, ReadAll(TestEnv::Fixture("labels/old105.vlt")));
  WriteAll(Ini, "[Parameters]\r\nSaveLabelAfterPrint=0\r\n" + SharedIni(3 * int(Room)));
  const QByteArray before = ReadAll(Ini);
  TRun run;
  {
    TestEnv::TFileSizeLimit fullDisk(Room);
    run = Run(label + ";D;1");
  }
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("File was not saved") && run.Errors.contains(Ini)) << run.Errors.toStdString();
  EXPECT_EQ(run.Errors.count(Ini), 1) << "told more than once: " << run.Errors.toStdString();
  EXPECT_FALSE(ReadAll(Port).isEmpty()) << "the label did not print: " << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Ini) == before) << "the INI changed on a full disk: " << ReadAll(Ini).size() << " bytes";
  EXPECT_TRUE(CopiesLeftIn(Root + "/program").isEmpty()) << CopiesLeftIn(Root + "/program").join(' ').toStdString();

  run = Run(label + ";D;1");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QJsonObject ini = IniAsPythonReadsIt(Ini);
  EXPECT_EQ(ini["SaveToBitmap"].toObject()["old-BitmapName"].toString(), "LabelName");
  EXPECT_EQ(ini["Padding"].toObject().size(), QString::fromLatin1(before).count("Setting"));
}

// Stations share one program INI: through a symbolic link (relative or absolute) to it, or as a
// second name of the same file. The print advances the global counter in the shared file, and
// the link is still a link to it, the second name still the same file, with its mode (0660) and
// group (another than this user's own) kept, so the other stations go on reading and writing it.
TEST_F(CommandLineSharedFiles, AProgramIniSharedThroughALinkStaysSharedWithItsModeAndGroup) {
  enum class TShare { RelativeLink, AbsoluteLink, HardLink, OwnFile };
  struct TCase {
    const char* Name;
    TShare Share;
  };
  const TCase cases[] = {{"relative symbolic link", TShare::RelativeLink},
                         {"absolute symbolic link", TShare::AbsoluteLink},
                         {"second hard link", TShare::HardLink},
                         {"the file itself", TShare::OwnFile}};
  const std::optional<gid_t> group = TestEnv::OtherFileGroup();
  const QString shared = Root + "/shared/Verolant.ini";
  WriteAll(Label, CounterLabel(GlobalBox));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Ini);
    QFile::remove(Port);
    const QString target = c.Share == TShare::OwnFile ? Ini : shared;
    QFile::remove(target);
    WriteAll(target, SharedIni());
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0660), 0);
    if (group) {
      ASSERT_EQ(::chown(QFile::encodeName(target).constData(), uid_t(-1), *group), 0);
    }
    const QByteArray linkText =
        c.Share == TShare::RelativeLink ? QByteArray("../shared/Verolant.ini") : QFile::encodeName(shared);
    if (c.Share == TShare::RelativeLink || c.Share == TShare::AbsoluteLink) {
      ASSERT_EQ(::symlink(linkText.constData(), QFile::encodeName(Ini).constData()), 0);
    }
    if (c.Share == TShare::HardLink) {
      ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(Ini).constData()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &before), 0);

    const TRun run = Run(Label + ";D;2;Hello");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(JobSerials(ReadAll(Port)), (QStringList{"000001", "000002"}));

    const QJsonObject ini = IniAsPythonReadsIt(target);
    EXPECT_EQ(ini["GlobalCounters"].toObject()["Box"].toString(), "000003") << "the shared file did not advance";
    EXPECT_EQ(ini["Parameters"].toObject()["1"].toString(), "Name");
    struct stat link {
    }, after{};
    ASSERT_EQ(::lstat(QFile::encodeName(Ini).constData(), &link), 0);
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &after), 0);
    if (c.Share == TShare::RelativeLink || c.Share == TShare::AbsoluteLink) {
      EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced by a file of its own";
      char text[PATH_MAX] = {};
      EXPECT_EQ(QByteArray(text, int(::readlink(QFile::encodeName(Ini).constData(), text, sizeof text - 1))), linkText);
    }
    if (c.Share == TShare::HardLink) {
      EXPECT_EQ(link.st_ino, after.st_ino) << "the two names are no longer one file";
      EXPECT_EQ(after.st_nlink, nlink_t(2));
    }
    EXPECT_EQ(after.st_mode & 07777, mode_t(0660));
    if (group) {
      EXPECT_EQ(after.st_gid, *group);
    }
    EXPECT_EQ(after.st_uid, before.st_uid);
    for (const QString& folder : {Root + "/program", Root + "/shared"})
      EXPECT_TRUE(CopiesLeftIn(folder).isEmpty()) << CopiesLeftIn(folder).join(' ').toStdString();
  }
}

// Prints killed with SIGKILL at moments spread over their runs (while the program starts, takes
// its numbers, prints, writes its counters back), again and again, then one print to its end:
// no copy of a write in progress is left beside the file that keeps the counter, the file reads
// whole, and its counter stands right after the last number printed.
class KilledRuns : public CommandLineSharedFiles {
 protected:
  // Kills runs of a parameter file of many lines; the delays step through a spread that covers
  // the start of the program and its first labels.
  void KillRuns(int runs) const {
    QByteArray parameters;
    for (int line = 0; line < 200; ++line) parameters += "D;1;x\r\n";
    WriteAll(Root + "/label.par", parameters);
    for (int n = 0; n < runs; ++n) {
      const auto program = Start(Label);
      ASSERT_TRUE(program->waitForStarted(30000));
      // A run that ended by itself before its moment came is simply not killed.
      if (program->waitForFinished(40 + (n * 137) % 900)) continue;
      ::kill(pid_t(program->processId()), SIGKILL);
      ASSERT_TRUE(program->waitForFinished(30000));
    }
    QFile::remove(Root + "/label.par");
  }
  // One print to its end; returns the serials it printed.
  QStringList PrintOnce() const {
    QFile::remove(Port);
    const TRun run = Run(Label + ";D;2;x");
    EXPECT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    return JobSerials(ReadAll(Port));
  }
};

TEST_F(KilledRuns, NoCopyIsLeftBesideTheProgramIniThatKeepsTheCounter) {
  WriteAll(Ini, SharedIni());
  WriteAll(Label, CounterLabel(GlobalBox));
  KillRuns(20);
  const QStringList printed = PrintOnce();
  ASSERT_EQ(printed.size(), 2);
  EXPECT_EQ(Number(printed.last().toInt() + 1), IniAsPythonReadsIt(Ini)["GlobalCounters"].toObject()["Box"].toString());
  EXPECT_TRUE(CopiesLeftIn(Root + "/program").isEmpty()) << CopiesLeftIn(Root + "/program").join(' ').toStdString();
}

TEST_F(KilledRuns, NoCopyIsLeftBesideTheLabelFileThatKeepsTheCounter) {
  WriteAll(Ini, SharedIni());
  WriteAll(Label, CounterLabel(KeptInTheLabel));
  KillRuns(20);
  const QStringList printed = PrintOnce();
  ASSERT_EQ(printed.size(), 2);
  EXPECT_EQ(Number(printed.last().toInt() + 1), SerialAsPythonReadsIt(Label));
  for (const QString& folder : {Root, Root + "/program"})
    EXPECT_TRUE(CopiesLeftIn(folder).isEmpty()) << CopiesLeftIn(folder).join(' ').toStdString();
}

}  // namespace
}  // namespace command_line_shared_files
