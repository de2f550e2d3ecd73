// The print order of a label window changed by the objects order list and the object
// inspector, the order list on its own (both of its uses) and the inspector's descriptions.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

#include "app/language.h"
#include "app/string_list.h"
#include "barcodes/codec/gs1_data.h"
#include "designer/ean128_index_form.h"
#include "designer/mdi_child.h"
#include "designer/object_description.h"
#include "designer/object_inspector.h"
#include "designer/object_order_list.h"
#include "designer/thermal_object.h"
#include "document/thermal_label.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_fonts.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/python.h"

namespace {

// drawn.xml with its second object ("Serial", ID 1) renamed, so that two objects are named
// "Title": ID 0 first and ID 1 second.
struct TOrderedLabel {
  TDesignerUnderTest Designer;
  // Taken from the main form when the label opens; nothing here deletes it.
  TMDIChild* Window = nullptr;

  // The dialogs are registered before any command can ask for one. The rename comes before
  // SetModified(false), so a test that later finds the label modified has seen its own change and
  // not this preparation.
  TOrderedLabel() {
    RegisterObjectOrderDialogs(*Designer.Dialogs);
    EXPECT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
    Window = Designer.MainForm->ActiveLabel();
    Window->ObjectAt(1)->SetObjectName(QStringLiteral("Title"));
    Window->ThermalLabel().SetModified(false);
    // RunModal asserts that its command is enabled, so the menu state is brought up to date with
    // the opened label first.
    Designer.MainForm->UpdateMenuItems();
  }
  // "name:ID" of every object in window order, checked against the label's models.
  QStringList Order() const {
    QStringList order;
    const auto& models = Window->ThermalLabel().ThModels();
    EXPECT_EQ(models.size(), Window->Objects().size());
    for (int i = 0; i < Window->ObjectCount(); ++i) {
      IThObjectModel* m = Window->ObjectAt(i)->ObiektModel();
      // The window and the label each hold a list of the objects. Comparing the pointers index by
      // index means every call of Order() also proves that both lists were reordered together.
      EXPECT_EQ(models[i].get(), m) << i;
      // The ID tells objects with one name apart: the first two entries are "Title:0" and
      // "Title:1".
      order << m->GetObjectName() + ':' + QString::number(m->GetID());
    }
    return order;
  }
  // Triggers a menu command whose modal dialog the script then answers.
  void RunModal(const char* action, const std::function<void(QWidget*)>& script) {
    bool answered = false;
    // Queued before the trigger on purpose: trigger() does not return while the modal dialog runs,
    // and the dialog's own event loop fires this timer. The script must therefore close the
    // dialog, or the test hangs in trigger(). The locals captured by reference stay alive as long
    // as trigger() blocks.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      // Set before the script runs, so it records that a dialog was found; an ASSERT that fails in
      // the script leaves only the script and is reported by itself.
      answered = true;
      script(dialog);
    });
    QAction* command = Designer.MainForm->Action(action);
    ASSERT_TRUE(command->isEnabled()) << action;
    command->trigger();
    EXPECT_TRUE(answered) << action;
  }
};

// The label file's objects as "name:ID", read by Python's zlib and XML parser.
constexpr const char* kSavedOrder = R"(
import sys, zlib, xml.etree.ElementTree as ET
root = ET.fromstring(zlib.decompress(open(sys.argv[1], 'rb').read()))
print(','.join(c.findtext('ObjectName') + ':' + c.findtext('ID') for c in root.find('Components').findall('Component')))
)";

// Reads the file without the program's own loader, so a mistake shared by saving and loading
// cannot hide. With -c, Python puts the file name in sys.argv[1]. The entries come back on one
// line joined by commas, in the form Order() gives, so no object name in the fixture may hold a
// comma.
QStringList SavedOrder(const QString& file) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"), QString::fromUtf8(kSavedOrder), file});
  // The exit code and the output are complete only once the process has finished; the time limit
  // keeps a stuck Python from blocking the whole run.
  EXPECT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(',');
}

