// Printer-font texts are as tall as their printer prints them: on the design surface at any
// zoom, in the pictures sent to printers at any resolution and through the system printer
// (PDF, read back by poppler), measured against the same text printed as ZPL II and drawn by
// zpl-renderer-js.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "app/language.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/drivers/system/driver_printer.h"
#include "printers/printer_models.h"
#include "zpl/zpl_renderer.h"
#include "zpl/zpl_test_support.h"

namespace ZplTest {

namespace {

QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The PDF's first page at dpi, as poppler draws it.
QImage RenderPdf(const QString& pdf, double dpi) {
  const QString base = pdf + QStringLiteral(".page");
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                       QStringLiteral("-singlefile"), pdf, base});
  p.waitForFinished(60000);
  return QImage(base + QStringLiteral(".pgm"));
}

// A height measured by us against the printer's: within one dot per eight, at least one.
void ExpectHeight(int measured, int printed, const std::string& what) {
  EXPECT_NEAR(measured, printed, std::max(1.0, printed / 8.0)) << what;
}

class PrinterFontHeightsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    if (!ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplRenderer().Error.toStdString();
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  QString Folder;
};

TEST_F(PrinterFontHeightsTest, TextsAreAsTallAsTheirPrinterPrintsThem) {
  struct Case {
    TPrinters Model;
    TPrinterFonts Font;
    int FontHeight;
  };
  const Case cases[] = {{pmZebZT410, pf0, 30},    {pmZebZT410, pf0, 45},         {pmZebZT410, pf1, 10},
                        {pmZebZT410, pf3, 10},    {pmZebZT410, pfSansSerif, 10}, {pmZebZT410, pf10, 10},
                        {pmGodexGPDT4X, pf0, 30}, {pmGodexGPDT4X, pf3, 10},      {pmGodexGPDT4X, pfSansSerif, 10}};
  for (const Case& c : cases) {
    const std::string name = PrinterModelName(c.Model).toStdString() + " font " + std::to_string(int(c.Font)) +
                             " height " + std::to_string(c.FontHeight);
    SCOPED_TRACE(name);
    const QString file = Folder + "/label.zpl";
    QFile::remove(file);
    TRig rig(file, c.Model);
    rig.Driver.SetNewDPI(203.2);
    rig.Label.Width = 500;
    rig.Label.Height = 200;
    TNumeratorModel& text = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
    text.SetBoundsMM(50, 50, 100, 100);
    text.SetPrinterFont(c.Font);
    text.SetFontHeight(c.FontHeight);
    text.SetText(QStringLiteral("Hello"));

    // The printer's own height of the text.
    RunJob(rig.Driver, rig.Label, {});
    const std::vector<QImage> printed = RenderZpl(ReadFile(file), 50, 20, 8);
    ASSERT_EQ(printed.size(), 1u);
    const int height = Ink(printed[0]).height();
    ASSERT_GT(height, 4);

    // The picture the printer gets, and the design surface at three zooms.
    ExpectHeight(Ink(text.GetBitmap32(rig.Driver.DPI(), false)).height(), height, "printer's picture");
    for (double zoom : {1.0, 2.0, 3.0}) {
      rig.Label.ZoomFactor = zoom;
      QImage surface(text.GetWidthDots() * zoom + 1, text.GetHeightDots() * zoom + 1, QImage::Format_ARGB32);
      surface.fill(Qt::white);
      text.PaintText(surface, 203.2 * zoom / 203.0, text.GetText());
      ExpectHeight(Ink(surface).height() / zoom, height, "surface at zoom " + std::to_string(zoom));
      // Nothing of the text is cut off: it ends inside its field.
      EXPECT_LT(Ink(surface).right(), surface.width() - 1);
    }
    rig.Label.ZoomFactor = 1.0;

    // The same label printed through the system printer keeps the text as designed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) continue;
    TDriverPrinter system(QString(), &rig.Label);
    system.SetModel(pmDriver);
    system.SetNewDPI(203.2);
    rig.Label.ThPrinter = &system;
    rig.Label.LabelFile = Folder + "/label.vlx";
    system.SetNewDriverName(QStringLiteral("PDF"));
    system.SendLabelHeader1(false, 1, 1, 1);
    system.SendLabelElements(0, 0, 1, 32767);
    system.FinishLabel(1, 1, false, QString(), false);
    const QImage page = RenderPdf(system.OutputFileName(), system.DPI());
    ASSERT_FALSE(page.isNull());
    ExpectHeight(Ink(page).height(), height, "system printer");
    QFile::remove(system.OutputFileName());
    rig.Label.ThPrinter = &rig.Driver;
  }
}

TEST_F(PrinterFontHeightsTest, TheSystemPrintersOwnTextsKeepTheirSizeAtEveryResolution) {
  for (TPrinterFonts font : {pf0, pf3, pfSansSerif, pfSerif}) {
    SCOPED_TRACE(int(font));
    TFakePrinterLabel label;
    TDriverPrinter system(QString(), &label);
    system.SetModel(pmDriver);
    system.SetNewDPI(203.2);
    label.ThPrinter = &system;
    TNumeratorModel& text = label.Add<TNumeratorModel>(QStringLiteral("Text"));
    text.SetPrinterFont(font);
    text.SetFontHeight(10);
    text.SetText(QStringLiteral("Hello"));
    const int at600 = Ink(text.GetBitmap32(600, false)).height();
    ASSERT_GT(at600, 10);
    for (double zoom : {1.0, 2.0}) {
      label.ZoomFactor = zoom;
      for (double dpi : {300.0, 600.0, 1200.0})
        ExpectHeight(Ink(text.GetBitmap32(dpi, false)).height(), at600 * dpi / 600,
                     "zoom " + std::to_string(zoom) + " at " + std::to_string(dpi) + " dpi");
    }
  }
}

}  // namespace

}  // namespace ZplTest
