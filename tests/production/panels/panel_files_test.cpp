// Panel files: names and folders, reading and writing through the key table, the upgrade of
// old layouts, caption expansion and the button clipboard text. Files written here are read
// back by Python's configparser and base64 module, which we did not write.

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "production/panels/button_clipboard.h"
#include "production/panels/panel_designer.h"
#include "production/panels/panel_files.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_upgrade.h"
#include "production/panels/panel_values.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Joins folder and name with QDir, so a trailing slash on the folder is not doubled, and hands the
// path back for opening.
QString WriteIni(const QString& folder, const QString& name, const QByteArray& text) {
  const QString path = QDir(folder).filePath(name);
  WriteAll(path, text);
  return path;
}

TEST(PanelFiles, OldLayoutsAreUpgradedAndRangesCorrected) {
  struct Case {
    const char* Name;
    QByteArray Text;
    int Columns;
    int Lines;
    QStringList Sections;  // sections expected after the read, besides Panel
    int Problems;
  };
  // In the version 1 case the old numbers are split two to a row although the panel has four
  // columns: 7 = 2 * 3 + 1 becomes Button1x4 and 8 = 2 * 3 + 2 becomes Button2x4. Button2x4 comes
  // first in the expected list because its section was already in the file. Out of range, 7
  // columns and 0 lines each fall back to the default and each count as a problem.
  const Case cases[] = {
      {"no panel section", "[Other]\nX=1\n", 2, 6, {"Other"}, 0},
      {"version 1 four by three",
       "[Panel]\nColumns=4\nLines=3\n[Button7]\nCaption=seven\nLabelName=a.vlx\n"
       "[Button8]\nCaption=eight\n[Button2x4]\nCaption=old\nKeep=yes\n",
       4,
       3,
       {"Button2x4", "Button1x4"},
       0},
      {"out of range", "[Panel]\nVersion=2\nColumns=7\nLines=0\n", 2, 6, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = WriteIni(TestEnv::FreshFolder("upgrade"), "operatorX.ini", c.Text);
    std::vector<TPanelEntryProblem> problems;
    TMyIniFile ini(path);
    // Reading the settings is not free of side effects: it also upgrades an old file and saves it.
    // No UpdateFile call follows, and the second ini object below must still see the result.
    const TPanelSettings settings = ReadPanelSettings(ini, &problems);
    EXPECT_EQ(settings.Columns, c.Columns);
    EXPECT_EQ(settings.Lines, c.Lines);
    EXPECT_EQ(static_cast<int>(problems.size()), c.Problems);
    // The upgrade saved the file: a fresh read sees version 2 with the values given to it.
    TMyIniFile saved(path);
    EXPECT_EQ(saved.ReadInteger("Panel", "Version", 0), 2);
    QStringList sections = saved.ReadSections();
    sections.removeAll("Panel");
    EXPECT_EQ(sections, c.Sections);
  }
  // The old keys moved in order over the section that was there; its other keys stayed.
  const QString path = WriteIni(TestEnv::FreshFolder("upgrade2"), "operatorY.ini", cases[1].Text);
  {
    TMyIniFile ini(path);
    // The problem list is optional; callers that do not report problems leave it out.
    ReadPanelSettings(ini);
  }
  TMyIniFile saved(path);
  EXPECT_EQ(saved.ReadString("Button1x4", "Caption", ""), "seven");
  EXPECT_EQ(saved.ReadString("Button1x4", "LabelName", ""), "a.vlx");
  // The moved button overwrites the keys it brings, so "old" gives way to "eight", while Keep,
  // which it does not have, survives on the next check.
  EXPECT_EQ(saved.ReadString("Button2x4", "Caption", ""), "eight");
  EXPECT_EQ(saved.ReadString("Button2x4", "Keep", ""), "yes");
  EXPECT_EQ(saved.ReadInteger("Panel", "Columns", 0), 4);
}

TEST(PanelFiles, ButtonWrittenIsReadBackAndUnknownOrBadEntriesAreNotLost) {
  const QString path = WriteIni(TestEnv::FreshFolder("button"), "operator.ini",
                                "[Button1x1]\nMyNote=kept by hand\nFontSize=big\nButtonType=9\n");
  TPanelButton button;
  {
    TMyIniFile ini(path);
    std::vector<TPanelEntryProblem> problems;
    button = ReadPanelButton(ini, "Button1x1", &problems);
    // The size is asserted before the elements are indexed. The problems come in the reader's own
    // key order, not the file's: FontSize stands before ButtonType in the text and is still
    // reported second.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Key, "ButtonType");
    EXPECT_EQ(problems[0].Value, "9");
    EXPECT_EQ(problems[1].Key, "FontSize");
    EXPECT_EQ(problems[1].Value, "big");
    // A value that cannot be read leaves the default, here 16, and a missing caption is replaced
    // by the section name.
    EXPECT_EQ(button.FontSize, 16);
    EXPECT_EQ(button.Caption, "Button1x1");
    button.Caption = "50% off\nsecond line";
    // Blanks and quotes around a label name are removed on the way to the file, as the outside
    // reader below sees the bare path.
    button.LabelName = "  \"/labels/box.vlx\" ";
    // The query holds a line break, which a plain ini value could not carry on one line, and
    // letters that need the cp1250 code page; it is therefore stored as Base64.
    button.Query = QString::fromUtf8("SELECT * FROM Towary WHERE Nazwa = 'Żółć'\r\n{where}");
    // The value ends in a quote of its own. It is stored inside one more pair with the inner
    // quotes left as they are, so reading may strip just the outer pair.
    button.Columns[2].DefaultValue = "say \"hi\"";
    WritePanelButton(ini, "Button1x1", button);
    // Writing the button changes the ini object; this call brings it to the file that the new
    // object and Python open afterwards.
    ini.UpdateFile();
  }
  TMyIniFile ini(path);
  const TPanelButton back = ReadPanelButton(ini, "Button1x1");
  EXPECT_EQ(back.Caption, button.Caption);
  EXPECT_EQ(back.LabelName, "/labels/box.vlx");
  EXPECT_EQ(back.Query, button.Query);
  EXPECT_EQ(back.Columns[2].DefaultValue, button.Columns[2].DefaultValue);
  // MyNote is not a key the panel code knows, so writing a button must touch only its own keys and
  // not rebuild the section.
  EXPECT_EQ(ini.ReadString("Button1x1", "MyNote", ""), "kept by hand");

  // Python's configparser reads the file as it stands ("%" in captions needs no escaping), and
  // its base64 module with the cp1250 codec gives the query back.
  const char* script = R"(
import base64, configparser, json, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
s = c['Button1x1']
print(json.dumps({'caption': s['Caption'], 'label': s['LabelName'], 'column': s['Column2DefaultValue'],
                  'note': s['MyNote'], 'query': base64.b64decode(s['Query']).decode('cp1250')}))
)";
  QProcess python;
  // With -c, the first argument after the script arrives as sys.argv[1], which is the panel path.
  // No shell is involved, so the script needs no quoting.
  python.start(TestEnv::Python(), {"-c", script, path});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  // A line break in a caption is stored as the text #13, which keeps the caption on one ini line.
  EXPECT_EQ(read["caption"].toString(), "50% off#13second line");
  EXPECT_EQ(read["label"].toString(), "/labels/box.vlx");
  EXPECT_EQ(read["column"].toString(), "\"say \"hi\"\"");
  EXPECT_EQ(read["note"].toString(), "kept by hand");
  EXPECT_EQ(read["query"].toString(), button.Query);
}

