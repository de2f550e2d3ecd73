// The main window: recent files, opening labels (and refusing damaged ones), commands whose
// dialogs are missing, window placement and the design grid.
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "designer/design_grid.h"
#include "designer/mdi_child.h"
#include "designer/window_placement.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

using TRecent = std::array<QString, 4>;

struct TRecentCase {
  const char* Name;
  TRecent Before;
  QString Opened;
  TRecent After;
};

class RecentFiles : public ::testing::TestWithParam<TRecentCase> {};

TEST_P(RecentFiles, MoveToTheTopOrPushTheOthersDown) {
  const TRecentCase c = GetParam();
  TDesignerUnderTest designer;
  // The list belongs to the application, which outlives each designer, so every case sets all four
  // entries and does not rely on what an earlier test left.
  MyApplication()->LastOpenedFiles = c.Before;
  designer.MainForm->AddToLastOpenedFiles(c.Opened);
  EXPECT_EQ(MyApplication()->LastOpenedFiles, c.After);
  // The menu shows an item per entry, "&n name", and the separator above them with entry 1.
  for (int n = 1; n <= 4; ++n) {
    QAction* item = designer.MainForm->Action(QStringLiteral("OpenedFile%1Item").arg(n));
    const QString& entry = c.After[static_cast<size_t>(n - 1)];
    // An empty entry hides its item, so an unused place leaves no blank line in the menu. The item
    // names count from 1, the array from 0.
    EXPECT_EQ(item->isVisible(), !entry.isEmpty()) << n;
    if (!entry.isEmpty()) {
      EXPECT_EQ(item->text(), QStringLiteral("&%1 %2").arg(n).arg(entry));
    }
  }
}

// Opening c in a, b, c, d takes it out of the third place and puts it on top: a and b move down
// and d stays. A capital C matches none of them, so it counts as new, all move down and d drops
// out.
INSTANTIATE_TEST_SUITE_P(
    Designer, RecentFiles,
    ::testing::Values(TRecentCase{"FirstFile", {}, "a.vlx", {"a.vlx", "", "", ""}},
                      TRecentCase{"NewFilePushesTheFourthOut", {"a", "b", "c", "d"}, "e", {"e", "a", "b", "c"}},
                      TRecentCase{"ThirdMovesToTheTop", {"a", "b", "c", "d"}, "c", {"c", "a", "b", "d"}},
                      TRecentCase{"FirstStaysFirst", {"a", "b", "c", "d"}, "a", {"a", "b", "c", "d"}},
                      TRecentCase{"LastMovesToTheTop", {"a", "b", "c", "d"}, "d", {"d", "a", "b", "c"}},
                      TRecentCase{"LetterCaseCounts", {"a", "b", "c", "d"}, "C", {"C", "a", "b", "c"}},
                      TRecentCase{"SecondOfTwo", {"a", "b", "", ""}, "b", {"b", "a", "", ""}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Two copies of a fixture label in a fresh folder.
QStringList TwoLabels(const QString& folderName) {
  const QString folder = TestEnv::FreshFolder(folderName);
  // The same bytes go under two names, so a label is recognised as already open by its path and
  // not by its content.
  const QByteArray bytes = ReadAll(TestEnv::Fixture("labels/drawn.xml"));
  WriteAll(folder + "/a.xml", bytes);
  WriteAll(folder + "/b.xml", bytes);
  return {folder + "/a.xml", folder + "/b.xml"};
}

TEST(MainForm, OpeningLabelsFillsTheRecentFilesAndTheSecondRecentFileBecomesTheFirst) {
  const QStringList files = TwoLabels("recent_open");
  TDesignerUnderTest designer;
  MyApplication()->LastOpenedFiles = {};
  ASSERT_TRUE(designer.MainForm->OpenLabel(files[0]));
  ASSERT_TRUE(designer.MainForm->OpenLabel(files[1]));
  EXPECT_EQ(MyApplication()->LastOpenedFiles, (TRecent{files[1], files[0], "", ""}));
  // Opening a file that is open already brings its window to the front.
  EXPECT_FALSE(designer.MainForm->OpenLabel(files[0]));
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 2);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), files[0]);
  // Both windows must be gone, deferred deletion included, before the menu item is triggered; with
  // the label still open the command would only bring its window forward and open nothing.
  designer.MainForm->MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The second item stands for the first file, since the list holds the last opened file on top.
  designer.MainForm->Action("OpenedFile2Item")->trigger();
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), files[0]);
  EXPECT_EQ(MyApplication()->LastOpenedFiles, (TRecent{files[0], files[1], "", ""}));
}

