// A GS1-128 code made through the barcode dialog and its identifier editor, saved, opened
// again and printed through the ZPL II driver: an independent renderer draws the job, zxing-cpp
// reads the symbol, and python-stdnum checks the element string.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode.h"
#include "dialogs/ean128_form.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

void TickAndType(TEAN128Form& form, int iz, const QString& value) {
  for (int t = 0; t < form.PageControl->count(); ++t)
    if (form.PageControl->widget(t)->isAncestorOf(form.CheckBoxes[iz])) form.PageControl->setCurrentIndex(t);
  Click(form.CheckBoxes[iz]);
  Type(form.Edits[iz], value);
}

// The identifiers and values python-stdnum reads from an element string, "AI=value" joined by
// ";", or why it refused it. A group separator ends a variable-length element: each part
// between separators is read on its own.
QString StdnumElements(const QString& elements) {
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), TestEnv::Python()}) {
    QProcess run;
    run.start(python, {"-c",
                       "import sys\nfrom stdnum import gs1_128\nout = []\n"
                       "for part in sys.argv[1].split('\\x1d'):\n"
                       "  gs1_128.validate(part)\n"
                       "  out += [k + '=' + str(v) for k, v in gs1_128.info(part).items()]\n"
                       "print(';'.join(out))\n",
                       elements});
    if (!run.waitForFinished(TestEnv::HangGuardMs)) continue;
    const QString err = QString::fromUtf8(run.readAllStandardError());
    if (err.contains("No module named")) continue;
    return run.exitCode() == 0 ? QString::fromUtf8(run.readAllStandardOutput()).trimmed() : err.trimmed();
  }
  return QStringLiteral("no python3 with python-stdnum (Debian python3-stdnum)");
}

}  // namespace

TEST(GS1128EndToEnd, IdentifiersTypedInTheEditorPrintAsAReadableGS1Symbol) {
  using namespace ZplTest;
  if (!ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplRenderer().Error.toStdString();
  if (StdnumElements("(01)09501101530003").startsWith("no python3")) GTEST_SKIP() << "python3-stdnum is not installed";

  const QString folder = TestEnv::FreshFolder("gs1_128_end_to_end");
  const QString saved = folder + "/gs1.vlx";
  {
    TBarcodeDialogEnv env;
    env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
      ChooseKind(dialog, bcEAN128);
      EXPECT_TRUE(WithModal<TEAN128Form>([&] { Click(dialog.EAN128Btn); },
                                         [](TEAN128Form& f) {
                                           TickAndType(f, iz01, "0950110153000");  // 13 digits: OK adds the 14th
                                           TickAndType(f, iz10, "AB12");
                                           TickAndType(f, iz17, "250101");
                                           Ok(f);
                                         }));
      ChooseText(dialog.LineSizeCBox, "1 (0.13 mm)");  // the whole symbol fits beside the EAN-13
      Type(dialog.LeftEdit, "5");                      // with its quiet zone inside the frame
      Click(dialog.OKBtn);
    });
    ASSERT_EQ(env.Barcode("Code128")->GetText(), "(01)09501101530003(10)AB12(17)250101");
    env.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{saved, 0});
    env.Window->LabelSaveAsClick(false);
  }

  TBarcodeDialogEnv reopened(saved, QStringLiteral("gs1_128_end_to_end_port"));
  IObModelBarCode* code = reopened.Barcode("Code128");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetKind(), bcEAN128);
  TZebraPrinter* driver = reopened.Driver;
  driver->OpenPort();
  ASSERT_TRUE(driver->SendLabelHeader1(false, 1, 1, 1));
  driver->SendLabelHeader2(false, QString());
  driver->SendLabelElements(1, 1, 1, 32767);
  driver->FinishLabel(1, 1, false, QString(), false);
  driver->ClosePort();
  QFile port(reopened.Port);
  ASSERT_TRUE(port.open(QIODevice::ReadOnly));
  const QByteArray job = port.readAll();

  QString error;
  const std::vector<QImage> pictures = RenderZpl(job, 80, 50, 8, &error);
  ASSERT_EQ(pictures.size(), 1u) << error.toStdString() << job.toStdString();
  // The symbol's own place on the label (it starts at 5 mm, 14 mm; the EAN-13 stands at 42 mm).
  const QImage grey = pictures.front().copy(QRect(12, 100, 318, 100));
  std::vector<uint8_t> lum(size_t(grey.width()) * size_t(grey.height()));
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
  std::optional<TZxDecoded> found;
  for (const TZxDecoded& d : ZxDecodeImage(lum, grey.width(), grey.height(), ZXing::BarcodeFormat::Code128))
    if (d.Error.empty() && d.SymbologyId == "]C1") found = d;
  ASSERT_TRUE(found) << "no GS1-128 symbol read from the rendered job:\n" << job.toStdString();
  EXPECT_TRUE(found->GS1);
  // FNC1 after the variable-length batch, none after the last element.
  EXPECT_EQ(found->Bytes, std::string("0109501101530003") + "10AB12" + "\x1d" + "17250101");
  EXPECT_EQ(StdnumElements(QString::fromStdString(found->Bytes)), "01=09501101530003;10=AB12;17=2025-01-01");
}
