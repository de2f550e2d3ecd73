// The object tools on the surface: each adds its kind at the click with the model's own
// size, through the kind's property dialog when one is registered; and the grid dialog.
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/date_codes.h"
#include "app/language.h"
#include "designer/barcode_object.h"
#include "designer/bitmap_picture_object.h"
#include "designer/grid_dialog.h"
#include "designer/mdi_child.h"
#include "designer/object_tools.h"
#include "designer/thermal_object_kinds.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"

namespace {

// Exercises the drawing tools of a label window end to end: a tool is chosen, the surface is
// clicked, and the resulting object is checked in the window, in the label's models and in the
// undo list. The fixture opens a stored label at zoom 1, where 8 pixels make a millimetre, so a
// click position times 10 / 8 gives tenths of a millimetre. Property and file dialogs are answered
// by the test environment, which lets a test accept, cancel or choose a file. The last test leaves
// the surface and checks how typed grid sizes become pixel steps.
struct TToolLabel {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  TToolLabel() {
    RegisterTextTTModelKind();
    RegisterBitmapPictureModelKind();
    EXPECT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
    Window = Designer.MainForm->ActiveLabel();
    Window->DoZoom(1.0);
  }
  // A click of a tool on the surface; the object added, or null.
  TThermalObject* Click(TDrawingTool tool, const QPoint& at) {
    // The count taken before the click is what tells a placed object from a cancelled one: a new
    // object is expected at the back of the list, and an unchanged count gives null.
    const int before = Window->ObjectCount();
    Designer.MainForm->DrawingTool = tool;
    QTest::mouseClick(Window->PaintBoxPanel(), Qt::LeftButton, {}, at);
    return Window->ObjectCount() > before ? Window->Objects().back() : nullptr;
  }
};

// Plain text and counter share the class TNumerator, so the cast alone cannot tell them apart and
// GetIsCounter decides. A failed cast gives null and so false, as does a tool without a case here.
bool IsKind(TDrawingTool tool, TThermalObject* object) {
  switch (tool) {
    case dtText:
      return qobject_cast<TNumerator*>(object) && !object->GetIsCounter();
    case dtNumerator:
      return qobject_cast<TNumerator*>(object) && object->GetIsCounter();
    case dtDateTime:
      return qobject_cast<TDateTimeTxt*>(object);
    case dtBarCode:
      return qobject_cast<TBarCode*>(object);
    case dtTextTT:
      return qobject_cast<TTextTT*>(object);
    default:
      return false;
  }
}

TEST(ObjectTools, EachToolAddsItsKindAtTheClickWithTheModelsOwnSizeAndUndoTakesItBack) {
  TToolLabel label;
  ASSERT_NE(label.Window, nullptr);
  for (TDrawingTool tool : {dtText, dtNumerator, dtDateTime, dtBarCode, dtTextTT}) {
    // A second model from the same factory serves as the yardstick, so the test holds no sizes of
    // its own and follows the model when its defaults change.
    const auto defaults = NewToolModel(tool, &label.Window->ThermalLabel());
    ASSERT_NE(defaults, nullptr) << tool;
    defaults->SetBoundsMM(0, 0, 0, 0);  // the size the model gives itself without one
    const int count = label.Window->ObjectCount();
    // No property dialog registered: the object keeps its defaults.
    TThermalObject* added = label.Click(tool, {100, 60});
    ASSERT_NE(added, nullptr) << tool;
    EXPECT_TRUE(IsKind(tool, added)) << tool;
    // 100 pixels * 10 / 8 = 125 tenths of a millimetre from the left, and 60 * 10 / 8 = 75 from
    // the top.
    EXPECT_EQ(added->GetLeftMM(), 125) << tool;
    EXPECT_EQ(added->GetTopMM(), 75) << tool;
    EXPECT_EQ(added->GetWidthMM(), defaults->GetWidthMM()) << tool;
    EXPECT_EQ(added->GetHeightMM(), defaults->GetHeightMM()) << tool;
    // The number in the name is the object count after adding. Each round undoes its object, so
    // every tool starts from the same count and gets the same number.
    EXPECT_EQ(added->ObjectName(), GetLangText("strComponent") + QStringLiteral(" %1").arg(count + 1));
    EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{added});
    EXPECT_EQ(label.Designer.MainForm->DrawingTool, dtNone);
    label.Window->EditUndoItemClick();
    EXPECT_EQ(label.Window->ObjectCount(), count) << tool;
    // The window's objects and the label's models are separate lists; undo has to shrink both, or
    // the label would keep a model that the window no longer shows.
    EXPECT_EQ(static_cast<int>(label.Window->ThermalLabel().ThModels().size()), count) << tool;
  }
  // A drawn rectangle gives the size drawn: 101 x 5 pixels are 12.6 x 0.6 mm.
  label.Designer.MainForm->DrawingTool = dtText;
  // From x 100 to 201 and y 60 to 65: 101 * 10 / 8 = 126.25 and 5 * 10 / 8 = 6.25, which come out
  // as 126 and 6.
  QTest::mousePress(label.Window->PaintBoxPanel(), Qt::LeftButton, {}, {100, 60});
  QTest::mouseRelease(label.Window->PaintBoxPanel(), Qt::LeftButton, {}, {201, 65});
  EXPECT_EQ(label.Window->Objects().back()->GetWidthMM(), 126);
  EXPECT_EQ(label.Window->Objects().back()->GetHeightMM(), 6);
}

