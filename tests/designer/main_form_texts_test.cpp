// What the main window shows of itself: a picture on every tool-bar button, the program's name
// once in the title bar, and the resolution the label's printer prints at.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/printer_info.h"
#include "base/delphi_rtl.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "printers/thermal_printer.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

QByteArray PlainLabel() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
         "<Components><Count>0</Count></Components></Verolant>";
}

TMDIChild* OpenPlainLabel(TDesignerUnderTest& designer, const QString& folderName) {
  const QString file = TestEnv::FreshFolder(folderName) + QStringLiteral("/shelf.xml");
  WriteAll(file, PlainLabel());
  EXPECT_TRUE(designer.MainForm->OpenLabel(file));
  return designer.MainForm->ActiveLabel();
}

// True when the icon draws something: a null icon, or one whose picture is all transparent,
// leaves an empty box on its button.
bool DrawsSomething(const QIcon& icon) {
  if (icon.isNull()) return false;
  const QImage picture = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) > 0) return true;
  return false;
}

TEST(MainFormTexts, EveryToolBarButtonHasAPicture) {
  TDesignerUnderTest designer;
  int buttons = 0;
  for (const QToolBar* bar : designer.MainForm->findChildren<QToolBar*>()) {
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->objectName() == QLatin1String("qt_toolbar_ext_button") || !button->defaultAction()) continue;
      ++buttons;
      EXPECT_TRUE(DrawsSomething(button->defaultAction()->icon()))
          << bar->objectName().toStdString() << ": " << button->defaultAction()->objectName().toStdString();
    }
  }
  EXPECT_GT(buttons, 0);
  // The object tools among them, the date and time tool too.
  EXPECT_TRUE(DrawsSomething(designer.MainForm->Action(QStringLiteral("DateTimeTool"))->icon()));
}

// The title as the window system shows it: Qt puts the application's display name after a
// window's title unless the title already ends with it.
QString ShownTitle(const QWidget& window) {
  const QString name = QGuiApplication::applicationDisplayName();
  const QString title = window.windowTitle();
  if (title.endsWith(name)) return title;
  return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

TEST(MainFormTexts, TheTitleBarNamesTheProgramOnce) {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Verolant"));  // as start-up does
  TDesignerUnderTest designer;
  designer.MainForm->show();
  EXPECT_EQ(ShownTitle(*designer.MainForm), QStringLiteral("Verolant"));
  TMDIChild* window = OpenPlainLabel(designer, QStringLiteral("title"));
  ASSERT_NE(window, nullptr);
  QMdiSubWindow* sub = designer.MainForm->findChild<QMdiArea*>()->activeSubWindow();
  ASSERT_NE(sub, nullptr);
  sub->showMaximized();
  QCoreApplication::processEvents();
  const QString shown = ShownTitle(*designer.MainForm);
  EXPECT_EQ(shown.count(QStringLiteral("Verolant")), 1) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("shelf.xml"))) << shown.toStdString();
  sub->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownTitle(*designer.MainForm), QStringLiteral("Verolant"));
}

// A system printer has no resolution in the catalogue of models: the status bar shows the one
// its driver prints at, the same the label window's title names.
TEST(MainFormTexts, TheStatusBarShowsTheResolutionThePrinterPrintsAt) {
  TPrinterInfoList printers;  // outlives the designer, whose label points into it
  TDesignerUnderTest designer;
  TMDIChild* window = OpenPlainLabel(designer, QStringLiteral("resolution"));
  ASSERT_NE(window, nullptr);
  auto office = std::make_unique<TPrinterInfo>();
  office->PrinterName = QStringLiteral("Office");
  office->Model = pmDriver;
  office->PrinterDriver = QStringLiteral("PDF");
  printers.push_back(std::move(office));
  window->ThermalLabel().SetDefinedPrintersList(&printers);
  window->ThermalPrinterChange(*printers[0], false);
  designer.MainForm->UpdateMenuItems();
  const int dpi = static_cast<int>(Delphi::Round(window->ThPrinter()->DPI()));
  ASSERT_GT(dpi, 0);
  const QString panel = designer.MainForm->DPIPanel()->text();
  EXPECT_TRUE(panel.endsWith(QStringLiteral(": %1 dpi").arg(dpi))) << panel.toStdString();
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("%1 dpi").arg(dpi))) << window->windowTitle().toStdString();
}

// Another language rewrites the status bar at once, not when another window is chosen.
TEST(MainFormTexts, TheStatusBarFollowsANewLanguageAtOnce) {
  TDesignerUnderTest designer;
  TMDIChild* window = OpenPlainLabel(designer, QStringLiteral("status_language"));
  ASSERT_NE(window, nullptr);
  LoadLanguage("EN");
  designer.MainForm->UpdateMenuItems();
  const QString english = GetLangText("strCurrentResolution");
  LoadLanguage("DE");
  const QString german = GetLangText("strCurrentResolution");
  ASSERT_NE(german, english);
  ASSERT_TRUE(designer.MainForm->DPIPanel()->text().startsWith(english));
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(designer.MainForm.get(), &change);
  const QString panel = designer.MainForm->DPIPanel()->text();
  LoadLanguage("EN");
  EXPECT_TRUE(panel.startsWith(german)) << panel.toStdString();
}

}  // namespace
