#pragma once
// The fixture most driver tests start from: the English texts once per suite, and a fresh
// folder named after the test for the files the drivers write their jobs to.

#include <gtest/gtest.h>

#include "printers/support/fake_printer_label.h"
#include "support/test_env.h"

#include <QString>

namespace DriverTest {

class TDriverFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // A file of the folder, for a driver's port.
  QString Port(const char* name) const { return Folder + u'/' + QLatin1String(name); }
  QString Folder;
};

}  // namespace DriverTest
