#pragma once
// Input as a user gives it to a dialog under QTest: typing into an edit and clicking where a
// person would click. Header-only: the test programs compile *_test.cpp files only.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// Replaces the edit's text key by key.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->clear();
  QTest::keyClicks(edit, text);
}

// A click where the user would click: the dialog laid out first, so a control that just
// appeared has its place; a check box or an option takes the click on its mark, at its left,
// a button anywhere.
inline void Click(QAbstractButton* button) {
  if (QLayout* layout = button->window()->layout()) layout->activate();
  EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
  const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                    marked ? QPoint(6, button->height() / 2) : button->rect().center());
}
