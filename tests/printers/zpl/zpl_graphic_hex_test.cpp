/*
 * Checks how QImage pixels become the hex data of a ZPL graphic and how TZebraPrinter sends it.
 * CompressZPLRow is fed hex rows directly and CompressGraphicHex whole images, while the later
 * tests go through SendBitmap on a driver whose port is a file, so the exact bytes can be read
 * back. That file is read only after ClosePort.
 */
#include "printers/drivers/zpl/zpl_graphic_hex.h"

#include <gtest/gtest.h>

#include "app/language.h"

#include "zpl_test_support.h"

namespace {

// The fill is required, because a QImage built from a size starts with uninitialised pixels.
QImage Filled(int width, int height, Qt::GlobalColor color) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

TEST(ZplGraphicHex, RowsCompressAsThePrinterReadsThem) {
  // NUL bytes equal no hex digit, so with this as the previous row the repeat mark ":" cannot be
  // chosen.
  const QByteArray none(12, '\0');
  struct Case {
    QByteArray Row, Previous, Expected;
  };
  // Counts stand before the digit they repeat: G to Y mean 1 to 19, g to z mean 20 to 400 in steps
  // of 20, and the two add up. So 23 is gI (20 + 3), and 500 is split into zY (400 + 19) and jG
  // (80 + 1). A comma zero-fills the row from a whole byte on, so ABC00000 keeps one 0 before it.
  const Case cases[] = {
      {"0000", none, ","},
      {"FFFF", none, "!"},
      {"12AB", "12AB", ":"},
      {"0000000000AB", none, "P0AB"},
      {"A" + QByteArray(23, '8') + "A", none, "AgI8A"},
      {"A" + QByteArray(40, '8') + "A", none, "Ah8A"},
      {"AB000000", none, "AB,"},
      {"ABC00000", none, "ABC0,"},
      {"ABFFFFFF", none, "AB!"},
      {"A00B", none, "A00B"},
      // A run longer than one count can say is split into counts the printer knows.
      {QByteArray(500, '8') + "A", none, "zY8jG8A"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompressZPLRow(c.Row, c.Previous), c.Expected) << c.Row.toStdString();
}

TEST(ZplGraphicHex, HeaderCountsAndWholeBitmaps) {
  // 10 dots need 2 bytes per row; ten black bits and 6 white padding bits give FFC0.
  EXPECT_EQ(CompressGraphicHex(Filled(10, 1, Qt::black)), "000002,002,FFC0");
  // White and black rows are "," and "!" before any repetition; the first row is never ":".
  EXPECT_EQ(CompressGraphicHex(Filled(16, 2, Qt::white)), "000004,002,,,");
  QImage marked = Filled(16, 2, Qt::white);
  marked.setPixel(0, 0, qRgb(0, 0, 0));
  marked.setPixel(0, 1, qRgb(0, 0, 0));
  EXPECT_EQ(CompressGraphicHex(marked), "000004,002,80,:");
  EXPECT_EQ(CompressGraphicHex(Filled(16, 1, Qt::black)), "000002,002,!");
  EXPECT_TRUE(CompressGraphicHex(Filled(1600, 1, Qt::white)).startsWith("000200,200,"));
  // Mid grey is below half luminance only when darker than 127.5.
  QImage grey(8, 1, QImage::Format_ARGB32);
  for (int x = 0; x < 8; ++x) grey.setPixel(x, 0, x < 4 ? qRgb(127, 127, 127) : qRgb(128, 128, 128));
  EXPECT_EQ(CompressGraphicHex(grey), "000001,001,F0");
}

TEST(ZplGraphicHex, GraphicsTheHeaderCannotDescribeAreRefusedBeforeAnythingIsSent) {
  // 1.1 MB: a full 100 x 150 mm picture at 600 dpi is larger still.
  EXPECT_THROW(CompressGraphicHex(Filled(4800, 1834, Qt::white)), EMyException);
  EXPECT_THROW(CompressGraphicHex(Filled(8000, 10, Qt::white)), EMyException);  // 1000 bytes per row
  EXPECT_NO_THROW(CompressGraphicHex(Filled(7992, 1000, Qt::white)));           // 999 x 1000 fits

  // The refusal is compared word for word below, so the English texts must be loaded.
  InitLanguageLists();
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("ZplGraphicTooLarge"));
  TFakePrinterLabel label;
  TZebraPrinter driver(folder + "/big.prn", &label);
  label.ThPrinter = &driver;
  driver.OpenPort();
  try {
    driver.SendBitmap(Filled(4800, 1834, Qt::black), QStringLiteral("BIG"), pmtDefault);
    FAIL() << "a graphic of 1.1 MB was sent";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("The graphic of 4800 x 1834 dots (1100400 bytes, 600 bytes per row) is larger "
                             "than a ZPL graphic can be (%1 bytes, %2 bytes per row); it was not sent.")
                  .arg(MaxZPLGraphicBytes)
                  .arg(MaxZPLGraphicRowBytes));
  }
  driver.ClosePort();
  EXPECT_EQ(driver.BytesSent(), 0);
  EXPECT_TRUE(ZplTest::ReadFile(folder + "/big.prn").isEmpty());
}

TEST(ZplGraphicHex, UploadToFlashDeletesTheOldFileFirst) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("ZplGraphicFlash"));
  TFakePrinterLabel label;
  TZebraPrinter driver(folder + "/up.prn", &label);
  label.ThPrinter = &driver;
  driver.OpenPort();
  // Flash (E:) and the card (B:) get a ^ID delete ahead of the download; the default memory (R:)
  // gets none.
  driver.SendBitmap(Filled(10, 1, Qt::black), QStringLiteral("LOGO"), pmtBuiltInFlash);
  driver.SendBitmap(Filled(10, 1, Qt::black), QStringLiteral("LOGO"), pmtDefault);
  driver.SendBitmap(Filled(10, 1, Qt::black), QStringLiteral("LOGO"), pmtMemoryCard);
  driver.ClosePort();
  EXPECT_EQ(ZplTest::ReadFile(folder + "/up.prn"),
            "^IDE:LOGO.GRF^FS\r\n~DGE:LOGO.GRF,000002,002,FFC0\r\n~DGR:LOGO.GRF,000002,002,FFC0\r\n"
            "^IDB:LOGO.GRF^FS\r\n~DGB:LOGO.GRF,000002,002,FFC0\r\n");
}

}  // namespace