TEST(PanelFiles, StoredValueConventions) {
  struct Quoted {
    const char* Stored;
    const char* Read;
  };
  // Quotes are stripped only as a pair, so an opening quote without a closing one belongs to the
  // value, as in the last case.
  for (const Quoted& q : {Quoted{"\"", ""}, Quoted{"\"\"", ""}, Quoted{"\"x y\"", "x y"}, Quoted{"plain", "plain"},
                          Quoted{"\"half", "\"half"}}) {
    EXPECT_EQ(UnquoteColumnDefault(q.Stored), q.Read) << q.Stored;
  }
  // The name is trimmed, gets the prefix Label, and each character unfit for a key becomes an
  // underscore: the colon and the backslash after C give two. Different names can therefore meet
  // in one key, as a'b and a/b would.
  EXPECT_EQ(SanitizeLabelKey(" C:\\data\\box.vlx "), "LabelC__data_box_vlx");
  EXPECT_EQ(SanitizeLabelKey("a'b\"c/d;e*f"), "Labela_b_c_d_e_f");
  // Base64 reading passes over characters outside the alphabet, as in label files.
  EXPECT_EQ(ToAnsiBase64(QString::fromUtf8("Żółć")), "r/Oz5g==");
  EXPECT_EQ(FromAnsiBase64(" r/O\r\nz5g== "), QString::fromUtf8("Żółć"));
  EXPECT_EQ(ToAnsiBase64(""), "");
}

