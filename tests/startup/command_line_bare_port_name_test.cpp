// A port name without a folder (a defined printer's "labelq") is a CUPS queue, and a file in the
// folder the print runs from only where a file of that name stands there. Whatever else stands
// at the name (a link to nothing, a named pipe, a device, a folder) is no file: the print is
// refused with status 1, saying what the server said of the queue and what stands at the name by
// its kind, and nothing is created or written; the counter stays. So too when the file goes, or
// a link to nothing takes its place, while the server is asked (after the program looked at the
// name, before it opens the file): the file is opened as it stands, never created.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "support/command_line_outcome.h"
#include "support/loopback_listener.h"
#include "support/scripted_cups_server.h"

namespace {

class BarePortName : public KeptCounterOutcome {
 protected:
  void SetUp() override {
    KeptCounterOutcome::SetUp();
    // The print runs in a folder of its own, so a link's "../nothere.prn" points beside it.
    Here = Root + "/here";
    ASSERT_TRUE(QDir().mkpath(Here));
    Name = Here + "/labelq";
    Beside = Root + "/nothere.prn";
  }

  // A print of one label, from a label whose counter stands at 000001, on the defined printer
  // whose port is "labelq" (or the label's own port), asking the CUPS server at server.
  TRun Print(const QString& server, bool ownPort = false) {
    WriteIni(ownPort ? QByteArray()
                     : QByteArray("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=labelq\r\n"));
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml(ownPort ? "<PortName>labelq</PortName>" : "<PrinterName>Shelf</PrinterName>",
                             Counter("<SaveValue>1</SaveValue>")));
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
    env.insert("CUPS_SERVER", server);
    return TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Here);
  }

  // The failure's line on the error stream.
  static QString FailureLine(const TRun& run) {
    for (const QString& line : run.Errors.split(u'\n'))
      if (line.startsWith("verolant: printing from the command line failed: ")) return line;
    return {};
  }

  // Nothing but what the case put there: no file beside the folder, nothing new in it.
  void ExpectNothingMade(const QStringList& here) const {
    EXPECT_FALSE(QFileInfo::exists(Beside)) << "the link's target was made";
    QStringList entries = QDir(Here).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, here);
  }

  void Clear() const {
    QFile::remove(Name);
    QDir(Name).removeRecursively();
    QFile::remove(Beside);
  }

  QString Here, Name, Beside;
};

QString QueueUnknown(const QString& server) {
  return QStringLiteral("Printer queue not found: the CUPS server at %1 has no print queue \"labelq\".").arg(server);
}
const QString kPrintFailed = QStringLiteral("verolant: printing from the command line failed: ");
const QString kNoFileMade = QStringLiteral(
    "A port name without a folder is printed into only where a file of that name stands, so no file was made; "
    "nothing was printed");
const QString kNothingWritten = QStringLiteral(
    "A port name without a folder is printed into only where a file of that name stands, so nothing was written to "
    "it. To print into it, name it as a path (./labelq); nothing was printed");

// What stands at the name, made before the print.
struct TStanding {
  const char* Name;
  std::function<bool(const QString& name)> Make;
  // What the failure says of it after what the server said, given the name's full path.
  std::function<QString(const QString& path)> Told;
};

std::vector<TStanding> Standings() {
  return {
      {"a link to nothing", [](const QString& name) { return QFile::link("../nothere.prn", name); },
       [](const QString& path) {
         return QStringLiteral("\"labelq\" in the current folder (%1) is a link to %2, which does not exist. ")
                    .arg(path, QDir::cleanPath(QFileInfo(path).absolutePath() + "/../nothere.prn")) +
                kNoFileMade;
       }},
      {"a named pipe", [](const QString& name) { return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0; },
       [](const QString& path) {
         return QStringLiteral("\"labelq\" in the current folder is a named pipe (%1). ").arg(path) + kNothingWritten;
       }},
      {"a device", [](const QString& name) { return QFile::link("/dev/null", name); },
       [](const QString& path) {
         return QStringLiteral("\"labelq\" in the current folder is a device (%1). ").arg(path) + kNothingWritten;
       }},
      {"a folder", [](const QString& name) { return QDir().mkdir(name); },
       [](const QString& path) {
         return QStringLiteral("\"labelq\" in the current folder is a folder (%1); nothing was printed").arg(path);
       }},
  };
}

