/*
 * Checks how a barcode model holds its settings, with no label behind it and nothing drawn. Each
 * model is built on a null parent, changed through its setters and read back through its getters,
 * so a failure points at the setters and their effects on one another. The last test goes through
 * the factory instead, which has to be told about barcodes before it is asked for one.
 */
#include <gtest/gtest.h>

#include "barcode_test_support.h"
#include "model/barcode_model_kind.h"
#include "model/obiekt_model_fabryka.h"

namespace {

class BarcodeModelData : public ModelTest {};

TEST_F(BarcodeModelData, NewObjectDefaults) {
  TBarcodeModel model(nullptr);
  EXPECT_EQ(model.GetObjType(), otBarCode);
  EXPECT_EQ(model.GetKind(), bcEAN13);
  EXPECT_EQ(model.GetThinBar(), 2);
  EXPECT_EQ(model.GetThickBar(), 2);
  EXPECT_TRUE(model.GetHumanReadable());
  EXPECT_EQ(model.GetSubset128(), ssB);
  EXPECT_EQ(model.GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);
  EXPECT_EQ(model.GetQRCodeModel(), 2);
  EXPECT_EQ(model.GetQRCodeMaskNo(), 1);
  EXPECT_EQ(model.GetQRCodeEncoding(), qreAUTO);
  EXPECT_EQ(model.GetDatabarCodeType(), dbtGS1Omnidir);
  EXPECT_EQ(model.GetDatabarRowSize(), 4);
  EXPECT_EQ(model.GetRFIDTagSize(), -1);
  EXPECT_EQ(model.GetPDF417ColumnsNumber(), 1);
  EXPECT_EQ(model.GetFillingZero(), "0");
}

// The wide bar of Code 39 follows the narrow one, so 3 dots give 9. PDF417 keeps its wide width
// apart: the 6 is set before the narrow width to show that the later call leaves it alone.
TEST_F(BarcodeModelData, ThinBarSetsWideBarByKind) {
  TBarcodeModel code39(nullptr);
  code39.SetKind(bc3of9);
  code39.SetThinBar(3);
  EXPECT_EQ(code39.GetThickBar(), 9);

  TBarcodeModel pdf(nullptr);
  pdf.SetKind(bcPDF417);
  pdf.SetThickBar(6);
  pdf.SetThinBar(3);
  EXPECT_EQ(pdf.GetThickBar(), 6);
}

TEST_F(BarcodeModelData, GS1FlagsAndKinds) {
  TBarcodeModel dm(nullptr);
  dm.SetKind(bcDatamatrix);
  dm.SetDMEncodingMode(dmmC40);
  dm.SetDatamatrix_GS1_128(true);
  EXPECT_EQ(dm.GetDMEncodingMode(), dmmASCII);
  EXPECT_TRUE(dm.IsEAN128Code());
  // Switching GS1 off does not bring back the C40 mode that switching it on replaced; the mode
  // stays ASCII.
  dm.SetDatamatrix_GS1_128(false);
  EXPECT_EQ(dm.GetDMEncodingMode(), dmmASCII);
  EXPECT_FALSE(dm.IsEAN128Code());

  TBarcodeModel qr(nullptr);
  qr.SetKind(bcQRCode);
  EXPECT_FALSE(qr.IsEAN128Code());
  qr.SetQRCodeFNC1Mode(qrFNC1FIRST);
  EXPECT_TRUE(qr.IsEAN128Code());
  qr.SetQRCodeFNC1Mode(qrFNC1SECOND);
  EXPECT_TRUE(qr.IsEAN128Code());
}

TEST_F(BarcodeModelData, DuplicateCopiesTheTableDeeply) {
  TBarcodeModel source(nullptr);
  source.SetKind(bcEAN128);
  source.GetEAN128()[iz10] = {true, false, QStringLiteral("LOT1"), {}, 1};
  source.SetRFIDKillPassword(QStringLiteral("K1"));
  source.SetSendAsBitmap(true);
  source.SetRFIDHexConversion(rhcUTF8);

  TBarcodeModel copy(nullptr);
  copy.Duplicate(source);
  EXPECT_EQ(copy.GetKind(), bcEAN128);
  EXPECT_EQ(copy.GetEAN128()[iz10].Value, "LOT1");
  EXPECT_EQ(copy.GetRFIDKillPassword(), "K1");
  EXPECT_TRUE(copy.GetSendAsBitmap());
  EXPECT_EQ(copy.GetRFIDHexConversion(), rhcANSI);  // not copied
  // Writing to the copy afterwards would change the source too if the two shared one table.
  copy.GetEAN128()[iz10].Value = QStringLiteral("OTHER");
  EXPECT_EQ(source.GetEAN128()[iz10].Value, "LOT1");
}

TEST_F(BarcodeModelData, FactoryMakesBarcodesOnceRegistered) {
  RegisterBarcodeModelKind();
  auto model = TObiektModelFabryka::ObModelFactory(otBarCode, TModelCreateArgs{});
  ASSERT_TRUE(model);
  EXPECT_NE(ModelAs<IObModelBarCode>(model.get()), nullptr);
}

}  // namespace
