// The barcode dialog driven through its controls from the label window: the module widths the
// printer takes, turning, the bar-height floor, the length limit of the value edit, DataBar
// and its GS1 value, the value checks on OK, the link sources' client lists, kinds that only
// files carry, and Cancel leaving the label as it was.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QSet>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/string_list.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "dialogs/counter_frame.h"
#include "dialogs/value_definition_form.h"
#include "model/barcode_model_types.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

namespace {

// Returns the width in dots from entries such as "2 (0.25 mm)", which gives "2", so the lists can
// be compared without the millimetres.
QStringList LeadingNumbers(const QComboBox* list) {
  QStringList numbers;
  for (int i = 0; i < list->count(); ++i) numbers.append(list->itemText(i).section(u' ', 0, 0));
  return numbers;
}

}  // namespace

// Walks one dialog through several kinds and ratios and checks which widths are offered. The kind
// chosen inside must not reach the label, since the dialog is cancelled.
TEST(BarcodeSetupDialog, ModuleWidthsAreThoseThePrinterTakesInWholeDotsForBothBars) {
  TBarcodeDialogEnv env;
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcITF14);
    EXPECT_EQ(LeadingNumbers(dialog.LineSizeCBox),
              QStringList({"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
    // Two dots are 0.25 mm here, so the label has 8 dots to the millimetre; the 3 dots further
    // down are 0.375 mm, shown as 0.38.
    EXPECT_EQ(dialog.LineSizeCBox->itemText(0), "2 (0.25 mm)");

    ChooseKind(dialog, bc2of5);
    ChooseText(dialog.LineSizeCBox, "4 (0.50 mm)");
    ChooseText(dialog.RatioCBox, "3:7");
    // At 3:7 the wide bar is seven thirds of the thin one, so whole dots need a thin bar divisible
    // by three: 3 gives 7, 6 gives 14 and 18 gives 42. The 4 chosen before no longer fits, and
    // both the list and the barcode move to 3.
    EXPECT_EQ(LeadingNumbers(dialog.LineSizeCBox), QStringList({"3", "6", "9", "12", "15", "18"}));
    EXPECT_EQ(dialog.LineSizeCBox->currentText(), "3 (0.38 mm)");
    EXPECT_EQ(dialog.EBarCode->GetThinBar(), 3);

    ChooseKind(dialog, bc3of9);
    ChooseText(dialog.RatioCBox, "3:7");
    // The same ratio does not thin out the list for this kind, so the step of three belongs to
    // kind and ratio together.
    EXPECT_EQ(LeadingNumbers(dialog.LineSizeCBox), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    // A kind without a ratio goes back to the default one.
    ChooseKind(dialog, bc128);
    EXPECT_EQ(dialog.RatioCBox->currentIndex(), 0);
    EXPECT_FALSE(dialog.RatioCBox->isEnabled());
    EXPECT_EQ(dialog.EBarCode->GetRatio(), bcrDefault);
    Click(dialog.CancelBtn);
  });
  EXPECT_EQ(env.Barcode("Code128")->GetKind(), bc128);
}

TEST(BarcodeSetupDialog, ModuleWidthsUseTheUsersDecimalSeparator) {
  TBarcodeDialogEnv env;
  // Has to be in force before the dialog opens, because the list's texts are made while it runs.
  const TScopedLocale german(QLocale::German);
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcITF14);
    EXPECT_EQ(dialog.LineSizeCBox->itemText(0), "2 (0,25 mm)");
    Click(dialog.CancelBtn);
  });
}

// The edit that is open to typing belongs to the bar height, and the other one follows from the
// symbol. A quarter turn exchanges the two values and also which edit is enabled.
TEST(BarcodeSetupDialog, TurningSidewaysSwapsTheSizeEditsAndTheEditThatIsTyped) {
  TBarcodeDialogEnv env;
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    const QString width = dialog.WidthEdit->text();
    const QString height = dialog.HeightEdit->text();
    EXPECT_FALSE(dialog.WidthEdit->isEnabled());
    EXPECT_TRUE(dialog.HeightEdit->isEnabled());
    Click(dialog.OrientationBtns[1]);
    EXPECT_EQ(dialog.WidthEdit->text(), height);
    EXPECT_EQ(dialog.HeightEdit->text(), width);
    EXPECT_TRUE(dialog.WidthEdit->isEnabled());
    EXPECT_FALSE(dialog.HeightEdit->isEnabled());
    Click(dialog.OrientationBtns[3]);  // 90 to 270: still sideways
    // Going from one sideways position to the other must not swap again; a second swap would bring
    // the first width back here.
    EXPECT_EQ(dialog.WidthEdit->text(), height);
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(env.Barcode("Code128")->GetOrientation(), fo270);
}

