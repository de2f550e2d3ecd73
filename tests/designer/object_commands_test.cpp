// The object commands of a label window driven through the main window's commands: the
// clipboard, duplicate, the arrangement dialogs and undo, with the document and the saved
// file checked after them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "barcodes/linear/barcode_kinds.h"
#include "designer/align_dialog.h"
#include "designer/object_command_dialogs.h"
#include "designer/edit_geometry.h"
#include "designer/mdi_child.h"
#include "designer/move_all_dialog.h"
#include "designer/object_commands.h"
#include "designer/rotate_dialog.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/ui/pictogram_dialog.h"
#include "designer/object_factory.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/python.h"

namespace {

// Nearly all the tests here build their own TCommandedLabel, pick objects by name, refresh the
// main window's menu and trigger a QAction; a few call the command functions directly. Results are
// read back from the window's objects and the document's models, and an undo usually follows to
// show that one step restores them. Lengths are whole tenths of a millimetre, so 5 is half a
// millimetre. A command that opens a modal dialog needs AnswerDialog called before its trigger.
// The clipboard is shared by the whole process, so a test that pastes fills it first.
QStringList ListLines(TStringList& list) { return list.ToStringList(); }

// drawn.xml (80 x 50 mm, ten objects) in a window at zoom 1, unmodified, with the
// arrangement dialogs registered.
struct TCommandedLabel {
  TDesignerUnderTest Designer;
  // Set once, in the constructor. It keeps pointing at the drawn.xml window when another label
  // becomes the active one, which the paste into a new label relies on.
  TMDIChild* Window = nullptr;

  // The opening is checked with EXPECT_TRUE because the fatal ASSERT_ macros return a void
  // expression, which a constructor may not do.
  TCommandedLabel() {
    RegisterBitmapPictureModelKind();
    RegisterObjectCommandDialogs(*Designer.Dialogs);
    EXPECT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
    Window = Designer.MainForm->ActiveLabel();
    Window->DoZoom(1.0);
    // Cleared after the opening and the zoom, so that a true Modified() later on comes from the
    // commands under test.
    Window->ThermalLabel().SetModified(false);
    Designer.MainForm->UpdateMenuItems();
  }
  TThermalObject* Object(const char* name) const { return Window->GetObject(QString::fromLatin1(name)); }
  // Replaces the selection: the old one is dropped first, then the names are added in the order
  // given, with false so that they gather into one selection. The menu is refreshed last because
  // an explicitly disabled QAction ignores trigger(), and a command left disabled from before
  // would silently do nothing.
  void Select(std::initializer_list<const char*> names) const {
    Window->DeselectAll();
    for (const char* name : names) Window->AddToSelected(Object(name), false);
    Designer.MainForm->UpdateMenuItems();
  }
  QAction* Command(const char* name) const { return Designer.MainForm->Action(QString::fromLatin1(name)); }
  bool Modified() const { return Window->ThermalLabel().GetModified(); }
  // Left, top, width and height in tenths of a millimetre, so one comparison covers both place and
  // size. Title at 1.0 mm, 4.0 mm has its top left at (10, 40), and translated(5, 5) takes it to
  // (15, 45).
  QRect Bounds(TThermalObject* object) const {
    return {object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM()};
  }
};

// Answers the next modal dialog once it is up.
template <typename TForm>
void AnswerDialog(std::function<void(TForm&)> answer) {
  // The trigger of a dialog command does not return while the modal dialog runs its own event
  // loop. The zero timer is therefore queued beforehand and fires inside that loop. The answer is
  // captured by value because this function has long returned by then.
  QTimer::singleShot(0, [answer] {
    auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    answer(*form);
    // OK is clicked after the answer has filled in the form, and the click is what ends the dialog
    // and lets the trigger return. The word template is needed because the form's type depends on
    // TForm.
    form->template findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
  });
}

TEST(ObjectCommands, CopyThenPasteMovesHalfAMillimetreRenamesAndTheLinksFollow) {
  TCommandedLabel label;
  TThermalObject* title = label.Object("Title");
  TThermalObject* barcode = label.Object("Code128");
  // Both ends of the link are written by hand: the barcode names Title as its source, and Title
  // names Code128 as its client. A paste has to rename both ends to the new objects, and both are
  // checked below.
  barcode->ObiektModel()->Sources().Clear();
  barcode->ObiektModel()->Sources().Add("Title");
  title->ObiektModel()->Clients().Add("Code128");
  const int before = label.Window->ObjectCount();

  EXPECT_FALSE(label.Command("EditCopyItem")->isEnabled());  // nothing selected
  label.Select({"Title", "Code128"});
  ASSERT_TRUE(label.Command("EditCopyItem")->isEnabled());
  label.Command("EditCopyItem")->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("VerolantClipboard"));
  ASSERT_TRUE(label.Command("EditPasteItem")->isEnabled());
  label.Command("EditPasteItem")->trigger();