TEST(PanelFiles, CaptionKeysExpandCaseSensitivelyAndStopAtTheCap) {
  const QString path =
      WriteIni(TestEnv::FreshFolder("captions"), "operator.ini", "[Button1x1]\nNr=5\nCaption=Box %Nr% and %nr%\n");
  TMyIniFile ini(path);
  EXPECT_EQ(ExpandCaptionKeys("Box %Nr% and %nr%", ini, "Button1x1"), "Box 5 and %nr%");
  // Each key refers twice to the next, so every step doubles the caption: 2^20 references.
  for (int i = 1; i <= 20; ++i)
    ini.WriteString("Chain", QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')),
                    i < 20 ? QStringLiteral("%K%1%%K%1%").arg(i + 1, 2, 10, QLatin1Char('0')) : "xy");
  // Without a cap, K20 would be reached 2^19 times with two characters each, over a million
  // characters from a tiny file.
  const QString expanded = ExpandCaptionKeys("%K01%", ini, "Chain");
  EXPECT_LE(expanded.size(), MaxExpandedCaptionLength);
  // As each step doubles the text, stopping just before the cap still leaves more than half of it.
  // A result below that would mean the expansion gave up too early.
  EXPECT_GT(expanded.size(), MaxExpandedCaptionLength / 2);
}

TEST(PanelFiles, ButtonClipboardText) {
  const QString path = WriteIni(TestEnv::FreshFolder("clipboard"), "operator.ini",
                                "[Button1x1]\nCaption=One\nLabelName=a.vlx\n[Button2x1]\nCaption=Two\n");
  TMyIniFile ini(path);
  EXPECT_EQ(ButtonClipboardText(ini, "Button1x1"), "<VloButton>\r\nCaption=One\r\nLabelName=a.vlx\r\n</VloButton>\r\n");
  EXPECT_EQ(ButtonClipboardText(ini, "Button3x3"), "");

  // Refused are a button without keys, a text without the opening tag, and one whose closing tag
  // is misspelled. The section must stay as it was each time.
  for (const char* refused : {"<VloButton>\r\n</VloButton>", "Caption=x", "<VloButton>\nCaption=x\n</VloButtons>"}) {
    EXPECT_FALSE(ApplyButtonClipboardText(ini, "Button2x1", refused)) << refused;
    EXPECT_EQ(ini.ReadSectionValues("Button2x1"), QStringList{"Caption=Two"});
  }
  // The text mixes all three line endings. A line is split at its first equals sign, so the
  // caption is "a=b", and a line without one is passed over silently.
  EXPECT_TRUE(
      ApplyButtonClipboardText(ini, "Button2x1", "<VloButton>\rCaption=a=b\nno equals\r\nVisible=1\n</VloButton>"));
  EXPECT_EQ(ini.ReadSectionValues("Button2x1"), (QStringList{"Caption=a=b", "Visible=1"}));
}

