// A whole label (printer-font text, a counter over three labels, Code 128, EAN-13, QR Code, a
// box, a line and a picture) printed through both DPL drivers. Each job must hold one record
// per object, the quantity and the print command; every graphic in the job must be the
// object's own bitmap (PCX checked by netpbm), and barcodes sent as graphics must still scan.

#include <gtest/gtest.h>

#include "dpl_test_support.h"
#include "printers/support/pcx_reading.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/support/picture_stub_model.h"
#include "printers/support/whole_label_fixture.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace DplTest {
using DriverTest::NetpbmMissing;
using DriverTest::Pcxtoppm;
using DriverTest::PCXUploads;
using DriverTest::Thresholded;
using DriverTest::TWhiteDots;

namespace {

// Every hex image download of a Datamax job (STX I C F name, rows of "80" + count + bytes from
// the bottom row up, "FFFF"), as the image it draws.
QMap<QString, QImage> HexUploads(const QByteArray& job) {
  QMap<QString, QImage> uploads;
  qsizetype at = 0;
  while ((at = job.indexOf("\x02"
                           "ICF",
                           at)) >= 0) {
    const qsizetype eol = job.indexOf("\r\n", at);
    const QString name = QString::fromLatin1(job.mid(at + 4, eol - at - 4));
    const qsizetype end = job.indexOf("FFFF\r", eol);
    const QByteArray hex = job.mid(eol + 2, end - eol - 2);
    QList<QByteArray> rows;
    for (qsizetype i = 0; i + 4 <= hex.size();) {
      EXPECT_EQ(hex.mid(i, 2), "80");
      const int count = hex.mid(i + 2, 2).toInt(nullptr, 16);
      rows.prepend(QByteArray::fromHex(hex.mid(i + 4, 2 * count)));
      i += 4 + 2 * count;
    }
    const int width = rows.isEmpty() ? 0 : int(rows[0].size()) * 8;
    QImage image(width, int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
      for (int x = 0; x < width; ++x)
        image.setPixel(x, y, (uchar(rows[y][x / 8]) & (0x80 >> (x % 8))) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    uploads[name] = image;
    at = end;
  }
  return uploads;
}

// The record lines of the label format: between the format start and the first store of the
// format, without the dot size, drawing mode, increment and terminator lines.
QList<QByteArray> FormatRecords(const QByteArray& job) {
  const qsizetype start = job.indexOf("\x02L\r\n");
  QList<QByteArray> records;
  const QList<QByteArray> lines = job.mid(start + 4).split('\n');
  for (QByteArray line : lines) {
    line.chop(line.endsWith('\r') ? 1 : 0);
    if (line.startsWith('s')) break;  // the end of the label stores the format
    if (line == "D11" || line == "A1" || line == "A2" || line == "T03" || line.isEmpty()) continue;
    if (QByteArray("+-<>").contains(line.at(0))) continue;
    records << line;
  }
  return records;
}

template <class TDriver>
struct TWholeLabel {
  TWholeLabel(const QString& port, TPrinters model, const QString& pictureFile) : Rig(port, model) {
    TFakePrinterLabel& label = Rig.Label;
    label.Width = 1000;
    label.Height = 700;
    Rig.Driver.ChangeCommandSet(false);
    // A printer-font text is a text object that does not count.
    DriverTest::AddTextAndCounter(label, pf2, 0, QStringLiteral("Hello DPL")).SetFillingZero(QStringLiteral("0"));
    const auto barcode = [&](const char* name, TBarcodes kind, const QString& value, int left, int top) -> auto& {
      return DriverTest::AddBarcodeBox(label, QString::fromLatin1(name), kind, value, {left, top, 300, 120}, 2, 4,
                                       false);
    };
    barcode("Code128", bc128, QStringLiteral("ABC-123"), 50, 100);
    barcode("EAN13", bcEAN13, QStringLiteral("501234567890"), 50, 250);
    barcode("QR", bcQRCode, QStringLiteral("https://example.com/q?id=42"), 500, 100).SetThinBar(4);
    TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("Box"));
    box.SetBoundsMM(20, 20, 960, 660);
    box.SetLineSizeMM(5);
    label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(50, 400, 900, 5);
    auto picture = std::make_unique<TBitmapPictureModel>(&label, pictureFile);
    picture->SetObjectName(QStringLiteral("Picture"));
    picture->SetBoundsMM(500, 450, 200, 150);
    Picture = picture.get();
    label.Models.push_back(std::move(picture));
  }
  TRigOf<TDriver> Rig;
  TBitmapPictureModel* Picture = nullptr;
};

class DplWholeLabelTest : public DriverTest::TWholeLabelFolderTest {
 protected:
  DplWholeLabelTest() : TWholeLabelFolderTest(DriverTest::TPictureInks::Coloured) {}
};

TEST_F(DplWholeLabelTest, CitizenJobHoldsEveryObjectAndItsGraphicsDecodeWithNetpbm) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const QString file = Folder + "/citizen.prn";
  QImage expected;
  QString pictureName;
  {
    TWholeLabel<TCitizenPrinter> whole(file, pmCLP621, PictureFile);
    RunJob(whole.Rig.Driver, whole.Rig.Label, {3, 1, false, true});
    expected = Thresholded(whole.Picture->GetBitmap32(whole.Rig.Driver.DPI(), false), TWhiteDots::Light);
    pictureName = whole.Picture->GetBitmapName();
  }
  const QByteArray job = ReadFile(file);
  const QList<QByteArray> records = FormatRecords(job);
  EXPECT_EQ(records.size(), 8) << job.toStdString();
  for (const QByteArray& record : records)
    EXPECT_TRUE(QByteArray("1234").contains(record.at(0))) << record.toStdString();
  EXPECT_TRUE(job.contains("\r\n+01\r\n"));  // the counter counts in the printer
  EXPECT_TRUE(job.contains("\r\nQ0003\r\n"));
  EXPECT_TRUE(job.endsWith("\r\nE\r\n\r\n"));

  const QMap<QString, QByteArray> uploads = PCXUploads(job);
  ASSERT_EQ(uploads.keys(), QStringList{pictureName});
  const QImage decoded = Pcxtoppm(uploads[pictureName]);
  EXPECT_EQ(decoded, expected);
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const QByteArray& r) {
    return r.startsWith("1Y11000") && r.endsWith(pictureName.toLatin1());
  }));
}

