// Values that must not repeat: the file store (names that try to leave the folder, letter
// case, the lock shared with other workstations) and a real SQLite table (hostile names
// and values, repeats, and database errors that are not repeats).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/user_messages.h"
#include "model/unique_values.h"
#include "platform/folders.h"
#include "support/fake_data_label.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"

#include <sys/stat.h>

namespace {

// Records the boxes shown during a test.
class TBoxRecorder {
 public:
  // Answers each box with its default result, so no test blocks on one. The handler captures this,
  // so the recorder must stay at its address while installed.
  TBoxRecorder() {
    FPrevious = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
      Boxes << r.Caption + ": " + r.Text;
      return r.DefaultResult;
    });
  }
  // Puts back the handler found at construction, so nested recorders must end in reverse order.
  ~TBoxRecorder() { SetMessageBoxHandler(FPrevious); }
  QStringList Boxes;

 private:
  TMessageBoxHandler FPrevious;
};

class UniqueValues : public ModelTest {
 protected:
  void SetUp() override {
    Folder = Folders::WritableProgramFolder();
    // Every test uses the same folder, so value and lock files left by an earlier one would count
    // as repeats or held locks. QDir::Files skips directories, so a test that makes one must
    // remove it itself.
    for (const QString& name : QDir(Folder).entryList({"*.val", "*.lock"}, QDir::Files)) QFile::remove(Folder + name);
  }
  QString Folder;
};

// Separators and other unsuitable characters become "_" first, and only then is the text from the
// last dot replaced by ".val". So "../../etc/passwd" turns into "Box_.._.._etc_passwd" and ends as
// "Box_.._..val". A bare ".." becomes "__". With objectOnly the label's "Box_" prefix is left out.
TEST(UniqueValuesFileName, NamesStayInsideTheFolder) {
  const QString folder = "/data/shared/";
  struct Case {
    const char* object;
    bool objectOnly;
    const char* expected;
  } cases[] = {
      {"Lot.No", false, "/data/shared/Box_Lot.val"},
      {"Lot.No", true, "/data/shared/Lot.val"},
      {"Serial", true, "/data/shared/Serial.val"},
      {"../../etc/passwd", false, "/data/shared/Box_.._..val"},
      {"/etc/cron.d/job", true, "/data/shared/_etc_cron.val"},
      {"..", true, "/data/shared/__.val"},
      {"a\\b:c*?\n", true, "/data/shared/a_b_c___.val"},
  };
  for (const Case& c : cases) {
    const QString name = UniqueValuesFileName(folder, "C:\\labels\\Box.vlx", c.object, c.objectOnly);
    EXPECT_EQ(name, c.expected) << c.object;
    // Checks the folder apart from the spelling: no object name may lead to another directory.
    EXPECT_EQ(QFileInfo(name).absolutePath() + "/", folder) << c.object;
  }
}

TEST_F(UniqueValues, FileStoreKeepsValuesAndFindsRepeatsInAnyLetterCase) {
  TBoxRecorder boxes;
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetObjectName("Lot.No");
  const QString file = Folder + "Box_Lot.val";
  ASSERT_EQ(model.GetUniqueValuesFileName(), file);

  model.SetText("ab-1");
  // The check and the save form a pair: the check looks for the value, and the save appends it.
  EXPECT_TRUE(model.CheckUniqueValue());
  EXPECT_TRUE(model.SaveUniqueValue());
  EXPECT_EQ(boxes.Boxes, QStringList{"Uwaga: Utworzono plik z unikalnymi wartościami: " + file});
  model.SetText("'; DROP TABLE x; --");
  EXPECT_TRUE(model.CheckUniqueValue());
  EXPECT_TRUE(model.SaveUniqueValue());
  EXPECT_EQ(boxes.Boxes.size(), 1) << "the creation box comes once";

  for (const char* repeat : {"AB-1", "ab-1", "'; drop table x; --"}) {
    model.SetText(repeat);
    EXPECT_FALSE(model.CheckUniqueValue()) << repeat;
  }
  // "ab-" is the beginning of the stored "ab-1", so a plain substring search would wrongly call it
  // a repeat.
  model.SetText("ab-");
  EXPECT_TRUE(model.CheckUniqueValue()) << "whole lines only";

  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  // Values keep the spelling they were first saved in; letter case is ignored only when comparing.
  EXPECT_EQ(stored.readAll(), QByteArray("ab-1\r\n'; DROP TABLE x; --\r\n"));
}

