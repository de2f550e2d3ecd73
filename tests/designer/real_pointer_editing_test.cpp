// Editing with the real pointer and keyboard on a private X server, under both editing
// engines: every handle of a selected rectangle resizes it (the bounds read back from the
// saved file), and a frame over the whole label lets go of its selection on Escape, on a
// click beside the label or on a ruler, and gives way to a click on an object over it.
#include <QMdiSubWindow>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/ruler.h"
#include "designer/selection_frame.h"
#include "designer/thermal_object.h"
#include "support/designer_test_env.h"
#include "support/real_pointer.h"
#include "support/saved_label.h"
#include "support/test_env.h"

namespace {

using namespace RealPointer;

QString MM(const TThermalObject* object) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(object->GetLeftMM())
      .arg(object->GetTopMM())
      .arg(object->GetWidthMM())
      .arg(object->GetHeightMM());
}

// A new 100 x 50 mm label at zoom 1 (8 pixels a millimetre) in a maximized window on the
// screen, snapping off.
struct TLabelOnScreen {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  explicit TLabelOnScreen(bool fast) {
    Designer.MainForm->Grid.SnapToGrid = false;
    Window = Designer.NewLabelMaximizedAtZoomOne();
    if (Window) Window->SetFastFrames(fast);
  }
  QWidget* Surface() const { return Window->PaintBoxPanel(); }
};

class RealPointerEngines : public ::testing::TestWithParam<bool> {};

TEST_P(RealPointerEngines, EveryHandleResizesTheSelectedObjectAndKeepsItSelected) {
  RUN_ON_REAL_DISPLAY();
  const bool fast = GetParam();
  TLabelOnScreen label(fast);
  ASSERT_NE(label.Window, nullptr);
  TThermalObject* box = label.Window->AddDrawnObject(dtRect, QRect(200, 120, 240, 120));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(MM(box), "250 150 300 150");
  ASSERT_TRUE(ShowActive(label.Designer.MainForm.get()));
  const QString folder = TestEnv::FreshFolder(fast ? "real_handles_fast" : "real_handles_frames");
  QStringList files, expectedBounds;

  // A click on the rectangle selects it.
  label.Window->DeselectAll();
  ASSERT_TRUE(RealClick(label.Surface(), {320, 180}));
  ASSERT_EQ(label.Window->Selected(), QList<TThermalObject*>{box});

  // Each handle dragged 16 pixels (2 mm) outwards moves its edges by 20 tenths.
  struct THandleDrag {
    THandleKind Kind;
    int Dx, Dy;
  };
  const THandleDrag drags[] = {{hkN, 0, -1}, {hkNE, 1, -1}, {hkE, 1, 0},  {hkSE, 1, 1},
                               {hkS, 0, 1},  {hkSW, -1, 1}, {hkW, -1, 0}, {hkNW, -1, -1}};
  int left = 250, top = 150, right = 550, bottom = 300;
  for (const THandleDrag& drag : drags) {
    SCOPED_TRACE(testing::Message() << "handle " << drag.Kind);
    const QWidget* pressed = nullptr;
    QPoint grip;
    if (fast) {
      // The object paints its handles 6 pixels wide inside its corners and edge middles.
      const int w = box->width(), h = box->height();
      const QPoint centres[] = {{w / 2, 3},     {w - 3, 3}, {w - 3, h / 2}, {w - 3, h - 3},
                                {w / 2, h - 3}, {3, h - 3}, {3, h / 2},     {3, 3}};
      pressed = box;
      grip = centres[drag.Kind];
    } else {
      ASSERT_NE(box->Frame(), nullptr);
      pressed = box->Frame()->Handle(drag.Kind);
      ASSERT_FALSE(pressed->isHidden());
      grip = QPoint(pressed->width() / 2, pressed->height() / 2);
    }
    ASSERT_TRUE(RealDrag(pressed, grip, grip + QPoint(16 * drag.Dx, 16 * drag.Dy)));
    (drag.Dx < 0 ? left : right) += 20 * drag.Dx;
    (drag.Dy < 0 ? top : bottom) += 20 * drag.Dy;
    const QString expected = QStringLiteral("%1 %2 %3 %4").arg(left).arg(top).arg(right - left).arg(bottom - top);
    EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{box});
    EXPECT_FALSE(label.Window->ObjectDragRunning());
    EXPECT_EQ(MM(box), expected);
    // Saved after each handle, the files read back at the end.
    files.append(folder + QStringLiteral("/handle%1.vlx").arg(drag.Kind));
    expectedBounds.append(expected);
    label.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{files.back(), 0});
    label.Window->LabelSaveAsClick(false);
  }
  EXPECT_EQ(SavedBoundsOfEach(files, box->ObjectName()), expectedBounds);
}

