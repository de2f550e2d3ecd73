/*
 * Writes barcode models to XML and binary records, reads them into other models and compares the
 * two. The round trips show that writer and reader agree with each other, while the hand-written
 * records pin down the text layout itself, including an older one and damaged prefixes. Reading
 * also fills a log, and a value replaced by its default leaves a message there, so the tests look
 * at the log as well as at the settings.
 */
#include <gtest/gtest.h>

#include "../support/model_record_helpers.h"
#include "barcode_test_support.h"

namespace {

class BarcodeModelRecords : public ModelTest {};

// Writes the common part of a record only.
class TPlainModel : public TThObjectModel {
 public:
  using TThObjectModel::TThObjectModel;
};

// Every setting the XML record keeps, for one kind.
void ExpectSameSettings(TBarcodeModel& a, TBarcodeModel& b) {
  // The ratio is derived from the two widths on reading; PDF417 uses the wide width as its
  // row height, so its ratio means nothing.
  const TBarCodeRatio ratio = b.GetRatio();
  if (a.GetKind() == bcPDF417) b.SetRatio(a.GetRatio());
// The property list applies this macro to each of its entries, so a property added to the list is
// compared here with no further change. The stringized name tells which one differs.
#define VL_EXPECT_SAME(T, Name) EXPECT_EQ(a.Get##Name(), b.Get##Name()) << #Name;
  VL_BARCODE_PROPERTIES(VL_EXPECT_SAME)
#undef VL_EXPECT_SAME
  b.SetRatio(ratio);
  // A GS1 object's stored value is its table, which the record carries as text.
  if (!a.IsGS1()) {
    EXPECT_EQ(a.GetRawText(), b.GetRawText());
  }
  EXPECT_EQ(a.GetText(), b.GetText());
  // The table is compared for kinds without GS1 too, so that entries which reading should not have
  // filled are noticed.
  for (int iz = 0; iz < AICount; ++iz) {
    const TIZRecord& x = a.EAN128Table()[size_t(iz)];
    const TIZRecord& y = b.EAN128Table()[size_t(iz)];
    EXPECT_EQ(x.Enabled, y.Enabled) << iz;
    EXPECT_EQ(x.Value, y.Value) << iz;
    EXPECT_EQ(x.Index, y.Index) << iz;
    // Unused parts are compared along with the used ones, so a part made up on reading shows as a
    // difference.
    for (int p = 0; p < IZLinkCount; ++p) {
      EXPECT_EQ(x.LinkedWith[size_t(p)].Kind, y.LinkedWith[size_t(p)].Kind);
      EXPECT_EQ(x.LinkedWith[size_t(p)].Value, y.LinkedWith[size_t(p)].Value);
    }
  }
}

// Gives a GS1 object three entries that cover different forms: a plain value, a value linked to a
// field followed by a separator, and an identifier whose last digit varies. The kind and its GS1
// mode are set by the caller beforehand.
void FillGS1(TBarcodeModel& m) {
  TIZRecord* t = m.GetEAN128();
  t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
  t[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
  t[iz10].LinkedWith[0] = {lkField, QStringLiteral("LOT")};
  t[iz10].LinkedWith[1] = {lkSeparator, QStringLiteral("-")};
  // The first digit of the value is the fourth digit of the identifier, so 2001250 stands for
  // (3102) with the value 001250.
  t[iz310] = {true, false, QStringLiteral("2001250"), {}, 3};
  // The entries were written through a pointer, with no setter called for them, so the width is
  // fitted and stored here by hand.
  m.SetBarCodeWidthMM(m.FixWidth(0));
}

TEST_F(BarcodeModelRecords, EverySettingSurvivesXml) {
  TBarcodeLabel setup(203);
  // Each maker gets an EAN-13 object and sets the kind first. Many values are deliberately not the
  // defaults, such as QR model 1 instead of 2, mask 7 instead of 1 and row size 6 instead of 4: a
  // setting missing from the record would come back as its default and otherwise go unnoticed.
  std::vector<std::function<void(TBarcodeModel&)>> makers = {
      [](TBarcodeModel& m) {
        m.SetKind(bcPDF417);
        m.SetPDF417Truncated(true);
        m.SetPDF417SecurityLevel(3);
        m.SetPDF417RowsNumber(12);
        m.SetPDF417ColumnsNumber(4);
        m.SetPDF417Encoding(PDF_TEXT);
        m.SetThinBar(2);
        m.SetThickBar(6);
        m.SetText("PDF data");
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcDatamatrix);
        m.SetDMPreferredFormat(dmf16x48);
        m.SetDMEncodingMode(dmmC40);
        m.SetText("DM DATA");
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcDatamatrix);
        m.SetDatamatrix_GS1_128(true);
        FillGS1(m);
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcQRCode);
        m.SetQRCodeModel(1);
        m.SetQRCodeErrCorrectionLevel(qrecLEVEL_H);
        m.SetQRCodeEncoding(qreBYTE);
        m.SetQRCodeMaskNo(7);
        m.SetText("QR text");
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcQRCode);
        m.SetQRCodeFNC1Mode(qrFNC1SECOND);
        FillGS1(m);
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcDatabar);
        m.SetDatabarCodeType(dbtGS1ExpandedStacked);
        m.SetDatabarRowSize(6);
        m.SetDatabar_GS1_128(true);
        FillGS1(m);
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcEAN128);
        FillGS1(m);
      },
      [](TBarcodeModel& m) {
        m.SetKind(bc128);
        m.SetSubset128(ssAuto);
        m.SetText("ABC&G123");
      },
      [](TBarcodeModel& m) {
        m.SetKind(bc3of9);
        m.SetFullASCII3of9(true);
        m.SetHumanReadable(false);
        // With a narrow bar of 3 the wide one is 9, and from these two widths the reader has to
        // arrive at 1:3 again.
        m.SetRatio(bcr1to3);
        m.SetThinBar(3);
        m.SetText("code39");
        m.SetIsCounter(true);
        m.SetStep(5);
        m.SetSaveValue(true);
        m.SetSaveToComaFile(true);
        m.SetSendAsBitmap(true);
      },
      [](TBarcodeModel& m) {
        m.SetKind(bcRFID);
        // The angle brackets belong to the value and must pass through the XML as text, not as
        // tags.
        m.SetText(QStringLiteral("AB<#SOH><#GS>"));
        m.SetRFIDMemoryBank(rmbUser);
        m.SetRFIDDataFormat(rdfHex);
        m.SetRFIDDataConversion(rdcToHexWithSeparator);
        m.SetRFIDAccessPasswordEnabled(true);
        m.SetRFIDAccessPassword("A1");
        m.SetRFIDAccessPasswordFormat(rdfHex);
        m.SetRFIDAccessPasswordSource(rdsComponent);
        m.SetRFIDAccessPasswordComponentSource("Src");
        m.SetRFIDAccessPasswordFieldSource("F1");
        m.SetRFIDKillPasswordEnabled(true);
        m.SetRFIDKillPassword("K1");
        m.SetRFIDKillPasswordFormat(rdfHex);
        m.SetRFIDKillPasswordSource(rdsDatabase);
        m.SetRFIDKillPasswordComponentSource("Src2");
        m.SetRFIDKillPasswordFieldSource("F2");
        m.SetRFIDLockSetting(3);
        // Neighbouring states differ, as do the names given to the access and kill passwords
        // above, so that two fields swapped in the record would be noticed.
        m.SetRFIDKillPasswordState(lsLocked);
        m.SetRFIDAccessPasswordState(lsPermLocked);
        m.SetRFIDEPCCodeState(lsUnlocked);
        m.SetRFIDTIDState(lsPermUnlocked);
        m.SetRFIDUserDataState(lsLocked);
        m.SetRFIDTagSize(8);
        m.SetRFIDTagBitSize(96);
        m.SetRFIDTagSizeAuto(true);
        m.SetRFIDSendSize(true);
        m.SetRFIDUMIBit(true);
        m.SetRFIDAFIBit(true);
        m.SetRFIDEPCAFI(7);
        m.SetRFIDSeparateSizeCommand(true);
      },
  };
  for (size_t i = 0; i < makers.size(); ++i) {
    TBarcodeModel& original = setup.Add(bcEAN13, 2);
    makers[i](original);
    const QString xml = SaveRecordXml(original);
    // The reading object is new and still has its defaults, so whatever matches the original
    // beyond those came from the record.
    TBarcodeModel& read = setup.Label.Add<TBarcodeModel>();
    QStringList log;
    ASSERT_TRUE(LoadRecordXml(read, xml, log));
    // A clean round trip logs nothing. A message here would mean that the reader did not accept
    // something the writer produced.
    EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();
    SCOPED_TRACE("case " + std::to_string(i));
    ExpectSameSettings(original, read);
  }
}