// Files written by hand or by another program: a last line without its line end, LF line ends.
TEST_F(UniqueValues, FilesWithOtherLineEndsKeepEveryValueApart) {
  TBoxRecorder boxes;
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetObjectName("Lot");
  const QString file = Folder + "Box_Lot.val";
  const auto write = [&](const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
  };
  const auto read = [&] {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  };

  // Without a line end after "A-1", a plain append would give "A-1B-7", and neither value would be
  // found again.
  write("A-1");
  model.SetText("B-7");
  ASSERT_TRUE(model.CheckUniqueValue());
  ASSERT_TRUE(model.SaveUniqueValue());
  EXPECT_EQ(read(), QByteArray("A-1\r\nB-7\r\n")) << "the new value starts a line of its own";
  for (const char* repeat : {"A-1", "b-7"}) {
    model.SetText(repeat);
    EXPECT_FALSE(model.CheckUniqueValue()) << repeat;
  }

  // A value given back (the label was not printed) is found as the check finds it, and the
  // other lines stay byte for byte.
  write("x\nb-2\n\xb9\r\ny");
  EXPECT_TRUE(UniqueValuesFileContains(file, "B-2"));
  EXPECT_TRUE(RemoveUniqueValue(file, "B-2"));
  // The byte b9 alone is not valid UTF-8, so decoding and encoding the file again would change it.
  // The mixed line ends and the unfinished last line must survive as well.
  EXPECT_EQ(read(), QByteArray("x\n\xb9\r\ny"));
  EXPECT_TRUE(RemoveUniqueValue(file, "y"));
  // Removing the last line leaves the line end of the one before it, so the next value can follow
  // directly.
  EXPECT_EQ(read(), QByteArray("x\n\xb9\r\n"));
  EXPECT_FALSE(RemoveUniqueValue(file, "z"));
}

// Workstations share a value file through a link to one file: a value given back rewrites that
// file, the link stays a link and the file keeps its mode; on a full disk the give-back fails and
// the file keeps every value.
TEST_F(UniqueValues, AValueGivenBackKeepsTheSharedFileWholeAndLinked) {
  const QString shared = TestEnv::FreshFolder("unique_shared") + "/Serial.val";
  const QString file = Folder + "Serial.val";
  QByteArray values;
  // V-0 to V-399 take 10 x 5 + 90 x 6 + 300 x 7 = 2690 bytes, well above the limit of 1024 set
  // below, so a rewrite cannot fit.
  for (int n = 0; n < 400; ++n) values += "V-" + QByteArray::number(n) + "\r\n";
  QFile out(shared);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(values) == values.size());
  // QFile buffers its writes and out lives until the test ends, so closing it here gets the values
  // onto the disk before they are read.
  out.close();
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
  ASSERT_TRUE(QFile::link(shared, file));
  const auto bytes = [&shared] {
    QFile in(shared);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  };
  {
    TestEnv::TFileSizeLimit fullDisk(1024);
    EXPECT_FALSE(RemoveUniqueValue(file, "V-7"));
  }
  EXPECT_EQ(bytes(), values);
  EXPECT_TRUE(RemoveUniqueValue(file, "V-7"));
  // The line end in the pattern confines the match to one line: "V-77" and "V-70" do not contain
  // "V-7" followed by CR LF.
  EXPECT_EQ(bytes(), QByteArray(values).replace("V-7\r\n", ""));
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
  // The mask drops the file type bits and leaves the permission bits, which a newly created
  // replacement file could have lost.
  EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
  // Neither the failed nor the successful removal may leave a temporary file beside the link.
  EXPECT_TRUE(QDir(Folder).entryList({"Serial.~*"}, QDir::Files | QDir::Hidden).isEmpty());
  // Removes the link itself; the shared file stays.
  QFile::remove(file);
}

TEST_F(UniqueValues, TheFileIsLockedFromTheCheckToTheSave) {
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetObjectName("Serial");
  // With this set, the file is named after the object alone: "Serial.val", not "Box_Serial.val".
  model.SetCheckLastValue(true);
  const QString file = Folder + "Serial.val";
  model.SetText("1");
  ASSERT_TRUE(model.CheckUniqueValue());

  QLockFile other(file + ".lock");
  // A timeout of 0 tries once without waiting. The lock must outlast the check, or two
  // workstations could both find the value free and both save it.
  EXPECT_FALSE(other.tryLock(0)) << "another workstation waits while the check and save run";
  TBoxRecorder boxes;
  EXPECT_TRUE(model.SaveUniqueValue());
  // From here the test itself holds the lock, which is what makes the call below give up and
  // throw.
  EXPECT_TRUE(other.tryLock(0)) << "released after the save";

  EXPECT_THROW(LockUniqueValuesFile(file, 50), EMyException) << "a held lock is reported, not ignored";
  other.unlock();
}