TEST(ObjectTools, TheKindsDialogDecidesAndACancelledObjectLeavesNothing) {
  TToolLabel label;
  ASSERT_NE(label.Window, nullptr);
  bool answer = false;
  bool sizedToText = false;
  QRect seenAt;
  // The dialog captures answer by reference, so the test switches between Cancel and OK without
  // registering again. It also records the object's state while the dialog is open, which cannot
  // be seen after the click returns.
  label.Designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [&](const TDesignerDialogContext& context) {
    sizedToText = label.Designer.MainForm->NewTextTTCreated;
    seenAt = QRect(context.Object->GetLeftMM(), context.Object->GetTopMM(), 0, 0);
    return answer;
  });
  const int count = label.Window->ObjectCount();
  const int steps = label.Window->UndoList().Count();
  EXPECT_EQ(label.Click(dtBarCode, {80, 40}), nullptr);
  EXPECT_EQ(label.Window->ObjectCount(), count);
  EXPECT_EQ(static_cast<int>(label.Window->ThermalLabel().ThModels().size()), count);
  // A cancelled object must not leave an undo step either, or the next undo would act on something
  // that was never placed.
  EXPECT_EQ(label.Window->UndoList().Count(), steps);
  EXPECT_TRUE(label.Window->Selected().isEmpty());
  EXPECT_EQ(label.Designer.MainForm->DrawingTool, dtNone);
  // The object already stands at the click when its dialog opens: 80 * 10 / 8 = 100 and 40 * 10 /
  // 8 = 50.
  EXPECT_EQ(seenAt, QRect(100, 50, 0, 0));

  answer = true;
  TThermalObject* text = label.Click(dtTextTT, {80, 40});
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(sizedToText);
  // NewTextTTCreated is set while the dialog runs and cleared by the time the click is over, so it
  // does not carry over to a later object.
  EXPECT_FALSE(label.Designer.MainForm->NewTextTTCreated);
  EXPECT_EQ(label.Window->UndoList().Count(), steps + 1);
  // Rectangles and lines need no dialog.
  answer = false;
  // The dialog would now answer false, so a line that asked it would be cancelled and come back
  // null.
  EXPECT_NE(label.Click(dtLine, {80, 40}), nullptr);
}

