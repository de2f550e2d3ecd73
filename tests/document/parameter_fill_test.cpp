// A record filling a label's objects: texts by name, GS1 identifiers of a barcode one by one,
// empty values hiding, and everything put back after the record.
#include <gtest/gtest.h>

#include "barcodes/codec/iz_record.h"
#include "document/parameter_record.h"
#include "document/thermal_label.h"
#include "label_test_support.h"
#include "model/barcode_model.h"
#include "model/numerator_model.h"

namespace {

class ParameterFill : public LabelTest {};

TEST_F(ParameterFill, TextsAndGS1IdentifiersTakeTheirValuesAndBlanksHideUntilRestored) {
  TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
  auto* name = label.AddModel(std::make_unique<TNumeratorModel>(&label));
  name->SetObjectName("Name");
  name->SetText("stored");
  auto* other = label.AddModel(std::make_unique<TNumeratorModel>(&label));
  other->SetObjectName("Other");
  other->SetText("kept");
  auto* barcode = dynamic_cast<TBarcodeModel*>(label.AddModel(std::make_unique<TBarcodeModel>(&label)));
  barcode->SetObjectName("KOD");
  barcode->SetKind(bcEAN128);
  TIZRecord* table = barcode->GetEAN128();
  table[iz01].Enabled = true;
  table[iz17].Enabled = true;
  table[iz17].Value = "251231";

  TParameterRecordSettings s;
  s.ParNames = {"name", "KOD.IZ01", "KOD.IZ10", "kod.iz17", "Other", "KOD.IZ999"};
  while (s.ParNames.size() < 40) s.ParNames << QString();
  const auto record = DecodeParameterRecord("D;1;Hello;123456789012;LOT;\" \";;x", parWithLabel, s);
  ASSERT_TRUE(record);

  TLabelVisibility visibility(label);
  FillLabelFromRecord(label, *record, s);
  EXPECT_EQ(name->GetText(), "Hello");
  // Identifier 01 is completed to 14 digits with its check digit (0123456789012 -> 8).
  EXPECT_EQ(table[iz01].Value, "01234567890128");
  EXPECT_TRUE(table[iz01].Enabled);
  // A value does not enable an identifier; a blank disables one.
  EXPECT_EQ(table[iz10].Value, "LOT");
  EXPECT_FALSE(table[iz10].Enabled);
  EXPECT_FALSE(table[iz17].Enabled);
  // An empty value hides its object.
  EXPECT_TRUE(other->GetInvisible());
  EXPECT_EQ(other->GetText(), "kept");

  visibility.Restore();
  EXPECT_FALSE(other->GetInvisible());
  EXPECT_TRUE(table[iz17].Enabled);
  EXPECT_TRUE(table[iz01].Enabled);
  EXPECT_FALSE(table[iz10].Enabled);
}

TEST_F(ParameterFill, AUnicodeEscapeThatIsNoCodeFailsBeforeTheObjectChanges) {
  TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
  auto* name = label.AddModel(std::make_unique<TNumeratorModel>(&label));
  name->SetObjectName("Par1");
  name->SetText("stored");
  TParameterRecordSettings s;
  s.IndividualParNames = false;
  const auto record = DecodeParameterRecord("l;D;1;||uni||65|x|", parCommandLine, s);
  ASSERT_TRUE(record);
  EXPECT_THROW(FillLabelFromRecord(label, *record, s), std::exception);
  EXPECT_EQ(name->GetText(), "stored");
}

}  // namespace