TEST_F(UniqueValues, AFailedAppendIsReportedAndReturnedAsFalse) {
  TBoxRecorder boxes;
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetObjectName("Gone");
  model.SetCheckLastValue(true);
  QDir().mkpath(Folder + "Gone.val");  // a folder where the file should be
  model.SetText("7");
  // The check passes although the path is a directory; the trouble shows only when the save tries
  // to append.
  EXPECT_TRUE(model.CheckUniqueValue());
  EXPECT_FALSE(model.SaveUniqueValue());
  ASSERT_EQ(boxes.Boxes.size(), 1);
  EXPECT_TRUE(boxes.Boxes[0].startsWith("Uwaga: Nie powiódł się zapis unikalnej wartości do pliku: "));
  // SetUp removes only files, so this directory would still be there for the next test.
  QDir(Folder + "Gone.val").removeRecursively();
}

// Runs the same model calls against a SQLite table in place of a file. Label is a member, so its
// database settings are made once in SetUp and the models added in each test use them.
class UniqueTable : public UniqueValues {
 protected:
  void SetUp() override {
    UniqueValues::SetUp();
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable("QSQLITE"));
    const QString file = TestEnv::FreshFolder("unique_table") + "/unique.sqlite";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "unique_test");
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    // This table is there to be lost: if a DROP TABLE hidden in a name or value ever ran, it would
    // be gone from the list of tables.
    QSqlQuery(db).exec("CREATE TABLE keep(x int)");
    Label.UniqueInDatabase = true;
    Label.UniqueConnection = "unique_test";
  }
  void TearDown() override {
    QSqlDatabase::database("unique_test").close();
    // Qt wants no QSqlDatabase or QSqlQuery of the connection alive at this point. The temporary
    // above ends with its statement, and those in a test end with its body.
    QSqlDatabase::removeDatabase("unique_test");
  }
  TFakeDataLabel Label;
};

TEST_F(UniqueTable, HostileNamesAndValuesAreStoredAsTheyAre) {
  TBoxRecorder boxes;
  TThObjectModel& model = Label.Add<TThObjectModel>();
  const QString hostileName = "x\"];DROP TABLE keep;--[\"";
  model.SetObjectName(hostileName);
  const QString hostileValue = "'); DROP TABLE keep; --";
  model.SetText(hostileValue);
  EXPECT_TRUE(model.CheckUniqueValue());
  EXPECT_TRUE(model.SaveUniqueValue());
  const QString table = "Box_" + hostileName;
  EXPECT_EQ(boxes.Boxes, QStringList{"Uwaga: Utworzono tabelę z unikalnymi wartościami: " + table});

  QSqlDatabase db = QSqlDatabase::database("unique_test");
  EXPECT_TRUE(db.tables().contains("keep"));
  EXPECT_TRUE(db.tables().contains(table));
  QSqlQuery read(db);
  // Inside a quoted SQL name each quote is written twice, so this reads the table whose name holds
  // the hostile text unchanged.
  ASSERT_TRUE(read.exec("SELECT Value FROM \"Box_x\"\"];DROP TABLE keep;--[\"\"\""));
  ASSERT_TRUE(read.next());
  EXPECT_EQ(read.value(0).toString(), hostileValue);

  // The first check and save stored the value, so the very same text is now refused, and so is its
  // variant in other letter case.
  EXPECT_FALSE(model.CheckUniqueValue()) << "the same value again";
  model.SetText("'); drop TABLE keep; --");
  EXPECT_FALSE(model.CheckUniqueValue()) << "in other letter case";
  model.SetText("next");
  EXPECT_TRUE(model.CheckUniqueValue());
  EXPECT_EQ(boxes.Boxes.size(), 1);
}

TEST_F(UniqueTable, ADatabaseErrorIsAnErrorNotARepeat) {
  TBoxRecorder boxes;
  TThObjectModel& model = Label.Add<TThObjectModel>();
  model.SetObjectName("Strict");
  model.SetCheckLastValue(true);
  // A table the insert cannot fill: its other column takes no NULL.
  QSqlQuery(QSqlDatabase::database("unique_test"))
      .exec("CREATE TABLE Strict(ID int, Value varchar(100), Must int NOT NULL)");
  model.SetText("1");
  // With a table the insert is already part of the check. A failed insert must throw, because
  // returning false would tell the user that the value was used before.
  EXPECT_THROW(model.CheckUniqueValue(), EMyException);

  model.SetObjectName("Long");
  // One character over the limit is an error and exactly the limit is accepted, so a value is not
  // cut short and then mistaken for another.
  model.SetText(QString(UniqueValueMaxLength + 1, u'9'));
  EXPECT_THROW(model.CheckUniqueValue(), EMyException);
  model.SetText(QString(UniqueValueMaxLength, u'9'));
  EXPECT_TRUE(model.CheckUniqueValue());
}
}  // namespace
