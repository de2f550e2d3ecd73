// The DPL defaults of the printer base and the per-driver DPL command table.

#include <gtest/gtest.h>

#include <QFile>

#include "model/barcode_model.h"
#include "printers/support/fake_printer_label.h"
#include "support/test_env.h"

namespace {

// Runs the printer with a file as its port, so that the tests can compare the exact bytes sent.
// Label and printer refer to each other: the printer gets the label's address when it is built,
// and SetUp sets the way back.
class ThermalPrinterDplTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    // The folder is named after the running test, so no test reads the output of another.
    File = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
           "/dpl.prn";
    Label.ThPrinter = &Printer;
  }
  QByteArray Sent() {
    // The port is closed before the file is read, so call this after the last command; sending
    // more takes another OpenPort. A file that cannot be opened reads as empty.
    Printer.ClosePort();
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString File;
  // Must stay declared before Printer, which takes its address: members are built in this order
  // and destroyed in reverse.
  TFakePrinterLabel Label;
  TThermalPrinter Printer{QString(), &Label};
};

TEST_F(ThermalPrinterDplTest, CommandTableFollowsTheControlCharactersOfItsDriver) {
  Printer.SetPortName(File);
  Printer.OpenPort();
  Printer.PrintEmptyLabel(0);  // before any rebuild the line end is CR alone
  Printer.RebuildDPLCommands(false);
  Printer.PrintEmptyLabel(0);
  Printer.PrintEmptyLabel(1);
  // The literals are split after \x02 because F is a hexadecimal digit, and "\x02F" would be read
  // as the single character 0x2F.
  EXPECT_EQ(Sent(), QByteArray("\x02"
                               "F\r"
                               "\x02"
                               "F\r\n"
                               "\x02"
                               "L\r\nQ0001\r\nE\r\n"));

  // Rebuilding with true puts the printable ^ and ~ in place of the control characters 0x01 and
  // 0x02. The table needs no label, hence the null.
  TThermalPrinter other(QString(), nullptr);
  other.RebuildDPLCommands(true);
  EXPECT_EQ(other.DPLCommands()[DPL::Reset], "^#");
  EXPECT_EQ(other.DPLCommands()[DPL::ImageDownload], "~I");
  EXPECT_EQ(other.DPLCommands()[9], "~B\r\n");
  EXPECT_EQ(other.DPLCommands()[51], "1X11000");
  EXPECT_EQ(Printer.DPLCommands()[DPL::Reset], "\x01#");  // each driver has its own table
}

TEST_F(ThermalPrinterDplTest, ImageDownloadSendsRowsBottomUpAndRefusesRowsTooLong) {
  Printer.SetPortName(File);
  Printer.SetModel(pmCLP621);  // a later DPL model: memory module "C"
  Printer.OpenPort();
  QImage image(10, 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 1, qRgb(0, 0, 0));        // bottom row, first dot
  image.setPixel(9, 0, qRgb(254, 255, 255));  // not pure white: printed
  Printer.Bitmap9001(image, QStringLiteral("LOGO"), 1.0, 1.0, false, false, true);
  // A row's byte count has two hexadecimal digits, so 255 bytes or 2040 dots is the limit; 2041
  // dots would need 256 bytes. The exception comes before anything is sent, as the expected output
  // holds LOGO alone.
  EXPECT_THROW(
      Printer.Bitmap9001(QImage(2041, 1, QImage::Format_RGB32), QStringLiteral("WIDE"), 1.0, 1.0, false, false, true),
      EMyException);
  // Ten dots take two bytes, the 02 after each 80. In the bottom row dot 0 is the top bit, 8000;
  // in the upper row dot 9 is the second bit of the second byte, 0040.
  EXPECT_EQ(Sent(), QByteArray("\x02"
                               "ICFLOGO\r\n"
                               "80028000"
                               "80020040"
                               "FFFF\r"));
}

TEST_F(ThermalPrinterDplTest, QrDataStringsAndMemoryModules) {
  EXPECT_EQ(Printer.QRParse(QStringLiteral("ABC"), QStringLiteral("B")), "M,B0003ABC");
  EXPECT_EQ(Printer.QRParse(QStringLiteral("ABC"), QStringLiteral("X")), "A,ABC");
  // Without a mode the data is split by content: AB goes out as an alphanumeric segment, the
  // digits as a numeric one.
  EXPECT_EQ(Printer.QRParse(QStringLiteral("AB12345678"), QString()), "M,AAB,N12345678");
  // Characters are written as their UTF-8 bytes in decimal, so Ä (C3 84) becomes 195 and 132.
  EXPECT_EQ(Printer.QRParseTilde(QStringLiteral("Ä<#013>")), "~d195~d132~d013");
  Printer.SetDefaultMemoryModules(false, true);
  EXPECT_EQ(Printer.DefGraphicsModule + Printer.DefTmpLabelModule + Printer.DefFlashLabelModule, "ABA");
  Printer.SetDefaultMemoryModules(true, false);
  EXPECT_EQ(Printer.DefGraphicsModule + Printer.DefTmpLabelModule + Printer.DefFlashLabelModule, "AAA");
}

TEST_F(ThermalPrinterDplTest, PrintFromMemoryAndGraphicDelete) {
  Printer.SetPortName(File);
  Printer.PrintFromFlash();  // opens and closes the port itself
  QFile f(File);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\x02L\rrBOX\rQ0001\rE\r"));
  f.close();
  // Opening the port again starts the file afresh: the bytes of PrintFromFlash are gone from what
  // Sent returns below.
  Printer.OpenPort();
  TBarcodeModel& code = Label.Add<TBarcodeModel>(QStringLiteral("Code"));
  EXPECT_EQ(Printer.DeleteBitmap(2, code), "$BM$0-2");
  EXPECT_EQ(Sent(), QByteArray("\x02xAG$BM$0-2\r\n"));
}

}  // namespace

namespace {

TEST(ThermalPrinterDplRecord, GS1128RecordWithItsTextLine) {
  const QString file = TestEnv::FreshFolder(QStringLiteral("DplGs1Record")) + "/r.prn";
  TFakePrinterLabel label;
  TThermalPrinter printer(file, &label);
  label.ThPrinter = &printer;
  TBarcodeModel& code = label.Add<TBarcodeModel>(QStringLiteral("GS1"));
  code.SetKind(bcEAN128);
  code.SetBoundsMM(100, 100, 400, 254);
  code.SetThinBar(2);
  // Widths above 9 are written as letters, A for 10 and so on, which makes O 24.
  code.SetThickBar(30);  // capped at 24: "O"
  code.SetHumanReadable(true);
  TIZRecord* t = code.GetEAN128();
  // Writes straight into the model's own table, so the printer sees the value without a further
  // call.
  t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
  printer.OpenPort();
  printer.PrintEAN128(500, 300, pdTopDown, 0, 0, QString(), 0, 1, code);
  printer.ClosePort();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray sent = f.readAll();
  // Rotation 1, "e", thick "O", thin "2", bar height (254 - 32) tenths = 087 hundredths of an
  // inch; the base sends no location; the data in Code 128 sets with a leading FNC1.
  EXPECT_TRUE(sent.startsWith("1eO2087C&G0109501101530003")) << sent.toStdString();
  EXPECT_TRUE(sent.contains("\r\n1911A10")) << sent.toStdString();
}

}  // namespace