TEST(ObjectOrder, TheOrderListMovesTheChosenOfTwoObjectsWithOneNameAndTheSavedFileFollows) {
  TOrderedLabel label;
  const QStringList before = label.Order();
  // Guards the premise of the test: the list shows two equal names, so only the row, not the text,
  // can tell which object is meant.
  ASSERT_EQ(before.mid(0, 2), (QStringList{"Title:0", "Title:1"}));
  label.RunModal("EditObjectsOrderItem", [](QWidget* dialog) {
    auto* form = qobject_cast<TEAN128IndexForm*>(dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), GetLangText("strObjectsOrder"));
    EXPECT_EQ(form->ListBox->currentRow(), 0) << "the first entry is selected on show";
    form->ListBox->setCurrentRow(1);  // the second "Title"
    form->BottomBtn->click();
    form->OKBtn->click();
  });
  QStringList expected = before;
  // Moves index 1 to the end, as the Bottom button should: of the ten objects "Title:1" goes to
  // index 9 and those behind it each step forward by one. Had the name been looked up instead of
  // the row, "Title:0" would have moved.
  expected.move(1, expected.size() - 1);
  EXPECT_EQ(label.Order(), expected) << "the second object moved, the first stayed first";
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());

  const QString folder = TestEnv::FreshFolder("object_order");
  // The answer to the file dialog is queued before the save command asks for it.
  label.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/ordered.vlx", 0});
  label.Window->LabelSaveAsClick(false);
  EXPECT_EQ(SavedOrder(folder + "/ordered.vlx"), expected);
}

TEST(ObjectOrder, EveryOrderChangeMarksTheLabelModifiedAndCancellingChangesNothing) {
  TOrderedLabel label;
  const QStringList before = label.Order();

  label.RunModal("EditObjectsOrderItem", [](QWidget* dialog) {
    auto* form = qobject_cast<TEAN128IndexForm*>(dialog);
    // A real move is made before Cancel, so the unchanged order below shows that the list works on
    // its own copy until OK.
    form->BottomBtn->click();
    form->CancelBtn->click();
  });
  EXPECT_EQ(label.Order(), before);
  EXPECT_FALSE(label.Window->ThermalLabel().GetModified());

  label.RunModal("EditObjectsOrderItem",
                 [](QWidget* dialog) { qobject_cast<TEAN128IndexForm*>(dialog)->OKBtn->click(); });
  EXPECT_FALSE(label.Window->ThermalLabel().GetModified()) << "OK on an unchanged order changes nothing";

  // The inspector: moves, then the window's close box, change nothing.
  label.RunModal("EditObjectsInspectorItem", [](QWidget* dialog) {
    auto* form = qobject_cast<TfrmKolejnosc*>(dialog);
    ASSERT_NE(form, nullptr);
    form->SelectRow(0);
    form->BottomBtnClick();
    form->reject();
  });
  EXPECT_EQ(label.Order(), before);
  EXPECT_FALSE(label.Window->ThermalLabel().GetModified());

  // Its close button gives the window the inspector's order.
  label.RunModal("EditObjectsInspectorItem", [](QWidget* dialog) {
    auto* form = qobject_cast<TfrmKolejnosc*>(dialog);
    form->SelectRow(1);
    form->TopBtnClick();
    form->CloseBtn->click();
  });
  QStringList expected = before;
  // The second "Title" goes in front of the first, so the order begins "Title:1", "Title:0".
  expected.move(1, 0);
  EXPECT_EQ(label.Order(), expected);
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());

  // So do the two commands of the Edit menu.
  for (const char* command : {"EditBringToFrontItem", "EditSendToBackItem"}) {
    // The step before left the flag set, so it is cleared in each round; otherwise the check would
    // pass without any change.
    label.Window->ThermalLabel().SetModified(false);
    // Index 3 lies in the middle of ten objects, so both commands have something to move. In the
    // second round another object stands there, since the first one has gone to the end or the
    // start.
    label.Window->AddToSelected(label.Window->ObjectAt(3), true);
    label.Designer.MainForm->UpdateMenuItems();
    label.Designer.MainForm->Action(command)->trigger();
    EXPECT_TRUE(label.Window->ThermalLabel().GetModified()) << command;
  }
}

