// The new-values dialog: which objects get a row, what OK checks and writes, the print
// quantity from a counter's end value, the list files beside the label, and the results the
// print command acts on.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "designer/ask_for_values.h"
#include "document/thermal_label.h"
#include "model/numerator_model.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A label in a folder of its own with plain texts; every box shown is recorded instead.
class AskForValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureDesignerModules();
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  "-ask");
    QDir().mkpath(Folder + "/labels");
    Label = std::make_unique<TThermalLabel>(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    Label->FName = Folder + "/labels/box.vlx";
    Ini = std::make_unique<TMyIniFile>(Folder + "/Verolant.ini");
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Boxes << request.Text;
      return request.DefaultResult;
    });
  }
  void TearDown() override { SetMessageBoxHandler(Previous); }

  IThObjectModel* Add(const QString& name, const QString& text, bool ask = true) {
    IThObjectModel* model = Label->AddModel(std::make_unique<TNumeratorModel>(Label.get()));
    model->SetObjectName(name);
    model->SetText(text);
    model->SetAsk(ask);
    return model;
  }
  IThObjectModel* AddCounter(const QString& name, const QString& text, int step) {
    IThObjectModel* model = Add(name, text);
    model->SetIsCounter(true);
    model->SetStep(step);
    return model;
  }
  static QLineEdit* ValueEdit(const TAskRow& row) { return qobject_cast<QLineEdit*>(row.ValueControl); }

  QString Folder;
  std::unique_ptr<TThermalLabel> Label;
  std::unique_ptr<TMyIniFile> Ini;
  QStringList Boxes;
  TMessageBoxHandler Previous;
};

// Acts on the dialog once its modal loop runs.
void WhenShown(const std::function<void(TAskForm&)>& act) {
  QTimer::singleShot(0, [act] {
    if (auto* form = qobject_cast<TAskForm*>(QApplication::activeModalWidget())) act(*form);
  });
}

TEST_F(AskForValuesTest, ResultsOfOkCancelAndBackAndTheAskBeforeEachLabelFlag) {
  Add("Info", "not asked", false);
  bool flag = true;
  // Nothing asked: nothing shown, the flag as it was.
  EXPECT_EQ(AskForValues(nullptr, *Label, Ini.get(), false, flag), arNothingToAsk);
  EXPECT_TRUE(flag);

  IThObjectModel* name = Add("Name", "old");
  struct TCase {
    const char* Button;
    int Result;
    const char* Text;  // the object's text afterwards
  };
  const TCase cases[] = {{"CancelBtn", arCancel, "old"}, {"BackBtn", arBack, "old"}, {"OKBtn", arOK, "typed"}};
  for (const TCase& c : cases) {
    bool backShown = false;
    WhenShown([&](TAskForm& form) {
      backShown = form.BackBtn()->isVisible();
      ValueEdit(*form.AskList().front())->setText("typed");
      form.AskBeforeEachLabelChBox()->setChecked(false);
      QTest::mouseClick(form.findChild<QPushButton*>(c.Button), Qt::LeftButton);
    });
    flag = true;
    EXPECT_EQ(AskForValues(nullptr, *Label, Ini.get(), true, flag), c.Result) << c.Button;
    EXPECT_TRUE(backShown) << c.Button;
    EXPECT_FALSE(flag) << c.Button;
    EXPECT_EQ(name->GetText(), c.Text) << c.Button;
  }
  // The Back button shows only when the caller asks for it.
  bool backShown = true;
  WhenShown([&](TAskForm& form) {
    backShown = form.BackBtn()->isVisible();
    form.reject();
  });
  EXPECT_EQ(AskForValues(nullptr, *Label, Ini.get(), false, flag), arCancel);
  EXPECT_FALSE(backShown);
}

TEST_F(AskForValuesTest, RowsForAskedObjectsButNotForLinkedCountersAndAnInformationLine) {
  Add("Plain", "a");
  Add("LinkedText", "b")->SetLink(true);
  AddCounter("LinkedCounter", "1", 1)->SetLink(true);
  Add("Nazwa_z_Zefiraa", "Order 42", false);
  AddCounter("Counter", "5", 1);
  Ini->WriteFloat("Settings", "AskWindowZoomFactor", 1.5);
  TAskForm form(*Label, Ini.get());
  ASSERT_EQ(form.AskList().size(), 3u);
  EXPECT_EQ(form.AskList()[0]->Obj->GetObjectName(), "Plain");
  EXPECT_EQ(form.AskList()[1]->Obj->GetObjectName(), "LinkedText");
  EXPECT_EQ(form.AskList()[2]->Obj->GetObjectName(), "Counter");
  ASSERT_TRUE(form.InformationLine());
  EXPECT_EQ(form.InformationLine()->text(), "Order 42");
  // Zoomed rows: the third 84 pixels below the first, text edits 37 pixels high.
  EXPECT_EQ(form.AskList()[2]->ValueControl->y() - form.AskList()[0]->ValueControl->y(), 84);
  EXPECT_EQ(form.AskList()[0]->ValueControl->height(), 37);
  // Only a counter has an end value.
  EXPECT_FALSE(form.AskList()[0]->EndValueEdit->isVisibleTo(&form));
  EXPECT_TRUE(form.AskList()[2]->EndValueEdit->isVisibleTo(&form));
}

