// The floor the program's start-up is measured against (bench/startup_ratio.py): a bare Qt
// program that shows a main window of the program's size and quits on the first turn of its
// event loop, as verolant does with VEROLANT_QUIT_WHEN_SHOWN set.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Verolant"));
  window.resize(1024, 720);
  window.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
