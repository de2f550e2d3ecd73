// The tables of the elements of object records (the common ones, the printer-font text's,
// the counter's): each element of a kind's record, set to a value a new object does not
// have, survives the XML record, and the binary record where the table says it has room. The values come from the
// tables, so a new row is covered without a new line here; the hand-written cases of object_records_test and
// text_model_test check the elements by name.
#include <gtest/gtest.h>

#include <functional>

#include "model/barcode_model.h"
#include "model/common_record_fields.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/text_model.h"
#include "model/text_record_fields.h"
#include "support/fake_label.h"
#include "support/model_record_helpers.h"
#include "support/record_field_values.h"

namespace {
using ObjectRecordFields = ModelTest;
using TMake = std::function<IThObjectModel&()>;

bool HoldsCommonPart(IThObjectModel& m, int part) {
  const bool shape = ModelAs<IObModelRectangle>(&m) != nullptr;
  switch (part) {
    case cpNotShape:
    case cpValue:  // no picture kind among these
      return !shape;
    case cpNotShapeNorPrinterText:
      return !shape && ModelAs<IObModelText>(&m) == nullptr;
    default:
      return true;
  }
}

// Sets each element row the object holds on a new object, and reads it back from its XML
// record and, where the row says the binary record keeps it, from that.
template <typename M>
int ExpectEachElementSurvives(std::span<const TRecordField<M>> rows, const TMake& make,
                              const std::function<bool(IThObjectModel&, int)>& holds) {
  int checked = 0;
  for (const TRecordField<M>& row : rows) {
    IThObjectModel& original = make();
    if (row.Xml != fpElement || !holds(original, row.Part)) continue;
    SCOPED_TRACE(row.Name);
    M& model = dynamic_cast<M&>(original);
    const TRecordFieldValue value = OtherRecordFieldValue(row, row.Get(model), checked);
    row.Set(model, value);
    EXPECT_EQ(row.Get(model), value);
    IThObjectModel& read = make();
    QStringList log;
    EXPECT_TRUE(LoadRecordXml(read, SaveRecordXml(original), log));
    EXPECT_EQ(row.Get(dynamic_cast<M&>(read)), value);
    if (row.Binary) {
      IThObjectModel& fromBinary = make();
      EXPECT_TRUE(LoadRecordBinary(fromBinary, SaveRecordBinary(original, 1.35), 1.35, log));
      EXPECT_EQ(row.Get(dynamic_cast<M&>(fromBinary)), value) << "binary";
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    ++checked;
  }
  return checked;
}

TEST_F(ObjectRecordFields, EveryElementSurvivesTheXmlRecordOfEachKind) {
  TFakeLabel label;
  const TMake text = [&]() -> IThObjectModel& { return label.Add<TTextModel>(); };
  const TMake counter = [&]() -> IThObjectModel& { return label.Add<TNumeratorModel>(); };
  const TMake date = [&]() -> IThObjectModel& { return label.Add<TDateTimeTxtModel>(); };
  const std::pair<const char*, TMake> kinds[] = {
      {"plain", [&]() -> IThObjectModel& { return label.Add<TThObjectModel>(); }},
      {"text", text},
      {"counter", counter},
      {"date", date},
      {"rectangle", [&]() -> IThObjectModel& { return label.Add<TRectangleModel>(); }},
      {"line", [&]() -> IThObjectModel& { return label.Add<TLineModel>(); }},
      {"barcode", [&]() -> IThObjectModel& { return label.Add<TBarcodeModel>(); }},
  };
  for (const auto& [kind, make] : kinds) {
    SCOPED_TRACE(kind);
    EXPECT_GT(ExpectEachElementSurvives(CommonRecordFields(), make, HoldsCommonPart), 10);
  }
  const auto all = [](IThObjectModel&, int) { return true; };
  for (const TMake& make : {text, counter, date})
    EXPECT_GT(ExpectEachElementSurvives(TextRecordFields(), make, all), 5);
  EXPECT_GT(ExpectEachElementSurvives(CounterRecordFields(), counter, all), 2);
}

TEST_F(ObjectRecordFields, ElementsWrittenOnlyForSomeKindsAreAbsentFromTheOthers) {
  TFakeLabel label;
  TLineModel& line = label.Add<TLineModel>();
  const QString xml = SaveRecordXml(line);
  for (const TCommonRecordField& row : CommonRecordFields()) {
    if (!row.Name) continue;
    const bool written = xml.contains(QStringLiteral("<%1>").arg(QLatin1String(row.Name))) ||
                         xml.contains(QStringLiteral("<%1 />").arg(QLatin1String(row.Name)));
    EXPECT_EQ(written, row.Part == TCommonRecordField::AnyPart) << row.Name;
  }
}
}  // namespace
