// The operator cycle under a scripted host: which panel file each pass opens, what a press
// does, and when operator mode ends.

#include "production/operator/operator_cycle.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "production/panels/panel_model.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Presses the scripted buttons in turn (empty: the close box) and records what happens.
class TScriptedHost : public IOperatorPanelHost {
 public:
  std::deque<QString> Presses;
  QStringList Shown;    // file name of each panel shown, with its autostart button after "|"
  QStringList Printed;  // section of each print
  QStringList Warnings;
  QStringList Programs;
  std::vector<TOperatorPlace> Places;
  bool EndAfterPrint = false;

  QString ShowPanel(TMyIniFile& panel, const TOperatorPlace& place, const QString& autostart) override {
    Shown << QFileInfo(panel.FileName()).fileName() + (autostart.isEmpty() ? QString() : "|" + autostart);
    Places.push_back(place);
    if (!autostart.isEmpty()) return autostart;
    if (Presses.empty()) return QString();
    QString next = Presses.front();
    Presses.pop_front();
    return next;
  }
  void ShowWarning(const QString& text) override { Warnings << text; }
  void RunProgram(const TMyIniFile&, const QString& section) override { Programs << section; }
  bool PrintButton(TMyIniFile&, const QString& section, TPrintButtonRoute, const QString&, bool) override {
    Printed << section;
    return EndAfterPrint;
  }
  QString DefaultPanelText() const override { return QStringLiteral("Default"); }
};

class OperatorCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The main panel: a print button, a sub-panel, the default panel, a refused name, a run
    // button without a file, close all and back.
    WriteAll(Folder + "/operatorLine1.ini",
             "[Panel]\r\nVersion=2\r\nPosX=0.5\r\nWidth=0.5\r\n"
             "[Button1x1]\r\nLabelName=a.vlx\r\n"
             "[Button2x1]\r\nButtonType=1\r\nPanelName=Sub\r\n"
             "[Button1x2]\r\nButtonType=1\r\nPanelName=Default\r\n"
             "[Button2x2]\r\nButtonType=1\r\nPanelName=../x\r\n"
             "[Button1x3]\r\nButtonType=2\r\nButtonAction=2\r\n"
             "[Button2x3]\r\nButtonType=2\r\nButtonAction=1\r\n"
             "[Button1x4]\r\nButtonType=2\r\nButtonAction=0\r\n"
             "[Button2x4]\r\nButtonType=2\r\nButtonAction=2\r\nExecuteFile=/bin/true\r\n"
             "[Button3x1]\r\nButtonType=1\r\nPanelName=Gone\r\n");
    WriteAll(Folder + "/operatorSub.ini",
             "[Panel]\r\nPosX=0.1\r\n[Button1x1]\r\nButtonType=2\r\nButtonAction=0\r\n"
             "[Button2x1]\r\nButtonType=2\r\nButtonAction=1\r\n");
    WriteAll(Folder + "/operator.ini", "[Panel]\r\n");
    WriteAll(Folder + "/operatorEmpty.ini", "");
  }
  QString Folder;
};

