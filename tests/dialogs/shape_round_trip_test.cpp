// A rectangle and a line edited through their dialogs from the label window's commands, saved
// in the three label formats and opened again: the files hold what the dialogs wrote.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/shape_setup_dialogs.h"
#include "model/ob_model_rectangle_intf.h"
#include "support/dialog_test_env.h"
#include "support/round_trip.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// Changes a rectangle and a line through their setup dialogs, then checks that the new values
// survive saving and opening. A plain value struct holds what is compared, all lengths in tenths
// of a millimetre, so the same expected values serve for the object after OK and for the object in
// each reopened label. The dialogs run first, and the saving helper then hands each reopened
// window to a callback that looks the objects up by name. A last check reads the XML with Python,
// apart from the program's own reader.
struct TShapeValues {
  int Left, Top, Width, Height, LineSize;
  bool Invisible;
  bool operator==(const TShapeValues&) const = default;
};

// Lets the test framework print the six values when a comparison fails, in the order of the
// struct's fields.
std::ostream& operator<<(std::ostream& out, const TShapeValues& v) {
  return out << v.Left << ' ' << v.Top << ' ' << v.Width << ' ' << v.Height << ' ' << v.LineSize << ' ' << v.Invisible;
}

TShapeValues ValuesOf(const TThermalObject* object) {
  // Used for the line as well as for the rectangle, so both models have to offer this interface;
  // the pointer is used without a check.
  const auto* rectangle = ModelAs<IObModelRectangle>(object->ObiektModel());
  return {object->GetLeftMM(),   object->GetTopMM(),         object->GetWidthMM(),
          object->GetHeightMM(), rectangle->GetLineSizeMM(), object->GetInvisible()};
}

TEST(ShapeSetupRoundTrip, WhatTheDialogsWriteIsSavedInEveryFormatAndOpensAgain) {
  const QString folder = TestEnv::FreshFolder("shape_round_trip");
  TScriptedBoxes boxes;
  TDrawnLabelInDesigner drawn;
  ASSERT_NE(drawn.Window, nullptr);
  TDesignerUnderTest& designer = drawn.Designer;
  TMDIChild* window = drawn.Window;
  TThermalObject* frame = window->GetObject("Frame");
  TThermalObject* rule = window->GetObject("Rule");
  // The line's dialog has no edit for this value, so it is remembered here and must come back
  // unchanged in ruleWritten.
  const int ruleLineSize = ValuesOf(rule).LineSize;

  // The rectangle through the Properties command: the dialog shows the object.
  window->AddToSelected(frame, true);
  // Brings the commands up to date with the new selection before the Properties action is asked
  // whether it is enabled.
  window->SelectionChanged();
  QAction* properties = designer.MainForm->Action("EditPropertiesItem");
  ASSERT_TRUE(properties->isEnabled());
  WithDialog<TRectangleSetupDlg>([&] { properties->trigger(); },
                                 [](TRectangleSetupDlg& dialog) {
                                   EXPECT_EQ(dialog.LeftEdit->text(), "0.5");
                                   EXPECT_EQ(dialog.WidthEdit->text(), "79.0");
                                   Type(dialog.LeftEdit, "1,5");
                                   Type(dialog.TopEdit, "2.5");
                                   Type(dialog.WidthEdit, "70");
                                   Type(dialog.HeightEdit, "40,04");
                                   Type(dialog.LineSizeEdit, "1.2");
                                   Click(dialog.InvisibleCBox);
                                   Click(dialog.OKBtn);
                                 });
  // Typed millimetres become tenths: "1,5" gives 15 and "40,04" gives 400, since the hundredths
  // are rounded away.
  const TShapeValues frameWritten{15, 25, 700, 400, 12, true};
  EXPECT_EQ(ValuesOf(frame), frameWritten);
  EXPECT_TRUE(window->Modified());

  // The line through a double click; Cancel first changes nothing.
  const TShapeValues ruleBefore = ValuesOf(rule);
  WithDialog<TLineSetupDlg>([&] { window->RunObjectSetup(rule); },
                            [](TLineSetupDlg& dialog) {
                              Type(dialog.WidthEdit, "5");
                              Click(dialog.CancelBtn);
                            });
  EXPECT_EQ(ValuesOf(rule), ruleBefore);
  WithDialog<TLineSetupDlg>([&] { window->RunObjectSetup(rule); },
                            [](TLineSetupDlg& dialog) {
                              Type(dialog.TopEdit, "20");
                              Type(dialog.HeightEdit, "0.6");
                              Click(dialog.OKBtn);
                            });
  // Only the top, 20 mm, and the height, 0.6 mm, were typed; the left edge 5 and the width 790 are
  // the line's earlier values.
  const TShapeValues ruleWritten{5, 200, 790, 6, ruleLineSize, false};
  EXPECT_EQ(ValuesOf(rule), ruleWritten);
  EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();

  SaveInEveryFormatAndReopen(designer, *window, folder + "/shapes", [&](TMDIChild& reopened, const QString&) {
    EXPECT_EQ(ValuesOf(reopened.GetObject("Frame")), frameWritten);
    EXPECT_EQ(ValuesOf(reopened.GetObject("Rule")), ruleWritten);
  });
  EXPECT_EQ(SavedByPython(folder + "/shapes.xml", "Frame",
                          {"LeftMM", "TopMM", "WidthMM", "HeightMM", "OrgLineSize", "Invisible"}),
            "15|25|700|400|12|1");
}

}  // namespace
