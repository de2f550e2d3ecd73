// Editing on a label window driven like a user: mouse and keys on the surface, delete and
// undo, with the document checked after each step.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "app/language.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "designer/thermal_object_kinds.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "model/rectangle_model.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"

namespace {

// Runs edits on an opened label and compares the widgets, their models and the undo steps with the
// expected result. Each test builds its own TEditedLabel, then finds objects by index or name and
// edits them through mouse events, key clicks or direct command calls. Two units run side by side:
// widget geometry is in pixels, while the MM getters count tenths of a millimetre. At zoom 1 a
// millimetre is 8 pixels, so one pixel is 1.25 units. Undo goes through the window's own list,
// except in the test that builds lists with a chosen limit.
QStringList Lines(TStringList& list) { return list.ToStringList(); }

struct TEditedLabel {
  TDesignerUnderTest Designer;
  // Points at the label window held by Designer's main form, so it must not be used after Designer
  // is gone.
  TMDIChild* Window = nullptr;

  TEditedLabel() {
    EXPECT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
    Window = Designer.MainForm->ActiveLabel();
    // The pixel positions in the tests hold at this zoom: 80 mm gives 640 pixels.
    Window->DoZoom(1.0);
    // Starts from a clear flag, so a later GetModified() check shows that the edit itself set it.
    Window->ThermalLabel().SetModified(false);
  }
  QWidget* Surface() const { return Window->PaintBoxPanel(); }
};

TEST(Editing, TheRectangleToolClickedNearTheRightEdgeKeepsTheShapeOnTheLabel) {
  TEditedLabel label;
  ASSERT_NE(label.Window, nullptr);
  // Serves as the old count and also as the index of the next object, since objects are numbered
  // from zero.
  const int before = label.Window->ObjectCount();
  // drawn.xml is 80 mm wide: 640 pixels at zoom 1; a click 40 pixels from the right edge.
  label.Designer.MainForm->DrawingTool = dtRect;
  QTest::mouseClick(label.Surface(), Qt::LeftButton, {}, QPoint(600, 300));
  ASSERT_EQ(label.Window->ObjectCount(), before + 1);
  TThermalObject* added = label.Window->ObjectAt(before);
  EXPECT_NE(qobject_cast<TRectangle*>(added), nullptr);
  // 600 pixels x 1.25 = 750, and 750 + 50 wide = 800, exactly the right edge of the 80 mm label.
  EXPECT_EQ(added->GetLeftMM(), 750);
  EXPECT_EQ(added->GetTopMM(), 375);
  EXPECT_EQ(added->GetWidthMM(), 50);
  EXPECT_EQ(added->GetHeightMM(), 60);
  EXPECT_EQ(added->geometry(), QRect(600, 300, 40, 48));
  EXPECT_EQ(label.Window->ThermalLabel().ThModels().back().get(), added->ObiektModel());
  // The tool is used up by one click; the next click on the surface would not draw again.
  EXPECT_EQ(label.Designer.MainForm->DrawingTool, dtNone);
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{added});
  EXPECT_EQ(added->ObjectName(), GetLangText("strComponent") + QStringLiteral(" %1").arg(before + 1));

  // Undo (Ctrl+Z) takes the new rectangle back out of the label.
  QAction* undo = label.Designer.MainForm->Action("EditUndoItem");
  // The key binding is checked apart from the command, because trigger() below runs the action
  // without any key press.
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(label.Window->ObjectCount(), before);
  // Undo has to shrink the model list as well as the widget list, or the label would still hold a
  // rectangle that no widget shows.
  EXPECT_EQ(static_cast<int>(label.Window->ThermalLabel().ThModels().size()), before);
}