TEST_F(AskForValuesTest, TheFirstVisibleCounterWithAnEndValueSetsThePrintQuantity) {
  struct TCase {
    const char* Start;
    const char* End;
    int Step;
    int Quantity;
  };
  const TCase cases[] = {
      {"A-001", "A-010", 1, 10}, {"A-001", "A-010", 2, 5}, {"10", "1", 1, 10}, {"7", "", 1, 99}, {"7", "7", 1, 1}};
  for (const TCase& c : cases) {
    Label->ClearModels();
    Label->FPrintQuantity = 99;
    AddCounter("First", "x", c.Step);
    AddCounter("Second", "1", 1);
    TAskForm form(*Label, Ini.get());
    ValueEdit(*form.AskList()[0])->setText(c.Start);
    form.AskList()[0]->EndValueEdit->setText(c.End);
    form.AskList()[1]->EndValueEdit->setText("500");
    if (QString(c.End).isEmpty()) form.AskList()[1]->DontPrintBox->setChecked(true);
    ASSERT_TRUE(form.CheckAndApply()) << c.Start << " " << c.End;
    EXPECT_EQ(Label->FPrintQuantity, c.Quantity) << c.Start << " " << c.End;
    EXPECT_EQ(Label->GetModel("First")->GetText(), c.Start);
  }
  // An end value without digits stops the dialog and changes nothing.
  Label->ClearModels();
  Label->FPrintQuantity = 3;
  AddCounter("Only", "1", 1);
  TAskForm form(*Label, Ini.get());
  ValueEdit(*form.AskList()[0])->setText("12");
  form.AskList()[0]->EndValueEdit->setText("none");
  EXPECT_FALSE(form.CheckAndApply());
  EXPECT_EQ(Label->FPrintQuantity, 3);
  EXPECT_EQ(Label->GetModel("Only")->GetText(), "1");
  EXPECT_EQ(Boxes.size(), 1);
}

TEST_F(AskForValuesTest, OkRefusesEmptyAndWrongLengthValuesAndNamesEveryFailingObject) {
  IThObjectModel* must = Add("Must", "x");
  must->SetCannotBeEmpty(true);
  IThObjectModel* sized = Add("Sized", "abc");
  sized->SetLengthControl(true);
  sized->SetMinTextLength(2);
  sized->SetMaxTextLength(4);
  struct TCase {
    const char* Must;
    const char* Sized;
    bool Accepted;
  };
  const TCase cases[] = {
      {" ", "ab", false}, {"", "ab", false}, {"  ", "ab", true}, {"v", "a", false}, {"v", "abcd", true}};
  for (const TCase& c : cases) {
    Boxes.clear();
    TAskForm form(*Label, Ini.get());
    ValueEdit(*form.AskList()[0])->setText(c.Must);
    // The edit itself stops at the maximum; a shorter text is the user's to fix.
    EXPECT_EQ(ValueEdit(*form.AskList()[1])->maxLength(), 4);
    ValueEdit(*form.AskList()[1])->setText(c.Sized);
    EXPECT_EQ(form.CheckAndApply(), c.Accepted) << '"' << c.Must << "\" " << c.Sized;
    if (!c.Accepted) {
      ASSERT_EQ(Boxes.size(), 1) << Boxes.join('|').toStdString();
      EXPECT_TRUE(Boxes.first().contains(QString(c.Must).trimmed().isEmpty() ? "Must" : "Sized"));
    }
  }
  // Two failing rows give two messages.
  Boxes.clear();
  TAskForm form(*Label, Ini.get());
  ValueEdit(*form.AskList()[0])->setText("");
  ValueEdit(*form.AskList()[1])->setText("a");
  EXPECT_FALSE(form.CheckAndApply());
  EXPECT_EQ(Boxes.size(), 2);
}