// For a linear code 0.5 mm becomes 10 mm, 1.5 mm becomes 2.5 mm and 2.6 mm stays as typed, with
// comma and point both read as the decimal sign. Text that is no number also gives 10 mm. The
// matrix code keeps its 0.5 mm, but 0.04 mm comes to zero tenths and gets 10 mm.
TEST(BarcodeSetupDialog, ABarHeightTypedTooLowIsRaised) {
  struct TCase {
    const char* Object;
    const char* Typed;
    int Written;  // tenths of a millimetre
  };
  const TCase cases[] = {{"Code128", "0.5", 100}, {"Code128", "1,5", 25}, {"Code128", "2.6", 26},
                         {"Code128", "x", 100},   {"Matrix", "0.5", 5},   {"Matrix", "0.04", 100}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Object) + " " + c.Typed);
    // A new environment for each case, so that a height written by one does not become the start
    // of the next.
    TBarcodeDialogEnv env;
    env.Edit(c.Object, [&](TBarCodeSetupDlg& dialog) {
      Type(dialog.HeightEdit, c.Typed);
      Click(dialog.OKBtn);
      // Stops the callback if OK was refused, since the height read below would then not be the
      // accepted one.
      ASSERT_FALSE(dialog.isVisible());
      EXPECT_EQ(dialog.EBarCode->GetHeightMM(), c.Written);
    });
  }
}

TEST(BarcodeSetupDialog, TheLengthCheckLimitsTheValueEditUpToTheKindsLength) {
  TBarcodeDialogEnv env;
  env.Edit("Ean13", [](TBarCodeSetupDlg& dialog) {
    EXPECT_EQ(dialog.ValueEdit->maxLength(), 13);
    dialog.CheckLength->setChecked(true);  // its edits take input only while it is ticked
    Type(dialog.MaxTextLengthEdit, "5");
    // In Qt setChecked does not emit clicked, so the signal is sent by hand to make the dialog
    // take over the typed limit.
    emit dialog.CheckLength->clicked(true);
    EXPECT_EQ(dialog.ValueEdit->maxLength(), 5);
    Type(dialog.MaxTextLengthEdit, "20");
    // Called directly to work the limit out again without changing the kind. The smaller number
    // wins: 20 was typed, EAN-13 holds 13, so the edit stays at 13.
    dialog.KindCBoxChange();
    EXPECT_EQ(dialog.ValueEdit->maxLength(), 13);
    // Codabar keeps the limit it had.
    ChooseKind(dialog, bcCodabar);
    EXPECT_EQ(dialog.ValueEdit->maxLength(), 13);
    Click(dialog.CancelBtn);
  });
}

