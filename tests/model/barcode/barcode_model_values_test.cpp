#include <gtest/gtest.h>

#include "../support/fake_data_label.h"
#include "barcode_test_support.h"
#include "model/barcode_printer_services.h"

namespace {

class BarcodeModelValues : public ModelTest {};

struct TTextCase {
  TBarcodes Kind;
  const char* Value;
  const char* Stored;
  const char* Encoded;
};

TEST_F(BarcodeModelValues, StoredAndEncodedTextPerKind) {
  const TTextCase cases[] = {
      {bcEAN13, "590123412345", "590123412345", "5901234123457"},
      {bcEAN13, "59012341234A", "59012341234A", "59012341234A"},
      {bcEAN13, "", "000000000000", "0000000000000"},
      {bcEAN13, "5901234123457999", "590123412345", "5901234123457"},
      {bcEAN8, "9638507", "9638507", "96385074"},
      {bcUPCA, "72527273070", "72527273070", "725272730706"},
      {bcUPCE, "0123456", "0123456", "01234565"},
      {bc2of5Sum, "12345", "12345", "123457"},
      {bc2of5Sum, "123456", "12345", "123457"},
      {bcITF14, "1540014128876", "1540014128876", "15400141288763"},
      {bcQuenvale, "", "00000000000000", "00000000000000"},
      {bc128, "AB&G12&dcd", "AB&G12&dcd", "AB12cd"},
      {bcRFID, "0123456789ABCDEF0123456789", "0123456789ABCDEF0123456789", "0123456789ABCDEF0123456789"},
  };
  for (const TTextCase& c : cases) {
    TBarcodeModel model(nullptr);
    model.SetKind(c.Kind);
    model.SetText(QString::fromLatin1(c.Value));
    EXPECT_EQ(model.GetRawText(), c.Stored) << c.Kind << " " << c.Value;
    EXPECT_EQ(model.GetText(), c.Encoded) << c.Kind << " " << c.Value;
  }
}

TEST_F(BarcodeModelValues, UPCEExpandsToUPCA) {
  EXPECT_EQ(TBarcodeModel::UPCE2UPCA("0123456"), "01234500006");
  EXPECT_EQ(TBarcodeModel::UPCE2UPCA("123450"), "01200000345");
  EXPECT_EQ(TBarcodeModel::UPCE2UPCA("123453"), "01230000045");
  EXPECT_EQ(TBarcodeModel::UPCE2UPCA("123454"), "01234000005");
  EXPECT_EQ(TBarcodeModel::UPCE2UPCA("12345X"), "");
}

class TTecPrinter : public TFakePrinter, public IModelPrinterBarcodeServices {
 public:
  TTecPrinter() : TFakePrinter(203) {}
  bool IsTecModel() const override { return true; }
};

TEST_F(BarcodeModelValues, TecPrinterGetsPriceCheckDigitInside) {
  TTecPrinter printer;
  TFakeLabel label;
  label.ThPrinter = &printer;
  TBarcodeModel& model = label.Add<TBarcodeModel>();
  model.SetText(QStringLiteral("23123401250"));
  EXPECT_EQ(model.GetRawText(), "231234" + CalcPriceCheckDigit("000000001250") + "01250");
}

TEST_F(BarcodeModelValues, JoinsSourcesSeparatorsAndCounters) {
  TFakeDataLabel label;
  auto& counter = label.Add<TTestNumeratorModel>();
  counter.SetObjectName("Cnt");
  counter.SetText("5");
  counter.SetIsCounter(true);
  counter.SetStep(1);
  auto& other = label.Add<TTestNumeratorModel>();
  other.SetObjectName("Tail");
  other.SetText("12");

  TBarcodeModel& single = label.Add<TBarcodeModel>();
  single.SetKind(bc128);
  single.Sources().Clear();
  single.Separators().Clear();
  single.Sources().Add("Cnt");
  single.Separators().Add("00");
  single.Separators().Add("");
  single.UpdateValue(true);
  EXPECT_EQ(single.GetRawText(), "005");
  EXPECT_TRUE(single.GetIsCounter());
  EXPECT_EQ(single.GetStep(), 1);

  TBarcodeModel& pair = label.Add<TBarcodeModel>();
  pair.SetKind(bc128);
  pair.Sources().Clear();
  pair.Separators().Clear();
  pair.Sources().Add("Cnt");
  pair.Sources().Add("Tail");
  pair.UpdateValue(true);
  EXPECT_EQ(pair.GetRawText(), "512");
  EXPECT_EQ(pair.GetStep(), 100);

  TBarcodeModel& check = label.Add<TBarcodeModel>();
  check.SetKind(bc128);
  check.SetObjectName("paletaSUMAKONTROLNA");
  auto& digits = label.Add<TTestNumeratorModel>();
  digits.SetObjectName("Digits");
  digits.SetText("590123412345");
  check.Sources().Clear();
  check.Separators().Clear();
  check.Sources().Add("Digits");
  check.UpdateValue(true);
  EXPECT_EQ(check.GetRawText(), "7");
}

TEST_F(BarcodeModelValues, VariableMeasureEAN13) {
  const struct {
    const char* Prefix;
    const char* Source;
    const char* Tail;
    bool PriceDigit;
  } cases[] = {{"23", "12,5", "01250", true}, {"28", "1.234", "01234", true}, {"20", "1.5", "01500", false}};
  for (const auto& c : cases) {
    TFakeDataLabel label;
    auto& source = label.Add<TTestNumeratorModel>();
    source.SetObjectName("Weight");
    source.SetText(c.Source);
    TBarcodeModel& model = label.Add<TBarcodeModel>();
    model.SetKind(bcEAN13Var);
    model.Sources().Clear();
    model.Separators().Clear();
    model.Sources().Add("Weight");
    model.Separators().Add(c.Prefix);
    model.UpdateValue(true);
    const QString digit = c.PriceDigit ? CalcPriceCheckDigit(QStringLiteral("0000000") + c.Tail) : QString();
    EXPECT_EQ(model.GetRawText(), QString::fromLatin1(c.Prefix) + digit + c.Tail) << c.Prefix;
  }
}

TEST_F(BarcodeModelValues, GS1EntriesFromTheirParts) {
  TFakeDataLabel label;
  auto& gtin = label.Add<TTestNumeratorModel>();
  gtin.SetObjectName("Gtin");
  gtin.SetText("590123412345");
  auto& weight = label.Add<TTestNumeratorModel>();
  weight.SetObjectName("Weight");
  weight.SetText("1.5");
  auto& date = label.Add<TTestDateTimeModel>();
  date.SetObjectName("Best");
  date.SetIsDate(true);
  date.SetDateFormat("mm.yyyy");
  date.SetDate(Delphi::DateTimeToDouble(QDateTime(QDate(2025, 3, 17), QTime(0, 0))));
  label.TableOpen = true;
  label.Record["LOT"] = "L42";

  TBarcodeModel& model = label.Add<TBarcodeModel>();
  model.SetKind(bcEAN128);
  TIZRecord* table = model.GetEAN128();
  table[iz01] = {true, false, {}, {}, 1};
  table[iz01].LinkedWith[0] = {lkObject, "Gtin"};
  table[iz310] = {true, false, {}, {}, 2};
  table[iz310].LinkedWith[0] = {lkObject, "Weight"};
  table[iz17] = {true, false, {}, {}, 3};
  table[iz17].LinkedWith[0] = {lkObject, "Best"};
  table[iz10] = {true, false, {}, {}, 4};
  table[iz10].LinkedWith[0] = {lkSeparator, "X-"};
  table[iz10].LinkedWith[1] = {lkField, "lot"};
  model.UpdateValue(true);
  EXPECT_EQ(table[iz01].Value, "05901234123457");
  EXPECT_EQ(table[iz310].Value, "1000015");
  EXPECT_EQ(table[iz17].Value, "250300");
  EXPECT_EQ(table[iz10].Value, "X-L42");
  EXPECT_EQ(model.GetText(), "(01)05901234123457(3101)000015(17)250300(10)X-L42");
  EXPECT_TRUE(model.CheckEAN128EmptyFields());
  label.Record["LOT"] = "";
  EXPECT_FALSE(model.CheckEAN128EmptyFields());
}

TEST_F(BarcodeModelValues, IdentifierLinkMaintenance) {
  TFakeLabel label;
  TBarcodeModel& model = label.Add<TBarcodeModel>();
  model.SetKind(bcEAN128);
  TIZRecord* table = model.GetEAN128();
  table[iz10].LinkedWith[0] = {lkObject, "A"};
  table[iz21].LinkedWith[0] = {lkObject, "a"};
  table[iz22].LinkedWith[0] = {lkObject, "AB"};
  model.ChangeSourceName("A", "B");
  EXPECT_EQ(table[iz10].LinkedWith[0].Value, "B");
  EXPECT_EQ(table[iz21].LinkedWith[0].Value, "a");
  EXPECT_EQ(table[iz22].LinkedWith[0].Value, "AB");
  EXPECT_TRUE(model.ObjectIsSourceForIZ("B"));
  model.VerifyIZSources();  // no objects on the label
  EXPECT_TRUE(table[iz10].LinkedWith[0].Value.isEmpty());
  EXPECT_EQ(TBarcodeModel::ExtractIZName("Code1.iz02"), "IZ02");
}

}  // namespace
