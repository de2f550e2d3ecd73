// Test main for the headless core: a QGuiApplication so that fonts and images work offscreen.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "support/test_env.h"

int main(int argc, char** argv) {
  TestEnv::Setup();
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