TEST(BarcodeSetupDialog, AValueTheKindCannotCarryKeepsTheDialogOpen) {
  TBarcodeDialogEnv env;
  env.Edit("Ean13", [&](TBarCodeSetupDlg& dialog) {
    // The last digit is wrong. Weighting the first twelve digits by 1 and 3 in turn gives 83, and
    // 7 is missing to 90, so the box has to name 7 and the value ending in 7 is accepted
    // afterwards.
    Type(dialog.ValueEdit, "5901234123458");
    Click(dialog.OKBtn);
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_EQ(env.Boxes.Asked.size(), 1);
    EXPECT_TRUE(env.Boxes.Asked[0].Text.contains(u'7')) << env.Boxes.Texts().join("|").toStdString();
    Type(dialog.ValueEdit, "5901234123457");
    Click(dialog.OKBtn);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(env.Object("Ean13")->GetText(), "5901234123457");

  // Forgets the check digit's box, so the comparison at the end counts the second dialog alone.
  env.Boxes.Asked.clear();
  env.Edit("Code128", [&](TBarCodeSetupDlg& dialog) {
    dialog.CheckLength->setChecked(true);
    Type(dialog.MaxTextLengthEdit, "10");
    Type(dialog.MinTextLengthEdit, "3");
    emit dialog.CheckLength->clicked(true);
    // Two characters against a minimum of three: OK is refused with the one box expected below.
    // Typing past the maximum adds no box, because the edit simply takes no more.
    Type(dialog.ValueEdit, "AB");
    Click(dialog.OKBtn);
    EXPECT_TRUE(dialog.isVisible());
    Type(dialog.ValueEdit, "ABCDEFGHIJKL");  // the edit stops at ten
    EXPECT_EQ(dialog.ValueEdit->text(), "ABCDEFGHIJ");
    Click(dialog.CancelBtn);
  });
  EXPECT_EQ(env.Boxes.Texts(), QStringList({GetLangText("strCodeLengthBelowMinimum")}));
}

TEST(BarcodeSetupDialog, DataBarExpandedWithAGS1ValueAndItsRowWidth) {
  TBarcodeDialogEnv env;
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcDatabar);
    EXPECT_TRUE(dialog.cboxDatabarType->isVisible());
    EXPECT_FALSE(dialog.GS1_128ChBox->isVisible());  // not for Omnidirectional
    dialog.EBarCode->SetDatabarRowSize(7);           // as a file may hold it
    // The row size of 7 set above does not show up in the list; once the stacked type is chosen it
    // stands at 4.
    Choose(dialog.cboxDatabarType, dialog.cboxDatabarType->findData(dbtGS1ExpandedStacked));
    EXPECT_TRUE(dialog.cboxDatabarRowSize->isVisible());
    EXPECT_EQ(dialog.cboxDatabarRowSize->currentText(), "4");
    ASSERT_TRUE(dialog.GS1_128ChBox->isVisible());
    Click(dialog.GS1_128ChBox);
    EXPECT_EQ(dialog.cboxDatabarType->count(), 2);  // the two types that carry GS1 data
    EXPECT_TRUE(dialog.EAN128Btn->isVisible());
    EXPECT_FALSE(dialog.ValueEdit->isVisible());
    // The entries are written straight into the dialog's own barcode through this pointer, which
    // replaces filling them in through the window behind the GS1 button.
    TIZRecord* table = dialog.EBarCode->GetEAN128();
    table[iz01] = {true, false, "09501101530003", {}, 1};
    table[iz17] = {true, false, "250101", {}, 2};
    Click(dialog.GS1_128ChBox);
    // Unticking turns the table into plain text, with each identifier in brackets before its data,
    // and brings the value edit back in place of the button.
    EXPECT_EQ(dialog.ValueEdit->text(), "(01)09501101530003(17)250101");
    EXPECT_TRUE(dialog.ValueEdit->isVisible());
    Click(dialog.CancelBtn);
  });
}

// The value has the same wrong check digit that is refused when typed in the test above. With a
// link or a counter the user cannot correct it in the edit, so OK has to accept it without a box.
TEST(BarcodeSetupDialog, AValueTheUserDidNotTypeIsNotRefusedForItsCheckDigit) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "counter");
    TBarcodeDialogEnv env;
    env.Object("Title")->SetText("5901234123458");
    env.Edit("Ean13", [&](TBarCodeSetupDlg& dialog) {
      if (linked) {
        dialog.LinkChBox->setChecked(true);
        ChooseText(dialog.Source1CBox, "Title");
      } else {
        Type(dialog.ValueEdit, "5901234123458");
        Click(dialog.CounterFrame->CounterChBox);
      }
      EXPECT_EQ(dialog.ValueEdit->text(), "5901234123458");
      Click(dialog.OKBtn);
      EXPECT_FALSE(dialog.isVisible());
      // Reached after a failed expectation: the dialog is closed all the same, so that the test
      // goes on to report instead of hanging.
      if (dialog.isVisible()) Click(dialog.CancelBtn);
    });
    EXPECT_TRUE(env.Boxes.Asked.isEmpty()) << env.Boxes.Texts().join(" | ").toStdString();
  }
}

// Every group of the dialog has a title of its own, in German too (orientation and alignment
// once both read "Ausrichtung").
TEST(BarcodeSetupDialog, TheGroupTitlesDifferInEveryLanguageTried) {
  for (const char* language : {"EN", "DE", "PL"}) {
    SCOPED_TRACE(language);
    // Loaded before the dialog is built, because its titles are set from the current language.
    LoadLanguage(language);
    TBarcodeDialogEnv env;
    env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
      QStringList titles;
      for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!group->title().trimmed().isEmpty()) titles.append(group->title().trimmed());
      // A set drops repeated titles, so it is smaller than the list as soon as two groups read the
      // same. Groups without a title were left out above, since several of them may be empty.
      EXPECT_EQ(titles.size(), QSet<QString>(titles.begin(), titles.end()).size()) << titles.join(" | ").toStdString();
      Click(dialog.CancelBtn);
    });
  }
  // The language is shared by the whole program, so English is put back for the tests that run
  // after this one.
  LoadLanguage("EN");
}