TEST(MainForm, ATemplateOpensAsANewLabelWithATemporaryNameAndStaysOutOfTheRecentFiles) {
  const QString folder = TestEnv::FreshFolder("template_open");
  WriteAll(folder + "/form.vlxt", ReadAll(TestEnv::Fixture("labels/full.vlx")));
  TDesignerUnderTest designer;
  // A marker entry: were the template put on the list, x would be pushed down.
  MyApplication()->LastOpenedFiles = {"x", "", "", ""};
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/form.vlxt", false, true));
  // The same template is opened twice. As a template it is not held to be open already, and each
  // opening takes a new number for its temporary name.
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/form.vlxt", false, true));
  EXPECT_EQ(MyApplication()->LastOpenedFiles, (TRecent{"x", "", "", ""}));
  const QList<TMDIChild*> windows = designer.MainForm->LabelWindows();
  ASSERT_EQ(windows.size(), 2);
  EXPECT_TRUE(windows[0]->NewLabel);
  EXPECT_NE(windows[0]->Name(), windows[1]->Name());  // each template opening is counted
  EXPECT_TRUE(windows[0]->Name().endsWith("Label1.vlx")) << windows[0]->Name().toStdString();
}

// Damaged label files: each shows its error, opens no window and leaves every file as it was.
struct TDamagedFolder {
  QString Folder;
  QStringList Damaged;
  QString Good;
  // Contents by file name, taken when the folder is complete. The missing.vlx entry is never
  // written and so has no place here.
  QMap<QString, QByteArray> Bytes;

  TDamagedFolder() : Folder(TestEnv::FreshFolder("damaged")) {
    const QByteArray vlx = ReadAll(TestEnv::Fixture("labels/full.vlx"));
    // The broken files fail in different ways: a real label cut in half, XML that stops inside a
    // tag, well-formed XML with a foreign root, bytes that are no label at all, and a name without
    // a file.
    WriteAll(Folder + "/cut.vlx", vlx.left(vlx.size() / 2));
    WriteAll(Folder + "/broken.xml", "<?xml version=\"1.0\"?><Verolant><Components><Count>3</Coun");
    WriteAll(Folder + "/other.xml", "<?xml version=\"1.0\"?><Invoice/>");
    WriteAll(Folder + "/noise.vlx", QByteArray(300, '\x7f'));
    Damaged = {Folder + "/cut.vlx", Folder + "/broken.xml", Folder + "/other.xml", Folder + "/noise.vlx",
               Folder + "/missing.vlx"};
    Good = Folder + "/good.xml";
    WriteAll(Good, ReadAll(TestEnv::Fixture("labels/drawn.xml")));
    for (const QString& name : QDir(Folder).entryList(QDir::Files)) Bytes.insert(name, ReadAll(Folder + "/" + name));
  }
  // Nothing was written, renamed or left behind.
  void ExpectUntouched() const {
    QMap<QString, QByteArray> now;
    for (const QString& name : QDir(Folder).entryList(QDir::Files)) now.insert(name, ReadAll(Folder + "/" + name));
    // The names are compared first, so a file added, renamed or lost shows up by name before the
    // contents are compared.
    EXPECT_EQ(now.keys(), Bytes.keys());
    EXPECT_TRUE(now == Bytes);
  }
};

TEST(MainForm, DamagedFilesChosenInTheOpenDialogShowTheirErrorOpenNoWindowAndWriteNothing) {
  TDamagedFolder files;
  TDesignerUnderTest designer;
  QStringList chosen = files.Damaged;
  // The good file stands third, with two damaged ones before it and three after it, so neither the
  // first error nor the success may end the loop over the chosen files.
  chosen.insert(2, files.Good);  // the files after a damaged one are still opened
  designer.Dialogs->OpenAnswers.push_back(chosen);
  designer.MainForm->Action("LabelOpenItem")->trigger();
  EXPECT_EQ(designer.Dialogs->Errors.size(), files.Damaged.size()) << designer.Dialogs->Errors.join('\n').toStdString();
  for (const QString& error : designer.Dialogs->Errors) EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(designer.Dialogs->Errors.last().contains("missing.vlx"));
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), files.Good);
  // Closed before the folder is checked, so that the closing is covered too.
  designer.MainForm->MdiArea()->closeAllSubWindows();
  files.ExpectUntouched();
}