  ASSERT_EQ(label.Window->ObjectCount(), before + 2);
  // New objects go to the end of the window's list in the order they were copied, so the old count
  // is the index of the first one: with ten objects, Title's copy is at 10 and the barcode's at
  // 11.
  TThermalObject* pastedTitle = label.Window->ObjectAt(before);
  TThermalObject* pastedBarcode = label.Window->ObjectAt(before + 1);
  EXPECT_EQ(label.Bounds(pastedTitle), label.Bounds(title).translated(5, 5));
  EXPECT_EQ(label.Bounds(pastedBarcode), label.Bounds(barcode).translated(5, 5));
  const QString component = GetLangText("strComponent") + ' ';
  EXPECT_TRUE(pastedTitle->ObjectName().startsWith(component)) << pastedTitle->ObjectName().toStdString();
  EXPECT_TRUE(pastedBarcode->ObjectName().startsWith(component));
  EXPECT_EQ(ListLines(pastedBarcode->ObiektModel()->Sources()), QStringList{pastedTitle->ObjectName()});
  EXPECT_TRUE(ListLines(pastedTitle->ObiektModel()->Clients()).contains(pastedBarcode->ObjectName()));
  EXPECT_EQ(ListLines(barcode->ObiektModel()->Sources()), QStringList{"Title"});  // the copied object keeps its link
  EXPECT_NE(pastedTitle->GetID(), title->GetID());
  EXPECT_EQ(label.Window->Selected(), (QList<TThermalObject*>{pastedTitle, pastedBarcode}));
  EXPECT_TRUE(label.Modified());

  // One undo takes back exactly the pasted objects.
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);
  // The window's objects and the document's models are two separate lists. Undo has to shorten
  // both, or the saved label would differ from the one on screen.
  EXPECT_EQ(static_cast<int>(label.Window->ThermalLabel().ThModels().size()), before);
  EXPECT_EQ(label.Window->GetObject("Title"), title);

  // Into a new label the objects keep their places and names.
  label.Designer.MainForm->LabelNewItemClick();
  // The paste command works on the active window, which is now the new label, although
  // label.Window still points at the first one. Nothing there is called Title yet, so neither the
  // names nor the link between them has to change.
  TMDIChild* empty = label.Designer.MainForm->ActiveLabel();
  ASSERT_NE(empty, label.Window);
  label.Command("EditPasteItem")->trigger();
  ASSERT_EQ(empty->ObjectCount(), 2);
  EXPECT_EQ(empty->ObjectAt(0)->ObjectName(), "Title");
  EXPECT_EQ(label.Bounds(empty->ObjectAt(0)).topLeft(), label.Bounds(title).topLeft());
  EXPECT_EQ(ListLines(empty->ObjectAt(1)->ObiektModel()->Sources()), QStringList{"Title"});
}