// SetObjectOrder must refuse a wrong list as a whole: it returns false and leaves the order and
// the modified flag as they were.
TEST(ObjectOrder, TheWindowTakesOnlyAnOrderOfExactlyItsOwnObjects) {
  TOrderedLabel label;
  const QStringList before = label.Order();
  std::vector<TThermalObject*> order = label.Window->Objects();
  std::vector<TThermalObject*> shorter(order.begin() + 1, order.end());
  std::vector<TThermalObject*> twice = order;
  // The count is still right, but the first object stands twice and the second is missing. A check
  // of the length alone, or of whether each entry belongs to the window, would let this list
  // through.
  twice[1] = twice[0];
  for (const auto& wrong : {shorter, twice}) {
    EXPECT_FALSE(label.Window->SetObjectOrder(wrong));
    EXPECT_EQ(label.Order(), before);
    EXPECT_FALSE(label.Window->ThermalLabel().GetModified());
  }
}

// ---- The order list on its own ----

TEST(OrderListForm, TheButtonsMoveTheSelectedEntryWhichStaysSelected) {
  EnsureDesignerModules();
  // One click on the list A, B, C, D: the row selected before, the button's method, the resulting
  // order and the row selected after it.
  struct TCase {
    int Selected;
    void (TEAN128IndexForm::*Click)();
    QString Expected;
    int SelectedAfter;
  };
  // Each button has a case that moves and one that must do nothing: the entry is already at its
  // end, or no row is selected (-1). For example, row 2 is C; Top gives CABD and the selection
  // follows C to row 0.
  const QList<TCase> cases = {
      {2, &TEAN128IndexForm::TopBtnClick, "CABD", 0},    {0, &TEAN128IndexForm::TopBtnClick, "ABCD", 0},
      {2, &TEAN128IndexForm::UpBtnClick, "ACBD", 1},     {0, &TEAN128IndexForm::UpBtnClick, "ABCD", 0},
      {1, &TEAN128IndexForm::DownBtnClick, "ACBD", 2},   {3, &TEAN128IndexForm::DownBtnClick, "ABCD", 3},
      {1, &TEAN128IndexForm::BottomBtnClick, "ACDB", 3}, {-1, &TEAN128IndexForm::BottomBtnClick, "ABCD", -1},
  };
  for (const TCase& c : cases) {
    TEAN128IndexForm form;
    form.ListBox->addItems({"A", "B", "C", "D"});
    // Comes after addItems, because a row can be selected only once it exists.
    form.ListBox->setCurrentRow(c.Selected);
    (form.*c.Click)();
    EXPECT_EQ(form.Items().join(QString()), c.Expected) << c.Selected;
    EXPECT_EQ(form.ListBox->currentRow(), c.SelectedAfter) << c.Selected;
  }
  TEAN128IndexForm empty;
  empty.PrepareShow();
  // With no entries there is no row to move, so each button must leave the list empty.
  for (auto click : {&TEAN128IndexForm::TopBtnClick, &TEAN128IndexForm::UpBtnClick, &TEAN128IndexForm::DownBtnClick,
                     &TEAN128IndexForm::BottomBtnClick})
    (empty.*click)();
  EXPECT_EQ(empty.ListBox->count(), 0);
  EXPECT_EQ(empty.windowTitle(), GetLangText("strAIOrder"));
}

TEST(OrderListForm, IdentifiersAreListedByOrderNumberAndTakeTheirNewPositions) {
  // Identifiers left at the table's starting value are not listed; the four numbered below are the
  // only ones that appear.
  ATIZ table{};
  table[IndexOfAI("IZ10")].Index = 1;
  table[IndexOfAI("IZ01")].Index = 2;
  table[IndexOfAI("IZ17")].Index = 3;
  table[IndexOfAI("IZ21")].Index = 16;  // numbered past 15 by ticks and unticks: listed, renumbered
  TEAN128IndexForm form;
  form.ListBox->addItems(AIOrderItems(table));
  // Sorted by Index (1, 2, 3, 16), not by identifier, which would put IZ01 first.
  EXPECT_EQ(form.Items(), (QStringList{"IZ10", "IZ01", "IZ17", "IZ21"}));
  form.ListBox->setCurrentRow(2);
  form.TopBtnClick();
  // Every listed identifier gets its row plus one. After the move the rows are IZ17, IZ10, IZ01,
  // IZ21, so they take 1 to 4 and the gap before 16 closes.
  ApplyAIOrder(table, form.Items());
  EXPECT_EQ(table[IndexOfAI("IZ17")].Index, 1);
  EXPECT_EQ(table[IndexOfAI("IZ10")].Index, 2);
  EXPECT_EQ(table[IndexOfAI("IZ01")].Index, 3);
  EXPECT_EQ(table[IndexOfAI("IZ21")].Index, 4);
}