// Each object is written and read at two format versions, and the settings found in both are
// compared first. What the record holds for particular kinds is checked afterwards at the newer
// version.
TEST_F(BarcodeModelRecords, BinaryRecordKeepsWhatItHasRoomFor) {
  TBarcodeLabel setup(203);
  TBarcodeModel& code128 = setup.Add(bc128, 2);
  code128.SetSubset128(ssAuto);
  code128.SetText("AB12");
  TBarcodeModel& pdf = setup.Add(bcPDF417, 2);
  pdf.SetPDF417Encoding(PDF_NUMERIC);
  pdf.SetPDF417SecurityLevel(4);
  pdf.SetPDF417ColumnsNumber(3);
  pdf.SetText("12345");
  TBarcodeModel& bar = setup.Add(bcDatabar, 2);
  bar.SetDatabarCodeType(dbtGS1Expanded);
  bar.SetDatabar_GS1_128(true);
  FillGS1(bar);

  for (double version : {1.28, 1.37}) {
    for (TBarcodeModel* original : {&code128, &pdf, &bar}) {
      TBarcodeModel read(&setup.Label);
      QStringList log;
      qint64 consumed = 0;
      const QByteArray bytes = SaveRecordBinary(*original, version);
      ASSERT_TRUE(LoadRecordBinary(read, bytes, version, log, &consumed));
      // The reader must use up exactly the bytes written; otherwise a record following this one
      // would be read from the wrong place.
      EXPECT_EQ(consumed, bytes.size());
      EXPECT_EQ(read.GetKind(), original->GetKind());
      if (!original->IsGS1()) {
        EXPECT_EQ(read.GetRawText(), original->GetRawText());
      }
      // Code 128 comes back in set C (no room for "automatic"), which refits its bars.
      if (original != &code128) {
        EXPECT_EQ(read.GetThinBar(), original->GetThinBar());
      }
      EXPECT_EQ(read.GetText(), original->GetText());
    }
  }
  // One object takes both records in turn, so the second reading also has to replace the kind and
  // settings left by the first.
  TBarcodeModel read(&setup.Label);
  QStringList log;
  LoadRecordBinary(read, SaveRecordBinary(code128, 1.37), 1.37, log);
  EXPECT_EQ(read.GetSubset128(), ssC);  // the binary record has no room for "automatic"
  LoadRecordBinary(read, SaveRecordBinary(pdf, 1.37), 1.37, log);
  EXPECT_EQ(read.GetPDF417Encoding(), PDF_NUMERIC);
  EXPECT_EQ(read.GetPDF417SecurityLevel(), 4);
  EXPECT_EQ(read.GetPDF417ColumnsNumber(), 3);
}