TEST(ObjectCommands, DuplicateAndCutWorkOnTheSelectionAndUndoTakesThemBack) {
  TCommandedLabel label;
  TThermalObject* title = label.Object("Title");  // 1.0 mm, 4.0 mm
  const int before = label.Window->ObjectCount();
  label.Select({"Title"});
  label.Command("EditDuplicateItem")->trigger();
  ASSERT_EQ(label.Window->ObjectCount(), before + 1);
  TThermalObject* copy = label.Window->ObjectAt(before);
  EXPECT_EQ(label.Bounds(copy), label.Bounds(title).translated(5, 5));
  EXPECT_EQ(label.Bounds(title).topLeft(), QPoint(10, 40));
  // The number in the new name is one more than the count before the duplicate: with ten objects
  // the copy is number 11. The word before it comes from the language texts, so it is looked up
  // here and not spelled out.
  EXPECT_EQ(copy->ObjectName(), GetLangText("strComponent") + QStringLiteral(" %1").arg(before + 1));
  EXPECT_EQ(copy->GetText(), title->GetText());
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{copy});
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);

  // Cutting a text that feeds a barcode leaves the barcode the none text; undo brings both
  // the text and the barcode's link back.
  TThermalObject* barcode = label.Object("Code128");
  barcode->ObiektModel()->Sources().Clear();
  barcode->ObiektModel()->Sources().AddStrings({"Title", "Serial"});
  barcode->ObiektModel()->Separators().Clear();
  barcode->ObiektModel()->Separators().AddStrings({"/"});
  title->ObiektModel()->Clients().Add("Code128");
  // The duplicate and its undo came before this, so the flag is cleared again to make the later
  // check speak for the cut alone.
  label.Window->ThermalLabel().SetModified(false);
  label.Select({"Title"});
  label.Command("EditCutItem")->trigger();
  EXPECT_EQ(label.Window->GetObject("Title"), nullptr);
  // The none text takes over Title's position and the list is not shortened, so Serial stays the
  // second source.
  EXPECT_EQ(ListLines(barcode->ObiektModel()->Sources()), (QStringList{NoneText(), "Serial"}));
  EXPECT_TRUE(label.Modified());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("<ObjectName>Title</ObjectName>"));
  label.Command("EditUndoItem")->trigger();
  // The pointer itself is compared: undo puts the very same object back and does not build a new
  // one from the clipboard text.
  EXPECT_EQ(label.Window->GetObject("Title"), title);
  EXPECT_EQ(ListLines(barcode->ObiektModel()->Sources()), (QStringList{"Title", "Serial"}));
  EXPECT_EQ(ListLines(barcode->ObiektModel()->Separators()), QStringList{"/"});
}

TEST(ObjectCommands, DeletedObjectsLeaveThePrintLogAndUndoPutsTheirItemsBack) {
  TCommandedLabel label;
  // A reference to the label's own list, so the fields lambda below reads what the delete and the
  // undo have left in it at the time of each call.
  std::vector<TSaveToLogElement>& log = label.Window->ThermalLabel().FSaveToLogSettings.FSaveToLogList;
  const int title = label.Object("Title")->GetID(), serial = label.Object("Serial")->GetID();
  // The items of the two objects are interleaved with two whose ids belong to neither of them.
  // Undo must put A and C back at their old positions: appending them would give B, D, A, C.
  log = {{title, "Title", "", "A"}, {10001, "", "", "B"}, {serial, "Serial", "", "C"}, {10002, "", "", "D"}};
  const auto fields = [&] {
    QStringList names;
    for (const TSaveToLogElement& item : log) names << item.FieldName;
    return names;
  };
  // Serial is selected before Title, the reverse of their order in the log, so the order after the
  // undo cannot simply come from the selection.
  label.Select({"Serial", "Title"});
  label.Command("EditDeleteItem")->trigger();
  EXPECT_EQ(fields(), (QStringList{"B", "D"}));
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(fields(), (QStringList{"A", "B", "C", "D"}));
}

