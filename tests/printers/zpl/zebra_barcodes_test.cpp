// ZPL II barcode and RFID fields.

#include <gtest/gtest.h>

#include <functional>

#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "printers/drivers/zpl/zpl_rfid.h"
#include "zpl_test_support.h"
#include "printers/support/driver_test_folder.h"

namespace ZplTest {

namespace {

class ZebraBarcodeTest : public DriverTest::TDriverFolderTest {
 protected:
  // A barcode at 10 x 10 mm, 15 mm high, module 2 dots, ratio 2.
  static TBarcodeModel& Add(TRig& rig, TBarcodes kind, const QString& text) {
    TBarcodeModel& m = rig.Label.Add<TBarcodeModel>(QStringLiteral("Code"));
    m.SetKind(kind);
    m.SetBoundsMM(100, 100, 400, 150);
    m.SetThinBar(2);
    m.SetThickBar(4);
    m.SetHumanReadable(false);
    if (!text.isEmpty()) m.SetText(text);
    return m;
  }
  QByteArray Run(const std::function<void(TRig&)>& setup) {
    const QString file = Folder + QStringLiteral("/f%1.prn").arg(++Runs);
    TRig rig(file);
    setup(rig);
    return Fields(rig, file);
  }
  int Runs = 0;
};

TEST_F(ZebraBarcodeTest, BarcodeFields) {
  struct Case {
    const char* Name;
    std::function<void(TRig&)> Setup;
    QByteArray Expected;
  };
  const Case cases[] = {
      {"Code128Auto",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bc128, "ABC-12345");
         m.SetHumanReadable(true);
         m.SetSubset128(ssAuto);
       },
       "^BY2,2.0\r\n^FO80,80\r\n^BCN,100,Y,N,N,A\r\n^FDABC-12345^FS\r\n"},
      {"Code128SubsetA", [](TRig& r) { Add(r, bc128, "AB").SetSubset128(ssA); },
       "^BY2,2.0\r\n^FO80,80\r\n^BCN,120,N,N,N,N\r\n^FD>93334^FS\r\n"},
      {"Code128SubsetB", [](TRig& r) { Add(r, bc128, "AB").SetSubset128(ssB); },
       "^BY2,2.0\r\n^FO80,80\r\n^BCN,120,N,N,N,N\r\n^FD>:AB^FS\r\n"},
      // EAN-13 takes the text line off the bar height even without it.
      {"EAN13", [](TRig& r) { Add(r, bcEAN13, "5901234123457"); },
       "^BY2,2.0\r\n^FO80,80\r\n^BEN,100,N,N\r\n^FD590123412345^FS\r\n"},
      {"Code39TurnedRightMakesRoomForItsText",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bc3of9, "CODE39");
         m.SetHumanReadable(true);
         m.SetOrientation(fo90);
       },
       // H is the symbol's width (256 dots), the text takes 20: the field moves 25 tenths of a mm.
       "^BY2,2.0\r\n^FO100,80\r\n^B3R,N,236,Y,N\r\n^FDCODE39^FS\r\n"},
      // On a sideways label a barcode turns with the label, and a turn to the right makes
      // room for its text; one whose orientation is not set stays as it is.
      {"Code39OnASidewaysLabel",
       [](TRig& r) {
         r.Label.Direction = pdLeftRight;
         Add(r, bc3of9, "CODE39").SetHumanReadable(true);
       },
       "^BY2,2.0\r\n^FO60,80\r\n^B3R,N,100,Y,N\r\n^FDCODE39^FS\r\n"},
      {"Code39WithoutOrientationOnASidewaysLabel",
       [](TRig& r) {
         r.Label.Direction = pdLeftRight;
         TBarcodeModel& m = Add(r, bc3of9, "CODE39");
         m.SetHumanReadable(true);
         m.SetOrientation(foNotUsed);
       },
       "^BY2,2.0\r\n^FO40,80\r\n^B3N,N,100,Y,N\r\n^FDCODE39^FS\r\n"},
      {"DataMatrixRectangle", [](TRig& r) { Add(r, bcDatamatrix, "DM").SetDMPreferredFormat(dmf16x48); },
       "^BY2,2.0\r\n^FO80,80\r\n^BXN,2,200,48,16,,_,2\r\n^FDDM^FS\r\n"},
      {"DataMatrixAuto", [](TRig& r) { Add(r, bcDatamatrix, "DM"); },
       "^BY2,2.0\r\n^FO80,80\r\n^BXN,2,200,0,0,,_,1\r\n^FDDM^FS\r\n"},
      {"QRAutomatic",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bcQRCode, "HELLO");
         m.SetQRCodeEncoding(qreAUTO);
         m.SetQRCodeErrCorrectionLevel(qrecLEVEL_M);
         m.SetQRCodeModel(2);
       },
       "^BY2,2.0\r\n^FO80,80\r\n^BQN,2,2\r\n^FDMA,HELLO^FS\r\n"},
      {"QRCounter",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bcQRCode, "0001");
         m.SetQRCodeEncoding(qreAUTO);
         m.SetQRCodeErrCorrectionLevel(qrecLEVEL_Q);
         m.SetQRCodeModel(2);
         m.SetIsCounter(true);
         m.SetStep(1);
         m.SetFillingZero(QStringLiteral(" "));
       },
       "^BY2,2.0\r\n^FO80,80\r\n^BQN,2,2\r\n^SNQA 0001,1,N^FS\r\n"},
      {"PDF417",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bcPDF417, "PDF");
         m.SetPDF417SecurityLevel(3);
         m.SetPDF417ColumnsNumber(4);
       },
       "^BY2,2.0\r\n^FO80,80\r\n^B7N,4,3,4,,N\r\n^FDPDF^FS\r\n"},
      // A kind without a ZPL command is recalled as the graphic uploaded before the format.
      {"UPCEAsGraphic", [](TRig& r) { Add(r, bcUPCE, "01234565"); }, "^FO80,80\r\n^XG0001BOX^FS\r\n"},
      {"ValueWithCaretIsEscaped", [](TRig& r) { Add(r, bc128, "A^XZ").SetSubset128(ssAuto); },
       "^BY2,2.0\r\n^FO80,80\r\n^BCN,120,N,N,N,A\r\n^FH_^FDA_5EXZ^FS\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.Setup), c.Expected) << c.Name;
}