TEST_F(OperatorCycle, EachPressLeadsWhereItsButtonSays) {
  struct Case {
    const char* Name;
    QString Argument;
    std::deque<QString> Presses;
    QStringList Shown;
    QStringList Printed;
    int Warnings;
    QStringList Programs;
  };
  const QString line1 = "operatorLine1.ini";
  const Case cases[] = {
      // The second field is pressed by itself; the panel shows again after the print.
      {"autostart", "operatorLine1;Button1x1", {}, {line1 + "|Button1x1", line1}, {"Button1x1"}, 0, {}},
      {"sub-panel and back",
       "operatorLine1",
       {"Button2x1", "Button1x1", ""},
       {line1, "operatorSub.ini", line1},
       {},
       0,
       {}},
      {"close box on a sub-panel",
       "operatorLine1",
       {"Button2x1", "", ""},
       {line1, "operatorSub.ini", line1},
       {},
       0,
       {}},
      {"default panel", "operatorLine1", {"Button1x2", ""}, {line1, "operator.ini", line1}, {}, 0, {}},
      {"refused name stays", "operatorLine1", {"Button2x2", ""}, {line1, line1}, {}, 1, {}},
      {"back on the first panel", "operatorLine1", {"Button1x4"}, {line1}, {}, 0, {}},
      {"run without a file is back",
       "operatorLine1",
       {"Button2x1", "Button1x1", "Button1x3"},
       {line1, "operatorSub.ini", line1},
       {},
       0,
       {}},
      {"run with a file", "operatorLine1", {"Button2x4", ""}, {line1, line1}, {}, 0, {"Button2x4"}},
      {"close all from a sub-panel",
       "operatorLine1",
       {"Button2x1", "Button2x1"},
       {line1, "operatorSub.ini"},
       {},
       0,
       {}},
      {"close all", "operatorLine1", {"Button2x3"}, {line1}, {}, 0, {}},
      // A missing or empty panel is said, never shown; the parent stays.
      {"missing sub-panel", "operatorLine1", {"Button3x1", ""}, {line1, line1}, {}, 1, {}},
      {"missing first panel", "operatorGone;Button1x1", {}, {}, {}, 1, {}},
      {"empty first panel", "operatorEmpty", {}, {}, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedHost host;
    host.Presses = c.Presses;
    // Arguments without a folder are found beside the program INI; with one, in that folder.
    RunOperatorCycle(c.Argument, Folder, host);
    EXPECT_EQ(host.Shown, c.Shown);
    EXPECT_EQ(host.Printed, c.Printed);
    EXPECT_EQ(host.Warnings.size(), c.Warnings);
    EXPECT_EQ(host.Programs, c.Programs);
  }
}

TEST_F(OperatorCycle, AFolderArgumentOpensItsFileAndItsSubPanelsBesideIt) {
  const QString other = TestEnv::FreshFolder("operator-cycle-elsewhere");
  TScriptedHost host;
  host.Presses = {"Button2x1", "", ""};
  RunOperatorCycle(Folder + "/operatorLine1", other, host);
  EXPECT_EQ(host.Shown, (QStringList{"operatorLine1.ini", "operatorSub.ini", "operatorLine1.ini"}));
  // Sub-panels keep the first panel's place.
  ASSERT_EQ(host.Places.size(), 3u);
  for (const TOperatorPlace& place : host.Places) {
    EXPECT_DOUBLE_EQ(place.Left, 0.5);
    EXPECT_DOUBLE_EQ(place.Width, 0.5);
  }
}

// A FIFO named as the panel is refused at once with a warning that names it; the mode ends
// instead of blocking for ever on the open (checked in a child the test kills when it hangs).
TEST_F(OperatorCycle, AFifoNamedAsThePanelIsRefusedNamingIt) {
  const QString fifo = Folder + "/operatorPipe.ini";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const pid_t child = fork();
  if (child == 0) {
    TScriptedHost host;
    RunOperatorCycle(Folder + "/operatorPipe", Folder, host);
    _exit(host.Shown.isEmpty() && host.Warnings.size() == 1 && host.Warnings[0].contains(fifo) ? 0 : 3);
  }
  int status = -1;
  bool ended = false;
  for (int waited = 0; waited < 200 && !ended; ++waited) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) usleep(100000);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the panel's open blocked";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(OperatorCycle, APanelNamedInAnotherLetterCaseIsFound) {
  WriteAll(Folder + "/operatorPacking.ini", "[Panel]\r\nDescription=Packing\r\n");
  EXPECT_EQ(PanelFileOfArgument("OperatorPacking", Folder), Folder + "/operatorPacking.ini");
  EXPECT_EQ(PanelFileOfArgument(Folder + "/OPERATORPACKING.txt", "/elsewhere"), Folder + "/operatorPacking.ini");
  // The exact file wins when both are there.
  WriteAll(Folder + "/OperatorPacking.ini", "");
  EXPECT_EQ(PanelFileOfArgument("OperatorPacking", Folder), Folder + "/OperatorPacking.ini");
}

