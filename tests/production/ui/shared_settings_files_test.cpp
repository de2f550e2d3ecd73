// Settings files that stations share, as the operator window and the print-log setup rewrite
// them: a panel brought to the current layout when it is read, and the program's print-log
// settings. Through a symbolic link the link stays and the shared file changes, with its mode
// and group; a file that cannot be written is said, and nothing of it changes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "production/panels/panel_model.h"
#include "production/ui/save_to_log_setup.h"
#include "production/ui/save_to_log_setup_form.h"
#include "support/file_group.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

// A namespace of its own: the test programs compile their files in unity batches.
namespace shared_settings_files {
namespace {

// [section] of the file as Python's configparser reads it (key case kept); empty when it cannot.
QJsonObject PythonSection(const QString& file, const QString& section) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import configparser,json,sys\n"
                                                  "p=configparser.RawConfigParser(interpolation=None)\n"
                                                  "p.optionxform=str\n"
                                                  "p.read(sys.argv[1],encoding='utf-8')\n"
                                                  "print(json.dumps(dict(p[sys.argv[2]])))"),
                                   file, section});
  if (!python.waitForFinished(30'000) || python.exitCode() != 0) return {};
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Names of copies of a write in progress ("operator.~123ini") left in the folder.
QStringList CopiesLeftIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.~*")}, QDir::Files | QDir::Hidden);
}

// The print-log settings the program's log setup writes.
TSaveToLogSettings LogSettings() {
  TSaveToLogSettings settings;
  settings.FSaveToLogEnabled = true;
  settings.FLogToTextEnabled = true;
  settings.FLogDividingChar = QStringLiteral(";");
  TSaveToLogElement item;
  item.ID = 10001;
  item.FieldName = QStringLiteral("LABEL");
  settings.FSaveToLogList.push_back(item);
  return settings;
}

struct TSharedFileCase {
  const char* Name;
  QByteArray Content;                         // the shared file before
  std::function<void(const QString&)> Write;  // the program's write through the station's name
  const char* Section;                        // what the write must have changed
  const char* Key;
  const char* Value;
};

const TSharedFileCase SharedFileCases[] = {
    {"a version-1 panel, brought to the grid when it is read",
     "[Panel]\nVersion=1\nColumns=2\nLines=6\n[Button3]\nCaption=Boxes\nVisible=1\n",
     [](const QString& file) {
       TMyIniFile panel(file);
       ReadPanelSettings(panel);
     },
     "Button1x2", "Caption", "Boxes"},
    {"the program's print-log settings", "[Settings]\nPortName=TCP_shelf\n[SavingToLog]\nEnabled=0\n",
     [](const QString& file) {
       TMyIniFile ini(file);
       WriteGlobalLogSettings(ini, QStringLiteral("SavingToLog"), LogSettings(), QStringLiteral("/srv/print.log"));
     },
     "SavingToLog", "ComponentField1", "LABEL"},
};

// Stations reach the shared file through a link of their own: after the write the link is still
// a link to it, and the shared file holds the change with its mode (0660) and group.
TEST(SharedSettingsFiles, WrittenThroughALinkTheSharedFileChangesWithItsModeAndGroup) {
  const std::optional<gid_t> group = TestEnv::OtherFileGroup();
  for (const TSharedFileCase& c : SharedFileCases) {
    SCOPED_TRACE(c.Name);
    const QString root = TestEnv::FreshFolder(QStringLiteral("shared_settings_link"));
    const QString shared = root + QStringLiteral("/shared/operator.ini");
    const QString station = root + QStringLiteral("/station/operator.ini");
    WriteAll(shared, c.Content);
    QDir().mkpath(root + QStringLiteral("/station"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0660), 0);
    if (group) {
      ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), uid_t(-1), *group), 0);
    }
    ASSERT_EQ(::symlink("../shared/operator.ini", QFile::encodeName(station).constData()), 0);

    c.Write(station);

    EXPECT_EQ(PythonSection(shared, QString::fromLatin1(c.Section)).value(QLatin1String(c.Key)).toString(), c.Value);
    struct stat link {
    }, after{};
    ASSERT_EQ(::lstat(QFile::encodeName(station).constData(), &link), 0);
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &after), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the station's link became a file of its own";
    char text[PATH_MAX] = {};
    EXPECT_EQ(QByteArray(text, int(::readlink(QFile::encodeName(station).constData(), text, sizeof text - 1))),
              "../shared/operator.ini");
    EXPECT_EQ(after.st_mode & 07777, mode_t(0660));
    if (group) {
      EXPECT_EQ(after.st_gid, *group);
    }
    EXPECT_TRUE(CopiesLeftIn(root + QStringLiteral("/shared")).isEmpty());
    EXPECT_TRUE(CopiesLeftIn(root + QStringLiteral("/station")).isEmpty());
  }
}

// On a full disk (the files larger than it lets a file grow) the panel's upgrade raises and the
// print-log write raises, naming the file: the caller tells the user. The file stays whole.
TEST(SharedSettingsFiles, OnAFullDiskTheWriteFailsNamingTheFileAndLeavesItWhole) {
  for (const TSharedFileCase& c : SharedFileCases) {
    SCOPED_TRACE(c.Name);
    const QString file = TestEnv::FreshFolder(QStringLiteral("shared_settings_full")) + QStringLiteral("/operator.ini");
    QByteArray content = c.Content + "[Padding]\n";
    while (content.size() < 8192) content += "Line" + QByteArray::number(content.size()) + "=kept\n";
    WriteAll(file, content);
    QString failure;
    {
      TestEnv::TFileSizeLimit fullDisk(4096);
      try {
        c.Write(file);
      } catch (const EMyException& e) {
        failure = e.Message();
      }
    }
    EXPECT_TRUE(failure.contains(file)) << failure.toStdString();
    EXPECT_EQ(ReadAll(file), content);
    EXPECT_TRUE(CopiesLeftIn(QFileInfo(file).absolutePath()).isEmpty());
  }
}

// OK in the print-log setup with settings that cannot be written: the warning names the file,
// the dialog stays open, and OK again, once the file can be written, saves and closes it.
TEST(SharedSettingsFiles, ThePrintLogSetupSaysItsFileWasNotSavedAndStaysOpen) {
  LoadLanguage("EN");
  const QString file = TestEnv::FreshFolder(QStringLiteral("shared_settings_dialog")) + QStringLiteral("/Verolant.ini");
  WriteAll(file, "[SavingToLog]\nEnabled=0\n");
  std::vector<TMessageBoxRequest> boxes;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const TMessageBoxRequest& r) {
    boxes.push_back(r);
    return mrOk;
  });
  {
    TMyIniFile ini(file);
    TSaveToLogSetupForm form(nullptr, LogSettings(), true, QStringLiteral("SavingToLog"), {}, &ini);
    form.show();
    form.SavingEnabled->setChecked(true);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    form.accept();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Warning);
    EXPECT_TRUE(boxes[0].Text.contains("File was not saved") && boxes[0].Text.contains(file))
        << boxes[0].Text.toStdString();
    EXPECT_TRUE(form.isVisible()) << "the dialog closed as if the settings were saved";
    EXPECT_EQ(ReadAll(file), "[SavingToLog]\nEnabled=0\n");

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  SetMessageBoxHandler(previous);
  EXPECT_EQ(PythonSection(file, QStringLiteral("SavingToLog")).value("Enabled").toString(), "1");
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace shared_settings_files