// ---- The inspector ----

TEST(ObjectInspector, FilteredRowsKeepTheirNumbersAndMoveWithinTheFullOrder) {
  TOrderedLabel label;
  TfrmKolejnosc form(nullptr, *label.Window);
  ASSERT_EQ(form.ListView->rowCount(), label.Window->ObjectCount());
  // "Serial" was renamed, but its counter still shows in the information.
  form.FilterEdit->setText(QStringLiteral("  ") + GetLangText("strOrderCounter").toLower());
  // The filter was typed with blanks in front and in lower case, and must still find the row.
  ASSERT_EQ(form.ListView->rowCount(), 1);
  // Column 0 holds the place in the full order counted from 1, not the row on show: the only row
  // left is the second object.
  EXPECT_EQ(form.ListView->item(0, 0)->text(), "2");

  // Rows of the barcodes only: Code128 (4), Ean13 (5), Qr (6), Matrix (7), Pdf (8).
  form.FilterEdit->setText(GetLangText("strOrderBarCode"));
  ASSERT_EQ(form.ListView->rowCount(), 5);
  // Row 1 of the filtered list is Ean13, number 5. Moving it up swaps it with Code128, so the two
  // exchange the numbers 4 and 5.
  form.SelectRow(1);
  form.UpBtnClick();
  EXPECT_EQ(form.SelectedRow(), 0);
  EXPECT_EQ(form.ListView->item(0, 1)->text(), "Ean13");
  EXPECT_EQ(form.ListView->item(0, 0)->text(), "4");
  EXPECT_EQ(form.ListView->item(1, 0)->text(), "5");
  // Dropped below the last row it goes to the end of the full order.
  form.DropRow(0, -1);
  EXPECT_EQ(form.ListView->item(4, 1)->text(), "Ean13");
  // Frame and Rule are hidden by the filter but still count: Ean13 passes them too and becomes
  // number 10, not the last of the barcodes.
  EXPECT_EQ(form.ListView->item(4, 0)->text(), QString::number(label.Window->ObjectCount()));
  // The rows are now Code128, Qr, Matrix, Pdf, Ean13. Dropping row 4 on row 1 puts Ean13 before
  // Qr, at place 5 of the full order, which is where it began.
  form.DropRow(4, 1);  // in front of Qr
  EXPECT_EQ(form.ListView->item(1, 1)->text(), "Ean13");

  form.FilterEdit->clear();
  QStringList names;
  for (TThermalObject* object : form.Lists.Order()) names << object->ObjectName();
  EXPECT_EQ(names,
            (QStringList{"Title", "Title", "Packed", "Code128", "Ean13", "Qr", "Matrix", "Pdf", "Frame", "Rule"}));
  for (int row = 0; row < form.ListView->rowCount(); ++row)
    EXPECT_EQ(form.ListView->item(row, 0)->text(), QString::number(row + 1));
  EXPECT_EQ(label.Window->ObjectAt(3)->ObjectName(), "Code128") << "the window waits for the close button";
}

TEST(ObjectInspector, SelectingARowSelectsItsObjectAndThePropertiesButtonRefreshesTheRow) {
  TOrderedLabel label;
  TThermalObject* packed = label.Window->GetObject("Packed");
  // This handler plays the properties dialog: it checks that the button passes the object of the
  // selected row, and changes its text so that a refreshed row can be told from a stale one.
  label.Designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [&](const TDesignerDialogContext& context) {
    EXPECT_EQ(context.Object, packed);
    context.Object->SetText(QStringLiteral("2025-01-31"));
    return true;
  });
  TfrmKolejnosc form(nullptr, *label.Window);
  // Another object is selected first, so the check below proves that choosing a row replaces the
  // window's selection.
  label.Window->AddToSelected(label.Window->ObjectAt(0), true);
  form.SelectRow(2);
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{packed});
  form.SettingsBtnClick();
  EXPECT_EQ(form.ListView->item(2, 3)->text(), "2025-01-31");
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());
}

