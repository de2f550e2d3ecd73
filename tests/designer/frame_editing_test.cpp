// One editing script on a new 100 x 50 mm label, run under both editing engines: a click of
// the rectangle tool near the right edge, resizes through the west and south-east handles
// (the second one stopped by the label's edge), a Ctrl drag, undo, and the saved file read
// back with Python's zlib and XML parser. The engines agree except for the Ctrl drag.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "designer/drag_outlines.h"
#include "designer/mdi_child.h"
#include "designer/selection_frame.h"
#include "designer/thermal_object.h"
#include "designer/thermal_object_kinds.h"
#include "designer/undo_list.h"
#include "document/thermal_label.h"
#include "app/my_application.h"
#include "support/designer_test_env.h"
#include "support/saved_label.h"
#include "support/test_env.h"

namespace {

void Send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}

// Press, one move and release on the widget that took the press, as the pointer would; the
// keys are held down after the press (Shift or Ctrl at a press changes the selection).
void Drag(QWidget* target, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = {}) {
  Send(target, QEvent::MouseButtonPress, from);
  Send(target, QEvent::MouseMove, to, modifiers);
  Send(target, QEvent::MouseButtonRelease, to, modifiers);
}

QRect RectMM(const TThermalObject* object) {
  return QRect(object->GetLeftMM(), object->GetTopMM(), object->GetWidthMM(), object->GetHeightMM());
}

class EditingEngines : public ::testing::TestWithParam<bool> {};

TEST_P(EditingEngines, DrawResizeMoveUndoAndSave) {
  const bool fast = GetParam();
  const QString folder = TestEnv::FreshFolder(fast ? "engine_fast" : "engine_frames");
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  window->SetSize(1000, 500);
  window->DoZoom(1.0);
  window->SetFastFrames(fast);
  ASSERT_EQ(window->PaintBoxPanel()->size(), QSize(800, 400));

  // The rectangle tool clicked 40 pixels from the right edge: 5 x 6 mm, kept on the label.
  designer.MainForm->DrawingTool = dtRect;
  Send(window->PaintBoxPanel(), QEvent::MouseButtonPress, {760, 100});
  Send(window->PaintBoxPanel(), QEvent::MouseButtonRelease, {760, 100});
  ASSERT_EQ(window->ObjectCount(), 1);
  TThermalObject* box = window->ObjectAt(0);
  ASSERT_NE(qobject_cast<TRectangle*>(box), nullptr);
  EXPECT_EQ(RectMM(box), QRect(950, 125, 50, 60));
  EXPECT_EQ(window->Selected(), QList<TThermalObject*>{box});
  EXPECT_EQ(box->Frame() != nullptr && !box->Frame()->isHidden(), !fast);

  // The west handle dragged 40 pixels left: 10 mm wide from 90 mm. The outline shows while
  // the button is down; the object changes at the release.
  QWidget* west = fast ? static_cast<QWidget*>(box) : box->Frame()->Handle(hkW);
  const QPoint westGrip = fast ? QPoint(3, 24) : QPoint(2, 2);
  Send(west, QEvent::MouseButtonPress, westGrip);
  Send(west, QEvent::MouseMove, westGrip - QPoint(40, 0));
  ASSERT_NE(window->DragOutlines(), nullptr);
  EXPECT_EQ(window->DragOutlines()->Outlines(), std::vector<QRect>{QRect(720, 100, 80, 48)});
  EXPECT_EQ(RectMM(box), QRect(950, 125, 50, 60));
  Send(west, QEvent::MouseButtonRelease, westGrip - QPoint(40, 0));
  EXPECT_EQ(RectMM(box), QRect(900, 125, 100, 60));
  EXPECT_EQ(box->geometry(), QRect(720, 100, 80, 48));

  // The south-east handle dragged 30 right and 20 down: the label's edge stops the width.
  QWidget* southEast = fast ? static_cast<QWidget*>(box) : box->Frame()->Handle(hkSE);
  const QPoint seGrip = fast ? QPoint(77, 45) : QPoint(2, 2);
  Drag(southEast, seGrip, seGrip + QPoint(30, 20));
  EXPECT_EQ(RectMM(box), QRect(900, 125, 100, 85));
  EXPECT_EQ(window->UndoList().Count(), 3);

  // A Ctrl drag 31 left and 30 down: frame mode keeps the longer axis, fast frames move on
  // both. The drag starts on the frame over the object, or on the object itself.
  QWidget* body = fast ? static_cast<QWidget*>(box) : box->Frame();
  Drag(body, {40, 30}, QPoint(40 - 31, 30 + 30), Qt::ControlModifier);
  EXPECT_EQ(box->GetLeftMM(), 861);              // Round(689 x 1.25)
  EXPECT_EQ(box->GetTopMM(), fast ? 162 : 125);  // Round(130 x 1.25): 162.5 to even
  EXPECT_EQ(box->GetWidthMM(), 100);

  // Ctrl+Z takes the move back; the resizes stay.
  QAction* undo = designer.MainForm->Action("EditUndoItem");
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_EQ(RectMM(box), QRect(900, 125, 100, 85));
  EXPECT_EQ(box->geometry(), QRect(720, 100, 80, 68));

  // Saved and read back by Python's zlib and XML parser.
  const QString saved = folder + "/engine.vlx";
  designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{saved, 0});
  window->LabelSaveAsClick(false);
  ASSERT_TRUE(QFileInfo::exists(saved));
  EXPECT_EQ(SavedBounds(saved, box->ObjectName()), QStringLiteral("900 125 100 85"));
}