// A QR Code without a value shows no negative size.
TEST(BarcodeSetupDialog, AQRCodeWithoutAValueShowsNoNegativeSize) {
  TBarcodeDialogEnv env;
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
    Type(dialog.ValueEdit, "");
    // Choosing the kind after clearing the value makes the dialog work the size out for an empty
    // symbol.
    ChooseKind(dialog, bcQRCode);
    EXPECT_FALSE(dialog.HeightEdit->text().startsWith(u'-')) << dialog.HeightEdit->text().toStdString();
    EXPECT_FALSE(dialog.WidthEdit->text().startsWith(u'-')) << dialog.WidthEdit->text().toStdString();
    Click(dialog.CancelBtn);
  });
}

TEST(BarcodeSetupDialog, AModuleWidthTheListLacksIsShownAndKeptByAnUntouchedOK) {
  TBarcodeDialogEnv env;
  IObModelBarCode* qr = env.Barcode("Qr");
  const int widest = qr->GetBarModuleWidthMax();
  // A width beyond this printer's range cannot be in the list: with a widest of 10, the dialog
  // would have to show an entry starting with "30 (".
  qr->SetThinBar(widest + 20);  // set for another printer
  env.Edit("Qr", [&](TBarCodeSetupDlg& dialog) {
    EXPECT_TRUE(dialog.LineSizeCBox->currentText().startsWith(QString::number(widest + 20) + " ("))
        << dialog.LineSizeCBox->currentText().toStdString();
    EXPECT_EQ(dialog.EBarCode->GetThinBar(), widest + 20) << "the untouched list wrote its first entry";
    Click(dialog.OKBtn);
  });
  // The label window fits the symbol to what this printer takes: its widest, never the list's
  // first entry.
  EXPECT_EQ(qr->GetThinBar(), widest);

  // Chosen from the list, a width the printer offers is taken.
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
    // The blank after the 2 matters: without it the prefix would also fit entries such as "20".
    Choose(dialog.LineSizeCBox, dialog.LineSizeCBox->findText("2 ", Qt::MatchStartsWith));
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(qr->GetThinBar(), 2);
}

// "1 +" lacks its second operand, so computing it fails. The error is shown, but the formula and
// its switch must still reach the label, or the user would lose what was typed.
TEST(BarcodeSetupDialog, AFormulaThatCannotBeComputedNowIsKeptAfterItsError) {
  TBarcodeDialogEnv env;
  const QString formula = "1 +";
  env.Edit("Code128", [&](TBarCodeSetupDlg& dialog) {
    EXPECT_TRUE(WithModal<TValueDefinitionForm>([&] { Click(dialog.ValueDefinitionBtn); },
                                                [&](TValueDefinitionForm& form) {
                                                  form.ValueMemo->setPlainText(formula);
                                                  // Clicked only when it is off, since a click on a
                                                  // ticked box would switch the formula off.
                                                  if (!form.ParserEnabledChBox->isChecked())
                                                    Click(form.ParserEnabledChBox);
                                                  Ok(form);
                                                }));
    Click(dialog.OKBtn);
  });
  EXPECT_FALSE(env.Boxes.Asked.isEmpty()) << "the formula's error is shown";
  EXPECT_EQ(env.Barcode("Code128")->GetValueDefinition(), formula);
  EXPECT_TRUE(env.Barcode("Code128")->GetParser());
}

// A source keeps the names of the objects linked to it. The first dialog makes the link and enters
// the name; the second renames the barcode, and the source must follow.
TEST(BarcodeSetupDialog, RenamingALinkedBarcodeMovesItsNameInTheSourcesClientList) {
  TBarcodeDialogEnv env;
  IThObjectModel* title = env.Object("Title")->ObiektModel();
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    dialog.LinkChBox->setChecked(true);
    ChooseText(dialog.Source1CBox, "Title");
    EXPECT_EQ(dialog.ValueEdit->text(), "Lot 42 / Żółć");
    // Typing over the value taken from the source does not undo the link, as the check after the
    // dialog shows.
    Type(dialog.ValueEdit, "LOT42");
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(title->Clients().IndexOf("Code128"), 0);
  EXPECT_TRUE(env.Barcode("Code128")->GetLink());

  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    EXPECT_EQ(dialog.Source1CBox->currentText(), "Title");
    Type(dialog.NameEdit, "Lot");
    Click(dialog.OKBtn);
  });
  // The old name has to go as well as the new one come, or the source would go on listing an
  // object that no longer exists under that name.
  EXPECT_EQ(title->Clients().IndexOf("Code128"), -1);
  EXPECT_EQ(title->Clients().IndexOf("Lot"), 0);
  EXPECT_EQ(env.Window->GetObject("Lot"), env.Window->GetObject("Lot"));
  EXPECT_NE(env.Window->GetObject("Lot"), nullptr);
}

