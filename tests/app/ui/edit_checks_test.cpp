/*
 * Checks that the widget versions of the numeric checks throw on bad input and move the keyboard
 * focus to the offending edit.
 */
#include "app/ui/edit_checks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "base/my_exception.h"

// A rejected value puts the cursor into its edit, unless the edit is disabled.
TEST(EditChecks, RejectedValueFocusesAnEnabledEdit) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* copies = new QLineEdit(&window);
  auto* disabled = new QLineEdit(&window);
  layout->addWidget(first);
  layout->addWidget(copies);
  layout->addWidget(disabled);
  disabled->setEnabled(false);
  window.show();
  // hasFocus() is true only inside the active window, so the window is activated and its events
  // are processed before the starting focus is asserted.
  QApplication::setActiveWindow(&window);
  first->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(first->hasFocus());

  EXPECT_TRUE(CheckIntEdit("5", "Copies", copies, 1, 10));
  EXPECT_TRUE(first->hasFocus());
  EXPECT_THROW(CheckIntEdit("15", "Copies", copies, 1, 10), EMyException);
  QApplication::processEvents();
  EXPECT_TRUE(copies->hasFocus());
  EXPECT_THROW(CheckFloatEdit("x", "", disabled, 0, 1), EMyException);
  QApplication::processEvents();
  EXPECT_TRUE(copies->hasFocus());
  // The null edit in the second call still throws but moves nothing, so the focus stays where this
  // call put it.
  EXPECT_THROW(CheckFloatText("x", "", first), EMyException);
  EXPECT_THROW(CheckIntText("x", "", nullptr), EMyException);
  QApplication::processEvents();
  EXPECT_TRUE(first->hasFocus());
}
