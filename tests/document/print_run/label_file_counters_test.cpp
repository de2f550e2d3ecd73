// Counters kept in the label file while other documents and processes print and save the same
// label, and the lock that keeps them apart, held against another real process.
#include "print_run_support.h"

#include "base/my_exception.h"
#include "document/print_run/label_file_counters.h"
#include "document/print_run/shared_file_lock.h"
#include "support/python.h"

#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace PrintRunTest {
namespace {

// A second text, as another window adds it to the label and saves it.
QString AddedText() { return Text(5, "Added", "added by another window"); }

QString SerialInFile(const QString& file) {
  TTableLabel stored;
  EXPECT_TRUE(LoadLabel(stored, file, TLoadOptions{}));
  const IThObjectModel* serial = stored.GetModel("Serial");
  return serial ? serial->GetText() : QString();
}

// A print saves its counters into the file as it is on disk at that moment: an object another
// window saved into the label after this document opened it stays in the file.
TEST_F(PrintRunFixture, APrintWritesOnlyItsCountersIntoTheLabelFileAsItIsOnDisk) {
  const QString saveFirst = "<CounterSaveBeforePrint>1</CounterSaveBeforePrint>";
  auto label = Open(LabelXml({Counter(0, "Serial", "1", true, saveFirst)}));
  WriteText(label->FName, LabelXml({Counter(0, "Serial", "1", true, saveFirst), AddedText()}));
  ASSERT_EQ(Print(*label, Request(3)), prDone);
  EXPECT_EQ(Formats(ReadBytes(Port)).front().Data.value(0), "1");
  TTableLabel stored;
  ASSERT_TRUE(LoadLabel(stored, label->FName, TLoadOptions{}));
  EXPECT_NE(stored.GetModel("Added"), nullptr) << ReadBytes(label->FName).toStdString();
  EXPECT_EQ(stored.GetModel("Serial")->GetText(), "4");
  EXPECT_FALSE(QFileInfo::exists(label->FName + ".lock"));
}

// A window that saves its label keeps what other prints counted meanwhile, unless its user
// changed the counter since the window read or saved the file.
TEST_F(PrintRunFixture, AWindowSaveKeepsWhatOtherPrintsCountedUnlessTheUserChangedIt) {
  struct TCase {
    const char* Name;
    QString Typed;  // the user's own value, empty for none
    QString Saved;
  };
  for (const TCase& c : {TCase{"left alone", {}, "51"}, TCase{"typed by the user", "700", "700"}}) {
    SCOPED_TRACE(c.Name);
    auto window = Open(LabelXml({Counter(0, "Serial", "1", true), Text(1, "Note", "before")}));
    // Another process printed 50 labels of the file meanwhile.
    WriteText(window->FName, LabelXml({Counter(0, "Serial", "51", true), Text(1, "Note", "before")}));
    window->GetModel("Note")->SetText("the window's edit");
    if (!c.Typed.isEmpty()) window->GetModel("Serial")->SetText(c.Typed);
    QString error;
    ASSERT_TRUE(SaveLabelKeepingFileCounters(*window, &error)) << error.toStdString();
    EXPECT_EQ(SerialInFile(window->FName), c.Saved);
    EXPECT_TRUE(ReadBytes(window->FName).contains("the window's edit"));
    EXPECT_EQ(window->GetModel("Serial")->GetText(), c.Saved);  // the window shows what it saved

    // The next print goes on from there, and the save after it keeps the print's numbers.
    ASSERT_EQ(Print(*window, Request(2)), prDone);
    EXPECT_EQ(Formats(ReadBytes(Port)).front().Data.value(0), c.Saved);
    ASSERT_TRUE(SaveLabelKeepingFileCounters(*window, &error)) << error.toStdString();
    EXPECT_EQ(SerialInFile(window->FName), QString::number(c.Saved.toInt() + 2));
  }
}

// A batch writes the numbers it takes before its labels go out; one that ended short writes
// back what it sent, unless another print went on from the taken numbers meanwhile.
TEST_F(PrintRunFixture, ABatchThatEndsShortGivesBackOnlyNumbersNobodyTookSince) {
  for (const bool anotherPrintWentOn : {false, true}) {
    SCOPED_TRACE(anotherPrintWentOn ? "another print went on" : "alone");
    auto label = Open(LabelXml({Counter(0, "Serial", "1", true)}));
    TLabelFileCounterBatch batch(*label);
    ASSERT_TRUE(batch.Active());
    batch.Reserve(5, "not saved:");
    EXPECT_EQ(SerialInFile(label->FName), "6");
    if (anotherPrintWentOn) WriteText(label->FName, LabelXml({Counter(0, "Serial", "9", true)}));
    label->GetModel("Serial")->SetText("3");  // two labels went out
    ASSERT_EQ(batch.Settle(), TFileCountersSettled::Saved);
    EXPECT_EQ(SerialInFile(label->FName), anotherPrintWentOn ? "9" : "3");
    EXPECT_EQ(label->GetModel("Serial")->GetText(), anotherPrintWentOn ? "9" : "3");
  }
}

// Another label, one that keeps no counter Serial, copied over the file after a batch took its
// numbers: the batch's settling says that the file was replaced after the numbers were saved
// (not that they could not be saved), whether its labels all went out or it ended short, and
// the next batch takes nothing, prints nothing and says why; the copied label is never written.
TEST_F(PrintRunFixture, ALabelCopiedOverTheFileIsLeftAsItIs) {
  const QByteArray other = LabelXml({Counter(0, "Batch", "1", true)});
  for (const bool endedShort : {false, true}) {
    SCOPED_TRACE(endedShort ? "ended short" : "all sent");
    auto label = Open(LabelXml({Counter(0, "Serial", "1", true)}));
    {
      TLabelFileCounterBatch batch(*label);
      batch.Reserve(5, "not saved:");
      WriteText(label->FName, other);
      label->GetModel("Serial")->SetText(endedShort ? "3" : "6");
      QString error;
      EXPECT_EQ(batch.Settle(&error), TFileCountersSettled::SavedThenReplaced);
      EXPECT_TRUE(error.contains(label->FName + " was replaced") &&
                  error.contains("without the counter \u201CSerial") && error.contains("had been saved"))
          << error.toStdString();
    }
    TLabelFileCounterBatch next(*label);
    try {
      next.Reserve(1, "not saved:");
      ADD_FAILURE() << "the numbers were taken from another label";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(label->FName + " was replaced") && e.Message().contains("no label was sent") &&
                  !e.Message().contains("not saved"))
          << e.Message().toStdString();
    }
    EXPECT_EQ(ReadBytes(label->FName), other);
  }
}