TEST(ObjectCommands, PastingAPictureAddsItAndPlainTextIsRefused) {
  TCommandedLabel label;
  const int before = label.Window->ObjectCount();
  QGuiApplication::clipboard()->setText("just some words");
  label.Designer.MainForm->UpdateMenuItems();
  // The paste command is enabled for any text on the clipboard. Whether the text holds objects is
  // found out when the command runs, and the refusal arrives as one message in the test dialogs'
  // Errors list.
  ASSERT_TRUE(label.Command("EditPasteItem")->isEnabled());
  label.Command("EditPasteItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);
  ASSERT_EQ(label.Designer.Dialogs->Errors.size(), 1);
  EXPECT_EQ(label.Designer.Dialogs->Errors[0], GetLangText("strClipboardHoldsNoObjects"));
  EXPECT_FALSE(label.Modified());

  QImage image(40, 24, QImage::Format_RGB32);
  // A QImage made from a size starts with uninitialised pixels, so it is filled before it goes to
  // the clipboard.
  image.fill(Qt::black);
  QGuiApplication::clipboard()->setImage(image);
  label.Command("EditPasteItem")->trigger();
  ASSERT_EQ(label.Window->ObjectCount(), before + 1);
  TThermalObject* picture = label.Window->ObjectAt(before);
  auto* model = ModelAs<IObModelBitmapPicture>(picture->ObiektModel());
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->GetInternalStore());
  EXPECT_GT(picture->GetWidthMM(), 0);
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{picture});
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);
}

TEST(ObjectCommands, ObjectsAreFoundByExactNameAndGs1FieldsByTheirBarcode) {
  TCommandedLabel label;
  TThermalObject* barcode = label.Object("Code128");
  TThermalObject* title = label.Object("Title");
  // The fields after the dot exist for this kind of barcode, so the kind is set before the
  // lookups.
  ModelAs<IObModelBarCode>(barcode->ObiektModel())->SetKind(bcEAN128);
  // Before a field name the barcode's name is matched without regard to case, while a plain object
  // name must match exactly: code128.IZ01 is found, title is not. A dot with nothing after it
  // finds nothing.
  EXPECT_EQ(label.Window->GetObject("code128.IZ01"), barcode);
  EXPECT_EQ(label.Window->GetObject("Code128."), nullptr);
  EXPECT_EQ(label.Window->GetObject("title"), nullptr);
  EXPECT_EQ(label.Window->GetObject("Title.IZ01"), nullptr);  // a text has no fields
  EXPECT_EQ(label.Window->GetObject(NoneText()), nullptr);

  // A deleted object's link to a barcode field survives the delete and its undo.
  title->ObiektModel()->Sources().Clear();
  title->ObiektModel()->Sources().Add("Code128.IZ01");
  label.Select({"Title"});
  label.Command("EditDeleteItem")->trigger();
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(ListLines(title->ObiektModel()->Sources()), QStringList{"Code128.IZ01"});
}

