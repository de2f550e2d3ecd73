// The PDF of sheet pictures read back by poppler: pdfimages decodes the picture of each page
// (one bit per dot for black and white, grey bytes, colour) and every dot comes back as
// written (run-length packing of runs longer and shorter than its 128-byte limit, and dots
// that repeat nothing); pdfinfo sees the pages and the title without repairing the file.
// (pdftoppm would do: it resamples even a picture drawn one dot per pixel.)

#include "printers/drivers/system/pdf_sheet_writer.h"
#include "printers/support/pdf_page_picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr double kDpi = 203;

// Kinds 0-2: black and white, grey, colour, with runs of every length and noise. 3: grey whose
// dots go one, then two alike, so its run-length form is longer than its samples. 4: black and
// white with white rows, a width that is no whole number of bytes. 5: grey rows, then white,
// then one dot of colour in the last row. 6: grey bars repeated down the rows, as a barcode's
// are, but for one row across them.
QImage Sheet(int kind) {
  const QSize sizes[] = {{301, 140}, {301, 140}, {301, 140}, {30, 20}, {29, 12}, {45, 9}, {61, 20}};
  QImage sheet(sizes[kind], QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QRandomGenerator random(7 + kind);
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      if (kind == 3) {
        sheet.setPixel(x, y, x % 3 == 0 ? qRgb(40 + y, 40 + y, 40 + y) : qRgb(200, 200, 200));
        continue;
      }
      if (kind == 4) {
        if (y % 3 != 0 && (x + y) % 5 < 2) sheet.setPixel(x, y, qRgb(0, 0, 0));
        continue;
      }
      if (kind == 6) {
        if (y == 11 ? x % 4 == 0 : x % 7 < 3) sheet.setPixel(x, y, qRgb(60, 60, 60));
        continue;
      }
      if (kind == 5) {
        if (y < 4 && x % 4 == 1) sheet.setPixel(x, y, qRgb(128, 128, 128));
        if (y == sheet.height() - 1 && x == 44) sheet.setPixel(x, y, qRgb(10, 20, 30));
        continue;
      }
      // Bands of runs of every length and a field of noise in which no dot repeats its left one.
      const bool noise = x > 200;
      const bool dark = noise ? random.bounded(2) == 1 : (x / (1 + y % 200)) % 2 == 1;
      if (!dark) continue;
      QRgb dot = qRgb(0, 0, 0);
      if (kind == 1) dot = noise ? qRgb(x % 256, x % 256, x % 256) : qRgb(90, 90, 90);
      if (kind == 2) dot = noise ? qRgb(x % 256, y % 256, (x * y) % 256) : qRgb(200, 30, 60);
      sheet.setPixel(x, y, dot);
    }
  return sheet;
}

// Colour space and bits per sample of each page's picture as pdfimages lists them
// ("gray 1", "gray 8", "rgb 8").
QStringList PictureKinds(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  p.waitForFinished(30000);
  QStringList kinds;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n').mid(2)) {
    const QStringList columns = line.simplified().split(u' ');
    if (columns.size() > 7) kinds << columns.at(5) + u' ' + columns.at(7);
  }
  return kinds;
}

TEST(PdfSheetWriterTest, EveryDotOfBlackWhiteGreyAndColourSheetsComesBack) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
    GTEST_SKIP() << "pdfimages (poppler-utils) is not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("sheets.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TPdfSheetWriter writer(&file, kDpi, QStringLiteral("Sheets \u00c4\u2713"), QStringLiteral("Verolant"));
  constexpr int kKinds = 7;
  for (int kind = 0; kind < kKinds; ++kind) {
    const QImage sheet = Sheet(kind);
    ASSERT_TRUE(writer.AddPage(sheet, sheet.width() * 72 / kDpi, sheet.height() * 72 / kDpi));
  }
  ASSERT_TRUE(writer.Finish());
  file.close();

  for (int kind = 0; kind < kKinds; ++kind) {
    SCOPED_TRACE(kind);
    const QImage sheet = Sheet(kind);
    const QImage page = PdfPagePicture(pdf, kind + 1);
    ASSERT_EQ(page.size(), sheet.size());
    int wrong = 0;
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x)
        if ((page.pixel(x, y) & 0xffffff) != (sheet.pixel(x, y) & 0xffffff)) ++wrong;
    EXPECT_EQ(wrong, 0);
  }

  EXPECT_EQ(PictureKinds(pdf), QStringList({"gray 1", "gray 8", "rgb 8", "gray 8", "gray 1", "rgb 8", "gray 8"}));

  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Pages:           7"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Sheets \u00c4\u2713"))) << text.toStdString();
  EXPECT_TRUE(info.readAllStandardError().isEmpty());  // no repaired cross-reference table
}

// A device that takes the first Room bytes and refuses the rest, as a full disk does.
class TFullDevice : public QIODevice {
 public:
  explicit TFullDevice(qint64 room) : Room(room) { open(QIODevice::WriteOnly); }
  qint64 Room;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    if (size > Room) return -1;
    Room -= size;
    return size;
  }
};

TEST(PdfSheetWriterTest, PageTheDeviceRefusesFailsTheDocument) {
  // The pages are encoded on the writer's thread and reach the device a page later: the refusal
  // is answered by the next page or by the end of the document, and every page after it fails.
  const QImage sheet = Sheet(0);
  for (const int pages : {1, 2, 3}) {
    SCOPED_TRACE(pages);
    TFullDevice device(600);  // the header and the document information, not a sheet
    TPdfSheetWriter writer(&device, kDpi, QStringLiteral("Full"), QStringLiteral("Verolant"));
    bool added = true;
    for (int i = 0; i < pages; ++i) added = writer.AddPage(sheet, 100, 50) && added;
    EXPECT_EQ(added, pages == 1);
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.AddPage(sheet, 100, 50));
  }
  // A writer dropped with a page still on its thread (a run stopped half-way) just goes.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    TPdfSheetWriter writer(&buffer, kDpi, QString(), QString());
    EXPECT_TRUE(writer.AddPage(sheet, 100, 50));
  }
  EXPECT_FALSE(buffer.data().contains("%%EOF"));
}

TEST(PdfSheetWriterTest, DocumentWithoutPagesWritesNothing) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("empty.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  TPdfSheetWriter writer(&file, 203, QString(), QString());
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(file.size(), 0);
}

}  // namespace