TEST(ObjectInspector, DescriptionsNameTheKindFontAndWhatFeedsTheValue) {
  TOrderedLabel label;
  const TDescriptionContext context;  // no printer family, no open table
  ModelAs<IObModelText>(label.Window->ObjectAt(1)->ObiektModel())->SetPrinterFont(pf2);
  // The second argument is the object's place counted from 1, hence 2 for ObjectAt(1); the calls
  // below follow the same rule up to 10 for "Rule".
  const TObiektOpis serial = DescribeObject(label.Window->ObjectAt(1), 2, context);
  EXPECT_EQ(serial.TypeText, GetLangText("strOrderTextABC") + "(System 2)");
  EXPECT_EQ(serial.Information, ' ' + GetLangText("strOrderCounter") + "(1)");
  const TObiektOpis packed = DescribeObject(label.Window->GetObject("Packed"), 3, context);
  EXPECT_EQ(packed.Information, ' ' + GetLangText("strOrderDate") + "(yyyy-mm-dd)");
  const TObiektOpis code = DescribeObject(label.Window->GetObject("Code128"), 4, context);
  EXPECT_EQ(code.TypeText, GetLangText("strOrderBarCode") + '(' + GetLangText("str128") + ":2)");
  EXPECT_EQ(DescribeObject(label.Window->GetObject("Rule"), 10, context).TypeText, GetLangText("strOrderLine"));
  EXPECT_EQ(DescribeObject(label.Window->GetObject("Frame"), 9, context).TypeText, GetLangText("strOrderRectangle"));

  // A link lists its sources, quoting names with a colon or a blank.
  IThObjectModel* model = label.Window->GetObject("Packed")->ObiektModel();
  model->SetLink(true);
  // Emptied first, so the description can list only the two names added here.
  model->Sources().Clear();
  model->Sources().Add("Code128");
  model->Sources().Add("Lot no");
  // Each part of the information starts with a blank, and the link part ends with a comma. Code128
  // is written bare, while "Lot no" holds a blank and goes between backquotes. The date part stays
  // behind the link.
  EXPECT_EQ(
      DescribeObject(label.Window->GetObject("Packed"), 3, context).Information,
      ' ' + GetLangText("strOrderLink") + ":Code128:`Lot no`," + ' ' + GetLangText("strOrderDate") + "(yyyy-mm-dd)");
}

TEST(ObjectInspector, PrinterFontNamesFollowThePrinterFamily) {
  struct TCase {
    TPrinterFamily Family;
    int Number;
    const char* Name;
  };
  // The same number means different fonts in different families, and some rows follow a pattern.
  // For pfAvery 16 is "Fixed 100" and 32 is "Fixed 116", one step for each number. For pfZebra the
  // letters run on around "True Type" at 9: 8 is P, 10 is Q and 15 is V.
  for (const TCase& c :
       {TCase{pfAstromed, 7, "Sans Serif"}, TCase{pfAstromed, 0, ""}, TCase{pfTec, 8, "Times Roman"},
        TCase{pfAvery, 16, "Fixed 100"}, TCase{pfAvery, 32, "Fixed 116"}, TCase{pfAvery, 35, "Scalable 102"},
        TCase{pfAvery, 36, ""}, TCase{pfZebra, 0, "System 0"}, TCase{pfZebra, 3, "System D"},
        TCase{pfZebra, 8, "System P"}, TCase{pfZebra, 9, "True Type"}, TCase{pfZebra, 10, "System Q"},
        TCase{pfZebra, 15, "System V"}, TCase{pfZebra, 16, ""}, TCase{pfSato, 6, "System 6"}, TCase{pfSato, 9, ""},
        TCase{pfCitizen, 8, "CG Triumvirate Bold"}, TCase{pfNone, 9, "True Type"}, TCase{pfNone, -1, ""}})
    EXPECT_EQ(PrinterFontName(c.Family, c.Number), QString::fromLatin1(c.Name)) << c.Family << ' ' << c.Number;
  // A kind number without a name, negative ones included, gives question marks instead of reading
  // outside the names.
  EXPECT_EQ(BarcodeKindName(26), "???");
  EXPECT_EQ(BarcodeKindName(-1), "???");
  EXPECT_EQ(BarcodeKindName(19), "RFID");
}

}  // namespace