TEST(Editing, TheRubberBandSelectsWhatItTouchesAndArrowKeysMoveTheSelection) {
  TEditedLabel label;
  ASSERT_NE(label.Window, nullptr);
  TThermalObject* title = label.Window->GetObject("Title");  // 1 mm, 4 mm: pixels (8, 32)
  ASSERT_NE(title, nullptr);
  // The band from (2, 30) to (20, 36) covers the title's top-left corner at (8, 32).
  QTest::mousePress(label.Surface(), Qt::LeftButton, {}, QPoint(2, 30));
  QTest::mouseMove(label.Surface(), QPoint(20, 36));
  QTest::mouseRelease(label.Surface(), Qt::LeftButton, {}, QPoint(20, 36));
  ASSERT_TRUE(label.Window->Selected().contains(title));
  // Passing true replaces the selection, so anything else the band touched is dropped and the key
  // moves the title alone.
  label.Window->AddToSelected(title, true);
  QTest::keyClick(label.Window, Qt::Key_Right, Qt::ShiftModifier);  // 7 pixels at zoom 1
  EXPECT_EQ(title->geometry().left(), 8 + 7);
  // 15 x 1.25 = 18.75, which rounds to 19.
  EXPECT_EQ(title->GetLeftMM(), 19);  // Round(1.25 x 15)
  // At the left edge nothing moves any more.
  title->SetBoundsMM(0, title->GetTopMM(), title->GetWidthMM(), title->GetHeightMM());
  QTest::keyClick(label.Window, Qt::Key_Left);
  EXPECT_EQ(title->GetLeftMM(), 0);
}

TEST(Editing, UndoingADeleteGivesTheDependantsTheirExactSourcesAndSeparators) {
  TEditedLabel label;
  ASSERT_NE(label.Window, nullptr);
  TThermalObject* title = label.Window->GetObject("Title");
  TThermalObject* serial = label.Window->GetObject("Serial");
  TThermalObject* barcode = label.Window->GetObject("Code128");
  ASSERT_TRUE(title && serial && barcode);
  IThObjectModel* bar = barcode->ObiektModel();
  bar->Sources().Clear();
  // Title stands twice, around a source with a suffix, so undo must restore the order and the
  // duplicate, not just add the name once.
  bar->Sources().AddStrings(QStringList{"Title", "Serial.IZ01", "Title"});
  bar->Separators().Clear();
  bar->Separators().AddStrings(QStringList{"-", "/"});
  // The link is kept on both sides: the barcode lists its sources, and each source lists the
  // barcode as a client. The sources were replaced by hand above, so the client side is filled in
  // to match.
  title->ObiektModel()->Clients().Add("Code128");
  serial->ObiektModel()->Clients().Add("Code128");
  // Copies taken before the delete, since the barcode's live lists change with it.
  const QStringList sources = Lines(bar->Sources());
  const QStringList separators = Lines(bar->Separators());
  const int before = label.Window->ObjectCount();

  label.Window->AddToSelected(title, true);
  label.Window->EditDeleteItemClick();
  EXPECT_EQ(label.Window->ObjectCount(), before - 1);
  EXPECT_EQ(label.Window->GetObject("Title"), nullptr);
  EXPECT_FALSE(Lines(bar->Sources()).contains("Title"));
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());

  label.Window->EditUndoItemClick();
  EXPECT_EQ(label.Window->ObjectCount(), before);
  // The very same object comes back, not a rebuilt one, so pointers taken before the delete match
  // again.
  EXPECT_EQ(label.Window->GetObject("Title"), title);
  EXPECT_EQ(title->parentWidget(), label.Surface());
  EXPECT_EQ(Lines(bar->Sources()), sources);
  EXPECT_EQ(Lines(bar->Separators()), separators);
  // Undo consumes the step it reverts.
  EXPECT_EQ(label.Window->UndoList().Count(), 0);
}

TEST(Editing, TheUndoListDropsItsOldestStepAndFreesWhatADroppedDeleteHeld) {
  TEditedLabel label;
  ASSERT_NE(label.Window, nullptr);
  // A list of its own with room for two steps, separate from the one the window keeps.
  TUndoList undo(*label.Window, 2);
  TThermalObject* title = label.Window->GetObject("Title");
  const int left = title->GetLeftMM();
  // A move is recorded before the bounds change, because the step has to hold the position to
  // return to.
  undo.AddMove({title});
  title->SetBoundsMM(left + 20, title->GetTopMM(), title->GetWidthMM(), title->GetHeightMM());
  undo.AddMove({title});
  title->SetBoundsMM(left + 40, title->GetTopMM(), title->GetWidthMM(), title->GetHeightMM());
  // The third step pushes out the first, which held the original left.
  undo.AddMoveAll(20, -5);
  EXPECT_EQ(undo.Count(), 2);
  undo.Undo();
  undo.Undo();
  undo.Undo();  // the first move was dropped; an empty list does nothing
  // The last step left is the second move, which recorded left + 20; the original left can no
  // longer be reached.
  EXPECT_EQ(title->GetLeftMM(), left + 20);
  EXPECT_EQ(undo.Count(), 0);

  // With a limit of zero a step is not kept at all, which amounts to undo being switched off.
  TUndoList none(*label.Window, 0);
  none.AddMoveAll(1, 1);
  EXPECT_EQ(none.Count(), 0);
}

}  // namespace