TEST(ObjectCommands, TheAlignDialogLinesTheSelectionUpAndUndoPutsItBack) {
  TCommandedLabel label;
  // Three rectangles: the frame and two duplicates of it.
  label.Select({"Frame"});
  // The copy becomes the selection, so the second trigger duplicates the first duplicate without
  // selecting anything again.
  label.Command("EditDuplicateItem")->trigger();
  TThermalObject* second = label.Window->Selected().first();
  label.Command("EditDuplicateItem")->trigger();
  TThermalObject* third = label.Window->Selected().first();
  TThermalObject* frame = label.Object("Frame");
  frame->SetBoundsMM(10, 40, 100, 40);
  second->SetBoundsMM(50, 90, 300, 40);
  third->SetBoundsMM(400, 150, 300, 60);
  label.Window->DeselectAll();
  // The order of adding matters: second and third are both 300 wide, and the centre is taken from
  // the one selected first. With third ahead, the centre would be 400 + 150 = 550.
  for (TThermalObject* object : {frame, second, third}) label.Window->AddToSelected(object, false);
  label.Designer.MainForm->UpdateMenuItems();
  label.Window->ThermalLabel().SetModified(false);
  ASSERT_TRUE(label.Command("EditAlignItem")->isEnabled());
  // Centres on the first of the widest (50 + 150 = 200); tops to the lowest bottom (210).
  AnswerDialog<TAlignForm>([](TAlignForm& form) {
    EXPECT_EQ(form.Horizontal(), 0);
    // Horizontal 2 lines up the centres and vertical 3 the bottoms.
    form.SetHorizontal(2);
    form.SetVertical(3);
  });
  label.Command("EditAlignItem")->trigger();
  // Centre 200 less half the width of 100 gives left 150, and bottom 210 less the height of 40
  // gives top 170. The taller third object gets top 210 - 60 = 150.
  EXPECT_EQ(label.Bounds(frame), QRect(150, 170, 100, 40));
  EXPECT_EQ(label.Bounds(second), QRect(50, 170, 300, 40));
  EXPECT_EQ(label.Bounds(third), QRect(50, 150, 300, 60));
  EXPECT_TRUE(label.Modified());
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(label.Bounds(frame), QRect(10, 40, 100, 40));
  EXPECT_EQ(label.Bounds(second), QRect(50, 90, 300, 40));
  EXPECT_EQ(label.Bounds(third), QRect(400, 150, 300, 60));

  // Equal spacing of three 10 mm objects at 0, 10 and 50.1 mm: the gap is 301 div 2.
  frame->SetBoundsMM(0, 40, 100, 40);
  second->SetBoundsMM(100, 90, 100, 40);
  third->SetBoundsMM(501, 90, 100, 40);
  // The three objects are still selected after the undo. They span 0 to 601 and fill 300 of that,
  // which leaves 301 for two gaps of 150 each. The second then starts at 100 + 150 = 250 and the
  // third at 350 + 150 = 500, one tenth to the left of where it was, because the remainder is
  // dropped.
  AlignSelected(*label.Window, 5, 0);
  EXPECT_EQ(frame->GetLeftMM(), 0);
  EXPECT_EQ(second->GetLeftMM(), 250);
  EXPECT_EQ(third->GetLeftMM(), 500);
  label.Window->EditUndoItemClick();
  // Undo returns to the bounds set just before the command, 501, and not to the 400 of the first
  // arrangement.
  EXPECT_EQ(third->GetLeftMM(), 501);

  // One object is only ever centred in the label.
  label.Window->AddToSelected(frame, true);
  // Code 1 lines up left sides and leaves a lone object where it is. Code 4 measures against the
  // label, whose 80 mm are 800 units.
  AlignSelected(*label.Window, 1, 0);
  EXPECT_EQ(frame->GetLeftMM(), 0);
  AlignSelected(*label.Window, 4, 0);
  EXPECT_EQ(frame->GetLeftMM(), 350);  // (800 - 100) / 2
}

TEST(ObjectCommands, TheMoveAllDialogMovesEveryObjectWithinTheLabelAndUndoReturnsIt) {
  TCommandedLabel label;
  std::vector<QRect> before;
  // Taken in list order, so that index i below means the same object before and after the move.
  for (TThermalObject* object : label.Window->Objects()) before.push_back(label.Bounds(object));
  // The frame (5, 5, 790 x 490) leaves 0.5 mm on each side: -5.0 mm and +1.5 mm become
  // -0.5 mm and +0.5 mm.
  AnswerDialog<TMoveAllDlg>([](TMoveAllDlg& form) {
    // One value is typed with a comma and the other with a point, and both have to be understood
    // as decimal signs.
    form.HorizontalEdit()->setText("-5,0");
    form.VerticalEdit()->setText("1.5");
  });
  label.Command("EditMoveAllItem")->trigger();
  // One shift holds for the whole label: an object with more room than the frame still moves by
  // the same (-5, 5), which keeps the arrangement intact.
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(label.Bounds(label.Window->ObjectAt(static_cast<int>(i))), before[i].translated(-5, 5)) << i;
  EXPECT_TRUE(label.Modified());
  label.Command("EditUndoItem")->trigger();
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(label.Bounds(label.Window->ObjectAt(static_cast<int>(i))), before[i]) << i;
}

