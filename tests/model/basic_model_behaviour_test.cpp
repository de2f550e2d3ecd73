// Printing through the mediator, copying, database values and clock tokens of the text,
// counter, date/time, rectangle and line models.
#include "base/my_exception.h"
#include "model/basic_model_kinds.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/obiekt_model_fabryka.h"
#include "model/rectangle_model.h"
#include "support/fake_printer_services.h"

#include <map>

namespace {
using BasicModelBehaviour = ModelTest;

class TTableLabel : public TFakeLabel {
 public:
  bool TableActive() const override { return Active; }
  std::optional<QString> CurrentRecordField(const QString& field) const override {
    const auto it = Record.find(field);
    if (it == Record.end()) return std::nullopt;
    return it->second;
  }
  bool Active = true;
  std::map<QString, QString> Record;
};

TEST_F(BasicModelBehaviour, KindsPrintThroughTheirMediator) {
  TMediatedLabel label;
  auto& counter = label.Add<TNumeratorModel>();
  counter.SetObjectName("Serial");
  auto& date = label.Add<TDateTimeTxtModel>();
  date.SetObjectName("Made");
  auto& rectangle = label.Add<TRectangleModel>();
  rectangle.SetObjectName("Frame");
  auto& line = label.Add<TLineModel>();
  line.SetObjectName("Rule");

  counter.Print(1000, 600, pdTopDown, 0, 0, "0042", -2, 1);
  date.Print(1000, 600, pdTopDown, 0, 0, 1);
  rectangle.Print(1000, 600, pdTopDown, 0, 0, 2);
  line.Print(1000, 600, pdTopDown, 0, 0, 0);
  QImage bitmap(10, 10, QImage::Format_ARGB32);
  line.Print(bitmap, 0, 0);
  EXPECT_EQ(label.Calls,
            QStringList({"PrintValue Serial 0042 step -2 column 1", "Print Made column 1 font 0",
                         "Print Frame column 2 font 0", "Print Rule column 0 font 0", "PrintBitmap Rule"}));
  EXPECT_TRUE(counter.GetPrinted());
  EXPECT_TRUE(line.GetPrinted());

  label.MediatorAnswer = false;
  auto& refused = label.Add<TRectangleModel>();
  refused.Print(1000, 600, pdTopDown, 0, 0, 0);
  EXPECT_FALSE(refused.GetPrinted()) << "Printed follows the driver's answer";
}

TEST_F(BasicModelBehaviour, FactoryMakesTheRegisteredKinds) {
  RegisterBasicModelKinds();
  TFakeLabel label;
  const TModelCreateArgs args{&label, QString(), false};
  auto line = TObiektModelFabryka::ObModelFactory(1, args);
  EXPECT_TRUE(dynamic_cast<TLineModel*>(line.get()));
  EXPECT_TRUE(dynamic_cast<TRectangleModel*>(TObiektModelFabryka::ObModelFactory(0, args).get()));
  EXPECT_FALSE(dynamic_cast<TLineModel*>(TObiektModelFabryka::ObModelFactory(0, args).get()));
  auto date = TObiektModelFabryka::ObModelFactory(6, args);
  ASSERT_TRUE(dynamic_cast<TDateTimeTxtModel*>(date.get()));
  EXPECT_EQ(date->GetObjType(), otDateTime);
  EXPECT_TRUE(dynamic_cast<TNumeratorModel*>(TObiektModelFabryka::ObModelFactory(9, args).get()));

  TTextModel text(&label);
  auto sameKind = TObiektModelFabryka::ObModelFactory(text, args);
  EXPECT_TRUE(dynamic_cast<TTextModel*>(sameKind.get()));
  EXPECT_FALSE(dynamic_cast<TNumeratorModel*>(sameKind.get()));
  auto lineKind = TObiektModelFabryka::ObModelFactory(*line, args);
  EXPECT_TRUE(dynamic_cast<TLineModel*>(lineKind.get()));
  TObiektModelFabryka::ClearRegistrations();
}

TEST_F(BasicModelBehaviour, ACounterCopiedFromALinkedCounterIsListedTwiceInItsSource) {
  TFakeLabel label;
  auto& price = label.Add<TNumeratorModel>();
  price.SetObjectName("Price");
  auto& linked = label.Add<TNumeratorModel>();
  linked.Sources().Put(0, "Price");
  linked.SetBase36(true);
  linked.SetFontHeight(20);
  auto& copy = label.Add<TNumeratorModel>();
  copy.SetObjectName("Copy");
  copy.Duplicate(linked);
  EXPECT_TRUE(copy.GetBase36());
  EXPECT_EQ(copy.GetFontHeight(), 20);
  EXPECT_EQ(price.Clients().Count(), 2);
  EXPECT_EQ(price.Clients()[0], "Copy");
  EXPECT_EQ(price.Clients()[1], "Copy");

  TRectangleModel frame(&label);
  TLineModel rule(&label);
  rule.SetLineSizeMM(17);
  frame.Duplicate(rule);
  EXPECT_EQ(frame.GetLineSizeMM(), 17);
}

TEST_F(BasicModelBehaviour, CounterTakesItsValueFromTheCurrentRecord) {
  TTableLabel label;
  label.Record = {{"QTY", "125"}};
  auto& counter = label.Add<TNumeratorModel>();
  counter.SetObjectName("Amount");
  counter.SetText("1");
  counter.SetField("QTY");
  counter.UpdateDatabaseValue();
  EXPECT_EQ(counter.GetText(), "125");

  label.Active = false;
  label.Record = {{"QTY", "999"}};
  counter.UpdateDatabaseValue();
  EXPECT_EQ(counter.GetText(), "125") << "no open table, no change";

  label.Active = true;
  counter.SetField("MISSING");
  try {
    counter.UpdateDatabaseValue();
    FAIL() << "a missing field must raise";
  } catch (const EMyException& error) {
    const QString message = QString::fromUtf8(error.what());
    EXPECT_TRUE(message.contains("MISSING") && message.contains("Amount")) << message.toStdString();
  }
}

TEST_F(BasicModelBehaviour, ClockTokensFillInWithTheMoment) {
  const QDateTime march(QDate(2024, 3, 5), QTime(14, 7));
  EXPECT_EQ(TDateTimeTxtModel::FillClockTokens("PQ.EF.RSTU VW:Za", march), "05.03.2024 14:07");
  // Noon to 12:59 is afternoon, midnight's hour 12 in the morning.
  EXPECT_EQ(TDateTimeTxtModel::FillClockTokens("XY:Za bc", QDateTime(QDate(2024, 3, 5), QTime(12, 30))), "12:30 PM");
  EXPECT_EQ(TDateTimeTxtModel::FillClockTokens("XY:Za bc", QDateTime(QDate(2024, 3, 5), QTime(0, 5))), "12:05 AM");
  EXPECT_EQ(TDateTimeTxtModel::FillClockTokens("A def TU", march), "2 065 24");
}

TEST_F(BasicModelBehaviour, ClockTokensConvertBetweenDplAndZpl) {
  struct Case {
    const char* dpl;
    const char* zpl;
  };
  const Case cases[] = {
      {"PQ.EF.RSTU", "%d.%m.%Y"},
      {"RSTU-EF-PQ VW:Za", "%Y-%m-%d %H:%M"},
      {"XY:Za bc def BCD GHIJKLMNO", "%I:%M %p %j %a %B"},
      {"A", "%w"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TDateTimeTxtModel::ConvertClockTokens(c.dpl, true), c.zpl) << c.dpl;
    EXPECT_EQ(TDateTimeTxtModel::ConvertClockTokens(c.zpl, false), c.dpl) << c.zpl;
  }
  EXPECT_EQ(TDateTimeTxtModel::ConvertClockTokens("Lot A", true), "Lot %w") << "a literal capital A converts too";

  TFakeLabel label;
  TDateTimeTxtModel date(&label);
  date.SetText("PQ.EF.RSTU");
  date.ConvertFormat(true);
  EXPECT_EQ(date.GetText(), "%d.%m.%Y");
  EXPECT_EQ(date.GetPrinterFont(), pf14);
  date.ConvertFormat(false);
  EXPECT_EQ(date.GetText(), "PQ.EF.RSTU");
}
}  // namespace