INSTANTIATE_TEST_SUITE_P(FrameAndFastFrame, EditingEngines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FastFrames" : "Frames");
                         });

}  // namespace

namespace {

struct TTwoSelected {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  TThermalObject* Title = nullptr;
  TThermalObject* Serial = nullptr;

  explicit TTwoSelected(bool fast) {
    EXPECT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
    Window = Designer.MainForm->ActiveLabel();
    Window->DoZoom(1.0);
    Window->SetFastFrames(fast);
    Title = Window->GetObject("Title");    // at pixels (8, 32)
    Serial = Window->GetObject("Serial");  // at pixels (8, 72)
    Window->AddToSelected(Title, true);
    Window->AddToSelected(Serial, false);
  }
};

TEST(SelectionFrames, SeveralSelectedObjectsShowNoHandlesAndOpenNoDialog) {
  TTwoSelected label(false);
  ASSERT_TRUE(label.Title && label.Serial);
  for (TThermalObject* object : {label.Title, label.Serial}) {
    ASSERT_NE(object->Frame(), nullptr);
    EXPECT_TRUE(object->Frame()->MultiSelect());
    for (int kind = hkN; kind <= hkNW; ++kind) EXPECT_TRUE(object->Frame()->Handle(THandleKind(kind))->isHidden());
  }
  int dialogs = 0;
  label.Designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [&](const TDesignerDialogContext&) {
    ++dialogs;
    return false;
  });
  QTest::mouseDClick(label.Serial->Frame(), Qt::LeftButton, {}, {10, 10});
  EXPECT_EQ(dialogs, 0);

  // One selected object: its handles show, and only administrators and designers open its
  // dialog from the frame.
  label.Window->AddToSelected(label.Serial, true);
  EXPECT_TRUE(label.Title->Frame()->isHidden());
  EXPECT_FALSE(label.Serial->Frame()->Handle(hkSE)->isHidden());
  const TUserLevel level = MyApplication()->UserLevel;
  for (auto [user, opens] : {std::pair{ulPrinter, false}, std::pair{ulReadOnly, false}, std::pair{ulFullAccess, false},
                             std::pair{ulDesigner, true}, std::pair{ulAdmin, true}}) {
    MyApplication()->UserLevel = user;
    const int before = dialogs;
    QTest::mouseDClick(label.Serial->Frame(), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(dialogs - before, opens ? 1 : 0) << user;
  }
  MyApplication()->UserLevel = level;
}

TEST(SelectionFrames, AFastFramePressOnAHandleWithTwoSelectedMovesBoth) {
  TTwoSelected label(true);
  ASSERT_TRUE(label.Title && label.Serial);
  EXPECT_EQ(label.Serial->Frame(), nullptr);
  // The south-east handle area of Serial, dragged 10 pixels right: both move, none resizes.
  const QSize size = label.Serial->size();
  const QPoint handle(size.width() - 3, size.height() - 3);
  Drag(label.Serial, handle, handle + QPoint(10, 0));
  EXPECT_EQ(label.Serial->geometry(), QRect(QPoint(18, 72), size));
  EXPECT_EQ(label.Title->pos(), QPoint(18, 32));
  // A wobble of 3 pixels moves nothing and records no step.
  const int steps = label.Window->UndoList().Count();
  Drag(label.Serial, {50, 10}, {53, 13});
  EXPECT_EQ(label.Serial->pos(), QPoint(18, 72));
  EXPECT_EQ(label.Window->UndoList().Count(), steps);
}

}  // namespace

namespace {

// A resize whose release went elsewhere (the pointer left the window, a dialog took the
// mouse) ends at the next press and changes nothing; a later move over the object without
// a button held resizes nothing either.
TEST(SelectionFrames, APressAfterALostReleaseEndsTheResizeChangingNothing) {
  TTwoSelected label(false);
  ASSERT_TRUE(label.Title && label.Serial);
  label.Window->AddToSelected(label.Serial, true);
  const QRect before = label.Serial->geometry();
  QWidget* south = label.Serial->Frame()->Handle(hkS);
  Send(south, QEvent::MouseButtonPress, {2, 2});
  Send(south, QEvent::MouseMove, {2, -20});
  ASSERT_TRUE(label.Window->ObjectDragRunning());

  Send(label.Window->PaintBoxPanel(), QEvent::MouseButtonPress, {700, 300});
  Send(label.Window->PaintBoxPanel(), QEvent::MouseButtonRelease, {700, 300});
  EXPECT_FALSE(label.Window->ObjectDragRunning());
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 2), QPointF(label.Serial->mapToGlobal(QPoint(5, 2))), Qt::NoButton,
                    Qt::NoButton, {});
  QApplication::sendEvent(label.Serial, &hover);
  Send(label.Serial, QEvent::MouseButtonRelease, {5, 2});
  EXPECT_EQ(label.Serial->geometry(), before);
  EXPECT_TRUE(label.Window->DragOutlines() == nullptr || label.Window->DragOutlines()->Outlines().empty());
}

}  // namespace