TEST(MainForm, CommandsWhoseDialogsAreMissingAreShownDisabledAndWorkOnceRegistered) {
  TDesignerUnderTest designer;
  // Collects the items of all the menus, because a command could exist as an action and still be
  // in no menu.
  QStringList inMenus;
  for (QAction* menu : designer.MainForm->menuBar()->actions())
    for (QAction* item : menu->menu()->actions()) inMenus << item->objectName();
  for (const char* name : {"LabelPropertiesItem", "LabelPrintItem", "LabelPrinterSetupItem", "EditUndoItem",
                           "EditMoveAllItem", "EditRotateItem", "GridItem", "OpenDatabaseItem", "AboutItem"}) {
    QAction* action = designer.MainForm->Action(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(inMenus.contains(name)) << name;
    EXPECT_FALSE(action->text().isEmpty()) << name;
    EXPECT_FALSE(action->isEnabled()) << name;
    action->trigger();  // a disabled command does nothing
  }
  TMDIChild* seen = nullptr;
  designer.Dialogs->Register(TDesignerDialog::LabelOptions, [&](const TDesignerDialogContext& context) {
    seen = context.Window;
    return true;
  });
  // Registering does not by itself refresh the menus here; the update is asked for. Even then the
  // command stays disabled until there is a label window for the dialog to work on.
  designer.MainForm->UpdateMenuItems();
  EXPECT_FALSE(designer.MainForm->Action("LabelPropertiesItem")->isEnabled()) << "needs a label window";
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  ASSERT_TRUE(designer.MainForm->Action("LabelPropertiesItem")->isEnabled());
  designer.MainForm->Action("LabelPropertiesItem")->trigger();
  EXPECT_EQ(seen, designer.MainForm->ActiveLabel());
}

TEST(MainForm, LabelMenusAppearWithTheFirstLabelWindow) {
  TDesignerUnderTest designer;
  // Asks the menu's action and not the menu widget, so the answer does not depend on the main
  // window being shown. A name that no menu has gives false.
  const auto menuVisible = [&](const char* name) {
    for (QAction* menu : designer.MainForm->menuBar()->actions())
      if (menu->menu()->objectName() == name) return menu->isVisible();
    return false;
  };
  EXPECT_FALSE(menuVisible("EditMenu"));
  EXPECT_FALSE(menuVisible("WindowMenu"));
  EXPECT_FALSE(designer.MainForm->Action("LabelSaveItem")->isEnabled());
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  EXPECT_TRUE(menuVisible("EditMenu"));
  EXPECT_TRUE(menuVisible("DatabaseMenu"));
  EXPECT_TRUE(designer.MainForm->Action("LabelSaveItem")->isEnabled());
  designer.MainForm->Action("Zoom400Item")->trigger();
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Zoom(), 4.0);
  EXPECT_EQ(designer.MainForm->ZoomPanel()->text(), "400%");
}

TEST(MainForm, SettingsAreWrittenBackWhenTheWindowGoes) {
  // The ini file is used here before any designer exists, so the set-up has to be asked for first.
  EnsureDesignerModules();
  TMyIniFile* ini = MyApplication()->GetIniFile();
  ini->WriteString("Grid", "SizeX", "24");
  ini->WriteString("Grid", "Visible", "1");
  {
    // The inner block sets the life of the main window: it reads the grid when it is built and
    // writes its settings when it is destroyed at the closing brace.
    TDesignerUnderTest designer;
    EXPECT_EQ(designer.MainForm->Grid.SizeX, 24);
    EXPECT_TRUE(designer.MainForm->Grid.Visible);
    designer.MainForm->Grid.SizeY = 40;
    MyApplication()->LastOpenedFiles = {"one.vlx", "two.vlx", "", ""};
  }
  EXPECT_EQ(ini->ReadInteger("Grid", "SizeY", 0), 40);
  EXPECT_EQ(ini->ReadString("LastFiles", "2", ""), "two.vlx");
  // The default ? tells an empty entry that was written from a key that is missing.
  EXPECT_EQ(ini->ReadString("LastFiles", "3", "?"), "");
  EXPECT_TRUE(ini->ValueExists("Label", "Cutting"));
}