TEST_F(DplWholeLabelTest, DatamaxJobIsNoLongerEmptyAndItsQRGraphicScans) {
  const QString file = Folder + "/datamax.prn";
  QImage expected;
  QString pictureName, qrName;
  {
    TWholeLabel<TDatamaxesPrinters> whole(file, pmDmaxTitan, PictureFile);
    RunJob(whole.Rig.Driver, whole.Rig.Label, {3, 1, false, true});
    expected = Thresholded(whole.Picture->GetBitmap32(whole.Rig.Driver.DPI(), false), TWhiteDots::PureWhite);
    pictureName = whole.Picture->GetBitmapName();
    qrName = whole.Rig.Label.GetModel(QStringLiteral("QR"))->GetBitmapName();
  }
  const QByteArray job = ReadFile(file);
  const QList<QByteArray> records = FormatRecords(job);
  EXPECT_EQ(records.size(), 8) << job.toStdString();
  EXPECT_TRUE(job.contains("\r\n+01\r\n"));
  EXPECT_TRUE(job.contains("\r\nQ0003\r\n"));
  EXPECT_TRUE(job.endsWith("\r\nE\r\n\r\n"));

  const QMap<QString, QImage> uploads = HexUploads(job);
  ASSERT_EQ(uploads.size(), 2) << job.toStdString();
  ASSERT_TRUE(uploads.contains(pictureName));
  // Rows are whole bytes: the picture's own columns, then white.
  EXPECT_EQ(uploads[pictureName], Thresholded(expected, TWhiteDots::PureWhite, (expected.width() + 7) / 8 * 8));
  ASSERT_TRUE(uploads.contains(qrName));
  const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(uploads[qrName]);
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(scanned[0].Format, "QRCode");
  EXPECT_EQ(scanned[0].Text, "https://example.com/q?id=42");
}

