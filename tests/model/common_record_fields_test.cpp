// The table of the elements every object's record starts with: each element of an object
// kind's record, set to a value a new object does not have, survives the XML record. The
// values come from the table, so a new row is covered without a new line here; the
// hand-written cases of object_records_test check the elements by name.
#include <gtest/gtest.h>

#include <functional>

#include "model/barcode_model.h"
#include "model/common_record_fields.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/text_model.h"
#include "support/fake_label.h"
#include "support/model_record_helpers.h"
#include "support/record_field_values.h"

namespace {
using CommonRecordFields = ModelTest;

bool Holds(IThObjectModel& m, int part) {
  const bool shape = dynamic_cast<IObModelRectangle*>(&m) != nullptr;
  switch (part) {
    case cpNotShape:
      return !shape;
    case cpValue:
      return !shape;  // no picture kind among these
    case cpNotShapeNorPrinterText:
      return !shape && dynamic_cast<IObModelText*>(&m) == nullptr;
    default:
      return true;
  }
}

TEST_F(CommonRecordFields, EveryElementSurvivesTheXmlRecordOfEachKind) {
  TFakeLabel label;
  const std::pair<const char*, std::function<IThObjectModel&()>> kinds[] = {
      {"plain", [&]() -> IThObjectModel& { return label.Add<TThObjectModel>(); }},
      {"text", [&]() -> IThObjectModel& { return label.Add<TTextModel>(); }},
      {"counter", [&]() -> IThObjectModel& { return label.Add<TNumeratorModel>(); }},
      {"date", [&]() -> IThObjectModel& { return label.Add<TDateTimeTxtModel>(); }},
      {"rectangle", [&]() -> IThObjectModel& { return label.Add<TRectangleModel>(); }},
      {"line", [&]() -> IThObjectModel& { return label.Add<TLineModel>(); }},
      {"barcode", [&]() -> IThObjectModel& { return label.Add<TBarcodeModel>(); }},
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    int n = 0;
    int checked = 0;
    for (const TCommonRecordField& row : ::CommonRecordFields()) {
      IThObjectModel& original = make();
      if (row.Xml != fpElement || !Holds(original, row.Part)) continue;
      SCOPED_TRACE(row.Name);
      const TRecordFieldValue value = OtherRecordFieldValue(row, row.Get(original), n++);
      row.Set(original, value);
      ASSERT_EQ(row.Get(original), value);
      IThObjectModel& read = make();
      QStringList log;
      ASSERT_TRUE(LoadRecordXml(read, SaveRecordXml(original), log));
      EXPECT_EQ(row.Get(read), value);
      EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

TEST_F(CommonRecordFields, ElementsWrittenOnlyForSomeKindsAreAbsentFromTheOthers) {
  TFakeLabel label;
  TLineModel& line = label.Add<TLineModel>();
  const QString xml = SaveRecordXml(line);
  for (const TCommonRecordField& row : ::CommonRecordFields()) {
    if (!row.Name) continue;
    const bool written = xml.contains(QStringLiteral("<%1>").arg(QLatin1String(row.Name))) ||
                         xml.contains(QStringLiteral("<%1 />").arg(QLatin1String(row.Name)));
    EXPECT_EQ(written, row.Part == TCommonRecordField::AnyPart) << row.Name;
  }
}
}  // namespace