// Inputs of the panel_button fuzz target. A pasted "[abc=d" is the key "[abc", which the saved
// panel gives back as itself. A pasted line the panel file would read as something else
// ("[x=y]" a section header, ";x=1" a comment, "=x" no key) refuses the whole paste, naming it,
// and the button stays as it was.
TEST(PanelFiles, APastedButtonComesWholeOrNotAtAll) {
  LoadLanguage("EN");
  const QString path = WriteIni(TestEnv::FreshFolder("clipboard_keys"), "operator.ini",
                                "[Panel]\nVersion=2\n[Button1x1]\nCaption=One\n[Button2x1]\nCaption=Two\n");
  {
    TMyIniFile ini(path);
    ASSERT_TRUE(ApplyButtonClipboardText(ini, "Button2x1",
                                         "<VloButton>\r\n[abc=d\r\nLabelName=box.vlx\r\n"
                                         "ButtonType=2\r\nExecuteFile=/bin/true\r\n</VloButton>\r\n"));
    // Each bad line follows a good LabelName line. If keys were stored one by one until the bad
    // line turned up, a.vlx would be left in Button1x1 and show in the final check.
    for (const char* line : {"[x=y]", ";Caption=hidden", "=no key"}) {
      const QString text = QStringLiteral("<VloButton>\r\nLabelName=a.vlx\r\n%1\r\n</VloButton>\r\n").arg(line);
      try {
        ApplyButtonClipboardText(ini, "Button1x1", text);
        // Reached only if the paste did not throw; without it an accepted bad line would go
        // unnoticed.
        ADD_FAILURE() << "pasted: " << line;
      } catch (const EMyException& error) {
        EXPECT_TRUE(error.Message().contains(line)) << error.Message().toStdString();
      }
    }
    // Saving after the refused pastes makes any trace of them reach the file, where the fresh
    // object below would find it.
    ini.UpdateFile();
  }
  const TMyIniFile saved(path);
  EXPECT_EQ(saved.ReadSections(), (QStringList{"Panel", "Button1x1", "Button2x1"}));
  EXPECT_EQ(saved.ReadSectionValues("Button1x1"), QStringList{"Caption=One"});
  EXPECT_EQ(saved.ReadSectionValues("Button2x1"),
            (QStringList{"[abc=d", "LabelName=box.vlx", "ButtonType=2", "ExecuteFile=/bin/true"}));
  // Closes the circle: the saved button, turned into clipboard text again, still names the program
  // it would bring along.
  EXPECT_EQ(ClipboardButtonProgram(ButtonClipboardText(saved, "Button2x1")), "/bin/true");
}

