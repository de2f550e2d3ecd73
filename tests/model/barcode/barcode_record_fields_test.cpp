// The table of the barcode record: every property has its row, and every property a record
// keeps, set to a value a new object does not have, survives the XML record and (where it
// has room) the binary one. The values come from the table, so a new property is covered
// without a new line here; the hand-written cases of barcode_model_records_test check
// known settings of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/model_record_helpers.h"
#include "../support/record_field_values.h"
#include "barcode_test_support.h"
#include "model/barcode_record_fields.h"

namespace {
class BarcodeRecordFields : public ModelTest {};

TEST_F(BarcodeRecordFields, EveryPropertyHasOneRow) {
  std::vector<std::string> properties = {
#define VL_NAME(T, Name) #Name,
      VL_BARCODE_PROPERTIES(VL_NAME)
#undef VL_NAME
  };
  std::vector<std::string> rows;
  for (const TBarcodeRecordField& row : ::BarcodeRecordFields()) rows.emplace_back(row.Name);
  std::sort(properties.begin(), properties.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, properties);
}

TEST_F(BarcodeRecordFields, EveryStoredPropertySurvivesItsRecords) {
  TBarcodeLabel setup(203);
  int n = 0;
  for (const TBarcodeRecordField& row : ::BarcodeRecordFields()) {
    if (row.Xml == fpNotStored) continue;
    SCOPED_TRACE(row.Name);
    const TBarcodes kind = row.Part == TBarcodeRecordField::AnyPart ? bc3of9 : static_cast<TBarcodes>(row.Part);
    TBarcodeModel& original = setup.Add(kind, 2);
    original.SetText(kind == bcRFID ? QStringLiteral("4142") : QStringLiteral("12345"));
    const TRecordFieldValue value = OtherRecordFieldValue(row, row.Get(original), n++);
    ASSERT_NE(value, row.Get(original));
    row.Set(original, value);
    ASSERT_EQ(row.Get(original), value);

    QStringList log;
    TBarcodeModel& fromXml = setup.Label.Add<TBarcodeModel>();
    ASSERT_TRUE(LoadRecordXml(fromXml, SaveRecordXml(original), log));
    EXPECT_EQ(row.Get(fromXml), value) << "XML";
    if (row.Binary) {
      TBarcodeModel& fromBinary = setup.Label.Add<TBarcodeModel>();
      ASSERT_TRUE(LoadRecordBinary(fromBinary, SaveRecordBinary(original, 1.35), 1.35, log));
      EXPECT_EQ(row.Get(fromBinary), value) << "binary";
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
  }
}

TEST_F(BarcodeRecordFields, BadRfidElementsGiveTheirDefaultsAndOneWarningEach) {
  TBarcodeLabel setup(203);
  QString xml = QStringLiteral("<Kind>%1</Kind><Text>41</Text>").arg(bcRFID);
  int enums = 0;
  for (const TBarcodeRecordField& row : ::BarcodeRecordFields()) {
    if (row.Xml != fpElement || row.Type != rtEnum) continue;
    xml += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(row.Name)).arg(row.Max + 1);
    ++enums;
  }
  TBarcodeModel& read = setup.Label.Add<TBarcodeModel>();
  QStringList log;
  ASSERT_TRUE(LoadRecordXml(read, xml, log));
  EXPECT_EQ(log.size(), enums);
  for (const TBarcodeRecordField& row : ::BarcodeRecordFields()) {
    if (row.Xml != fpElement || row.Type != rtEnum) continue;
    EXPECT_EQ(row.Get(read), TRecordFieldValue(row.Default)) << row.Name;
  }
}
}  // namespace