TEST(ObjectCommands, TheRotateDialogTurnsTheLabel) {
  TCommandedLabel label;
  const TPrintDirection direction = label.Window->PrintDirection();
  AnswerDialog<TRotateForm>([](TRotateForm& form) { form.RightRBtn()->setChecked(true); });  // 90 to the right
  label.Command("EditRotateItem")->trigger();
  EXPECT_EQ(label.Window->WidthMM(), 500);
  EXPECT_EQ(label.Window->HeightMM(), 800);
  // Adding 3 modulo 4 is one step back in the cycle of four directions: 1 becomes 0, and 0 becomes
  // 3. The direction is read before the command because the turn changes it.
  EXPECT_EQ(label.Window->PrintDirection(), static_cast<TPrintDirection>((direction + 3) % 4));
  EXPECT_TRUE(label.Modified());
}

// A pictogram (its symbol) and its frame part over the same place.
std::pair<TThermalObject*, TThermalObject*> AddPictogram(TMDIChild& window) {
  TThermalObject* added[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto owned = std::make_unique<TBitmapPictureModel>(&window.ThermalLabel());
    owned->SetIsPictogram(true);
    owned->SetBoundsMM(600, 300, 150, 150);
    // The plain pointer is taken while the unique_ptr still holds the model. InsertObject takes
    // the ownership, and the model is needed once more after that to get its id.
    TBitmapPictureModel* model = owned.get();
    added[i] = TObiektFabryka::ObFactory(model, &window, window.PaintBoxPanel());
    added[i]->SetObjectName(window.CreateObjectName());
    window.InsertObject(added[i], std::move(owned));
    window.ThermalLabel().SetObjectID(*model);
  }
  auto* pictogram = dynamic_cast<TBitmapPictureModel*>(added[0]->ObiektModel());
  auto* part = dynamic_cast<TBitmapPictureModel*>(added[1]->ObiektModel());
  // The link is kept as ids on both sides, the pictogram listing its part and the part naming its
  // parent. It can be made only after the loop, when both models have their ids.
  pictogram->PictogramChild() = {part->GetID()};
  part->SetPictogramParent(pictogram->GetID());
  return {added[0], added[1]};
}

