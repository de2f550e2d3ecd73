/*
 * Shows a main window around an empty MDI area until Qt quits.
 */
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Verolant");
  window.setCentralWidget(new QMdiArea);
  window.show();
  return app.exec();
}
