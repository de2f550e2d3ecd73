#pragma once
// The benchmark program's main belongs to the benchmark library, so the widget application
// is made on first use and kept for the program's life.
#include <QApplication>

inline void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "verolant_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}