TEST(ObjectCommands, APictogramTakesItsPartAlong) {
  TCommandedLabel label;
  const auto [pictogram, part] = AddPictogram(*label.Window);
  const int before = label.Window->ObjectCount();
  // The symbol alone is selected; its part has to come along through the link.
  label.Window->AddToSelected(pictogram, true);
  label.Designer.MainForm->UpdateMenuItems();
  label.Command("EditDuplicateItem")->trigger();
  ASSERT_EQ(label.Window->ObjectCount(), before + 2);
  auto* copy = dynamic_cast<TBitmapPictureModel*>(label.Window->Selected().first()->ObiektModel());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(label.Window->Selected().size(), 1);
  ASSERT_EQ(copy->GetPictogramChild().size(), 1);
  TThermalObject* copiedPart = label.Window->GetObjectByID(copy->GetPictogramChild().first());
  ASSERT_NE(copiedPart, nullptr);
  // The copy must list a new part of its own. If it kept the old id, two pictograms would share
  // one part, and deleting either would take it from the other.
  EXPECT_NE(copiedPart, part);
  EXPECT_TRUE(copiedPart->IsPictogramPart());
  EXPECT_EQ(dynamic_cast<TBitmapPictureModel*>(copiedPart->ObiektModel())->GetPictogramParent(), copy->GetID());
  EXPECT_EQ(QRect(copiedPart->GetLeftMM(), copiedPart->GetTopMM(), copiedPart->GetWidthMM(), copiedPart->GetHeightMM()),
            QRect(605, 305, 150, 150));
  // Undo takes the copy and its part; the original keeps its own.
  label.Command("EditUndoItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);
  EXPECT_TRUE(label.Window->HasObject(part));

  // Deleting the pictogram deletes its part; undo brings both back.
  label.Window->AddToSelected(pictogram, true);
  label.Designer.MainForm->UpdateMenuItems();
  label.Command("EditDeleteItem")->trigger();
  // The count before already includes the pair added by the helper: ten objects from the file and
  // two more make 12, and the delete leaves 10.
  EXPECT_EQ(label.Window->ObjectCount(), before - 2);
  label.Command("EditUndoItem")->trigger();
  EXPECT_TRUE(label.Window->HasObject(pictogram));
  EXPECT_TRUE(label.Window->HasObject(part));
}

TEST(ObjectCommands, ANewPictogramComesWithItsFrameAndGoesWithOneUndo) {
  TCommandedLabel label;
  const int before = label.Window->ObjectCount();
  // The callback stands in for the dialog, and false means it was cancelled. No object may stay
  // behind, and the label must not count as modified.
  EXPECT_FALSE(CreatePictogramBitmapPicture(*label.Window, [](IObModelBitmapPicture&) { return false; }));
  EXPECT_EQ(label.Window->ObjectCount(), before);
  EXPECT_FALSE(label.Modified());

  ASSERT_TRUE(CreatePictogramBitmapPicture(*label.Window, [](IObModelBitmapPicture&) { return true; }));
  ASSERT_EQ(label.Window->ObjectCount(), before + 2);
  // The part goes into the list ahead of its pictogram, the other way round from AddPictogram
  // above.
  TThermalObject* part = label.Window->ObjectAt(before);
  TThermalObject* pictogram = label.Window->ObjectAt(before + 1);
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{pictogram});
  EXPECT_TRUE(part->IsPictogramPart());
  EXPECT_EQ(part->ObjectName(), pictogram->ObjectName() + ".1");
  EXPECT_EQ(dynamic_cast<TBitmapPictureModel*>(pictogram->ObiektModel())->GetPictogramChild(),
            QList<int>{part->GetID()});
  // 37.5 % of the 50 mm side: 150 pixels at zoom 1, 18.75 mm rounded to even.
  EXPECT_EQ(label.Bounds(pictogram), QRect(0, 0, 188, 188));
  EXPECT_TRUE(label.Modified());
  // Both objects go with a single undo, so creating the pair must be one entry in the undo list.
  label.Window->EditUndoItemClick();
  EXPECT_EQ(label.Window->ObjectCount(), before);

  // The main window's command asks through the pictogram dialog.
  label.Designer.MainForm->UpdateMenuItems();
  ASSERT_TRUE(label.Command("SymboleItem")->isEnabled());
  // The empty answer accepts the dialog as it opens, with nothing chosen by the test.
  AnswerDialog<TPictogramDlg>([](TPictogramDlg&) {});
  label.Command("SymboleItem")->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before + 2);
}

TEST(ObjectCommands, AlignButtonsFollowTheSizeOfTheSelection) {
  TCommandedLabel label;
  const auto button = [&](const char* name) { return label.Designer.MainForm->findChild<QAction*>(name); };
  ASSERT_NE(button("AlignLeftBtn"), nullptr);
  for (const int count : {1, 2, 3}) {
    label.Window->DeselectAll();
    for (int i = 0; i < count; ++i) label.Window->AddToSelected(label.Window->ObjectAt(i), false);
    label.Designer.MainForm->UpdateMenuItems();
    // The selection grows from one to three: lining up needs two objects, and equal spacing needs
    // three, since two have just one gap between them.
    EXPECT_EQ(button("AlignTopBtn")->isEnabled(), count >= 2) << count;
    EXPECT_EQ(button("AlignVerticalSpaceEquallyBtn")->isEnabled(), count >= 3) << count;
  }
  // Title, Serial and Packed: the left sides go to 1.0 mm.
  button("AlignLeftBtn")->trigger();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(label.Window->ObjectAt(i)->GetLeftMM(), 10) << i;
  // Three objects moved, yet the list holds one entry: an alignment is undone as a whole.
  EXPECT_EQ(label.Window->UndoList().Count(), 1);
}

