// What the panel designer computes without its window: the grid's geometry, the captions its
// buttons show, the exchange of two buttons, the program a pasted button brings along, and the
// desktop shortcut (checked by desktop-file-validate, which we did not write).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "production/panels/desktop_shortcut.h"
#include "production/panels/panel_designer.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Names the folder after the running test, so tests do not share files. It works only inside a
// test body, because gtest has no current test elsewhere, and the suite name is not part of it:
// two suites with an equally named test would get the same folder.
QString TestFolder() {
  return TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

TEST(PanelDesigner, GridGeometry) {
  struct Case {
    int Width, Height, Columns, Lines, Column, Line;
    QRect Expected;
  };
  // w = (W - 4C - 16) / C, h = (H - 4L - 11) / L; left (c - 1)w + 4c + 6, top (l - 1)h + 4l + 6.
  const Case cases[] = {
      {520, 400, 2, 6, 1, 1, QRect(10, 10, 248, 60)},
      {520, 400, 2, 6, 2, 3, QRect(262, 138, 248, 60)},
      {520, 400, 6, 15, 6, 15, QRect(430, 360, 80, 21)},  // 480 / 6, 329 / 15 rounded down
      {523, 403, 1, 1, 1, 1, QRect(10, 10, 503, 388)},
      {20, 20, 6, 15, 2, 2, QRect(14, 14, 0, 0)},  // too small: no negative sizes
  };
  // Worked for button 2/3 of 2x6 in 520x400: w = 496 / 2 = 248, h = 365 / 6 = 60, left = 248 + 8 +
  // 6 = 262, top = 2 * 60 + 12 + 6 = 138. In the 20x20 case the sizes become 0 before the position
  // is taken, hence 14 and not a smaller number.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " " << c.Column << "/" << c.Line);
    EXPECT_EQ(DesignerButtonRect(c.Column, c.Line, c.Columns, c.Lines, QSize(c.Width, c.Height)), c.Expected);
  }
  int column = 0, line = 0;
  // The name must survive a round trip. Packing both numbers into one, 6 * 100 + 15 = 615, also
  // catches column and line coming back exchanged.
  EXPECT_TRUE(ParseDesignerButtonName(DesignerButtonName(6, 15), column, line));
  EXPECT_EQ(column * 100 + line, 615);
  // The whole name has to match: a missing second number, a different prefix, trailing characters
  // or another separator is refused.
  for (const char* other : {"btn_3", "Button1x1", "btn2_3x", "btn2-3", ""})
    EXPECT_FALSE(ParseDesignerButtonName(QString::fromLatin1(other), column, line)) << other;
}