TEST_F(AskForValuesTest, ListFilesBesideTheLabelOnlyForNamesThatAreFileNames) {
  WriteAll(Folder + "/labels/Size.txt", "Small\r\nMedium\r\nLarge\r\n");
  // A file outside the label's folder that a crafted name would reach.
  WriteAll(Folder + "/secret.txt", "password\r\n");
  Add("Size", "Medium");
  Add("../secret", "typed");
  Add("labels/../Size", "typed");
  TAskForm form(*Label, Ini.get());
  ASSERT_EQ(form.AskList().size(), 3u);
  auto* combo = qobject_cast<QComboBox*>(form.AskList()[0]->ValueControl);
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "Medium");
  for (size_t i : {1u, 2u}) {
    EXPECT_FALSE(form.AskList()[i]->IsComboBox);
    ASSERT_TRUE(ValueEdit(*form.AskList()[i]));
    EXPECT_EQ(ValueEdit(*form.AskList()[i])->text(), "typed");
  }
  struct TName {
    const char* Name;
    bool Plain;
  };
  for (const TName& n :
       {TName{"Size", true}, TName{"Box 1", true}, TName{"a.b", true}, TName{"..", false}, TName{"../x", false},
        TName{"a/b", false}, TName{"a\\b", false}, TName{"x..y", false}, TName{"", false}, TName{".", false}})
    EXPECT_EQ(IsPlainFileName(n.Name), n.Plain) << n.Name;
}

TEST_F(AskForValuesTest, TheCustomerInsertionAndTheDontPrintBox) {
  Add("KodTervinu", "x");
  Add("kodtervinu", "x");
  IThObjectModel* hidden = Add("Hidden", "keep");
  TAskForm form(*Label, Ini.get());
  ValueEdit(*form.AskList()[0])->setText("1234567");
  ValueEdit(*form.AskList()[1])->setText("12");
  form.AskList()[2]->DontPrintBox->setChecked(true);
  ASSERT_TRUE(form.CheckAndApply());
  EXPECT_EQ(Label->GetModel("KodTervinu")->GetText(), "123S4567");
  EXPECT_EQ(Label->ThModels()[1]->GetText(), "12S");
  EXPECT_TRUE(hidden->GetInvisible());
}

TEST_F(AskForValuesTest, PlacementAtTheAreasRightEdgeUnlessTheKeyboardNeedsTheRoomBelow) {
  Add("Name", "x");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  {
    TAskForm form(*Label, Ini.get());
    form.Place({});
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(),
              QPoint(whole.x() + (whole.width() - form.width()) / 2, whole.y() + (whole.height() - form.height()) / 2));
  }
  Ini->WriteBool("Settings", "AskWindowAlignRight", true);
  {
    TAskForm form(*Label, Ini.get());
    form.Place({100, 50, 1000, 700});
    EXPECT_EQ(form.pos(), QPoint(100 + 1000 - form.width(), 50 + (700 - form.height()) / 2));
    form.Place({});
    EXPECT_EQ(form.pos(),
              QPoint(screen.right() + 1 - form.width(), screen.y() + (screen.height() - form.height()) / 2));
  }
  // With the on-screen keyboard the dialog goes to the top, centred across, whatever the side.
  Ini->WriteBool("Settings", "OnScreenKeyboard", true);
  TAskForm form(*Label, Ini.get());
  form.Place({100, 50, 1000, 700});
  EXPECT_EQ(form.pos(),
            QPoint(screen.x() + (QGuiApplication::primaryScreen()->geometry().width() - form.width()) / 2, screen.y()));
}

TEST(QVCounterEdit, EachPositionTakesOnlyWhatFitsThere) {
  struct TCase {
    const char* Text;
    int Position;
    char Ch;
    bool Accepted;
  };
  const TCase cases[] = {
      {"", 0, '5', true},     {"", 0, 'A', false},     {"120", 1, '1', true},    {"155", 1, '1', false},
      {"155", 1, '0', true},  {"152", 1, '1', true},   {"1", 1, '2', false},     {"11", 2, '2', true},
      {"11", 2, '3', false},  {"10", 2, '0', false},   {"10", 2, '9', true},     {"110", 3, 'q', true},
      {"110", 4, '7', false}, {"110AB", 5, '0', true}, {"110AB", 7, 'x', false}, {"110AB12345", 10, '1', false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TQVCounterEdit::Accepts(c.Text, c.Position, QChar(c.Ch)), c.Accepted)
        << c.Text << " @" << c.Position << " " << c.Ch;

  // Typing goes over one character at a time; a lower-case letter becomes a capital.
  TQVCounterEdit edit;
  edit.setText("000AA00000");
  edit.show();
  edit.setFocus();
  edit.setSelection(0, 1);
  QTest::keyClicks(&edit, "x1");  // x refused at position 0
  EXPECT_EQ(edit.text(), "100AA00000");
  edit.setSelection(3, 1);
  QTest::keyClicks(&edit, "bz");
  EXPECT_EQ(edit.text(), "100BZ00000");
}

}  // namespace