TEST(PanelFiles, OldestDefaultPanelIsConverted) {
  const QString folder = TestEnv::FreshFolder("convert");
  WriteIni(folder, "oldoperator.ini",
           "[Klawisz1]\nWidoczny=1\nTytul=Start\nStylCzcionki=pogrubiona kursywa\nKolumna2=Name\n"
           "[Klawisz2]\nStylCzcionki=dziwny\n");
  // The old file becomes operator.ini, with its Polish section names, keys and font styles
  // translated.
  ASSERT_TRUE(ConvertIni(folder));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("oldoperator.ini")));
  TMyIniFile ini(PanelFileName(folder, ""));
  EXPECT_FALSE(ini.SectionExists("Klawisz1"));
  EXPECT_EQ(ini.ReadString("Button1", "Visible", ""), "1");
  EXPECT_EQ(ini.ReadString("Button1", "Caption", ""), "Start");
  EXPECT_EQ(ini.ReadString("Button1", "FontStyle", ""), "boldItalic");
  // The old file has no first column name and no column widths; the conversion writes defaults for
  // them, "Kolumna1" and 20, while the given second column keeps its name.
  EXPECT_EQ(ini.ReadString("Button1", "Column1", ""), "Kolumna1");
  EXPECT_EQ(ini.ReadString("Button1", "Column2", ""), "Name");
  EXPECT_EQ(ini.ReadString("Button1", "Column3Width", ""), "20");
  // A button without a title gets its old section name as caption, and a font style that is not
  // recognised is dropped instead of copied.
  EXPECT_EQ(ini.ReadString("Button2", "Caption", ""), "Klawisz2");
  EXPECT_FALSE(ini.ValueExists("Button2", "FontStyle"));

  // With operator.ini present the old file stays where it is.
  WriteIni(folder, "oldoperator.ini", "[Klawisz3]\nTytul=Old\n");
  // Nothing to convert also counts as success, and the old file is neither merged nor removed.
  ASSERT_TRUE(ConvertIni(folder));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("oldoperator.ini")));
  EXPECT_FALSE(TMyIniFile(PanelFileName(folder, "")).SectionExists("Button3"));

  // A panel file that cannot be written is left as it was, and the user is told which one.
  const QByteArray old = "[Klawisz1]\nTytul=Old\n";
  // Old section names inside operator.ini itself also start a conversion, so no oldoperator.ini is
  // needed for this case.
  const QString panel = WriteIni(folder, "operator.ini", old);
  QFile::setPermissions(panel, QFileDevice::ReadOwner);
  std::vector<TMessageBoxRequest> boxes;
  // The handler records the request and answers OK, so no window waits for a user. It refers to
  // the local list and must therefore be replaced before that list goes away.
  const TMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const TMessageBoxRequest& r) {
    boxes.push_back(r);
    return mrOk;
  });
  EXPECT_FALSE(ConvertIni(folder));
  // Put back before the assertion below, which would leave the test at once on failure.
  SetMessageBoxHandler(previous);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Text.contains(panel)) << boxes[0].Text.toStdString();
  // The comparison is byte for byte, so a half-written or truncated file would fail too.
  EXPECT_EQ(ReadAll(panel), old);
  QFile::setPermissions(panel, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(PanelFiles, NamesFoldersAndLookup) {
  const QString folder = TestEnv::FreshFolder("names");
  WriteIni(folder, "operator.ini", "");
  WriteIni(folder, "operatorPacking.ini", "");
  WriteIni(folder, "other.ini", "");
  EXPECT_EQ(PanelFileName(folder, ""), folder + "/operator.ini");
  EXPECT_EQ(PanelFileName(folder + "/", "Line1"), folder + "/operatorLine1.ini");
  // The list starts with the given name for the default panel. other.ini lacks the "operator"
  // prefix and must not appear.
  QStringList names = PanelNames(folder, "Default");
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.takeFirst(), "Default");
  EXPECT_EQ(names, QStringList{"Packing"});

  // A name spelled in another letter case finds the file; an exact file wins.
  EXPECT_EQ(FindPanelFile(folder, "PACKING"), folder + "/operatorPacking.ini");
  WriteAll(folder + "/operatorPACKING.ini", "");
  // Both spellings now exist side by side, which needs a file system that tells letter case apart.
  EXPECT_EQ(FindPanelFile(folder, "PACKING"), folder + "/operatorPACKING.ini");
  // A name without a file still gets a path, spelled as asked, so a result does not prove that the
  // file exists.
  EXPECT_EQ(FindPanelFile(folder, "Missing"), folder + "/operatorMissing.ini");

  // Two dots are refused anywhere in the name, even in "x..y", while a single dot is allowed.
  for (const char* name : {"../x", "a/b", "a\\b", "..", "x..y"}) EXPECT_FALSE(IsSafePanelName(name)) << name;
  for (const char* name : {"Line1", "Pack.ing", ""}) EXPECT_TRUE(IsSafePanelName(name)) << name;
}

}  // namespace
