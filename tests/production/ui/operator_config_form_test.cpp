// The operator panel designer driven as a user drives it: panels chosen, added, renamed and
// deleted, buttons copied, cut, pasted and dragged, the size question, the window position, the
// desktop shortcut and the preview. Panel files are read back with Python's configparser.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "designer/main_form.h"
#include "designer/support/designer_test_env.h"
#include "production/panels/panel_designer.h"
#include "production/ui/operator_button_config_form.h"
#include "production/ui/operator_config_form.h"
#include "production/ui/operator_main_form.h"
#include "production/ui/operator_session.h"
#include "production/ui/panel_add_form.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// Every section of an INI file as Python's configparser reads it: {section: {key: value}}.
QJsonObject PythonSections(const QString& path) {
  // By default configparser lowercases keys and expands percent signs; optionxform=str and
  // interpolation=None switch that off, so keys and values come back as written. Its strict mode
  // raises an error on a repeated section or key, which fails the test here. A file that does not
  // exist is skipped and gives an empty object.
  const char* script = R"(
import configparser, json, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
print(json.dumps({s: dict(c[s]) for s in c.sections()}))
)";
  QProcess python;
  python.start(TestEnv::Python(), {"-c", script, path});
  // The function returns a value, so an ASSERT macro cannot be used; the failure is recorded and
  // an empty object returned.
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0) {
    ADD_FAILURE() << "python3 could not read " << path.toStdString() << ": "
                  << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Runs the designer on a folder of its own, with a handler in place of message boxes. Boxes keeps
// each request in order, and Answers holds the replies still to be given, so a test queues its
// reply before the action that asks.
class OperatorConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Program = std::make_unique<TMyIniFile>(Folder + "/program.ini");
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Boxes.append(request);
      // With no reply queued the default is taken, so an unexpected question cannot block the
      // test; it still shows up in Boxes. Each queued reply serves one question.
      if (Answers.empty()) return request.DefaultResult;
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  // The handler captures the fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { SetMessageBoxHandler(Previous); }

  std::unique_ptr<TOperatorConfigForm> Open() {
    // The form receives the folder when it is built, so a test that changes Folder has to do so
    // before calling Open.
    auto form = std::make_unique<TOperatorConfigForm>(nullptr, Folder, Program.get());
    form->show();
    return form;
  }
  QString File(const QString& name) const { return Folder + "/" + name; }

  QString Folder;
  std::unique_ptr<TMyIniFile> Program;
  QList<TMessageBoxRequest> Boxes;
  std::deque<TModalResult> Answers;
  TMessageBoxHandler Previous;
};