// A panel's name may hold a point: "Line.2" lies in operatorLine.2.ini, whether it is named by
// the argument or by a sub-panel button, and never opens another panel's file (operatorLine.ini)
// nor makes one. A name typed with another extension still opens the ".ini" file.
TEST_F(OperatorCycle, APanelNameWithAPointKeepsItsWholeName) {
  WriteAll(
      Folder + "/operatorLine.2.ini",
      "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nButtonType=1\r\nPanelName=Line.3\r\n[Button2x1]\r\nLabelName=b.vlx\r\n");
  WriteAll(Folder + "/operatorLine.3.ini", "[Panel]\r\nVersion=2\r\n");
  WriteAll(Folder + "/operatorLine.ini", "[Panel]\r\nDescription=another panel\r\n");
  TScriptedHost host;
  host.Presses = {"Button1x1", "", "Button2x1", ""};
  RunOperatorCycle("operatorLine.2", Folder, host);
  EXPECT_EQ(host.Shown, (QStringList{"operatorLine.2.ini", "operatorLine.3.ini", "operatorLine.2.ini",
                                     "operatorLine.2.ini"}));  // shown again after the print
  EXPECT_EQ(host.Printed, QStringList{"Button2x1"});
  EXPECT_EQ(PanelFileOfArgument(Folder + "/operatorLine.2.ini", "/elsewhere"), Folder + "/operatorLine.2.ini");
  EXPECT_EQ(PanelFileOfArgument("operatorLine.txt", Folder), Folder + "/operatorLine.ini");
  // A missing panel is named as its own file, in the warning too, and no file is made.
  EXPECT_EQ(PanelFileOfArgument("operatorPacking.2", Folder), Folder + "/operatorPacking.2.ini");
  TScriptedHost missing;
  RunOperatorCycle("operatorPacking.2", Folder, missing);
  EXPECT_TRUE(missing.Shown.isEmpty());
  ASSERT_EQ(missing.Warnings.size(), 1);
  EXPECT_TRUE(missing.Warnings[0].contains(Folder + "/operatorPacking.2.ini")) << missing.Warnings[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(Folder + "/operatorPacking.2.ini"));
}

TEST_F(OperatorCycle, APrintThatEndsTheModeEndsIt) {
  TScriptedHost host;
  host.EndAfterPrint = true;
  RunOperatorCycle("operatorLine1;Button1x1", Folder, host);
  EXPECT_EQ(host.Shown, QStringList{"operatorLine1.ini|Button1x1"});
}

TEST(PrintButtonRoutes, TheDatabaseSettingsChooseTheRoute) {
  const QString workbook = TestEnv::FreshFolder("routes") + "/data.csv";
  WriteAll(workbook, "a\r\n");
  const auto button = [&](bool active, int type, int multiselect, bool usable) {
    TPanelButton b;
    b.DatabaseActive = active;
    b.DatabaseType = type;
    b.MultiSelect = multiselect;
    if (usable) {
      b.DatabaseName = workbook;
      b.TableName = "data";
      b.ODBCConnectionString = "Driver=x";
      b.ODBCTableName = "items";
      b.Columns[1].Name = "code";
    }
    return b;
  };
  EXPECT_EQ(RouteOfPrintButton(button(false, 0, 0, false)), TPrintButtonRoute::Plain);
  EXPECT_EQ(RouteOfPrintButton(button(true, 2, 0, false)), TPrintButtonRoute::PrintDialog);
  EXPECT_EQ(RouteOfPrintButton(button(true, 0, 2, true)), TPrintButtonRoute::OwnDatabase);
  EXPECT_EQ(RouteOfPrintButton(button(true, 1, 0, true)), TPrintButtonRoute::RecordWindow);
  EXPECT_EQ(RouteOfPrintButton(button(true, 0, 0, false)), TPrintButtonRoute::BadDefinition);
  TPanelButton missingFile = button(true, 0, 0, true);
  missingFile.DatabaseName = workbook + ".gone";
  EXPECT_EQ(RouteOfPrintButton(missingFile), TPrintButtonRoute::BadDefinition);
  // A file moved to the database folder, or named without a folder, is found there as the
  // record window finds it; quotes around the name are no part of it.
  const QString databaseFolder = TestEnv::FreshFolder("routes-database-folder");
  WriteAll(databaseFolder + "/moved.csv", "a\r\n");
  const auto inDatabaseFolder = [&](const QString& stored) {
    return databaseFolder + "/" + QFileInfo(stored).fileName();
  };
  for (const QString& stored : {QString("/gone/moved.csv"), QString("moved.csv"), QString("\"moved.csv\"")}) {
    TPanelButton moved = button(true, 0, 0, true);
    moved.DatabaseName = stored;
    EXPECT_EQ(RouteOfPrintButton(moved), TPrintButtonRoute::BadDefinition) << stored.toStdString();
    EXPECT_EQ(RouteOfPrintButton(moved, inDatabaseFolder), TPrintButtonRoute::RecordWindow) << stored.toStdString();
  }
}

}  // namespace
