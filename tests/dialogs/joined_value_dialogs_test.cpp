// The value joined from other objects and the EAN-13 variable-measure value.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/string_list.h"
#include "base/check_digits.h"
#include "dialogs/advanced_barcode_setup_dialog.h"
#include "dialogs/ean13_var_form.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

// Drives the joined-value dialog and the EAN-13 variable-measure form through scripted modal
// answers and checks the values they hand back. Each test fills the form's inputs, lets a lambda
// inspect the controls and press OK, then reads the result once the modal run has ended. The
// joined-value dialog leaves its text in AResult, and through the barcode's own dialog that text
// reaches the linked barcode. The EAN-13 form writes into the string given to its constructor, so
// that string must outlive the form.
TEST(AdvancedBarCodeSetupDlg, EverySeparatorStandsInTheResultAndAMissingSourceGivesNothing) {
  TBarcodeDialogEnv env;
  TAdvancedBarCodeSetupDlg form;
  form.ASelf = env.Object("Code128")->ObiektModel();
  form.ASources = {"Title", "", "", "", ""};
  form.ASeparators = {"<", "|", "", "", "", ">"};
  EXPECT_TRUE(Answer<TAdvancedBarCodeSetupDlg>(form, [](TAdvancedBarCodeSetupDlg& f) {
    EXPECT_EQ(f.Sources[0]->currentText(), "Title");
    EXPECT_EQ(f.Sources[1]->currentIndex(), 0);  // the "none" entry
    // The barcode whose value is being joined is not offered as a source of itself.
    EXPECT_EQ(f.Sources[0]->findText("Code128"), -1);
    Ok(f);
  }));
  // Six separators frame five sources: "<", the Title text, "|", three empty ones, then ">" after
  // the last source.
  EXPECT_EQ(form.AResult, "<Lot 42 / Żółć|>");

  // No object is called "Gone", so it adds no text but its name survives OK: nothing, then "-",
  // then "000777".
  form.ASources = {"Gone", "Serial", "", "", ""};
  form.ASeparators = {"", "-", "", "", "", ""};
  EXPECT_TRUE(Answer<TAdvancedBarCodeSetupDlg>(form, [](TAdvancedBarCodeSetupDlg& f) {
    EXPECT_EQ(f.Sources[0]->currentText(), "Gone");
    Ok(f);
  }));
  EXPECT_EQ(form.ASources[0], "Gone");
  EXPECT_EQ(form.AResult, "-000777");
}

TEST(AdvancedBarCodeSetupDlg, TheJoinedValueLinksTheBarcodeThroughItsDialog) {
  TBarcodeDialogEnv env;
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    EXPECT_TRUE(WithModal<TAdvancedBarCodeSetupDlg>([&] { Click(dialog.AdvancedBtn); },
                                                    [](TAdvancedBarCodeSetupDlg& f) {
                                                      f.Sources[0]->setCurrentIndex(f.Sources[0]->findText("Serial"));
                                                      Type(f.Separators[0], "S");
                                                      Ok(f);
                                                    }));
    EXPECT_TRUE(dialog.LinkChBox->isChecked());
    EXPECT_EQ(dialog.ValueEdit->text(), "S000777");
    Click(dialog.OKBtn);
  });
  IObModelBarCode* code = env.Barcode("Code128");
  EXPECT_TRUE(code->GetLink());
  EXPECT_EQ(code->GetText(), "S000777");
  EXPECT_EQ(code->Separators()[0], "S");
  // The link is held on both sides: the source also lists the barcode as its client.
  EXPECT_GE(env.Object("Serial")->ObiektModel()->Clients().IndexOf("Code128"), 0);
}

TEST(EAN13VarForm, ShowsThePlacesAndComputesANewPriceCheckDigit) {
  TScriptedBoxes boxes;
  QString value = "2112349123405";  // 13 digits; its seventh is not the price check digit
  TEAN13VarForm form(value);
  EXPECT_TRUE(Answer<TEAN13VarForm>(form, [](TEAN13VarForm& f) {
    EXPECT_EQ(f.PrefixEdit->text(), "21");
    EXPECT_EQ(f.ArticleCodeEdit->text(), "1234");
    EXPECT_EQ(f.QuantityPriceEdit->text(), "12340");
    Ok(f);
  }));
  // The price is padded with zeros to twelve digits before its check digit is computed.
  const QString digit = CalcPriceCheckDigit("000000012340");
  ASSERT_EQ(digit.size(), 1);
  // 2 + 4 + 1 + 5 digits make twelve; the thirteenth digit of the input is not written back.
  EXPECT_EQ(value, "211234" + digit + "12340");
  EXPECT_NE(digit, "9");  // the stored seventh digit is not kept
}

TEST(EAN13VarForm, AnEmptyPlaceKeepsTheFormOpen) {
  TScriptedBoxes boxes;
  QString value = "211234512340";
  TEAN13VarForm form(value);
  EXPECT_TRUE(Answer<TEAN13VarForm>(form, [&](TEAN13VarForm& f) {
    Type(f.QuantityPriceEdit, "1 3x");  // only digits are taken
    EXPECT_EQ(f.QuantityPriceEdit->text(), "13");
    // Two digits do not fill the five places, so this OK is refused with one message.
    Ok(f);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList({GetLangText("strEveryPlaceNeedsADigit")}));
    Type(f.QuantityPriceEdit, "01300");
    Ok(f);
  }));
  EXPECT_EQ(value, "211234" + CalcPriceCheckDigit("000000001300") + "01300");
}