TEST_F(OperatorConfig, OpensOnTheLastPanelAndClosesWithoutWritingWhatWasNotTouched) {
  // The oldest default panel is converted on opening; a version-2 panel with 9 columns opens with 2.
  WriteAll(File("oldoperator.ini"), "[Klawisz1]\r\nTytul=Old one\r\nWidoczny=1\r\n");
  // The file says 9 columns but the designer shows 2. Comparing these bytes after closing proves
  // that merely showing a corrected value does not write it back.
  const QByteArray packing = "[Panel]\r\nVersion=2\r\nColumns=9\r\nLines=3\r\nDescription=Packing line\r\n";
  WriteAll(File("operatorPacking.ini"), packing);
  Program->WriteString("Operator", "LastOperator", "Gone");  // a panel whose file was deleted
  {
    auto form = Open();
    EXPECT_EQ(form->PanelCombo->currentText(), "Default");
    // The default panel has an empty name; Default is only what the list shows for it.
    EXPECT_EQ(form->ActPanelName(), "");
    ASSERT_NE(form->GridButton(1, 1), nullptr);
    EXPECT_EQ(form->GridButton(1, 1)->text(), "Old one");
    // The converted old panel and Packing; the deleted panel Gone is not listed.
    EXPECT_EQ(form->PanelCombo->count(), 2);
    // The commands read as the English texts say, each its own accessible name.
    const QList<std::pair<QPushButton*, const char*>> captions = {{form->PanelAddBtn, "Add panel..."},
                                                                  {form->PanelEditBtn, "Edit panel..."},
                                                                  {form->PanelDelBtn, "Delete panel"},
                                                                  {form->WindowPositionBtn, "Window position..."},
                                                                  {form->ShortcutBtn, "Desktop shortcut"},
                                                                  {form->PreviewBtn, "Preview"},
                                                                  {form->CloseBtn, "Close"}};
    for (const auto& [button, caption] : captions) {
      EXPECT_EQ(button->text(), caption);
      EXPECT_EQ(button->accessibleName(), caption);
    }
    EXPECT_EQ(form->PanelCombo->accessibleName(), "Panel");
    EXPECT_TRUE(form->CloseBtn->isDefault());

    form->PanelCombo->setCurrentText("Packing");
    EXPECT_EQ(form->ActPanelName(), "Packing");
    EXPECT_EQ(form->ColumnsSpin->value(), 2);
    EXPECT_EQ(form->LinesSpin->value(), 3);
    EXPECT_EQ(form->ButtonList().size(), 6);
    EXPECT_EQ(form->DescriptionLbl->text(), "Packing line");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
  }
  // The streamed text is evaluated only when the check fails, so Boxes[0] is never read from an
  // empty list.
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes[0].Text.toStdString();
  EXPECT_EQ(ReadAll(File("operatorPacking.ini")), packing);
  EXPECT_EQ(Program->ReadString("Operator", "LastOperator", ""), "Packing");
  // Conversion moves the content: the old file is gone and its Klawisz1 is found as Button1x1 in
  // operator.ini.
  EXPECT_FALSE(QFileInfo::exists(File("oldoperator.ini")));
  EXPECT_EQ(PythonSections(File("operator.ini"))["Button1x1"].toObject()["Caption"].toString(), "Old one");
}

// The designer strikes out what the operator window hides: a print button by its label, whatever
// Visible says, every other button by Visible.
TEST_F(OperatorConfig, TheGridFillsItsAreaAndStrikesOutHiddenButtons) {
  // The cells are named column first, then line. 1x1 has a label but no Visible, 2x1 has Visible
  // but no label, and 2x2 has no section at all, so the checks tell the label rule from the
  // Visible rule.
  WriteAll(File("operator.ini"),
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=2\r\n"
           "[Button1x1]\r\nCaption=Shown\r\nLabelName=box.vlx\r\n"
           "[Button2x1]\r\nCaption=Hidden\r\nVisible=1\r\n"
           "[Button1x2]\r\nVisible=1\r\nCaption=A caption far too long for a button of this width, "
           "surely longer than any grid could show on one line\r\n");
  auto form = Open();
  QApplication::processEvents();
  QPushButton* shown = form->GridButton(1, 1);
  QPushButton* hidden = form->GridButton(2, 1);
  QPushButton* empty = form->GridButton(2, 2);
  QPushButton* long_ = form->GridButton(1, 2);
  // The grid follows its area, also when the window is made larger.
  form->resize(form->width() + 100, form->height() + 60);
  QApplication::processEvents();
  const QSize area = form->GridArea->size();
  EXPECT_EQ(shown->geometry(), DesignerButtonRect(1, 1, 2, 2, area));
  EXPECT_EQ(empty->geometry(), DesignerButtonRect(2, 2, 2, 2, area));
  // The last column has to reach within 16 pixels of the right edge, so the grid really fills the
  // area.
  EXPECT_GT(empty->geometry().right(), area.width() - 16);
  EXPECT_FALSE(shown->font().strikeOut());
  EXPECT_TRUE(hidden->font().strikeOut());
  EXPECT_TRUE(empty->font().strikeOut());
  // A cell without a caption shows its section name.
  EXPECT_EQ(empty->text(), "Button2x2");
  EXPECT_TRUE(long_->text().endsWith(" ...")) << long_->text().toStdString();
  // The shortened caption is measured in the font of the button, with its dots, and may exceed the
  // width by 5 pixels at most.
  EXPECT_LE(QFontMetrics(long_->font()).horizontalAdvance(long_->text()), long_->width() + 5);
  // More columns: the grid is built again, narrower.
  form->ColumnsSpin->setValue(3);
  // Three columns by two lines are six buttons. The pointers taken above belong to the earlier
  // grid, so the check that follows asks the form for its button again.
  EXPECT_EQ(form->ButtonList().size(), 6);
  EXPECT_EQ(form->GridButton(3, 2)->geometry(), DesignerButtonRect(3, 2, 3, 2, area));
}