TEST(ObjectTools, ThePictureToolAddsTheChosenPictureAndNothingWithoutOne) {
  TToolLabel label;
  ASSERT_NE(label.Window, nullptr);
  EXPECT_EQ(label.Click(dtBitmap, {80, 40}), nullptr);  // no file chosen
  EXPECT_EQ(label.Designer.MainForm->DrawingTool, dtNone);
  // One queued answer serves the file dialog; the click before it had none and placed nothing.
  label.Designer.Dialogs->OpenAnswers.push_back({TestEnv::Fixture("model/barcode_images/screen_ean13.png")});
  TThermalObject* picture = label.Click(dtBitmap, {80, 40});
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(qobject_cast<TBitmapPicture*>(picture), nullptr);
  EXPECT_EQ(picture->GetLeftMM(), 100);
  EXPECT_GT(picture->GetWidthMM(), 0);
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{picture});
}

// A clock field shows on the surface what the printer would print now, not its pattern.
TEST(ObjectTools, TheDateTimeToolDrawsTheDateNotItsPattern) {
  TToolLabel label;
  // A fixed clock makes the drawn date repeatable. SetDateClock hands back the clock it replaces,
  // which is put back at the end because later tests share it.
  const TDateClock previous = SetDateClock([] { return QDateTime(QDate(2026, 3, 9), QTime(7, 5)); });
  TThermalObject* added = label.Click(dtDateTime, {100, 60});
  ASSERT_NE(added, nullptr);
  label.Window->DeselectAll();
  const auto shownFor = [&](const QString& text) {
    added->ObiektModel()->SetText(text);
    return added->grab().toImage();
  };
  // The date typed as plain text gives the reference image. Both patterns, one with percent codes
  // and one with letters, have to draw the same pixels at the fixed time.
  const QImage date = shownFor(QStringLiteral("09.03.2026 07:05"));
  EXPECT_EQ(shownFor(QStringLiteral("%d.%m.%Y %H:%M")), date);
  EXPECT_EQ(shownFor(QStringLiteral("PQ.EF.RSTU VW:Za")), date);
  SetDateClock(previous);
}

TEST(GridDialog, SizesAreWholeMillimetresAndNeverZero) {
  struct Case {
    const char* text;
    int step;
  } cases[] = {{"2.4", 16}, {"2.5", 16}, {"3.5", 32}, {"2,5", 16}, {"0.3", 8},
               {"0", 8},    {"-4", 8},   {"", 8},     {"abc", 8},  {"1500", 12000}};
  // The step is whole millimetres times 8 pixels, at least one millimetre. A half goes to the even
  // neighbour: 2.5 gives 2 and 16, 3.5 gives 4 and 32. A comma works as the decimal point, and
  // 0.3, negative, empty or unreadable text all end at 8.
  for (const Case& c : cases) EXPECT_EQ(GridStepFromMillimetres(c.text), c.step) << c.text;

  TDesignGrid grid;
  grid.SizeX = 16;
  grid.SizeY = 40;
  TGridSetupForm form(grid);
  EXPECT_EQ(form.SizeXEdit->text(), "2");
  EXPECT_EQ(form.SizeYEdit->text(), "5");
  // A shown grid needs sizes from 0.1 to 1500 mm; a hidden one takes anything.
  form.VisibleCheckBox->setChecked(true);
  form.SizeXEdit->setText("0");
  EXPECT_FALSE(form.Validate());
  form.SizeXEdit->setText("3");
  EXPECT_TRUE(form.Validate());
  form.VisibleCheckBox->setChecked(false);
  form.SnapCheckBox->setChecked(true);
  form.SizeYEdit->setText("");
  EXPECT_TRUE(form.Validate());
  // The result goes through the same conversion: "3" gives 24, and the empty text that a hidden
  // grid lets through gives 8, so the step never becomes zero.
  const TDesignGrid result = form.Result();
  EXPECT_FALSE(result.Visible);
  EXPECT_TRUE(result.SnapToGrid);
  EXPECT_EQ(result.SizeX, 24);
  EXPECT_EQ(result.SizeY, 8);
}

}  // namespace
