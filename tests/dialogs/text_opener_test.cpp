// The printer-font text opener keeps the contract the TrueType one keeps: a value linked in the
// dialog makes it a dependant of its source (edits of the source reach it, a rename keeps the
// link in the saved file), and customer counters and dispatch numbers are typed without their
// check characters and stored with them.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/customer_counters.h"
#include "app/my_application.h"
#include "app/string_list.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/text_setup_dialog.h"
#include "support/dialog_test_env.h"
#include "support/round_trip.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// Chooses the item named in a combo box as a choice from its list does.
void TextOpenerChoose(QComboBox* box, const QString& name) {
  const int index = box->findText(name);
  ASSERT_GE(index, 0) << name.toStdString();
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// The settings' customer counter and dispatch number markers for one test.
class TTextOpenerMarkers {
 public:
  TTextOpenerMarkers() : FQV(MyApplication()->QVCounter), FDispatch(MyApplication()->NumerNadania) {
    MyApplication()->QVCounter = QStringLiteral("QV");
    MyApplication()->NumerNadania = QStringLiteral("Nadanie");
  }
  ~TTextOpenerMarkers() {
    MyApplication()->QVCounter = FQV;
    MyApplication()->NumerNadania = FDispatch;
  }
  TTextOpenerMarkers(const TTextOpenerMarkers&) = delete;
  TTextOpenerMarkers& operator=(const TTextOpenerMarkers&) = delete;

 private:
  QString FQV, FDispatch;
};

TEST(TextOpener, ALinkMadeInTheDialogFollowsItsSourceAndSurvivesTheSourcesRename) {
  const QString folder = TestEnv::FreshFolder("text_opener_link");
  TScriptedBoxes boxes;
  TDrawnLabelInDesigner drawn;
  ASSERT_NE(drawn.Window, nullptr);
  TMDIChild* window = drawn.Window;
  TThermalObject* title = window->GetObject("Title");
  TThermalObject* serial = window->GetObject("Serial");

  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(serial); },
                            [](TTextSetupDlg& dialog) {
                              dialog.LinkChBox->setChecked(true);
                              TextOpenerChoose(dialog.Source1CBox, "Title");
                              Click(dialog.OKBtn);
                            });
  EXPECT_TRUE(serial->ObiektModel()->GetLink());
  EXPECT_GE(title->ObiektModel()->Clients().IndexOf("Serial"), 0);

  // The source edited: its dependant takes the new value.
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              Type(dialog.TextEdit, "LOT 77");
                              Click(dialog.OKBtn);
                            });
  EXPECT_EQ(serial->GetText(), "LOT 77");

  // The source renamed: the link names it by its new name, also in the saved file.
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              Type(dialog.NameEdit, "Name");
                              Click(dialog.OKBtn);
                            });
  drawn.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/linked.xml", 2});
  window->LabelSaveAsClick(false);
  EXPECT_EQ(SavedByPython(folder + "/linked.xml", "Serial", {"Link", "Sources/Component/Name", "Text"}),
            "1|Name|LOT 77");
  TDesignerUnderTest reopened;
  ASSERT_TRUE(reopened.MainForm->OpenLabel(folder + "/linked.xml"));
  TMDIChild* again = reopened.MainForm->ActiveLabel();
  EXPECT_GE(again->GetObject("Name")->ObiektModel()->Clients().IndexOf("Serial"), 0);

  // Unlinked again: the source forgets its dependant.
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(serial); },
                            [](TTextSetupDlg& dialog) {
                              TextOpenerChoose(dialog.Source1CBox, dialog.Source1CBox->itemText(0));
                              Click(dialog.OKBtn);
                            });
  EXPECT_FALSE(serial->ObiektModel()->GetLink());
  EXPECT_EQ(window->GetObject("Name")->ObiektModel()->Clients().IndexOf("Serial"), -1);
}

TEST(TextOpener, CustomerCountersAndDispatchNumbersAreTypedBareAndStoredWithTheirCheckCharacters) {
  TScriptedBoxes boxes;
  TDrawnLabelInDesigner drawn;  // makes the application whose markers are set
  const TTextOpenerMarkers markers;
  ASSERT_NE(drawn.Window, nullptr);
  TMDIChild* window = drawn.Window;
  TThermalObject* serial = window->GetObject("Serial");
  TThermalObject* title = window->GetObject("Title");

  // A customer counter: the typed digit, month, letters and number get their check letters.
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(serial); },
                            [](TTextSetupDlg& dialog) {
                              Type(dialog.NameEdit, "QV1");
                              dialog.TextEdit->setText("105AB12345");
                              Click(dialog.OKBtn);
                            });
  const QString stored = serial->GetText();
  EXPECT_EQ(stored, GetShortCodeNumber("105AB12345"));
  EXPECT_NE(stored, "105AB12345");

  // A long stored value comes back as its first and last five characters.
  serial->SetText(
      "105KX"
      "junk"
      "12345");
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(serial); },
                            [](TTextSetupDlg& dialog) {
                              EXPECT_EQ(dialog.TextEdit->text(), "105KX12345");
                              Click(dialog.CancelBtn);
                            });

  // A dispatch number: five digits, a hyphen and the Luhn check digit; shown again bare.
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              Type(dialog.NameEdit, "Nadanie");
                              Type(dialog.TextEdit, "12345");
                              Click(dialog.OKBtn);
                            });
  EXPECT_EQ(title->GetText(), "12345-5");
  WithDialog<TTextSetupDlg>([&] { window->RunObjectSetup(title); },
                            [](TTextSetupDlg& dialog) {
                              EXPECT_EQ(dialog.TextEdit->text(), "12345");
                              Click(dialog.OKBtn);
                            });
  EXPECT_EQ(title->GetText(), "12345-5");
  EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();
}

}  // namespace