TEST_F(OperatorConfig, AChangedSizeIsOfferedForSavingBeforeAnotherPanelShows) {
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(int(answer));
    WriteAll(File("operator.ini"), "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=6\r\n");
    WriteAll(File("operatorLine2.ini"), "[Panel]\r\nVersion=2\r\nColumns=4\r\nLines=3\r\n");
    // The first pass closes on Line2, which is then stored as the last panel; the second pass must
    // start on the default one again.
    Program->WriteString("Operator", "LastOperator", "");
    Boxes.clear();
    auto form = Open();
    form->LinesSpin->setValue(8);
    EXPECT_TRUE(form->SizeChanged());
    // The question is asked inside setCurrentText, so the reply has to be queued before that call.
    Answers = {answer};
    form->PanelCombo->setCurrentText("Line2");
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0].Text, "Panel settings changed. Save?");
    EXPECT_EQ(Boxes[0].Buttons, mbYesNo);
    EXPECT_EQ(Boxes[0].DefaultResult, mrYes);  // Return keeps the changes
    // Whatever the reply, the new panel shows its own size, 4 by 3, and not the 8 lines typed for
    // the previous one.
    EXPECT_EQ(form->ColumnsSpin->value(), 4);
    EXPECT_EQ(form->LinesSpin->value(), 3);
    form->close();
    // Yes stores the 8 lines in the panel that was left; No keeps the 6 from the file.
    EXPECT_EQ(PythonSections(File("operator.ini"))["Panel"].toObject()["Lines"].toString(),
              answer == mrYes ? "8" : "6");
  }
}

TEST_F(OperatorConfig, ButtonsTravelThroughTheClipboardAndAPastedProgramIsAskedFor) {
  WriteAll(File("operator.ini"),
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\n"
           "[Button1x1]\r\nCaption=Box\r\nLabelName=box.vlx\r\nVisible=1\r\n");
  auto form = Open();
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Opens the context menu through the signal a right click would send and triggers the entry by
  // its object name. The button is looked up on each call, so a grid rebuilt in between does no
  // harm.
  const auto menu = [&form](const char* item, int column, int line) {
    emit form->GridButton(column, line)->customContextMenuRequested(QPoint(2, 2));
    form->ButtonMenu->findChild<QAction*>(item)->trigger();
    form->ButtonMenu->hide();
  };
  menu("mnuCopy", 1, 1);
  menu("mnuPaste", 2, 2);
  EXPECT_EQ(form->GridButton(2, 2)->text(), "Box");
  // Cutting an empty button leaves the clipboard as it was.
  clipboard->setText("kept");
  menu("mnuCut", 2, 3);
  EXPECT_EQ(clipboard->text(), "kept");
  menu("mnuCut", 1, 1);
  // The cut cell falls back to its section name and is struck out like any empty one.
  EXPECT_EQ(form->GridButton(1, 1)->text(), "Button1x1");
  EXPECT_TRUE(form->GridButton(1, 1)->font().strikeOut());
  // The clipboard held "kept" until the cut, so this paste can succeed only if the cut stored the
  // button.
  menu("mnuPaste", 1, 3);
  menu("mnuDelete", 2, 2);
  QJsonObject file = PythonSections(File("operator.ini"));
  EXPECT_FALSE(file.contains("Button1x1"));
  EXPECT_FALSE(file.contains("Button2x2"));
  // Compared as a whole object: the button must arrive with all its keys and with no additional
  // one.
  EXPECT_EQ(file["Button1x3"].toObject(),
            (QJsonObject{{"Caption", "Box"}, {"LabelName", "box.vlx"}, {"Visible", "1"}}));

  // A button that brings a program is stored only when the user agrees, naming the program.
  clipboard->setText(
      "<VloButton>\r\nCaption=Run\r\nButtonType=2\r\nButtonAction=2\r\nExecuteFile=/usr/bin/xterm\r\n"
      "</VloButton>\r\n");
  Answers = {mrNo};
  menu("mnuPaste", 1, 3);
  // Boxes has not been cleared since the start, so this also shows that copying, cutting, pasting
  // and deleting a button without a program asked nothing.
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_TRUE(Boxes[0].Text.contains("/usr/bin/xterm")) << Boxes[0].Text.toStdString();
  EXPECT_EQ(PythonSections(File("operator.ini"))["Button1x3"].toObject()["Caption"].toString(), "Box");
  Answers = {mrYes};
  menu("mnuPaste", 1, 3);
  file = PythonSections(File("operator.ini"));
  EXPECT_EQ(file["Button1x3"].toObject()["ExecuteFile"].toString(), "/usr/bin/xterm");
  // A paste replaces the section rather than merging into it: the label of the earlier button is
  // gone.
  EXPECT_FALSE(file["Button1x3"].toObject().contains("LabelName"));
  EXPECT_EQ(form->GridButton(1, 3)->text(), "Run");

  // A button holding a line the panel file would read as a section header is refused whole,
  // before its program is asked about; the file stays as it was.
  const QByteArray saved = ReadAll(File("operator.ini"));
  clipboard->setText("<VloButton>\r\nCaption=Odd\r\n[x=y]\r\nExecuteFile=/usr/bin/xterm\r\n</VloButton>\r\n");
  Boxes.clear();
  menu("mnuPaste", 1, 3);
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
  EXPECT_TRUE(Boxes[0].Text.contains("[x=y]")) << Boxes[0].Text.toStdString();
  EXPECT_EQ(ReadAll(File("operator.ini")), saved);
  EXPECT_EQ(form->GridButton(1, 3)->text(), "Run");
}