// ---- the lock against another process ----

// A python process holding the kernel lock of a lock file, and naming itself in it as this
// program does; it waits until it is killed.
class TLockHolder {
 public:
  explicit TLockHolder(const QString& lockFile) {
    const QString script = QStringLiteral(
        "import fcntl, os, sys, time\n"
        "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o666)\n"
        "fcntl.lockf(fd, fcntl.LOCK_EX)\n"
        "os.ftruncate(fd, 0)\n"
        "os.write(fd, ('%d\\nholder\\n%s\\n' % (os.getpid(), os.uname().nodename)).encode())\n"
        "print('locked', flush=True)\n"
        "time.sleep(600)\n");
    Process.start(TestEnv::Python(), {QStringLiteral("-c"), script, lockFile});
    Locked = Process.waitForReadyRead(TestEnv::HangGuardMs) && Process.readAll().startsWith("locked");
  }
  ~TLockHolder() { Kill(); }
  void Kill() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.kill();
    Process.waitForFinished(TestEnv::HangGuardMs);
  }
  QProcess Process;
  bool Locked = false;
};

const TSharedFileLockTexts LockTexts{"in use:", "no lock:", QString()};

TEST_F(PrintRunFixture, ALiveHolderIsWaitedForAndNamedWhenTheWaitRunsOut) {
  const QString file = Folder + "/label.xml";
  WriteText(file, "x");
  TLockHolder holder(file + ".lock");
  ASSERT_TRUE(holder.Locked);
  try {
    LockSharedFile(file, LockTexts, 200);
    FAIL() << "the lock of a live process was taken";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().startsWith("in use: " + file)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QString::number(holder.Process.processId())) &&
                e.Message().contains(QSysInfo::machineHostName()))
        << e.Message().toStdString();
  }
}

// A lock file left behind, empty (a program killed while it made it) or with the kernel lock
// of a process that was killed, is taken over at once: no wait at all is needed. The lock file
// goes when the lock is let go, and while it is held this process knows it holds it.
TEST_F(PrintRunFixture, ALockLeftByAKilledProcessOrEmptyIsTakenOverAtOnce) {
  const QString file = Folder + "/label.xml";
  WriteText(file, "x");
  for (const bool emptyFile : {true, false}) {
    SCOPED_TRACE(emptyFile ? "empty lock file" : "killed holder");
    if (emptyFile) {
      WriteText(file + ".lock", "");
    } else {
      TLockHolder holder(file + ".lock");
      ASSERT_TRUE(holder.Locked);
      holder.Kill();
    }
    ASSERT_TRUE(QFileInfo::exists(file + ".lock"));
    {
      const std::unique_ptr<TSharedFileLock> lock = LockSharedFile(file, LockTexts, 0);
      EXPECT_TRUE(SharedFileLockedHere(file));
    }
    EXPECT_FALSE(SharedFileLockedHere(file));
    EXPECT_FALSE(QFileInfo::exists(file + ".lock"));
  }
}

TEST_F(PrintRunFixture, ALockFileThatCannotBeMadeSaysWhere) {
  const QString file = Folder + "/no such folder/label.xml";
  try {
    LockSharedFile(file, LockTexts, 0);
    FAIL() << "locked without a lock file";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().startsWith("no lock: " + file + ".lock")) << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace PrintRunTest