namespace {

TEST(Editing, ACtrlDragMovesOnOneAxisAndUndoPutsTheObjectBack) {
  TEditedLabel label;
  ASSERT_NE(label.Window, nullptr);
  TThermalObject* serial = label.Window->GetObject("Serial");  // pixels (8, 72), 160 x 32
  ASSERT_NE(serial, nullptr);
  const QPoint start = serial->pos();
  const int left = serial->GetLeftMM(), top = serial->GetTopMM();
  // 31 right and 30 down with Ctrl: the longer axis wins. The pointer is where a real one
  // would be: at a fixed place on the screen while the object moves under it.
  QTest::mousePress(serial, Qt::LeftButton, {}, QPoint(10, 10));
  // Taken once, before any move: from (10, 10) to (41, 40) is 31 right and 30 down.
  const QPoint target = serial->mapToGlobal(QPoint(41, 40));
  // The first move is free and the second holds Ctrl, so the vertical shift must be taken back
  // when the key goes down in mid-drag.
  for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    // The local position is worked out anew each time, because the object may have moved under the
    // fixed screen point. A move event names no button of its own; the held left button is passed
    // separately.
    QMouseEvent move(QEvent::MouseMove, QPointF(serial->mapFromGlobal(target)), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(serial, &move);
  }
  QTest::mouseRelease(serial, Qt::LeftButton, Qt::ControlModifier, serial->mapFromGlobal(target));
  EXPECT_EQ(serial->pos(), start + QPoint(31, 0));
  // With x at 8, 39 x 1.25 = 48.75, which gives 49.
  EXPECT_EQ(serial->GetLeftMM(), static_cast<int>(std::lround(1.25 * (start.x() + 31))));
  EXPECT_EQ(serial->GetTopMM(), top);
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());
  // One undo returns to the start, so the whole drag counts as one step however many moves it had.
  label.Window->EditUndoItemClick();
  EXPECT_EQ(serial->GetLeftMM(), left);
  EXPECT_EQ(serial->pos(), start);
}

TEST(Editing, ADragInsideTheDeadZoneMovesNothingAndRecordsNoStep) {
  TEditedLabel label;
  TThermalObject* serial = label.Window->GetObject("Serial");
  ASSERT_NE(serial, nullptr);
  const int left = serial->GetLeftMM();
  QTest::mousePress(serial, Qt::LeftButton, {}, QPoint(10, 10));
  // 4 pixels each way from the press point, too little to start a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(14, 14), serial->mapToGlobal(QPointF(14, 14)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(serial, &move);
  QTest::mouseRelease(serial, Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_EQ(serial->GetLeftMM(), left);
  // An empty step here would make the user's next undo appear to do nothing.
  EXPECT_EQ(label.Window->UndoList().Count(), 0);
}

TEST(Editing, PrintOrderChangesMarkTheLabelModified) {
  TEditedLabel label;
  TThermalObject* title = label.Window->GetObject("Title");
  ASSERT_NE(title, nullptr);
  label.Window->AddToSelected(title, true);
  label.Window->EditBringToFrontItemClick();
  // The front of the drawing is the end of the list, and the models and widgets must agree on that
  // order.
  EXPECT_EQ(label.Window->ThermalLabel().ThModels().back().get(), title->ObiektModel());
  EXPECT_EQ(label.Window->Objects().back(), title);
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());
  // Cleared again so that the last check shows sending to the back marks the label by itself.
  label.Window->ThermalLabel().SetModified(false);
  label.Window->EditSendToBackItemClick();
  EXPECT_EQ(label.Window->ThermalLabel().ThModels().front().get(), title->ObiektModel());
  EXPECT_EQ(label.Window->Objects().front(), title);
  EXPECT_TRUE(label.Window->ThermalLabel().GetModified());
}

}  // namespace