// One grid button dragged onto another and dropped there; whether both were accepted.
bool DropGridButton(QPushButton* source, QPushButton* target) {
  QMimeData data;
  // The drag carries only the object name of the source button; the target works out from it which
  // cell to take.
  data.setData(PanelGridButtonMimeType, source->objectName().toUtf8());
  // A drop goes to the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, so the accepted flags can be read as soon as it returns.
  QApplication::sendEvent(target, &enter);
  QDropEvent event(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return enter.isAccepted() && event.isAccepted();
}

TEST_F(OperatorConfig, DroppingAButtonOnAnotherSwapsTheirSectionsAndOnItselfConfiguresIt) {
  WriteAll(File("operator.ini"),
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\n"
           "[Button1x1]\r\nCaption=First\r\nLabelName=a.vlx\r\nVisible=1\r\n[Button2x3]\r\nCaption=Last\r\n");
  auto form = Open();
  QStringList configured;
  // Stands in for the configuration dialog: it records the section asked for and writes a caption
  // of two lines, where #13 marks the line break.
  form->ConfigureButton = [&configured](QWidget*, TMyIniFile& panel, const QString& section) {
    configured << section;
    panel.WriteString(section, "Caption", "Line one#13Line two");
    panel.UpdateFile();
    return true;
  };
  EXPECT_TRUE(DropGridButton(form->GridButton(1, 1), form->GridButton(2, 3)));
  QJsonObject file = PythonSections(File("operator.ini"));
  // Exact comparison again: nothing of the first button may stay behind in the section that now
  // holds Last.
  EXPECT_EQ(file["Button1x1"].toObject(), (QJsonObject{{"Caption", "Last"}}));
  EXPECT_EQ(file["Button2x3"].toObject(),
            (QJsonObject{{"Caption", "First"}, {"LabelName", "a.vlx"}, {"Visible", "1"}}));
  EXPECT_EQ(form->GridButton(1, 1)->text(), "Last");
  // Last came without a label, so the cell that was shown before is now struck out.
  EXPECT_TRUE(form->GridButton(1, 1)->font().strikeOut());
  EXPECT_EQ(form->GridButton(2, 3)->text(), "First");
  // A button dropped on itself is configured, as a click would; its caption keeps the first line.
  DropGridButton(form->GridButton(2, 3), form->GridButton(2, 3));
  form->GridButton(1, 2)->click();
  // The order proves both ways in: the drop on itself came first, then the click on 1x2, and the
  // real swap before them configured nothing.
  EXPECT_EQ(configured, (QStringList{"Button2x3", "Button1x2"}));
  EXPECT_EQ(form->GridButton(2, 3)->text(), "Line one ...");
}

// A dropped button moves whole or not at all. "[abc=d" is the key "[abc" (the line is no section
// header), so both buttons keep every key. A key the file could not give back (a lone surrogate
// of a UTF-16 panel, which UTF-8 writes as another character) refuses the swap with a message
// naming it, and the file stays as it was.
TEST_F(OperatorConfig, ADroppedButtonMovesWholeOrNotAtAll) {
  WriteAll(File("operator.ini"),
           "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\n"
           "[Button1x1]\r\nCaption=First\r\n[abc=d\r\nLabelName=a.vlx\r\n"
           "[Button2x3]\r\nCaption=Last\r\nLabelName=b.vlx\r\nButtonType=2\r\nExecuteFile=/bin/true\r\n");
  {
    auto form = Open();
    DropGridButton(form->GridButton(1, 1), form->GridButton(2, 3));
    EXPECT_EQ(form->GridButton(1, 1)->text(), "Last");
    EXPECT_EQ(form->GridButton(2, 3)->text(), "First");
  }
  // The swap moved a button that starts a program without asking, unlike a paste: the button was
  // already part of this panel.
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes[0].Text.toStdString();
  const QJsonObject file = PythonSections(File("operator.ini"));
  EXPECT_EQ(
      file["Button1x1"].toObject(),
      (QJsonObject{{"Caption", "Last"}, {"LabelName", "b.vlx"}, {"ButtonType", "2"}, {"ExecuteFile", "/bin/true"}}));
  EXPECT_EQ(file["Button2x3"].toObject(), (QJsonObject{{"Caption", "First"}, {"[abc", "d"}, {"LabelName", "a.vlx"}}));

  // 0xD800 is the first half of a surrogate pair. Without its second half it is no valid character
  // and has no UTF-8 form.
  const QString broken = QStringLiteral("Key") + QChar(0xD800);
  // The bytes FF FE are the byte order mark of little-endian UTF-16. UTF-16 can carry the lone
  // surrogate as a plain 16-bit unit, so the key reaches the designer unchanged.
  const QByteArray utf16 =
      QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)
                                   .encode("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nCaption=First\r\n" + broken +
                                           "=1\r\n[Button2x1]\r\nCaption=Second\r\n");
  WriteAll(File("operator.ini"), utf16);
  {
    auto form = Open();
    DropGridButton(form->GridButton(1, 1), form->GridButton(2, 1));
    // A refused swap must leave the display alone too, not only the file.
    EXPECT_EQ(form->GridButton(1, 1)->text(), "First");
    EXPECT_EQ(form->GridButton(2, 1)->text(), "Second");
  }
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
  EXPECT_TRUE(Boxes[0].Text.contains(broken)) << Boxes[0].Text.toStdString();
  // Compared byte for byte, so the file may not even have been rewritten in another encoding.
  EXPECT_EQ(ReadAll(File("operator.ini")), utf16);
}