// The server answers that it has no queue "labelq": only a file would be printed into.
TEST_F(BarePortName, WhatIsNoFileIsRefusedAndNamedWhenTheServerHasNoSuchQueue) {
  TestEnv::TScriptedCupsServer queueless([](int, int) { return std::optional<int>(TestEnv::kIppNotFound); });
  ASSERT_TRUE(queueless.Listening());
  for (const TStanding& c : Standings()) {
    SCOPED_TRACE(c.Name);
    Clear();
    ASSERT_TRUE(c.Make(Name));
    const TRun run = Print(queueless.Address());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_EQ(FailureLine(run), kPrintFailed + QueueUnknown(queueless.Address()) + u' ' + c.Told(Name))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("()")) << run.Errors.toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNothingMade({"labelq"});
  }
  {
    SCOPED_TRACE("a link to nothing as the label's own port");
    Clear();
    ASSERT_TRUE(QFile::link("../nothere.prn", Name));
    const TRun run = Print(queueless.Address(), true);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_EQ(FailureLine(run), kPrintFailed + QueueUnknown(queueless.Address()) + u' ' + Standings()[0].Told(Name))
        << run.Errors.toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNothingMade({"labelq"});
  }
  SCOPED_TRACE("a file, and a link to one, are printed into");
  for (const bool link : {false, true}) {
    Clear();
    if (link) {
      WriteAll(Beside, "earlier");
      ASSERT_TRUE(QFile::link("../nothere.prn", Name));
    } else {
      WriteAll(Name, "earlier");
    }
    const TRun run = Print(queueless.Address());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(Name)), QStringList{Number(1)});
    EXPECT_EQ(Kept(), Number(2));
  }
}

// The server cannot be reached: a bare name where no file stands can only be the queue, and what
// stands there is named by its kind, not as a file.
TEST_F(BarePortName, WhatIsNoFileIsNamedByItsKindWhileTheServerCannotBeReached) {
  const QString server = TestEnv::UnusedLoopbackAddress();
  const QString unreachable = QStringLiteral(
                                  "The print queue \"labelq\" cannot be looked up: the CUPS server at %1 "
                                  "could not be reached (Connection refused). ")
                                  .arg(server);
  for (const TStanding& c : Standings()) {
    SCOPED_TRACE(c.Name);
    Clear();
    ASSERT_TRUE(c.Make(Name));
    const TRun run = Print(server);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_EQ(FailureLine(run), kPrintFailed + unreachable + c.Told(Name)) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("a file in the current folder")) << run.Errors.toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNothingMade({"labelq"});
  }
}

// The file stands when the program looks at the name; while the server is asked about the queue
// it goes, or a link to nothing takes its place. The question is held at the one asked last
// before the file would be opened (found by a print that leaves the file where it is: the last
// question answered while it still held its earlier bytes). The file is not made again, nor the
// link's target: status 1, the refusal names what stands there now, the counter stays.
TEST_F(BarePortName, AFileThatGoesWhileTheServerIsAskedIsNotMadeAgain) {
  // Requests in order, and for each whether the file still held its earlier bytes.
  std::mutex mutex;
  std::vector<bool> earlierAtRequest;
  std::atomic<int> swapAt{-1};
  std::function<void()> swap;
  TestEnv::TScriptedCupsServer server([&](int, int) {
    const std::lock_guard<std::mutex> lock(mutex);
    const int request = int(earlierAtRequest.size());
    earlierAtRequest.push_back(ReadAll(Name) == "earlier");
    if (request == swapAt && swap) swap();
    return std::optional<int>(TestEnv::kIppNotFound);
  });
  ASSERT_TRUE(server.Listening());

  WriteAll(Name, "earlier");
  const TRun counted = Print(server.Address());
  ASSERT_TRUE(counted.Finished);
  ASSERT_EQ(counted.ExitCode, 0) << counted.Errors.toStdString();
  ASSERT_EQ(Serials(ReadAll(Name)), QStringList{Number(1)});
  int lastBeforeOpen = -1;
  for (int i = 0; i < int(earlierAtRequest.size()); ++i)
    if (earlierAtRequest[size_t(i)]) lastBeforeOpen = i;
  ASSERT_GE(lastBeforeOpen, 0) << "the server was never asked before the file was opened";

  struct {
    const char* Name;
    std::function<void(const QString& name)> Swap;
    QStringList Left;  // what the folder holds afterwards
    QString Told;
  } const cases[] = {
      {"the file is deleted",
       [](const QString& name) { QFile::remove(name); },
       {},
       QStringLiteral("There is no file \"labelq\" in the current folder (%1). ").arg(Name) + kNoFileMade},
      {"a link to nothing takes its place",
       [](const QString& name) {
         QFile::remove(name);
         QFile::link("../nothere.prn", name);
       },
       {"labelq"},
       Standings()[0].Told(Name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    WriteAll(Name, "earlier");
    {
      const std::lock_guard<std::mutex> lock(mutex);
      earlierAtRequest.clear();
      swapAt = lastBeforeOpen;
      swap = [this, &c] { c.Swap(Name); };
    }
    const TRun run = Print(server.Address());
    ASSERT_TRUE(run.Finished);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      ASSERT_GT(int(earlierAtRequest.size()), lastBeforeOpen) << "the question was not asked";
    }
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_EQ(FailureLine(run), kPrintFailed + QueueUnknown(server.Address()) + u' ' + c.Told)
        << run.Errors.toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNothingMade(c.Left);
  }
}

}  // namespace