TEST(BarcodeSetupDialog, QRCodeWithNoErrorLevelChosenIsWrittenWithLevelQ) {
  TBarcodeDialogEnv env;
  env.Barcode("Qr")->SetQRCodeErrCorrectionLevel(qrecLEVEL_L);
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
    EXPECT_TRUE(dialog.cbQRErrLevel->isVisible());
    EXPECT_EQ(dialog.cbQRErrLevel->currentData().toInt(), qrecLEVEL_L);
    // Index -1 means nothing is selected. The barcode held level L before, so finding Q afterwards
    // proves that OK wrote the fallback and did not just leave the old level.
    dialog.cbQRErrLevel->setCurrentIndex(-1);
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(env.Barcode("Qr")->GetQRCodeErrCorrectionLevel(), qrecLEVEL_Q);

  // A character set the list does not show is kept; one picked is written.
  env.Barcode("Qr")->SetQRCodeEncoding(qreAUTO_SW);
  // An OK with nothing touched: the missing list entry must not overwrite the stored character
  // set.
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) { Click(dialog.OKBtn); });
  EXPECT_EQ(env.Barcode("Qr")->GetQRCodeEncoding(), qreAUTO_SW);
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
    Choose(dialog.cbQREncoding, dialog.cbQREncoding->findData(qreBYTE));
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(env.Barcode("Qr")->GetQRCodeEncoding(), qreBYTE);
}

TEST(BarcodeSetupDialog, AKindTheListDoesNotOfferIsShownAndKept) {
  TBarcodeDialogEnv env;
  env.Barcode("Code128")->SetKind(bcUPCE);
  env.Barcode("Code128")->SetText("0123456");
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    EXPECT_EQ(dialog.KindCBox->currentData().toInt(), bcUPCE);
    // The twenty kinds on offer and one more for the kind this barcode already has. Without that
    // entry, OK could not keep it.
    EXPECT_EQ(dialog.KindCBox->count(), 21);
    Click(dialog.OKBtn);
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(env.Barcode("Code128")->GetKind(), bcUPCE);
  // The next code's list offers the twenty kinds only.
  env.Edit("Ean13", [](TBarCodeSetupDlg& dialog) {
    EXPECT_EQ(dialog.KindCBox->count(), 20);
    EXPECT_EQ(dialog.KindCBox->currentData().toInt(), bcEAN13);
    Click(dialog.CancelBtn);
  });
}

TEST(BarcodeSetupDialog, CancelAfterEditsLeavesTheSavedLabelByteForByte) {
  TBarcodeDialogEnv env;
  const QString folder = TestEnv::FreshFolder("barcode_cancel");
  // Saves the label through the window's own command and returns the bytes written. The answer for
  // the file dialog is queued first, because the command asks for it while it runs.
  const auto save = [&](const QString& name) {
    env.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/" + name, name.endsWith(".xml") ? 2 : 0});
    env.Window->LabelSaveAsClick(false);
    return FileBytes(folder + "/" + name);
  };
  // The object fits its size to whole modules after its dialog, also after Cancel (a file
  // may hold a size that is not fitted yet): settled first, so that only the dialog counts.
  for (const char* name : {"Code128", "Ean13", "Qr", "Matrix", "Pdf"})
    env.Edit(name, [](TBarCodeSetupDlg& dialog) { Click(dialog.CancelBtn); });
  const QByteArray before = save("before.vlx");
  // An empty first save would match an empty second one, and the test would pass without comparing
  // anything.
  ASSERT_FALSE(before.isEmpty());
  const QString beforeXml = QString::fromUtf8(save("before.xml"));
  for (const char* name : {"Code128", "Ean13", "Qr", "Matrix", "Pdf"}) {
    // Touches name, kind, value, turning, position, counter and link in one go. The link matters
    // most, since it also concerns the client list of another object, which Cancel must leave
    // alone.
    env.Edit(name, [](TBarCodeSetupDlg& dialog) {
      Type(dialog.NameEdit, "Renamed");
      ChooseKind(dialog, bcDatabar);
      ChooseKind(dialog, bcITF14);
      Type(dialog.ValueEdit, "1234");
      Click(dialog.OrientationBtns[1]);
      Type(dialog.LeftEdit, "33");
      Click(dialog.CounterFrame->CounterChBox);
      dialog.LinkChBox->setChecked(true);
      ChooseText(dialog.Source1CBox, "Title");
      Click(dialog.CancelBtn);
    });
  }
  // The XML is compared first, because a difference there can be read in the failure's text; the
  // exact comparison of the .vlx bytes follows.
  EXPECT_EQ(QString::fromUtf8(save("after.xml")).toStdString(), beforeXml.toStdString());
  EXPECT_EQ(save("after.vlx"), before);
}