TEST_F(OperatorConfig, PanelsAreAddedRenamedAndDeletedButNeverTheDefaultOne) {
  WriteAll(File("operator.ini"), "[Panel]\r\nVersion=2\r\n");
  auto form = Open();
  // Left unsaved on purpose, so that adding a panel first has to ask about it.
  form->ColumnsSpin->setValue(3);
  // The dialog finds the files as the designer left them and may rename the panel's file.
  form->PanelDialog = [this](QWidget*, bool edit, const QString& panel, TMyIniFile* ini) -> std::optional<QString> {
    EXPECT_NE(ini, nullptr);
    if (!edit) {
      WriteAll(File("operatorPacking.ini"),
               "[Panel]\r\nVersion=2\r\nColumns=3\r\nLines=2\r\n[Button1x1]\r\nCaption=P\r\n");
      return QString("Packing");
    }
    EXPECT_EQ(panel, "Packing");
    EXPECT_TRUE(QFile::rename(File("operatorPacking.ini"), File("operatorBoxes.ini")));
    return QString("Boxes");
  };
  Answers = {mrYes};  // the changed size of the default panel is saved first
  form->PanelAddBtn->click();
  EXPECT_EQ(form->ActPanelName(), "Packing");
  EXPECT_EQ(form->GridButton(1, 1)->text(), "P");
  EXPECT_EQ(PythonSections(File("operator.ini"))["Panel"].toObject()["Columns"].toString(), "3");
  form->PanelEditBtn->click();
  EXPECT_EQ(form->PanelCombo->currentText(), "Boxes");
  // The designer held the renamed panel open; a late write under its former name would bring that
  // file back.
  EXPECT_FALSE(QFileInfo::exists(File("operatorPacking.ini"))) << "the old name came back";
  EXPECT_EQ(form->GridButton(1, 1)->text(), "P");

  Boxes.clear();
  // A refusal must leave the file in place; only the second round, answered with Yes, removes it
  // and falls back to the default panel.
  Answers = {mrNo};
  form->PanelDelBtn->click();
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].Text, "Delete the panel Boxes?");
  EXPECT_TRUE(QFileInfo::exists(File("operatorBoxes.ini")));
  Answers = {mrYes};
  form->PanelDelBtn->click();
  EXPECT_FALSE(QFileInfo::exists(File("operatorBoxes.ini")));
  EXPECT_EQ(form->PanelCombo->currentText(), "Default");
  EXPECT_EQ(form->PanelCombo->count(), 1);
  Boxes.clear();
  form->PanelDelBtn->click();
  // For the default panel there is no question at all, only the notice, and operator.ini stays.
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].Text, "The default panel cannot be deleted.");
  EXPECT_TRUE(QFileInfo::exists(File("operator.ini")));
}