// A Datamax upload shows an object as the designer draws it, turned only by the print
// direction on top: a picture's bitmap comes turned into its field already, and an object
// with a free angle is turned by that angle.
TEST_F(DplWholeLabelTest, DatamaxUploadsTurnObjectsAsTheDesignerDrawsThem) {
  QImage marks(24, 10, QImage::Format_RGB32);  // no turn of it looks like another
  marks.fill(Qt::white);
  QPainter(&marks).fillRect(0, 0, 6, 3, Qt::black);
  struct TCase {
    const char* Name;
    bool Picture;
    TFontOrientation Orientation;
    int RotateAngle;
    TPrintDirection Direction;
    int Turn;  // clockwise, onto what the designer shows
  };
  const TCase cases[] = {
      {"PictureTurnedRight", true, fo90, 0, pdTopDown, 0},
      {"PictureUpsideDownOnASidewaysLabel", true, fo180, 0, pdLeftRight, 90},
      {"FreeAngle", false, foOther, 9000, pdTopDown, 90},
      {"FreeAngleOnALabelPrintedBottomUp", false, foOther, 9000, pdDownTop, 270},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Folder + QStringLiteral("/%1.prn").arg(QLatin1String(c.Name));
    TRigOf<TDatamaxesPrinters> rig(file, pmDmaxTitan);
    rig.Label.Width = 1000;
    rig.Label.Height = 700;
    rig.Label.Direction = c.Direction;
    rig.Driver.ChangeCommandSet(false);
    IThObjectModel* model = nullptr;
    if (c.Picture) {
      auto picture = std::make_unique<TBitmapPictureModel>(&rig.Label, PictureFile);
      picture->SetBoundsMM(500, 450, 200, 150);
      model = picture.get();
      rig.Label.Models.push_back(std::move(picture));
    } else {
      TPictureStubModel& stub = rig.Label.Add<TPictureStubModel>(QStringLiteral("Angled"));
      stub.Picture = marks;
      model = &stub;
    }
    model->SetObjectName(QStringLiteral("Object"));
    model->SetOrientation(c.Orientation);
    model->SetRotateAngle(c.RotateAngle);
    const QImage shown = model->GetBitmap32(rig.Driver.DPI(), false).transformed(QTransform().rotate(c.Turn));
    rig.Driver.OpenPort();
    rig.Driver.SendObjectBitmap(c.Direction, 1, false, *model);
    rig.Driver.ClosePort();
    const QMap<QString, QImage> uploads = HexUploads(ReadFile(file));
    ASSERT_TRUE(uploads.contains(model->GetBitmapName()));
    EXPECT_EQ(uploads[model->GetBitmapName()], Thresholded(shown, TWhiteDots::PureWhite, (shown.width() + 7) / 8 * 8));
  }
}

// Barcodes the Citizen driver sends as graphics scan once netpbm has read their PCX.
TEST_F(DplWholeLabelTest, CitizenBarcodeGraphicsScanAfterNetpbmReadsThem) {
  if (NetpbmMissing()) GTEST_SKIP() << "netpbm is missing";
  const QString file = Folder + "/graphics.prn";
  {
    TCitizenRig rig(file, pmCLP621);
    rig.Label.Width = 1000;
    rig.Label.Height = 700;
    rig.Driver.ChangeCommandSet(false);
    TBarcodeModel& code = rig.Label.Add<TBarcodeModel>(QStringLiteral("Code128"));
    code.SetKind(bc128);
    code.SetBoundsMM(50, 50, 500, 150);
    code.SetThinBar(3);
    code.SetHumanReadable(false);
    code.SetText(QStringLiteral("GRAPHIC-128"));
    code.SetSendAsBitmap(true);
    RunJob(rig.Driver, rig.Label, {1, 1, false, true});
  }
  const QMap<QString, QByteArray> uploads = PCXUploads(ReadFile(file));
  ASSERT_EQ(uploads.size(), 1);
  const std::vector<TZxDecoded> scanned = DriverTest::ScanFramed(Pcxtoppm(uploads.first()));
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(scanned[0].Format, "Code128");
  EXPECT_EQ(scanned[0].Text, "GRAPHIC-128");
}

}  // namespace

}  // namespace DplTest
