// The keyboard in the designer: each shortcut of the main window and of a label window is
// bound once, so that it reaches its command, and a selection made by keys refreshes the
// commands as a click does.
#include <QAction>
#include <QMap>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "support/designer_test_env.h"

namespace {

// The designer on the screen with one label window holding one rectangle, nothing selected.
struct TOneRectangle {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  TThermalObject* Box = nullptr;
  int MoveAllRuns = 0;
  int SetupRuns = 0;

  TOneRectangle() {
    Designer.Dialogs->Register(TDesignerDialog::MoveAll, [this](const TDesignerDialogContext&) {
      ++MoveAllRuns;
      return false;
    });
    Designer.MainForm->LabelNewItemClick();
    Window = Designer.MainForm->ActiveLabel();
    if (!Window) return;
    Box = Window->AddDrawnObject(dtRect, QRect(20, 20, 80, 40));
    Designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [this](const TDesignerDialogContext&) {
      ++SetupRuns;
      return false;
    });
    Window->DeselectAll();
    Window->SelectionChanged();
    Designer.MainForm->show();
    Designer.MainForm->activateWindow();
    Window->setFocus();
  }
  bool Enabled(const char* name) const { return Designer.MainForm->Action(name)->isEnabled(); }
};

TEST(KeyboardCommands, EachShortcutIsBoundOnceAndCtrlWOpensMoveAll) {
  TOneRectangle label;
  ASSERT_NE(label.Box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(label.Designer.MainForm.get()));
  // Every action and shortcut object of the main window, the label window's frame and
  // its system menu among them.
  QMap<QString, QStringList> owners;
  for (const QAction* action : label.Designer.MainForm->findChildren<QAction*>())
    for (const QKeySequence& keys : action->shortcuts())
      owners[keys.toString(QKeySequence::PortableText)].append(action->objectName().isEmpty() ? action->text()
                                                                                              : action->objectName());
  for (const QShortcut* shortcut : label.Designer.MainForm->findChildren<QShortcut*>())
    for (const QKeySequence& keys : shortcut->keys())
      owners[keys.toString(QKeySequence::PortableText)].append(QStringLiteral("QShortcut"));
  ASSERT_TRUE(owners.contains(QStringLiteral("Ctrl+W")));
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is bound to "
                                    << it.value().join(QStringLiteral(", ")).toStdString();

  QTest::keyClick(label.Window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(label.MoveAllRuns, 1);
  // The label window is still there.
  EXPECT_EQ(label.Designer.MainForm->ActiveLabel(), label.Window);
}

TEST(KeyboardCommands, SelectingAllAndEscapeRefreshTheObjectCommands) {
  TOneRectangle label;
  ASSERT_NE(label.Box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(label.Designer.MainForm.get()));
  const char* const commands[] = {"EditPropertiesItem", "EditCutItem", "EditCopyItem", "EditDeleteItem"};
  for (const char* name : commands) EXPECT_FALSE(label.Enabled(name)) << name;

  QTest::keyClick(label.Window, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(label.Window->Selected(), QList<TThermalObject*>{label.Box});
  for (const char* name : commands) EXPECT_TRUE(label.Enabled(name)) << name;
  // Return now opens the object's properties.
  QTest::keyClick(label.Window, Qt::Key_Return);
  EXPECT_EQ(label.SetupRuns, 1);

  QTest::keyClick(label.Window, Qt::Key_Escape);
  EXPECT_TRUE(label.Window->Selected().isEmpty());
  for (const char* name : commands) EXPECT_FALSE(label.Enabled(name)) << name;
}

}  // namespace
