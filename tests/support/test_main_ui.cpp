// Test main for widgets: a QApplication on the offscreen platform.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/test_env.h"

int main(int argc, char** argv) {
  TestEnv::Setup();
  QApplication app(argc, argv);
  // Numbers the dialogs show take the locale's decimal separator: the tests see the C locale's
  // whatever the machine's is, and a test about another locale sets it itself.
  QLocale::setDefault(QLocale::c());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