// The printer's own symbologies beyond the common ones: each kind's command, its bar height
// (H = 120 dots, text line O = 8 x 2 + 4 = 20) and the data the printer completes itself.
TEST_F(ZebraBarcodeTest, MoreLinearKindsAndDataBar) {
  struct Case {
    const char* Name;
    std::function<void(TRig&)> Setup;
    QByteArray Command;  // the line between the field origin and the data
    QByteArray Data;
  };
  auto databar = [](TDataBarType type, const QString& text) {
    return [type, text](TRig& r) { Add(r, bcDatabar, text).SetDatabarCodeType(type); };
  };
  const QString gtin = QStringLiteral("09501101530003");
  const Case cases[] = {
      {"Interleaved2of5", [](TRig& r) { Add(r, bc2of5, "12345678"); }, "^B2N,120,N,N,N", "12345678"},
      // The printer adds the check digit: the stored one is left off.
      {"Interleaved2of5WithCheckDigit", [](TRig& r) { Add(r, bc2of5Sum, "12345670"); }, "^B2N,120,N,N,Y", "1234567"},
      {"ITF14", [](TRig& r) { Add(r, bcITF14, "12345678901231"); }, "^B2N,120,N,N,Y", "1234567890123"},
      {"ITF14WithText", [](TRig& r) { Add(r, bcITF14, "12345678901231").SetHumanReadable(true); }, "^B2N,100,Y,N,Y",
       "1234567890123"},
      {"UPCA", [](TRig& r) { Add(r, bcUPCA, "012345678905"); }, "^BUN,120,N,N,Y", "012345678905"},
      // EAN-8 takes the text line off the bar height even without it, and sends 7 digits.
      {"EAN8", [](TRig& r) { Add(r, bcEAN8, "96385074"); }, "^B8N,100,N,N", "9638507"},
      {"EAN8WithText", [](TRig& r) { Add(r, bcEAN8, "96385074").SetHumanReadable(true); }, "^B8N,100,Y,N", "9638507"},
      {"EAN2AddOn", [](TRig& r) { Add(r, bcEAN2, "12"); }, "^BSN,120,N,N", "12"},
      {"EAN5AddOn", [](TRig& r) { Add(r, bcEAN5, "52495"); }, "^BSN,120,N,N", "52495"},
      {"Code93", [](TRig& r) { Add(r, bc93, "CODE 93"); }, "^BAN,120,N,N,N", "CODE 93"},
      // Codabar's bars lose the text line twice when it is shown: T - O.
      {"Codabar", [](TRig& r) { Add(r, bcCodabar, "123456"); }, "^BKN,N,100,N,N,A,A", "123456"},
      {"CodabarWithText", [](TRig& r) { Add(r, bcCodabar, "123456").SetHumanReadable(true); }, "^BKN,N,80,Y,N,A,A",
       "123456"},
      {"Industrial2of5", [](TRig& r) { Add(r, bc2of5Industrial, "123456"); }, "^BIN,120,N,N", "123456"},
      {"Industrial2of5Upside", [](TRig& r) { Add(r, bc2of5Industrial, "123456").SetOrientation(fo180); },
       "^BII,120,N,N", "123456"},
      // HIBC is Code 39 with the printer's modulo-43 check character.
      {"HIBC", [](TRig& r) { Add(r, bcHIBC, "+A99912345"); }, "^B3N,Y,120,N,N", "+A99912345"},
      // The DataBar kinds that hold one GTIN send its first 13 digits; the printer adds the check digit.
      {"DataBarOmnidirectional", databar(dbtGS1Omnidir, gtin), "^BRN,1,2", "0950110153000"},
      {"DataBarTruncated", databar(dbtGS1Truncated, gtin), "^BRN,2,2", "0950110153000"},
      {"DataBarStacked", databar(dbtGS1Stacked, gtin), "^BRN,3,2", "0950110153000"},
      {"DataBarStackedOmnidirectional", databar(dbtGS1OmnidirStacked, gtin), "^BRN,4,2", "0950110153000"},
      {"DataBarLimited", databar(dbtGS1Limited, gtin), "^BRN,5,2", "0950110153000"},
      // Expanded: 22 segments a row, or the object's own row size when stacked; GS1 data with # for FNC1.
      {"DataBarExpanded",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bcDatabar, QString());
         m.SetDatabarCodeType(dbtGS1Expanded);
         m.SetDatabar_GS1_128(true);
         TIZRecord* t = m.GetEAN128();
         t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
         t[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
         t[iz21] = {true, false, QStringLiteral("42"), {}, 3};
       },
       "^BRN,6,2,,,22", "010950110153000310ABC#2142"},
      {"DataBarExpandedStacked",
       [](TRig& r) {
         TBarcodeModel& m = Add(r, bcDatabar, QString());
         m.SetDatabarCodeType(dbtGS1ExpandedStacked);
         m.SetDatabarRowSize(4);
         m.SetText(QStringLiteral("0109501101530003"));
       },
       "^BRN,6,2,,,4", "0109501101530003"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run(c.Setup), "^BY2,2.0\r\n^FO80,80\r\n" + c.Command + "\r\n^FD" + c.Data + "^FS\r\n") << c.Name;
}