TEST(PanelDesigner, Captions) {
  const QString path = TestFolder() + "/operator.ini";
  WriteAll(path,
           "[Button1x1]\r\nCaption=  Lot %Nr% and %nr%  \r\nNr=5\r\n"
           "[Button1x2]\r\nCaption=\r\nPictureEnabled=1\r\nPictureName=C:\\pics\\ok.png\r\n"
           "[Button1x3]\r\nCaption=\r\nPictureEnabled=0\r\nPictureName=/pics/ok.png\r\n"
           "[Button1x4]\r\nCaption=Line one#13Line two\r\n"
           "[Button1x5]\r\nVisible=1\r\n");
  // The caption falls back in steps: a stored caption is trimmed and its %key% parts filled from
  // the same section; a blank one gives way to the picture's file name if the picture is on, else
  // to the "(no name)" text. Without a Caption key, or without the section, the section name is
  // shown.
  const TMyIniFile ini(path);
  struct Case {
    const char* Section;
    bool FirstLineOnly;
    const char* Expected;
  };
  const Case cases[] = {
      {"Button1x1", false, "Lot 5 and %nr%"}, {"Button1x2", false, "ok.png"},
      {"Button1x3", false, "(no name)"},      {"Button1x4", false, "Line one\nLine two"},
      {"Button1x4", true, "Line one ..."},    {"Button1x5", false, "Button1x5"},
      {"Button2x1", true, "Button2x1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesignerButtonCaption(ini, c.Section, "(no name)", c.FirstLineOnly), QString::fromUtf8(c.Expected))
        << c.Section << " " << c.FirstLineOnly;
}

TEST(PanelDesigner, CaptionsWiderThanTheButtonAreCut) {
  // The measuring function is passed in, so the test uses a fixed ten pixels per character and
  // does not depend on installed fonts.
  const auto tenPerCharacter = [](const QString& text) { return int(text.size()) * 10; };
  struct Case {
    const char* Caption;
    int ButtonWidth;
    const char* Expected;
  };
  const Case cases[] = {
      {"Box", 100, "Box"},
      {"123456789", 95, "123456789"},                // 90 fits in 95 - 5
      {"0123456789ABCDEFGHIJ", 100, "0123456 ..."},  // the first ten reach the width: less three
      {"123456789", 94, "123456 ..."},               // too wide, yet no beginning reaches 94: all of it, less three
  };
  // Two limits are at work: a caption fits if it is no wider than the button less 5, but the cut
  // looks for the first beginning that reaches the full button width. 90 pixels therefore pass at
  // 95 and are cut at 94.
  for (const Case& c : cases)
    EXPECT_EQ(ShortenCaption(QString::fromLatin1(c.Caption), c.ButtonWidth, tenPerCharacter),
              QString::fromLatin1(c.Expected))
        << c.Caption;
}

TEST(PanelDesigner, SwappingTwoButtonsExchangesTheirSections) {
  const QString path = TestFolder() + "/operator.ini";
  WriteAll(path, "[Panel]\r\nColumns=2\r\n[Button1x1]\r\nCaption=A\r\nLabelName=a.vlx\r\n[Button2x3]\r\nCaption=B\r\n");
  TMyIniFile ini(path);
  // Whole sections change places, so LabelName travels with caption A and the key order is kept.
  // The reads below use the same ini object and show its state, not what is on the disk.
  SwapButtonSections(ini, "Button1x1", "Button2x3");
  EXPECT_EQ(ini.ReadSectionValues("Button1x1"), QStringList{"Caption=B"});
  EXPECT_EQ(ini.ReadSectionValues("Button2x3"), (QStringList{"Caption=A", "LabelName=a.vlx"}));
  // With an empty cell the button moves and leaves no section behind.
  SwapButtonSections(ini, "Button2x3", "Button1x2");
  EXPECT_FALSE(ini.SectionExists("Button2x3"));
  EXPECT_EQ(ini.ReadString("Button1x2", "LabelName", ""), "a.vlx");
  // The names differ only in letter case and must count as the same cell, otherwise a move onto
  // itself could lose the button.
  SwapButtonSections(ini, "Button1x2", "button1x2");  // one cell: nothing changes
  EXPECT_EQ(ini.ReadString("Button1x2", "LabelName", ""), "a.vlx");
  EXPECT_EQ(ini.ReadString("Panel", "Columns", ""), "2");
}

TEST(PanelDesigner, TheProgramAPastedButtonBringsAlong) {
  struct Case {
    const char* Text;
    const char* Program;
  };
  const Case cases[] = {
      {"<VloButton>\r\nCaption=x\r\nExecuteFile= /usr/bin/rm \r\n</VloButton>\r\n", "/usr/bin/rm"},
      {"<VloButton>\nexecutefile=a\nEXECUTEFILE=b\n</VloButton>", "b"},  // the last one is stored
      {"<VloButton>\r\nCaption=ExecuteFile=x\r\n</VloButton>\r\n", ""},
      {"Caption=x\r\nExecuteFile=/bin/sh\r\n", ""},  // no button text: nothing is pasted
      {"<VloButton>\r\nExecuteFile=\r\n</VloButton>\r\n", ""},
  };
  // The key is matched in any letter case and must start its line: in "Caption=ExecuteFile=x" the
  // key is Caption, so no program is reported. Blanks around the value are trimmed, and both line
  // endings are accepted.
  for (const Case& c : cases)
    EXPECT_EQ(ClipboardButtonProgram(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Program)) << c.Text;
}

// ---- Desktop shortcuts ----

TEST(DesktopShortcut, TheEntryStartsOperatorModeOnThePanelSpelledAsItsFile) {
  // The program path contains a space, so it must be quoted in Exec, while Path takes the bare
  // folder and Name the file's base name.
  const QString entry = DesktopEntryText("/opt/my apps/verolant", "Packing", "Packing");
  EXPECT_EQ(entry,
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=verolant-Packing\nComment=Verolant\n"
            "Exec=\"/opt/my apps/verolant\" operatorPacking\nPath=/opt/my apps\nTerminal=false\n");
  EXPECT_EQ(DesktopShortcutFileName("/opt/verolant", "Packing"), "verolant-Packing.desktop");
  // The extension is dropped from the program's name before the panel name is joined on.
  EXPECT_EQ(DesktopShortcutFileName("/opt/verolant.bin", "Default"), "verolant-Default.desktop");
  EXPECT_EQ(OperatorShortcutArgument(""), "operator");  // the default panel
  // Characters a shell or the entry's own escapes would read are quoted and escaped.
  const QString odd = DesktopEntryText("/opt/a\\b/vl", "50%$x", "50%$x");
  // Escaping happens twice, first for the quoted argument and then for the entry's string value.
  // One backslash becomes two and then four; "$" becomes "\$" and then "\\$". A percent sign is
  // doubled because Exec reads a single one as a field code.
  EXPECT_TRUE(odd.contains("Exec=\"/opt/a\\\\\\\\b/vl\" \"operator50%%\\\\$x\"\n")) << odd.toStdString();
}

TEST(DesktopShortcut, IsWrittenExecutableIntoAFolderMadeWhenMissingAndValidates) {
  // Neither "home" nor "Desktop" exists yet, so the writer has to create both levels.
  const QString desktop = TestFolder() + "/home/Desktop";
  const TDesktopShortcutResult result =
      WriteDesktopShortcut(desktop, "/opt/my apps/verolant", "Pack&Ship", "Pack&Ship");
  ASSERT_EQ(result.Error, "");
  EXPECT_EQ(result.FileName, desktop + "/verolant-Pack&Ship.desktop");
  EXPECT_TRUE(QFileInfo(result.FileName).isExecutable());
  // The checks above have already run, so a machine without the validator skips only the outside
  // check.
  if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
    GTEST_SKIP() << "desktop-file-validate is missing: scripts/deps.sh installs desktop-file-utils";
  }
  QProcess validate;
  validate.start("desktop-file-validate", {result.FileName});
  ASSERT_TRUE(validate.waitForFinished(30000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
  // Reading takes the output out of the process buffer. The message on the previous check is
  // evaluated only when that check fails, so after a pass everything printed is still here,
  // warnings with exit code 0 included.
  EXPECT_EQ(validate.readAllStandardOutput(), "");
}

TEST(DesktopShortcut, AFailedWriteSaysWhy) {
  const QString folder = TestFolder();
  WriteAll(folder + "/Desktop", "a file where the folder should be");
  const TDesktopShortcutResult inFile = WriteDesktopShortcut(folder + "/Desktop", "/opt/verolant", "P1", "P1");
  EXPECT_NE(inFile.Error, "");
  QDir(folder).mkpath("locked");
  // Without write permission the folder can be entered and listed, but no file can be created in
  // it.
  QFile::setPermissions(folder + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const TDesktopShortcutResult locked = WriteDesktopShortcut(folder + "/locked", "/opt/verolant", "P1", "P1");
  // The permission comes back before any check or skip can leave the test, so no locked folder
  // stays behind.
  QFile::setPermissions(folder + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Root is not held back by permission bits. If the file was written after all, the refusal
  // cannot be tested here.
  if (QFileInfo(folder + "/locked/verolant-P1.desktop").exists())
    GTEST_SKIP() << "running as root: folders do not refuse";
  EXPECT_NE(locked.Error, "");
}

TEST(DesktopShortcut, TheDesktopFolderIsTheUsersDirsOneElseDesktopInHome) {
  const QString folder = TestFolder();
  ScopedEnv env;
  env.Set("HOME", folder);
  env.Set("XDG_CONFIG_HOME", folder + "/config");
  // With no user-dirs.dirs file the path is built from HOME and returned although that folder does
  // not exist.
  EXPECT_EQ(UserDesktopFolder(), folder + "/Desktop");
  QDir(folder).mkpath("config");
  QDir(folder).mkpath("Schreibtisch");
  WriteAll(folder + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // The second call must notice the file written since the first, so the answer cannot be
  // remembered between calls. It must also replace $HOME itself.
  EXPECT_EQ(UserDesktopFolder(), folder + "/Schreibtisch");
}

}  // namespace
