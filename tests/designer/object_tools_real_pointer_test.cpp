// The object tool bar clicked with the real pointer on a private X server: a tool places one
// object and the bar shows the arrow pressed again, whose next click selects; a user whose
// level may not draw finds no tool pressed or enabled, and a click on the label adds nothing.
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "support/designer_test_env.h"
#include "support/real_pointer.h"

namespace {

using namespace RealPointer;

const char* const ToolNames[] = {"ArrowTool",   "RectangleTool", "LineTool",    "TextTTTool",  "TextTool",
                                 "CounterTool", "BitmapTool",    "BarCodeTool", "DateTimeTool"};

// A new 100 x 50 mm label at zoom 1 (8 pixels a millimetre) in a maximized window, snapping off,
// with the main window shown and active.
struct TToolsOnScreen {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  TToolsOnScreen() {
    Designer.MainForm->Grid.SnapToGrid = false;
    Window = Designer.NewLabelMaximizedAtZoomOne();
  }
  ~TToolsOnScreen() { MyApplication()->UserLevel = ulAdmin; }

  QWidget* Surface() const { return Window->PaintBoxPanel(); }
  QToolButton* Button(const char* tool) const {
    const auto* bar = Designer.MainForm->findChild<QToolBar*>(QStringLiteral("ObjectsToolBar"));
    return qobject_cast<QToolButton*>(bar->widgetForAction(Designer.MainForm->Action(QString::fromLatin1(tool))));
  }
  // The tool buttons that show pressed, and those a user can press.
  QStringList Pressed() const {
    QStringList pressed;
    for (const char* tool : ToolNames)
      if (Button(tool)->isChecked() || Button(tool)->isDown()) pressed << QString::fromLatin1(tool);
    return pressed;
  }
  QStringList Enabled() const {
    QStringList enabled;
    for (const char* tool : ToolNames)
      if (Button(tool)->isEnabled()) enabled << QString::fromLatin1(tool);
    return enabled;
  }
  bool ClickTool(const char* tool) const {
    const QToolButton* button = Button(tool);
    return RealClick(button, button->rect().center());
  }
};

TEST(ObjectToolBar, AToolPlacesOneObjectAndTheArrowComesBackPressedForTheNextClick) {
  RUN_ON_REAL_DISPLAY();
  TToolsOnScreen screen;
  ASSERT_NE(screen.Window, nullptr);
  ASSERT_TRUE(ShowActive(screen.Designer.MainForm.get()));
  TMainForm& form = *screen.Designer.MainForm;
  EXPECT_EQ(screen.Pressed(), QStringList{"ArrowTool"});

  // Each row on its own spots: two clicks on one spot would make a double click.
  const struct {
    const char* Tool;
    TDrawingTool Kind;
    QPoint Place, Then;
  } rows[] = {{"RectangleTool", dtRect, {40, 40}, {600, 320}}, {"LineTool", dtLine, {40, 200}, {660, 40}}};
  TThermalObject* rectangle = nullptr;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Tool);
    ASSERT_TRUE(screen.ClickTool(row.Tool));
    EXPECT_EQ(screen.Pressed(), QStringList{row.Tool});
    EXPECT_EQ(form.DrawingTool, row.Kind);

    const int before = screen.Window->ObjectCount();
    ASSERT_TRUE(RealClick(screen.Surface(), row.Place));
    ASSERT_EQ(screen.Window->ObjectCount(), before + 1);
    TThermalObject* placed = screen.Window->Objects().back();
    EXPECT_EQ(QPoint(placed->GetLeftMM(), placed->GetTopMM()), row.Place * 10 / 8);  // tenths of a millimetre
    EXPECT_EQ(screen.Window->Selected(), QList<TThermalObject*>{placed});
    // What the bar shows is what the next click does: the arrow's rubber band.
    EXPECT_EQ(screen.Pressed(), QStringList{"ArrowTool"});
    EXPECT_EQ(form.DrawingTool, dtNone);

    ASSERT_TRUE(RealClick(screen.Surface(), row.Then));
    EXPECT_EQ(screen.Window->ObjectCount(), before + 1);
    EXPECT_TRUE(screen.Window->Selected().isEmpty());
    EXPECT_EQ(screen.Pressed(), QStringList{"ArrowTool"});
    if (row.Kind == dtRect) rectangle = placed;
  }
  // The arrow selects what it clicks.
  ASSERT_NE(rectangle, nullptr);
  const int count = screen.Window->ObjectCount();
  ASSERT_TRUE(RealClick(rectangle, rectangle->rect().center()));
  EXPECT_EQ(screen.Window->ObjectCount(), count);
  EXPECT_EQ(screen.Window->Selected(), QList<TThermalObject*>{rectangle});
}

TEST(ObjectToolBar, APrintingUserHasNoToolToPressAndItsClicksPlaceNothing) {
  RUN_ON_REAL_DISPLAY();
  TToolsOnScreen screen;
  ASSERT_NE(screen.Window, nullptr);
  TMainForm& form = *screen.Designer.MainForm;
  // A tool chosen before the printing user logs in is gone with the login.
  form.Action("RectangleTool")->trigger();
  MyApplication()->UserLevel = ulPrinter;
  form.UpdateMenuItems();
  ASSERT_TRUE(ShowActive(&form));
  EXPECT_EQ(screen.Pressed(), QStringList{});
  EXPECT_EQ(screen.Enabled(), QStringList{});
  EXPECT_EQ(form.DrawingTool, dtBlocked);

  const int count = screen.Window->ObjectCount();
  ASSERT_TRUE(screen.ClickTool("RectangleTool"));
  EXPECT_EQ(screen.Pressed(), QStringList{});
  ASSERT_TRUE(RealClick(screen.Surface(), {200, 120}));
  EXPECT_EQ(screen.Window->ObjectCount(), count);
  EXPECT_EQ(screen.Pressed(), QStringList{});
  EXPECT_EQ(screen.Enabled(), QStringList{});
  EXPECT_EQ(form.DrawingTool, dtBlocked);

  // An administrator logging in after gets the arrow, pressed, and tools that draw.
  MyApplication()->UserLevel = ulAdmin;
  form.UpdateMenuItems();
  EXPECT_EQ(screen.Pressed(), QStringList{"ArrowTool"});
  ASSERT_TRUE(screen.ClickTool("RectangleTool"));
  ASSERT_TRUE(RealClick(screen.Surface(), {400, 240}));
  EXPECT_EQ(screen.Window->ObjectCount(), count + 1);
  EXPECT_EQ(screen.Pressed(), QStringList{"ArrowTool"});
}

}  // namespace