TEST(ObjectCommands, MoveAllStepsAndTheOffsetItReallyApplies) {
  struct Case {
    const char* Text;
    bool Up;
    const char* Expected;
  };
  // A step is 0.1 and the result stays within -999.9 and 999.9. Point, comma and leading blanks
  // are accepted on reading, and the given sign is used on writing. One decimal is kept, so 1.24
  // up gives 1,3, and text that is no number counts as 0, so abc up gives 0,1.
  for (const Case& c : {Case{"999.9", true, "999,9"}, Case{"0,0", false, "-0,1"}, Case{"-999.9", false, "-999,9"},
                        Case{"0.1", false, "0,0"}, Case{" 1.24", true, "1,3"}, Case{"abc", true, "0,1"}})
    EXPECT_EQ(StepMoveAllValue(c.Text, c.Up, QLatin1Char(',')), c.Expected) << c.Text;

  const QSize label(1000, 500);
  // Corrected to -20 by the object past the right edge; the other one is only 5 from the left.
  const std::vector<TMMRect> objects{{5, 10, 100, 100}, {950, 10, 100, 100}};
  // The second object ends at 950 + 100 = 1050 on a label 1000 wide, so a wish to go 30 to the
  // right turns into 1000 - 1050 = -50.
  const int dx = CorrectMoveAll(30, objects, true, label);
  EXPECT_EQ(dx, -50);
  EXPECT_EQ(MoveAllApplied(dx, 0, objects, label), QPoint(-5, 0));
  // Both objects end at 10 + 100 = 110, so of the 400 asked for, 500 - 110 = 390 can be applied.
  // Without objects, as in the next check, nothing moves.
  EXPECT_EQ(MoveAllApplied(0, 400, objects, label), QPoint(0, 390));
  EXPECT_EQ(MoveAllApplied(-50, 50, {}, label), QPoint(0, 0));
}

TEST(ObjectCommands, SavingAfterTheCommandsWritesTheFinalBounds) {
  TCommandedLabel label;
  label.Select({"Title", "Serial"});
  label.Command("EditCopyItem")->trigger();
  label.Command("EditPasteItem")->trigger();
  AlignSelected(*label.Window, 3, 0);
  label.Select({"Frame"});
  label.Command("EditBringToFrontItem")->trigger();
  // The frame starts at top 5, so the move up by 5 brings it exactly to the label's edge, and the
  // limit does not cut the move short.
  MoveAllObjects(*label.Window, 0, -5);

  const QString folder = TestEnv::FreshFolder("object_commands_save");
  // The answer to the save dialog is queued before the command that asks for it.
  label.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/arranged.vlx", 0});
  label.Window->LabelSaveAsClick(false);
  ASSERT_FALSE(label.Modified());

  // Read back by Python's zlib and XML parser: name and bounds of each component in order.
  QProcess python;
  // A reader independent of the program's own loader, so a mistake shared by saving and loading
  // cannot hide. The file is one zlib stream with the XML inside. Names may contain blanks, as
  // those of pasted objects do, which does no harm because whole lines are compared.
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,zlib,xml.etree.ElementTree as E\n"
                                   "root=E.fromstring(zlib.decompress(open(sys.argv[1],'rb').read()))\n"
                                   "for c in root.find('Components').findall('Component'):\n"
                                   "  print(c.findtext('ObjectName'),*(c.findtext(k) for k in "
                                   "('LeftMM','TopMM','WidthMM','HeightMM')))\n",
                                   folder + "/arranged.vlx"});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QStringList expected;
  // The expected lines come from the models in document order, so the comparison also covers the
  // order in which the components were written.
  for (const auto& model : label.Window->ThermalLabel().ThModels())
    expected << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(model->GetObjectName())
                    .arg(model->GetLeftMM())
                    .arg(model->GetTopMM())
                    .arg(model->GetWidthMM())
                    .arg(model->GetHeightMM());
  // Trimming removes the last line end, which would otherwise give split an extra empty entry.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n'), expected);
  // Ten objects from the file and the two pasted ones.
  EXPECT_EQ(expected.size(), 12);
  EXPECT_TRUE(expected.last().startsWith("Frame 5 0 "));  // brought to the front, then moved up
}

}  // namespace
