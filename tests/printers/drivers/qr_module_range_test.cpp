// A QR Code goes with a language's own command only at a module size that command takes (the
// ZPL II ^BQ magnification 1-10, the TSPL QRCODE cell width 1-10, the TPCL one-cell width up to
// 52 dots, the DPL W1D module multiplier up to 61); a box that needs larger modules sends the
// QR Code as a graphic. Either way the printed symbol reads back: the ZPL II job drawn by
// zpl-renderer-js, the graphics of the others read by netpbm or ImageMagick, then zxing-cpp.

#include <gtest/gtest.h>

#include "barcodes/support/zxing_decode_picture.h"
#include "model/barcode_model.h"
#include "printers/dpl/dpl_test_support.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/graphic_checks.h"
#include "printers/support/pcx_reading.h"
#include "printers/tpcl/tpcl_test_support.h"
#include "printers/tspl/tspl_test_support.h"
#include "printers/zpl/zpl_renderer.h"

#include <QRegularExpression>
#include <functional>

namespace DriverTest {
namespace {

const QString kQrRangeText = QStringLiteral("https://example.com/q?id=42");

// What a job made of the QR Code: the module its command sent (0 when no command went) and
// what zxing-cpp read in the printed symbol: in the whole label where a renderer drew it, else
// in the graphics the job uploaded.
struct TQrRangePrint {
  int SentModule = 0;
  bool WholeLabelRead = false;
  QStringList Read;
};

// A label of 300 x 300 mm holding the QR Code "QR" at modules of module dots; the job it
// prints as the print run drives it.
template <class TRig>
QByteArray QrRangeJob(TRig& rig, const QString& port, int module) {
  rig.Label.Width = 3000;
  rig.Label.Height = 3000;
  TBarcodeModel& qr = rig.Label.template Add<TBarcodeModel>(QStringLiteral("QR"));
  qr.SetKind(bcQRCode);
  qr.SetBoundsMM(50, 50, 400, 400);
  qr.SetHumanReadable(false);
  qr.SetText(kQrRangeText);
  qr.SetThinBar(module);  // the box's width follows the modules; a QR Code's box is square
  qr.SetHeightMM(qr.GetWidthMM());
  EXPECT_EQ(qr.GetThinBar(), module);
  RunLabelJob(rig.Driver, rig.Label, {1, 1, false, true}, QStringLiteral("QR"));
  return ReadFile(port);
}

// The number of the first capture of pattern in text, 0 when it does not match.
int QrRangeCaptured(const QByteArray& text, const char* pattern) {
  const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromLatin1(text));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void QrRangeScan(const QImage& graphic, QStringList& read) {
  for (const TZxDecoded& decoded : ScanFramed(graphic)) read << DecodedText(decoded);
}

TQrRangePrint PrintZplQr(const QString& folder, int module) {
  const QString port = folder + QStringLiteral("/zpl.prn");
  ZplTest::TRig rig(port);
  const QByteArray job = QrRangeJob(rig, port, module);
  TQrRangePrint print;
  print.SentModule = QrRangeCaptured(job, R"(\^BQ[NRIB],\d,(\d+))");
  print.WholeLabelRead = true;
  QString error;
  const std::vector<QImage> pictures = ZplTest::RenderZpl(job, 300, 300, 8, &error);
  EXPECT_FALSE(pictures.empty()) << error.toStdString();
  if (!pictures.empty())
    for (const TZxDecoded& decoded : ZxDecodePicture(pictures.back())) print.Read << DecodedText(decoded);
  return print;
}

TQrRangePrint PrintTsplQr(const QString& folder, int module) {
  const QString port = folder + QStringLiteral("/tspl.prn");
  TsplTest::TTscRig rig(port);
  const QByteArray job = QrRangeJob(rig, port, module);
  TQrRangePrint print;
  print.SentModule = QrRangeCaptured(job, R"(QRCODE \d+,\d+,[LMQH],(\d+),)");
  for (const TsplTest::TTsplLine& line : TsplTest::SplitJob(job))
    if (!line.File.isEmpty()) QrRangeScan(Pcxtoppm(line.File), print.Read);
  return print;
}

TQrRangePrint PrintTpclQr(const QString& folder, int module) {
  const QString port = folder + QStringLiteral("/tpcl.prn");
  TpclTest::TTecRig rig(port, pmTecBSX4T);
  const QByteArray job = QrRangeJob(rig, port, module);
  TQrRangePrint print;
  for (const TpclTest::TTpclCommand& command : TpclTest::SplitJob(job)) {
    if (const int sent = QrRangeCaptured(command.Text, R"(^XB\d\d;\d+,\d+,T,[LMQH],(\d+),)")) print.SentModule = sent;
    if (!command.Bmp.isEmpty()) QrRangeScan(ReadBmpWithImageMagick(command.Bmp), print.Read);
  }
  return print;
}

// A DPL width character: 1-9, A-Z for 10-35, a-z for 36-61.
int DplWidthOf(QChar c) {
  if (c.isDigit()) return c.digitValue();
  if (c >= u'A' && c <= u'Z') return c.unicode() - 'A' + 10;
  if (c >= u'a' && c <= u'z') return c.unicode() - 'a' + 36;
  return 1000;  // no width the record knows
}

TQrRangePrint PrintDplQr(const QString& folder, int module) {
  const QString port = folder + QStringLiteral("/dpl.prn");
  DplTest::TCitizenRig rig(port, pmCLP621);
  const QByteArray job = QrRangeJob(rig, port, module);
  TQrRangePrint print;
  const QRegularExpressionMatch record =
      QRegularExpression(QStringLiteral("W1D(.)(.)000")).match(QString::fromLatin1(job));
  if (record.hasMatch()) {
    EXPECT_EQ(record.captured(1), record.captured(2)) << "QR Code cells are square";
    print.SentModule = DplWidthOf(record.captured(1).at(0));
  }
  for (const QByteArray& pcx : PCXUploads(job)) QrRangeScan(Pcxtoppm(pcx), print.Read);
  return print;
}

struct TQrRangeCase {
  const char* Name;
  int MaxModule;  // the largest module the language's QR Code command takes
  int Module;     // the module the box needs
  std::function<TQrRangePrint(const QString&, int)> Print;
};

void PrintTo(const TQrRangeCase& c, std::ostream* os) { *os << c.Name; }

class QrModuleRangeTest : public ::testing::TestWithParam<TQrRangeCase> {
 protected:
  static void SetUpTestSuite() { ::LoadEnglishTexts(); }
};

TEST_P(QrModuleRangeTest, TheCommandGetsAModuleItTakesAndALargerQRCodeGoesAsAGraphicThatScans) {
  const TQrRangeCase& c = GetParam();
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  if (ImageMagickCommand().isEmpty()) GTEST_SKIP() << "ImageMagick is missing";
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const TQrRangePrint print = c.Print(TestEnv::FreshFolder(QString::fromLatin1(c.Name)), c.Module);
  if (c.Module <= c.MaxModule) {
    EXPECT_EQ(print.SentModule, c.Module) << "a module the command takes goes with the command";
  } else {
    EXPECT_EQ(print.SentModule, 0) << "the command cannot take a module of " << c.Module;
  }
  if (print.WholeLabelRead || print.SentModule == 0) {
    EXPECT_TRUE(print.Read.contains(kQrRangeText)) << print.Read.join(u'|').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, QrModuleRangeTest,
    ::testing::Values(TQrRangeCase{"ZplLargest", 10, 10, PrintZplQr}, TQrRangeCase{"ZplLarger", 10, 38, PrintZplQr},
                      TQrRangeCase{"TsplLargest", 10, 10, PrintTsplQr}, TQrRangeCase{"TsplLarger", 10, 24, PrintTsplQr},
                      TQrRangeCase{"TpclLargest", 52, 52, PrintTpclQr}, TQrRangeCase{"TpclLarger", 52, 60, PrintTpclQr},
                      TQrRangeCase{"DplLargest", 61, 61, PrintDplQr}, TQrRangeCase{"DplLarger", 61, 70, PrintDplQr}),
    [](const ::testing::TestParamInfo<TQrRangeCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace DriverTest
