// The label window's file dialogs, driven as a user drives Qt's own file dialog: what Open
// offers, where Save As starts, and what a typed name saves. Saved labels are read back by
// Python's XML parser, which we did not write.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "platform/folders.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// Runs script on the file dialog about to be shown modally; a script that leaves it open
// fails instead of waiting forever.
void ScriptNextFileDialog(std::function<void(QFileDialog&)> script) {
  QTimer::singleShot(0, [script = std::move(script)] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return ADD_FAILURE() << "no file dialog";
    script(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the file dialog stayed open";
      dialog->reject();
    }
  });
}

// Types a name into the dialog's file name field and clicks Open or Save.
void TypeNameAndAccept(QFileDialog& dialog, const QString& name) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_TRUE(edit && buttons) << "not Qt's own file dialog";
  // The user clicks into the field first: the dialog follows the typing (and forgets what it
  // had selected) only while the field has the focus.
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::mouseClick(edit, Qt::LeftButton);
  ASSERT_TRUE(edit->hasFocus());
  Type(edit, name);
  QPushButton* accept =
      buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
  ASSERT_NE(accept, nullptr);
  Click(accept);
}

// The root element's name when Python's XML parser reads the file; empty when it cannot.
QString XmlRootOf(const QString& file) {
  QProcess python;
  python.start(TestEnv::Python(),
               {"-c", "import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().tag)", file});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0) return {};
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The patterns of a filter such as "Label files (*.vlx *.xml)".
QStringList PatternsOf(const QString& filter) {
  const qsizetype open = filter.lastIndexOf('(');
  return filter.mid(open + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
}

struct TRealDialogsDesigner {
  std::unique_ptr<TMainForm> MainForm;
  TRealDialogsDesigner() {
    EnsureDesignerModules();
    MainForm = std::make_unique<TMainForm>();
    MainForm->resize(1200, 900);
  }
  ~TRealDialogsDesigner() {
    for (TMDIChild* window : MainForm->LabelWindows()) window->ThermalLabel().SetModified(false);
    MainForm->MdiArea()->closeAllSubWindows();
  }
};

TEST(LabelFileDialogs, OpenOffersEveryKindTheProgramReadsAndOpensAnXmlLabel) {
  const QString folder = TestEnv::FreshFolder("open_dialog_kinds");
  WriteAll(folder + "/plain.xml", ReadAll(TestEnv::Fixture("labels/drawn.xml")));
  TRealDialogsDesigner designer;
  QStringList filters;
  QStringList chosenFirst;
  ScriptNextFileDialog([&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    chosenFirst = PatternsOf(dialog.selectedNameFilter());
    TypeNameAndAccept(dialog, folder + "/plain.xml");
  });
  designer.MainForm->Action("LabelOpenItem")->trigger();

  ASSERT_FALSE(filters.isEmpty());
  // The filter of every label kind shows them all, and so does the one chosen first.
  const QStringList all = PatternsOf(filters.first());
  for (const char* pattern : {"*.xml", "*.vlx", "*.vlt"})
    EXPECT_TRUE(all.contains(pattern)) << pattern << " in " << filters.first().toStdString();
  EXPECT_TRUE(chosenFirst.contains("*.xml")) << chosenFirst.join(' ').toStdString();
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), folder + "/plain.xml");
}

// Save As of an opened label starts beside it; a name typed with a kind the program writes
// keeps it, a name without one takes the chosen filter's.
TEST(LabelFileDialogs, SaveAsStartsInTheLabelsFolderAndKeepsTheTypedKind) {
  const QString folder = TestEnv::FreshFolder("save_as_kinds");
  WriteAll(folder + "/opened.vlx", ReadAll(TestEnv::Fixture("labels/full.vlx")));
  TRealDialogsDesigner designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(folder + "/opened.vlx"));

  const struct {
    const char* Typed;
    int FilterSteps;  // how far down the list of filters the user moves first
    const char* Saved;
  } cases[] = {{"x.xml", 0, "x.xml"},     {"y.vlt", 0, "y.vlt"},     {"Z.XML", 0, "Z.XML"},
               {"plain", 0, "plain.vlx"}, {"older", 1, "older.vlt"}, {"picked", 2, "picked.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    QString startFolder;
    ScriptNextFileDialog([&](QFileDialog& dialog) {
      startFolder = dialog.directory().absolutePath();
      auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_NE(kinds, nullptr);
      for (int step = 0; step < c.FilterSteps; ++step) QTest::keyClick(kinds, Qt::Key_Down);
      TypeNameAndAccept(dialog, QString::fromLatin1(c.Typed));
    });
    designer.MainForm->Action("LabelSaveAsItem")->trigger();
    EXPECT_EQ(startFolder, folder);
    EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), folder + "/" + c.Saved);
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + c.Saved));
  }
  EXPECT_FALSE(QFileInfo::exists(folder + "/x.vlx"));
  EXPECT_EQ(XmlRootOf(folder + "/x.xml"), "Verolant");
  EXPECT_EQ(XmlRootOf(folder + "/Z.XML"), "Verolant");
  EXPECT_EQ(XmlRootOf(folder + "/picked.xml"), "Verolant");
  EXPECT_FALSE(ReadAll(folder + "/y.vlt").startsWith("<?xml"));  // the older binary kind
}

// A new label is saved in the labels folder, and what it stores is what its user set: no
// default the program derives from its own folder.
TEST(LabelFileDialogs, ANewLabelIsSavedInTheLabelsFolderWithoutThePathOfTheProgram) {
  TRealDialogsDesigner designer;
  designer.MainForm->Action("LabelNewItem")->trigger();
  ASSERT_EQ(designer.MainForm->LabelWindows().size(), 1);
  const QString labels = QDir(MyApplication()->GetDefaultLabelsPath()).absolutePath();
  QFile::remove(labels + "/new-label.xml");
  QString startFolder;
  ScriptNextFileDialog([&](QFileDialog& dialog) {
    startFolder = dialog.directory().absolutePath();
    TypeNameAndAccept(dialog, "new-label.xml");
  });
  designer.MainForm->Action("LabelSaveAsItem")->trigger();
  EXPECT_EQ(startFolder, labels);
  const QString saved = labels + "/new-label.xml";
  ASSERT_EQ(XmlRootOf(saved), "Verolant");
  const QString programFolder = QDir(Folders::ProgramFolder()).absolutePath();
  const QString text = QString::fromUtf8(ReadAll(saved));
  EXPECT_FALSE(text.contains(programFolder)) << text.toStdString();
}

}  // namespace