// Placement: per mille of the monitor, back to pixels on the monitors there are.
TEST(WindowPlacement, StoredPerMilleOfItsMonitorAndRestoredOnTheMonitorsThereAre) {
  const QList<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  // The position is taken relative to the monitor: 2020 - 1920 = 100 pixels of 1280 give 78 per
  // mille, and 640 of 1280 give 500.
  const TWindowPlacement placement = PlacementOf(QRect(2020, 100, 640, 512), true, 1, monitors[1]);
  EXPECT_EQ(placement.MonitorIndex, 1);
  EXPECT_EQ(placement.Left, 78);  // 100 * 1000 / 1280 = 78.1
  EXPECT_EQ(placement.Top, 98);   // 97.7
  EXPECT_EQ(placement.Width, 500);
  EXPECT_EQ(placement.Height, 500);
  EXPECT_TRUE(placement.Maximized);
  int used = -1;
  // Back to pixels 78 per mille of 1280 is 99.84, rounded to 100, plus the monitor's 1920. On the
  // first monitor alone the same 78 become 149.76, so 150, and the 98 from the top 105.84, so 106.
  EXPECT_EQ(GeometryOf(placement, monitors, &used), QRect(2020, 100, 640, 512));
  EXPECT_EQ(used, 1);
  // The second monitor is gone: the first one takes the window.
  EXPECT_EQ(GeometryOf(placement, {monitors[0]}, &used), QRect(150, 106, 960, 540));
  EXPECT_EQ(used, 0);
  // Nothing stored: the whole first monitor, maximized.
  const TWindowPlacement defaults;
  EXPECT_EQ(GeometryOf(defaults, monitors), monitors[0]);
  EXPECT_TRUE(defaults.Maximized);

  const QString file = TestEnv::FreshFolder("placement") + "/placement.ini";
  {
    TMyIniFile ini(file);
    WriteWindowPlacement(ini, placement);
    // Writes the values to disk, so the second TMyIniFile has to read them from the file.
    ini.UpdateFile();
  }
  TMyIniFile again(file);
  const TWindowPlacement read = ReadWindowPlacement(again);
  EXPECT_EQ(read.MonitorIndex, 1);
  EXPECT_EQ(read.Left, 78);
  EXPECT_EQ(read.Height, 500);
  EXPECT_TRUE(read.Maximized);
}

TEST(DesignGrid, SnapsToTheNearestLineHalfStepsDownNegativesTowardZero) {
  TDesignGrid grid;
  grid.SnapToGrid = true;  // 16 x 16 pixels at zoom 1
  // The pairs fit (x + 7) / 16 * 16 with division cut toward zero: 8 gives 15 / 16 and so 0, 25
  // gives 32, and -30 gives -23 / 16 = -1 and so -16, although -32 is the nearer line.
  const std::pair<int, int> cases[] = {{0, 0}, {7, 0}, {8, 0}, {9, 16}, {24, 16}, {25, 32}, {-9, 0}, {-30, -16}};
  for (const auto& [x, snapped] : cases) EXPECT_EQ(grid.SnapX(x, 1.0), snapped) << x;
  EXPECT_EQ(grid.SnapY(3, 0.25), 4);  // a step of 4 pixels at zoom 0.25
  grid.SnapToGrid = false;
  EXPECT_EQ(grid.SnapX(9, 1.0), 9);
}

}  // namespace

namespace {

TEST(MainForm, APrintingUserCanNeitherMakeLabelsNorChooseAnObjectTool) {
  TDesignerUnderTest designer;
  // The user level belongs to the application and outlasts the test, so a destructor puts it back,
  // even when a failed ASSERT leaves the test early.
  struct TRestoreLevel {
    ~TRestoreLevel() { MyApplication()->UserLevel = ulAdmin; }
  } restore;
  MyApplication()->UserLevel = ulPrinter;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  EXPECT_FALSE(designer.MainForm->Action("LabelNewItem")->isEnabled());
  EXPECT_FALSE(designer.MainForm->ActiveLabel()->MayEdit());
  designer.MainForm->Action("RectangleTool")->trigger();
  // Choosing a tool without the right to edit gives the blocked tool and not the rectangle,
  // although opening the label was allowed.
  EXPECT_EQ(designer.MainForm->DrawingTool, dtBlocked);
  MyApplication()->UserLevel = ulDesigner;
  // The level is changed behind the main window's back, so the commands have to be worked out
  // again before they are checked.
  designer.MainForm->UpdateMenuItems();
  EXPECT_TRUE(designer.MainForm->Action("LabelNewItem")->isEnabled());
  designer.MainForm->Action("LineTool")->trigger();
  EXPECT_EQ(designer.MainForm->DrawingTool, dtLine);
}

}  // namespace

namespace {

// The program counts as minimised exactly while its main window is.
TEST(MainForm, TheProgramIsMinimisedWhileItsMainWindowIs) {
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  form.show();
  MyApplication()->Minimized = false;
  // Only the minimised flag is added and later removed, so other states, such as maximized, stay
  // as they are. The change is handled within the call, which is why the next line can check at
  // once.
  form.setWindowState(form.windowState() | Qt::WindowMinimized);
  EXPECT_TRUE(MyApplication()->Minimized);
  form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  EXPECT_FALSE(MyApplication()->Minimized);
  form.hide();
}

}  // namespace