TEST_F(OperatorConfig, TheWindowPositionIsWrittenIntoThePanel) {
  // PosX=2 and Width=-1 lie outside the range of a fraction; the dialog must be offered 0 and 1
  // instead.
  WriteAll(File("operator.ini"), "[Panel]\r\nVersion=2\r\nColumns=3\r\nLines=4\r\nPosX=2\r\nWidth=-1\r\n");
  auto form = Open();
  form->WindowPositionDialog = [](QWidget*, TWindowFractions& place, int lines, int columns) {
    // Out-of-range fractions are read as their defaults.
    EXPECT_EQ(place.PosX, 0);
    EXPECT_EQ(place.Width, 1);
    // One number checks both arguments and their order: 3 columns and 4 lines give 304, swapped
    // they would give 403.
    EXPECT_EQ(columns * 100 + lines, 304);
    // These fractions are exact in binary, so they can be compared for equality after the trip
    // through text. All four differ from the values offered or from each other enough to show a
    // mix-up of position and size.
    place = {0.25, 0.5, 0.5, 0.25};
    return true;
  };
  form->WindowPositionBtn->click();
  // Closing writes what the designer still holds, so the file is read only afterwards.
  form->close();
  const QJsonObject panel = PythonSections(File("operator.ini"))["Panel"].toObject();
  EXPECT_EQ(panel["PosX"].toString().toDouble(), 0.25);
  EXPECT_EQ(panel["PosY"].toString().toDouble(), 0.5);
  EXPECT_EQ(panel["Width"].toString().toDouble(), 0.5);
  EXPECT_EQ(panel["Height"].toString().toDouble(), 0.25);
}

TEST_F(OperatorConfig, TheDesktopShortcutIsWrittenOrItsFailureExplained) {
  WriteAll(File("operatorPacking.ini"), "[Panel]\r\nVersion=2\r\n");
  Program->WriteString("Operator", "LastOperator", "Packing");
  auto form = Open();
  // A fixed path, so the expected Exec line does not depend on where the test program lies.
  form->Executable = "/opt/vl/verolant";
  form->DesktopFolder = Folder + "/desktop";
  form->ShortcutBtn->click();
  const QString entry = Folder + "/desktop/verolant-Packing.desktop";
  // The shortcut passes the panel file name without its .ini ending, the same form of name the
  // preview hands over.
  EXPECT_TRUE(ReadAll(entry).contains("\nExec=/opt/vl/verolant operatorPacking\n")) << ReadAll(entry).constData();
  ASSERT_EQ(Boxes.size(), 1);
  EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Information);
  // A plain file stands where the folder should be, so writing into it fails whatever rights the
  // user has.
  WriteAll(Folder + "/file", "");
  form->DesktopFolder = Folder + "/file";
  form->ShortcutBtn->click();
  ASSERT_EQ(Boxes.size(), 2);
  EXPECT_EQ(Boxes[1].Icon, TMsgIcon::Error);
  EXPECT_TRUE(Boxes[1].Text.startsWith("The desktop shortcut ")) << Boxes[1].Text.toStdString();
}

