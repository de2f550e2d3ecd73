// Binary records of older file versions for each kind: the kind's own fields follow the
// common part with their own version gates (text as a short string before 1.29, the
// justification from 1.27, the DPL font number from 1.33). The records are generated
// from the record tables by tests/fixtures/model/make_object_records.py.
#include <QFile>
#include <functional>

#include "model/barcode_model.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/rectangle_model.h"
#include "support/fake_label.h"
#include "support/model_record_helpers.h"
#include "support/test_env.h"

namespace {
// Each test builds a model on the shared fake label, hands it to Read with a fixture name, then
// checks the fields of its own kind. Read takes the file version from the name, loads the record
// at that version and checks how many bytes were used, the log and the common fields. SetUp must
// link the printer to the label before a test body creates a model on that label.
class OldKindRecords : public ModelTest {
 protected:
  // Reads the record and checks that it ends where the file's "END!" marker begins.
  void Read(const char* file, TThObjectModel& model) {
    QFile input(TestEnv::Fixture(QString("model/") + file));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << file;
    const QByteArray bytes = input.readAll();
    QStringList log;
    qint64 consumed = 0;
    // The name carries the version times 100: "numerator_v121.bin" gives "121.bin", then 121, and
    // is loaded as 1.21. A new fixture has to follow this pattern.
    const int v = QString(file).section("_v", 1).section('.', 0, 0).toInt();
    ASSERT_TRUE(LoadRecordBinary(model, bytes, v / 100.0, log, &consumed));
    // The four bytes left over are the marker. A version gate that reads a field too many or too
    // few shows up here, even when the values look right.
    EXPECT_EQ(consumed, bytes.size() - 4) << "the record ends where its table says";
    EXPECT_EQ(log, QStringList());
    // The common part ahead of the kind's fields was read in place.
    EXPECT_EQ(model.GetObjectName(), QString::fromUtf8("Łódź"));
    // The length is expected only from 1.20 on; the fixtures of 1.03 and 1.17 must leave it at 0.
    EXPECT_EQ(model.GetMaxTextLength(), v > 119 ? 13 : 0);
  }

  TFakePrinter FPrinter{203.2};
  TFakeLabel FLabel;
  void SetUp() override { FLabel.ThPrinter = &FPrinter; }
};

TEST_F(OldKindRecords, CountersFollowTheTextGates) {
  struct Case {
    const char* file;
    TJust just;
    int citizenFont;
  };
  const QString text = QString::fromUtf8("Żółw 12");
  // The three versions lie on either side of two gates: 1.21 has neither field, 1.27 adds the
  // justification, 1.33 also the font number. 99 is expected wherever the record has no font
  // number.
  for (const Case& c : {Case{"numerator_v121.bin", tjNone, 99}, Case{"numerator_v127.bin", tjRight, 99},
                        Case{"numerator_v133.bin", tjRight, 5}}) {
    SCOPED_TRACE(c.file);
    // A new model for each file keeps a value read from one record from hiding a field absent in
    // the next.
    TNumeratorModel counter(&FLabel);
    Read(c.file, counter);
    EXPECT_EQ(counter.GetJust(), c.just);
    EXPECT_EQ(counter.GetCitizenFontNumber(), c.citizenFont);
    // The text has 7 characters, so justifying to the maximum length of 13 puts 6 spaces in front.
    EXPECT_EQ(counter.GetText(), c.just == tjNone ? text : text.rightJustified(13)) << "padded when justified";
    EXPECT_EQ(counter.GetPrinterFont(), pf4);
    EXPECT_TRUE(counter.GetIsCounter());
    EXPECT_EQ(counter.GetGap(), 1);
    EXPECT_EQ(counter.GetFontHeight(), 10);
    EXPECT_EQ(counter.GetFontWidth(), 10);
    EXPECT_EQ(counter.GetDotSizeX(), 2);
    EXPECT_EQ(counter.GetDotSizeY(), 1);
    EXPECT_TRUE(counter.GetSlashZero());
    EXPECT_EQ(counter.GetStep(), -2);
    EXPECT_TRUE(counter.GetBase36());
    EXPECT_EQ(counter.GetFillingZero(), "*");
    EXPECT_TRUE(counter.GetSaveValue());
  }
}

TEST_F(OldKindRecords, DateTimeTextHasNoCounterFields) {
  TDateTimeTxtModel clock(&FLabel);
  Read("datetime_v129.bin", clock);
  EXPECT_EQ(clock.GetText(), "PQ.EF.RSTU");
  EXPECT_EQ(clock.GetPrinterFont(), pf5);
  EXPECT_EQ(clock.GetFontHeight(), 14);
  EXPECT_EQ(clock.GetDotSizeY(), 2);
  EXPECT_EQ(clock.GetJust(), tjCenter);
  // 1.29 lies between the gates, so the justification is read but the font number is not.
  EXPECT_EQ(clock.GetCitizenFontNumber(), 99);
}

TEST_F(OldKindRecords, ShapesReadTheirStroke) {
  TRectangleModel rectangle(&FLabel);
  Read("rectangle_v103.bin", rectangle);
  EXPECT_EQ(rectangle.GetLineSizeMM(), 9);
  TLineModel line(&FLabel);
  Read("line_v117.bin", line);
  EXPECT_EQ(line.GetLineSizeMM(), 11);
}

TEST_F(OldKindRecords, BarcodesReadShortAndWideTexts) {
  TBarcodeModel table(&FLabel);
  Read("barcode_v121.bin", table);
  EXPECT_EQ(table.GetKind(), bcEAN128);
  const TIZRecord& lot = table.EAN128Table()[iz10];
  EXPECT_TRUE(lot.Enabled);
  EXPECT_EQ(lot.Index, 1);
  EXPECT_EQ(lot.LinkedWith[0].Kind, lkObject);
  EXPECT_EQ(lot.LinkedWith[0].Value, "OBJ");
  EXPECT_EQ(lot.Value, "LOTA");
  const TIZRecord& serial = table.EAN128Table()[iz21];
  EXPECT_EQ(serial.Index, 2);
  EXPECT_EQ(serial.LinkedWith[0].Kind, lkField);
  EXPECT_EQ(serial.LinkedWith[0].Value, "FL");
  EXPECT_EQ(serial.Value, "SER");

  TBarcodeModel qr(&FLabel);
  Read("barcode_v129.bin", qr);
  EXPECT_EQ(qr.GetKind(), bcQRCode);
  EXPECT_EQ(qr.GetQRCodeModel(), 2);
  EXPECT_EQ(qr.GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);
  // Ω is not in code page 1250, which holds the Polish letters, so this text needs the wide form.
  EXPECT_EQ(qr.GetRawText(), QString::fromUtf8("Zażółć Ω"));

  for (TBarcodeModel* model : {&table, &qr}) {
    EXPECT_TRUE(model->GetHumanReadable());
    EXPECT_TRUE(model->GetIsCounter());
    EXPECT_EQ(model->GetStep(), 5);
    EXPECT_TRUE(model->GetSaveValue());
  }
}
}  // namespace
