// A label named on the command line opens in the main window; a damaged one shows its error
// and opens nothing.
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "designer/support/designer_test_env.h"
#include "startup/startup.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

TEST(CommandLineLabel, OpensTheLabelOfTheFirstArgument) {
  TDesignerUnderTest designer;
  const QString file = TestEnv::Fixture("labels/drawn.xml");
  EXPECT_TRUE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({file}, ';')));
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), file);
  // No argument and a print record open nothing.
  EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({}, ';')));
  EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({file + ";D;1"}, ';')));
  EXPECT_EQ(designer.MainForm->LabelWindows().size(), 1);
}

TEST(CommandLineLabel, ADamagedLabelShowsItsErrorOpensNoWindowAndWritesNothing) {
  const QString folder = TestEnv::FreshFolder("command_line_damaged");
  const QByteArray vlx = ReadAll(TestEnv::Fixture("labels/full.vlx"));
  const QMap<QString, QByteArray> files = {{"cut.vlx", vlx.left(vlx.size() - 40)},
                                           {"broken.xml", "<?xml version=\"1.0\"?><Verolant><Comp"},
                                           {"empty.vlx", QByteArray()}};
  for (auto it = files.cbegin(); it != files.cend(); ++it) WriteAll(folder + "/" + it.key(), it.value());
  TDesignerUnderTest designer;
  for (const QString& name : files.keys() + QStringList{"missing.vlx"}) {
    designer.Dialogs->Errors.clear();
    EXPECT_FALSE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({folder + "/" + name}, ';')));
    EXPECT_EQ(designer.Dialogs->Errors.size(), 1) << name.toStdString();
    EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty()) << name.toStdString();
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), files.size());
  for (auto it = files.cbegin(); it != files.cend(); ++it) EXPECT_EQ(ReadAll(folder + "/" + it.key()), it.value());
}

// Parameter 1 fills the text Title, parameter 2 the text Serial; put back afterwards.
struct TParameterNames {
  TParameterNames() {
    EnsureDesignerModules();
    Ini()->WriteString("Parameters", "1", "Title");
    Ini()->WriteString("Parameters", "2", "Serial");
  }
  ~TParameterNames() {
    Ini()->DeleteKey("Parameters", "1");
    Ini()->DeleteKey("Parameters", "2");
    Ini()->DeleteKey("Users", "DontAskAboutUsers");
  }
  static TMyIniFile* Ini() { return MyApplication()->GetIniFile(); }
};

QString ObjectText(TMainForm& form, const char* name) {
  const TThermalObject* object = form.ActiveLabel()->GetObject(QString::fromLatin1(name));
  return object ? object->GetText() : QStringLiteral("(none)");
}

bool ObjectHidden(TMainForm& form, const char* name) {
  return form.ActiveLabel()->GetObject(QString::fromLatin1(name))->ObiektModel()->GetInvisible();
}

TEST(CommandLineLabel, ARecordThatDoesNotPrintFillsTheOpenedLabel) {
  TParameterNames names;
  const QString folder = TestEnv::FreshFolder("command_line_fill");
  const QString file = folder + "/drawn.xml";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("labels/drawn.xml"), file));
  const QByteArray stored = ReadAll(file);
  struct TCase {
    const char* Record;  // after the label's name
    const char* Title;
    bool SerialHidden;
    int Errors;
  } cases[] = {
      {";x;;Hello", "Hello", false, 0},
      {";x;;||uni||72|105|128512|; ", "Hi\U0001F600", true, 0},
      {";x;;\"a,b\";", "a\rb", true, 0},
      // A code that is no character changes nothing and says why.
      {";x;;Hello;||uni||1114112|", "Lot 42 / \u017b\u00f3\u0142\u0107", false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Record);
    TDesignerUnderTest designer;
    EXPECT_TRUE(OpenCommandLineLabel(*designer.MainForm, CommandLineFirstLook({file + c.Record}, ';')));
    ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
    EXPECT_EQ(ObjectText(*designer.MainForm, "Title"), QString::fromUtf8(c.Title));
    EXPECT_EQ(ObjectHidden(*designer.MainForm, "Serial"), c.SerialHidden);
    EXPECT_EQ(designer.Dialogs->Errors.size(), c.Errors);
  }
  // Filling prints nothing and writes nothing.
  EXPECT_EQ(ReadAll(file), stored);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"drawn.xml"});
}

TEST(CommandLineLabel, TheStartLogsInOpensTheLastLabelAndShowsAParameterLineThatOnlyFills) {
  TParameterNames names;
  const QString file = TestEnv::Fixture("labels/drawn.xml");
  TMyApplication* settings = MyApplication();
  const auto recentBefore = settings->LastOpenedFiles;

  // With users in use every start of the designer asks the login, however many arguments it
  // has; a cancelled login opens nothing.
  {
    TDesignerUnderTest designer;
    TParameterNames::Ini()->WriteBool("Users", "DontAskAboutUsers", false);
    int asked = 0;
    designer.MainForm->SetLoginRunner([&asked](QWidget*, bool) -> std::optional<TLoggedInUser> {
      ++asked;
      return std::nullopt;
    });
    EXPECT_FALSE(StartDesigner(*designer.MainForm, CommandLineFirstLook({file + ";x;;Hello", "second"}, ';')));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(designer.MainForm->LabelWindows().isEmpty());
    TParameterNames::Ini()->DeleteKey("Users", "DontAskAboutUsers");
  }
  // The last label opens when the settings ask for it; one that is gone since is passed over.
  for (const QString& last : {file, QStringLiteral("/no/such/folder/gone.xml")}) {
    TDesignerUnderTest designer;
    settings->LastOpenedFiles[0] = last;
    designer.MainForm->OpenLastLabel = true;
    EXPECT_TRUE(StartDesigner(*designer.MainForm, CommandLineFirstLook({}, ';')));
    EXPECT_EQ(designer.MainForm->LabelWindows().size(), last == file ? 1 : 0);
    EXPECT_TRUE(designer.Dialogs->Errors.isEmpty());
  }
  // The last line of a parameter file that only fills is shown in the label.
  TDesignerUnderTest designer;
  EXPECT_TRUE(StartDesigner(*designer.MainForm, CommandLineFirstLook({file}, ';'), "x;;Shown"));
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(ObjectText(*designer.MainForm, "Title"), "Shown");
  settings->LastOpenedFiles = recentBefore;
}

}  // namespace