// The preview runs the real operator window on the panel while the designer is hidden; a
// panel's name may hold a point ("Line.2": operatorLine.2.ini, not operatorLine.ini).
TEST_F(OperatorConfig, ThePreviewShowsThePanelWhileTheDesignerIsHidden) {
  TDesignerUnderTest designer;
  // RunOperatorPanel is given just a panel name, so the panel files are put beside the program's
  // own ini file. Program itself was opened in SetUp and still points to the earlier folder.
  Folder = QFileInfo(MyApplication()->IniPath).absolutePath();
  for (const QString name : {"Preview", "Line.2"}) {
    SCOPED_TRACE(name.toStdString());
    WriteAll(
        File("operator" + name + ".ini"),
        "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=1\r\n[Button1x1]\r\nCaption=Seen\r\nVisible=1\r\nLabelName=box."
        "vlx\r\n");
    Program->WriteString("Operator", "LastOperator", name);
    auto form = Open();
    QStringList captions;
    bool designerShown = true;
    QString argument;
    form->RunPreview = [&](const QString& previewed) {
      argument = previewed;
      // Read before the operator window starts; this is the moment at which the designer must
      // already be hidden.
      designerShown = form->isVisible();
      // RunOperatorPanel does not return until its modal window closes, so the inspection is
      // queued first and runs inside that window's event loop.
      QTimer::singleShot(0, [&] {
        QElapsedTimer waited;
        waited.start();
        while (!qobject_cast<TOperatorMainForm*>(QApplication::activeModalWidget()) && waited.elapsed() < 10000)
          QApplication::processEvents();
        auto* panel = qobject_cast<TOperatorMainForm*>(QApplication::activeModalWidget());
        // Without a window the list of captions stays empty, and the comparison after the click
        // reports it.
        if (!panel) return;

        // The panel has two cells but only 1x1 has a section, so exactly one caption is expected
        // among the visible buttons.
        for (auto* button : panel->ButtonList())
          if (!button->isHidden()) captions << button->text();
        // Ends the modal loop, which lets RunOperatorPanel and then the click on Preview return.
        panel->reject();
      });
      RunOperatorPanel(*designer.MainForm, previewed, true);
    };
    form->PreviewBtn->click();
    EXPECT_EQ(argument, "operator" + name);
    EXPECT_FALSE(designerShown);
    EXPECT_EQ(captions, QStringList{"Seen"});
    EXPECT_TRUE(form->isVisible());
    form->close();
    // Each pass leaves the folder without its panel. In the second one the name Line.2 would turn
    // into operatorLine.ini if it were cut at the point.
    QFile::remove(File("operator" + name + ".ini"));
    EXPECT_FALSE(QFileInfo::exists(File("operatorLine.ini")));  // no panel of a shorter name is made
  }
}