TEST_P(RealPointerEngines, AFrameOverTheWholeLabelLetsGoAndGivesWayToAnObjectOverIt) {
  RUN_ON_REAL_DISPLAY();
  TLabelOnScreen label(GetParam());
  ASSERT_NE(label.Window, nullptr);
  TThermalObject* frame = label.Window->AddDrawnObject(dtRect, QRect(0, 0, 800, 400));
  TThermalObject* inner = label.Window->AddDrawnObject(dtRect, QRect(300, 150, 160, 80));
  ASSERT_TRUE(frame && inner);
  ASSERT_EQ(frame->geometry(), label.Surface()->rect());
  ASSERT_TRUE(ShowActive(label.Designer.MainForm.get()));
  QAction* remove = label.Designer.MainForm->Action("EditDeleteItem");
  // Each time a little further right: two clicks on one spot would make a double click.
  int clicks = 0;
  const auto selectFrame = [&] {
    label.Window->DeselectAll();
    ASSERT_TRUE(RealClick(label.Surface(), {100 + 20 * clicks++, 300}));
    ASSERT_EQ(label.Window->Selected(), QList<TThermalObject*>{frame});
    ASSERT_TRUE(remove->isEnabled());
  };

  // Escape lets go, and the commands follow.
  selectFrame();
  ASSERT_TRUE(RealKey("Escape"));
  EXPECT_TRUE(label.Window->Selected().isEmpty());
  EXPECT_FALSE(remove->isEnabled());

  // A click on the grey margin beside and below the label, or on a ruler.
  const QSize size = label.Surface()->size();
  for (const auto& [widget, at] : {std::pair<QWidget*, QPoint>{label.Surface(), {size.width() + 30, 100}},
                                   std::pair<QWidget*, QPoint>{label.Surface(), {100, size.height() + 30}},
                                   std::pair<QWidget*, QPoint>{label.Window->HorizontalRuler(), {200, 10}},
                                   std::pair<QWidget*, QPoint>{label.Window->VerticalRuler(), {10, 200}}}) {
    SCOPED_TRACE(testing::Message() << widget->objectName().toStdString() << " " << at.x() << "," << at.y());
    selectFrame();
    ASSERT_TRUE(RealClick(widget, at));
    EXPECT_TRUE(label.Window->Selected().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
  }

  // A click on the object lying over the selected frame selects that object, and a drag of
  // it moves it alone.
  selectFrame();
  ASSERT_TRUE(RealClick(label.Surface(), {380, 190}));
  EXPECT_EQ(label.Window->Selected(), QList<TThermalObject*>{inner});
  ASSERT_TRUE(RealDrag(label.Surface(), {400, 200}, {440, 200}));
  EXPECT_EQ(inner->geometry(), QRect(340, 150, 160, 80));
  EXPECT_EQ(frame->geometry(), label.Surface()->rect());
}

INSTANTIATE_TEST_SUITE_P(FrameAndFastFrame, RealPointerEngines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FastFrames" : "Frames");
                         });

}  // namespace