// ^BY takes a module of 1 to 10 dots and a bar height of at least one: a wider module fitted
// on the screen goes as 10, a box lower than the text line as bars of one dot.
TEST_F(ZebraBarcodeTest, ModuleAndBarHeightStayWithinThePrintersRange) {
  const QByteArray wide = Run([](TRig& r) { Add(r, bc128, "AB").SetThinBar(14); });
  EXPECT_TRUE(wide.contains("^BY10,")) << wide.toStdString();
  const QByteArray low = Run([](TRig& r) {
    TBarcodeModel& m = Add(r, bc128, "AB");
    m.SetHumanReadable(true);
    m.SetBoundsMM(100, 100, 400, 20);
  });
  EXPECT_TRUE(low.contains("^BCN,1,Y,")) << low.toStdString();
}

TEST_F(ZebraBarcodeTest, GS1DataStrings) {
  auto gs1 = [](TBarcodeModel& m) {
    TIZRecord* t = m.GetEAN128();
    t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
    t[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
    t[iz21] = {true, false, QStringLiteral("42"), {}, 3};
  };
  const QByteArray gs1128 = Run([&](TRig& r) { gs1(Add(r, bcEAN128, QString())); });
  EXPECT_TRUE(gs1128.contains("^BCN,120,N,N,N,D\r\n^FD     (01)09501101530003(10)ABC>8(21)42     ^FS"))
      << gs1128.toStdString();
  const QByteArray dm = Run([&](TRig& r) {
    TBarcodeModel& m = Add(r, bcDatamatrix, QString());
    m.SetDatamatrix_GS1_128(true);
    gs1(m);
  });
  EXPECT_TRUE(
      dm.contains("^FD_10109501101530003"
                  "10ABC_12142^FS"))
      << dm.toStdString();
}

TEST_F(ZebraBarcodeTest, BarcodeTextHeightsAndModuleLimits) {
  TRig rig(Folder + "/x.prn");
  EXPECT_EQ(rig.Driver.GetPrinterBarcodeTextHeight(bcEAN128, 2), 30);
  EXPECT_EQ(rig.Driver.GetPrinterBarcodeTextHeight(bcQRCode, 2), 0);
  EXPECT_EQ(rig.Driver.GetPrinterBarcodeTextHeight(bc3of9, 3), 28);
  TBarcodeModel& qr = Add(rig, bcQRCode, "Q");
  EXPECT_EQ(rig.Driver.GetMaxBarModuleWidth(qr), 61);
  TBarcodeModel& code39 = Add(rig, bc3of9, "C");
  EXPECT_EQ(rig.Driver.GetMaxBarModuleHeight(code39), 8);
  EXPECT_TRUE(rig.Driver.IsSentOnlyAsBitmap(Add(rig, bcUPCE, "01234565")));
  EXPECT_FALSE(rig.Driver.IsSentOnlyAsBitmap(code39));
}

TEST_F(ZebraBarcodeTest, RfidWriteCommands) {
  struct Case {
    const char* Name;
    std::function<void(TBarcodeModel&)> Setup;
    QByteArray Expected;
  };
  const QString epc = QStringLiteral("3034257BF7194E4000001A85");  // 24 hexadecimal digits
  const Case cases[] = {
      {"PcWordWithTheData", [](TBarcodeModel& m) { m.SetRFIDEPCAFI(0); },
       "^RFW,H,1,14,1^FD30003034257BF7194E4000001A85^FS\r\n"},
      {"UmiAfiAndEpcAfi",
       [](TBarcodeModel& m) {
         m.SetRFIDUMIBit(true);
         m.SetRFIDAFIBit(true);
         m.SetRFIDEPCAFI(0xA2);
       },
       "^RFW,H,1,14,1^FD35A23034257BF7194E4000001A85^FS\r\n"},
      {"OnlyTheData", [](TBarcodeModel& m) { m.SetRFIDTagSize(-1); },
       "^RFW,H,2,12,1^FD3034257BF7194E4000001A85^FS\r\n"},
      {"SeparateSizeCommand", [](TBarcodeModel& m) { m.SetRFIDSeparateSizeCommand(true); },
       "^RFW,H,1,2,1^FD3000^FS\r\n^RFW,H,2,12,1^FD3034257BF7194E4000001A85^FS\r\n"},
      {"PasswordsAndLocks",
       [](TBarcodeModel& m) {
         m.SetRFIDDataFormat(rdfHex);
         m.SetRFIDAccessPasswordEnabled(true);
         m.SetRFIDAccessPassword(QStringLiteral("12345678"));
         m.SetRFIDKillPasswordEnabled(true);
         m.SetRFIDKillPassword(QStringLiteral("87654321"));
         m.SetRFIDKillPasswordState(lsLocked);
         m.SetRFIDEPCCodeState(lsPermLocked);
       },
       "^RFW,H,1,14,1^FD30003034257BF7194E4000001A85^FS\r\n^RFW,H,P^FD12345678,87654321^FS\r\n^RLM,L,,P,^FS\r\n"},
  };
  for (const Case& c : cases) {
    const QByteArray out = Run([&](TRig& r) {
      TBarcodeModel& m = Add(r, bcRFID, QString());
      m.SetRFIDDataConversion(rdcToHex);
      m.SetRFIDTagSize(0);
      m.SetText(epc);
      c.Setup(m);
    });
    EXPECT_EQ(out, c.Expected) << c.Name;
  }
  // The length field of the PC word has five bits: a longer EPC is refused, not wrapped.
  EXPECT_EQ(RFIDProtocolControlWord(31, false, false, 0), "F800");
  EXPECT_THROW(RFIDProtocolControlWord(32, false, false, 0), EMyException);
}

}  // namespace

}  // namespace ZplTest