TEST_F(BarcodeModelRecords, AITableTextOfTheExampleRoundTrips) {
  TBarcodeModel model(nullptr);
  QStringList log;
  // Enabled, Index 0001, one part: kind 0 (object), length 005, "WAGA1"; then the value.
  ASSERT_TRUE(LoadRecordXml(model, "<Kind>8</Kind><Text>(3102)100010010005WAGA11234</Text>", log));
  const TIZRecord& e = model.EAN128Table()[iz310];
  EXPECT_TRUE(e.Enabled);
  EXPECT_EQ(e.Index, 1);
  EXPECT_EQ(e.LinkedWith[0].Kind, lkObject);
  EXPECT_EQ(e.LinkedWith[0].Value, "WAGA1");
  // The digit that completes the identifier is kept in front of the value: the 2 of (3102) and the
  // 1234 at the end of the text make 21234.
  EXPECT_EQ(e.Value, "21234");

  // Writing the parsed model and reading it once more shows that the table built from this text is
  // also one the writer can express.
  TBarcodeModel again(nullptr);
  ASSERT_TRUE(LoadRecordXml(again, SaveRecordXml(model), log));
  ExpectSameSettings(model, again);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(BarcodeModelRecords, Version121TableLayout) {
  TBarcodeModel read(nullptr);
  // The read version selects the table layout, so it has to be set before the record is loaded.
  read.SetReadVersion(121);
  QStringList log;
  // This layout has neither a count of parts nor kind digits: after the enabled flag and the
  // four-digit index come an object name and a field name, each behind a three-digit length. For
  // (10) that is 1, 0001, 003 OBJ, 000 and the value LOTA; for (21) it is 1, 0002, 003 OBJ, 002 FL
  // and the value SER.
  ASSERT_TRUE(LoadRecordXml(read, "<Kind>8</Kind><Text>(10)10001003OBJ000LOTA(21)10002003OBJ002FLSER</Text>", log));
  const TIZRecord& lot = read.EAN128Table()[iz10];
  EXPECT_TRUE(lot.Enabled);
  EXPECT_EQ(lot.Index, 1);
  EXPECT_EQ(lot.LinkedWith[0].Kind, lkObject);
  EXPECT_EQ(lot.LinkedWith[0].Value, "OBJ");
  EXPECT_EQ(lot.Value, "LOTA");
  const TIZRecord& serial = read.EAN128Table()[iz21];
  EXPECT_EQ(serial.Index, 2);
  // With both names present the field becomes the first part; for the batch above, where the field
  // name is empty, it is the object.
  EXPECT_EQ(serial.LinkedWith[0].Kind, lkField);
  EXPECT_EQ(serial.LinkedWith[0].Value, "FL");
  EXPECT_EQ(serial.Value, "SER");
}

// The options of several kinds are stored as characters of fixed width in front of the value. Each
// case gives a record, whether reading it must log a message, and a check of the result. Damaged
// characters must cost no more than their own setting, so the value behind the prefix still has to
// start in the right place.
TEST_F(BarcodeModelRecords, PrefixesReadBackAndDamagedOnesDefault) {
  struct TCase {
    const char* Xml;
    bool Warns;
    std::function<void(TBarcodeModel&)> Check;
  };
  const TCase cases[] = {
      {"<Kind>23</Kind><Text>22401ABC</Text>", false,
       [](TBarcodeModel& m) {
         // The prefix 22401 splits into model 2, level 2 (Q), encoding 4 (automatic) and mask 01.
         EXPECT_EQ(m.GetQRCodeModel(), 2);
         EXPECT_EQ(m.GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);
         EXPECT_EQ(m.GetQRCodeEncoding(), qreAUTO);
         EXPECT_EQ(m.GetQRCodeMaskNo(), 1);
         EXPECT_EQ(m.GetRawText(), "ABC");
       }},
      {"<Kind>23</Kind><Text>2X401ABC</Text>", false,
       [](TBarcodeModel& m) {
         // The unreadable level becomes Q without any message, unlike the damaged PDF417 and Data
         // Matrix prefixes below.
         EXPECT_EQ(m.GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);
         EXPECT_EQ(m.GetRawText(), "ABC");
       }},
      {"<Kind>7</Kind><Text>T30005031PDF</Text>", false,
       [](TBarcodeModel& m) {
         // T30005031 splits into T for truncated, security level 3, rows 0005, columns 03 and
         // encoding 1, which is text.
         EXPECT_TRUE(m.GetPDF417Truncated());
         EXPECT_EQ(m.GetPDF417SecurityLevel(), 3);
         EXPECT_EQ(m.GetPDF417RowsNumber(), 5);
         EXPECT_EQ(m.GetPDF417ColumnsNumber(), 3);
         EXPECT_EQ(m.GetPDF417Encoding(), PDF_TEXT);
         EXPECT_EQ(m.GetRawText().toStdString(), "PDF");
       }},
      {"<Kind>7</Kind><Text>FX00ab03ZPDF</Text>", true,
       [](TBarcodeModel& m) {
         // X, 00ab and Z spoil the level, the rows and the encoding. Each falls back by itself,
         // and the text still begins after the ninth character.
         EXPECT_EQ(m.GetPDF417SecurityLevel(), 0);
         EXPECT_EQ(m.GetPDF417RowsNumber(), 0);
         EXPECT_EQ(m.GetPDF417Encoding(), PDF_BINARY);
         EXPECT_EQ(m.GetRawText().toStdString(), "PDF");
       }},
      {"<Kind>17</Kind><Text>2002016048DM</Text>", false,
       [](TBarcodeModel& m) {
         EXPECT_EQ(m.GetDMEncodingMode(), dmmC40);
         // The six digits before the value are the rows and columns, 016 and 048.
         EXPECT_EQ(m.GetDMPreferredFormat(), dmf16x48);
         EXPECT_EQ(m.GetRawText(), "DM");
       }},
      {"<Kind>17</Kind><Text>200Z01x048DM</Text>", true,
       [](TBarcodeModel& m) {
         EXPECT_EQ(m.GetDMEncodingMode(), dmmAuto);
         EXPECT_EQ(m.GetDMPreferredFormat(), dmfAuto);
         EXPECT_EQ(m.GetRawText(), "DM");
       }},
      {"<Kind>23</Kind><QRCodeFNC1Mode>x</QRCodeFNC1Mode><Text>22401Q</Text>", true,
       [](TBarcodeModel& m) { EXPECT_EQ(m.GetQRCodeFNC1Mode(), qrFNC1NO); }},
      {"<Kind>24</Kind><Text>1504(01)10000001000009501101530003</Text>", false,
       [](TBarcodeModel& m) {
         // 1504 splits into GS1 on, type 5 (expanded) and row size 04. The table entry follows:
         // enabled, index 0000, one part of kind 0 with length 000, and then the value.
         EXPECT_TRUE(m.GetDatabar_GS1_128());
         EXPECT_EQ(m.GetDatabarCodeType(), dbtGS1Expanded);
         EXPECT_EQ(m.GetDatabarRowSize(), 4);
         EXPECT_EQ(m.EAN128Table()[iz01].Value, "09501101530003");
       }},
      {"<Kind>24</Kind><Text>0904123</Text>", true,
       [](TBarcodeModel& m) { EXPECT_EQ(m.GetDatabarCodeType(), dbtGS1Omnidir); }},
      {"<Text>590123412345</Text>", false, [](TBarcodeModel& m) { EXPECT_EQ(m.GetKind(), bcEAN13); }},
      {"<Kind>99</Kind><Text>590123412345</Text>", true, [](TBarcodeModel& m) { EXPECT_EQ(m.GetKind(), bcEAN13); }},
      {"<Kind>2</Kind><Text>Cline1\nline2</Text><Subset128Auto>1</Subset128Auto>", false,
       [](TBarcodeModel& m) {
         // The separate element overrides the set C given by the first letter of the text, which
         // has no way to say "automatic".
         EXPECT_EQ(m.GetSubset128(), ssAuto);
         // A lone line feed in the record comes back as a carriage return and line feed.
         EXPECT_EQ(m.GetRawText(), "line1\r\nline2");
       }},
  };
  for (const TCase& c : cases) {
    TBarcodeModel model(nullptr);
    QStringList log;
    ASSERT_TRUE(LoadRecordXml(model, QString::fromUtf8(c.Xml), log)) << c.Xml;
    // The comparison works both ways: a missing message fails the case, and so does an unexpected
    // one.
    EXPECT_EQ(!log.isEmpty(), c.Warns) << c.Xml << ": " << log.join('|').toStdString();
    for (const QString& line : log) EXPECT_TRUE(line.startsWith(GetLangText("strChangedToDefaultValue")));
    c.Check(model);
  }
}

TEST_F(BarcodeModelRecords, ValueWithParenthesisIsCutWhenReadBack) {
  TBarcodeModel model(nullptr);
  model.SetKind(bcEAN128);
  // The value is written into the record as it stands, so on reading the (21) inside it looks like
  // the start of another entry and ends this one after the A.
  model.GetEAN128()[iz10] = {true, false, QStringLiteral("A(21)B"), {}, 1};
  TBarcodeModel read(nullptr);
  QStringList log;
  ASSERT_TRUE(LoadRecordXml(read, SaveRecordXml(model), log));
  EXPECT_EQ(read.EAN128Table()[iz10].Value, "A");
  EXPECT_TRUE(read.EAN128Table()[iz21].Value.isEmpty());  // its own entry follows and wins
  EXPECT_EQ(read.EAN128Table()[iz400].Value, "");
}

}  // namespace