// With the program's panel dialog: a panel added as a copy, then renamed, leaves one file of the
// new name that holds what the designer had not yet saved.
TEST_F(OperatorConfig, APanelRenamedInThePanelDialogKeepsWhatTheDesignerHeld) {
  WriteAll(File("operator.ini"), "[Panel]\r\nVersion=2\r\nColumns=3\r\nLines=2\r\n[Button1x1]\r\nCaption=Main\r\n");
  auto form = Open();
  UseStandardPanelDialogs(*form);
  // Prepares the reply to a dialog that is not open yet, so it has to be called before the click
  // that opens it: the click returns only after the dialog has closed.
  const auto answer = [](const QString& name, bool copy) {
    // Name and choice are captured by value because the timer fires after this function has
    // returned.
    QTimer::singleShot(0, [name, copy] {
      QElapsedTimer waited;
      waited.start();
      while (!qobject_cast<TfmPanelAdd*>(QApplication::activeModalWidget()) && waited.elapsed() < 10000)
        QApplication::processEvents();
      auto* dialog = qobject_cast<TfmPanelAdd*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->NameEdit->setText(name);
      // The copy box is set only where the dialog offers it.
      if (!dialog->CopyBox->isHidden()) dialog->CopyBox->setChecked(copy);
      dialog->SaveBtn->click();
    });
  };
  answer("Packing", true);
  form->PanelAddBtn->click();
  ASSERT_EQ(form->PanelCombo->currentText(), "Packing");
  // The caption Main comes from the default panel, so the added panel is a copy and not an empty
  // one.
  EXPECT_EQ(form->GridButton(1, 1)->text(), "Main");
  form->WindowPositionDialog = [](QWidget*, TWindowFractions& place, int, int) {
    place = {0.5, 0, 0.5, 1};
    return true;
  };
  form->WindowPositionBtn->click();  // held by the designer, not yet in the file
  answer("Shipping", false);
  form->PanelEditBtn->click();
  EXPECT_EQ(form->PanelCombo->currentText(), "Shipping");
  // The full list of panel files proves that no operatorPacking.ini is left beside the renamed
  // one.
  EXPECT_EQ(QDir(Folder).entryList({"operator*.ini"}, QDir::Files, QDir::Name),
            (QStringList{"operator.ini", "operatorShipping.ini"}));
  const QJsonObject file = PythonSections(File("operatorShipping.ini"));
  // The position was set after the copy and before the rename, so it can be in this file only if
  // the designer wrote it out for the rename.
  EXPECT_EQ(file["Panel"].toObject()["PosX"].toString().toDouble(), 0.5);
  EXPECT_EQ(file["Panel"].toObject()["Columns"].toString(), "3");
  EXPECT_EQ(file["Button1x1"].toObject()["Caption"].toString(), "Main");
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes[0].Text.toStdString();
}

// With the program's button configuration: a button set up by clicking it shows its first line,
// and dragged onto another cell its section moves there whole.
TEST_F(OperatorConfig, AButtonConfiguredByClickingMovesWhenDragged) {
  WriteAll(File("operator.ini"), "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=3\r\n");
  WriteAll(File("box.xml"), "<Verolant/>");
  auto form = Open();
  UseStandardPanelDialogs(*form);
  // Queued before the click further down, which stays inside the modal dialog until it is closed.
  QTimer::singleShot(0, [this] {
    QElapsedTimer waited;
    waited.start();
    while (!qobject_cast<TfmOperatorKeyConfigForm*>(QApplication::activeModalWidget()) && waited.elapsed() < 10000)
      QApplication::processEvents();
    auto* dialog = qobject_cast<TfmOperatorKeyConfigForm*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // The dialog is the context object, so the timer is dropped if the dialog is destroyed
    // earlier.
    QTimer::singleShot(10000, dialog, &QDialog::reject);  // a hang guard only
    dialog->VisibleChBox->setChecked(true);
    dialog->TitleMemo->setPlainText("Box\nSmall");
    dialog->LabelNameEdit->setText(File("box.xml"));
    dialog->OKBtn->click();
  });
  // Queued before the click because OK in the dialog leads to the question about saving.
  Answers = {mrYes};  // save the changed settings
  form->GridButton(1, 1)->click();
  EXPECT_EQ(form->GridButton(1, 1)->text(), "Box ...");
  EXPECT_FALSE(form->GridButton(1, 1)->font().strikeOut());
  // Calls the drop with the two section names directly, without the drag events the other tests
  // send.
  form->DropButton(DesignerButtonName(1, 1), DesignerButtonName(2, 3));
  const QJsonObject file = PythonSections(File("operator.ini"));
  // The target cell was empty, so the swap has nothing to bring back and the source section
  // disappears instead of staying behind empty.
  EXPECT_FALSE(file.contains("Button1x1"));
  // The line break typed in the dialog is stored as #13, which keeps the caption on one line of
  // the file.
  EXPECT_EQ(file["Button2x3"].toObject()["Caption"].toString(), "Box#13Small");
  EXPECT_EQ(file["Button2x3"].toObject()["LabelName"].toString(), File("box.xml"));
  EXPECT_EQ(form->GridButton(2, 3)->text(), "Box\nSmall");
}

}  // namespace
