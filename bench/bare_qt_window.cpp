// The floor the program's start-up is measured against (bench/startup_ratio.py): a plain Qt
// program that shows a main window of the program's size with text in it, menus, a tool bar
// and a status line, and quits on the first turn of its event loop, as verolant does with
// VEROLANT_QUIT_WHEN_SHOWN set. Showing text makes it pay for the font system as any
// program with a menu bar does; a window without text would leave that out of the floor.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Verolant"));
  const char* menus[][5] = {{"&File", "&New", "&Open...", "&Save", "E&xit"},
                            {"&Edit", "&Undo", "Cu&t", "&Copy", "&Paste"},
                            {"&View", "&Zoom in", "Zoom &out", "&Grid", "&Rulers"},
                            {"&Help", "&Contents", "&About", "", ""}};
  QToolBar* tools = window.addToolBar(QStringLiteral("Standard"));
  for (const auto& menu : menus) {
    QMenu* shown = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
    for (int i = 1; i < 5 && *menu[i]; ++i) tools->addAction(shown->addAction(QString::fromLatin1(menu[i])));
  }
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(1024, 720);
  window.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
