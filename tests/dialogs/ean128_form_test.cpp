// The GS1 identifier editor and its value-link editor: order numbers from ticks, check digits
// on OK, measure units choosing the identifier, dates from source objects, the order list,
// the sources offered, and client lists that change only with the barcode dialog's OK.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/string_list.h"
#include "barcodes/codec/gs1_data.h"
#include "designer/ean128_index_form.h"
#include "dialogs/ean128_form.h"
#include "dialogs/linked_with_form.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

namespace {

// Shows the tab of an identifier's row, so that its controls can be clicked.
void ShowRowOf(TEAN128Form& form, QWidget* control) {
  // isAncestorOf finds the control at whatever depth it sits in a page, so the search does not
  // depend on how a tab is laid out. If no page holds it, the current tab stays as it was.
  for (int t = 0; t < form.PageControl->count(); ++t)
    if (form.PageControl->widget(t)->isAncestorOf(control)) form.PageControl->setCurrentIndex(t);
}

// This is a real click on the check box, so it toggles: a second call for the same identifier
// unticks it, which the first test relies on.
void Tick(TEAN128Form& form, int iz) {
  ShowRowOf(form, form.CheckBoxes[iz]);
  Click(form.CheckBoxes[iz]);
}

void TypeValue(TEAN128Form& form, int iz, const QString& value) {
  ShowRowOf(form, form.Edits[iz]);
  Type(form.Edits[iz], value);
}

}  // namespace

// Index is the identifier's place in the printed order, and 0 means it has none. Unticking does
// not close the gap: with 01 at 1 and 10 at 2, taking 01 away leaves 10 at 2, not 1.
TEST(EAN128Form, TicksGiveTheNextOrderNumberAndUnticksTakeItAway) {
  TScriptedBoxes boxes;
  TEAN128Form form;
  EXPECT_TRUE(Answer<TEAN128Form>(form, [](TEAN128Form& f) {
    Tick(f, iz01);
    Tick(f, iz10);
    Tick(f, iz01);
    EXPECT_EQ(f.AEAN128[iz01].Index, 0);
    EXPECT_EQ(f.AEAN128[iz10].Index, 2);
    Ok(f);
  }));
  EXPECT_FALSE(form.AEAN128[iz01].Enabled);
  EXPECT_TRUE(form.AEAN128[iz10].Enabled);
}

// A value one digit short gets its check digit appended, and one of full length has its last digit
// checked. For 00 the 17 digits 37612345000001000 weigh 62 with weights 3 and 1 from the right, so
// 8 is appended. The shorter 12345 weighs 33, giving 7, and is filled with zeros on the left to 18
// digits.
TEST(EAN128Form, CheckDigitsAreAppendedToShortValuesAndAWrongTypedOneIsRefused) {
  struct TCase {
    int Iz;
    const char* Typed;
    const char* Written;  // "" refused
  };
  const TCase cases[] = {
      {iz00, "37612345000001000", "376123450000010008"},  {iz00, "12345", "000000000000123457"},
      {iz00, "376123450000010008", "376123450000010008"}, {iz00, "376123450000010005", ""},
      {iz01, "0950110153000", "09501101530003"},          {iz01, "09501101530004", ""},
      {iz410, "501234567890", "5012345678900"},           {iz8018, "12345678901234567", "123456789012345675"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TScriptedBoxes boxes;
    TEAN128Form form;
    bool open = false;
    Answer<TEAN128Form>(form, [&](TEAN128Form& f) {
      Tick(f, c.Iz);
      TypeValue(f, c.Iz, c.Typed);
      Ok(f);
      // A refused OK leaves the dialog open, so visibility is read here, inside the callback. The
      // reject that follows closes a refused dialog, which would otherwise stay up waiting for an
      // answer.
      open = f.isVisible();
      if (open) f.reject();
    });
    if (*c.Written) {
      EXPECT_FALSE(open);
      EXPECT_EQ(form.AEAN128[c.Iz].Value, c.Written);
      EXPECT_TRUE(boxes.Asked.isEmpty());
    } else {
      EXPECT_TRUE(open);
      ASSERT_EQ(boxes.Asked.size(), 1);
      // The digit the message must name is worked out from the typed value without its last digit:
      // 376123450000010005 loses its 5, and the rest gives 8.
      const QString right = CalcEANCheckDigit(QString::fromLatin1(c.Typed).chopped(1));
      EXPECT_TRUE(boxes.Asked[0].Text.contains(GetLangText("strWrongCheckDigit").replace("%s", right)))
          << boxes.Asked[0].Text.toStdString();
    }
  }
}

// Digits are demanded when OK is pressed, not while typing, so the edit still shows the letters
// and the message can name the identifier at fault. A value belonging to a linked row is not
// refused for a wrong check digit: its last digit is replaced, 09501101530004 becoming
// 09501101530003.
TEST(EAN128Form, LettersInANumericIdentifierAreRefusedByNameAndAValueFromASourceIsNotCheckedAsTyped) {
  struct TCase {
    int Iz;
    const char* Typed;
    bool FromSource;
    const char* Refusal;  // a text the refusal holds; "" when accepted
    const char* Written = "";
  };
  const TCase cases[] = {
      {iz17, "27AB31", false, "IZ17"},
      {iz00, "3761234500000100x8", false, "IZ00"},
      {iz01, "09501101530004", true, "", "09501101530003"},  // a source's value gets its check digit
      {iz10, "AB-12", false, "", "AB-12"},                   // a batch number takes letters
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TScriptedBoxes boxes;
    TEAN128Form form;
    // One linked part is enough to make the row count as filled from a source. It is set before
    // the dialog opens, so the form finds it there when it loads the table.
    if (c.FromSource) form.AEAN128[c.Iz].LinkedWith[0] = {lkObject, "Serial"};
    bool open = false;
    Answer<TEAN128Form>(form, [&](TEAN128Form& f) {
      Tick(f, c.Iz);
      TypeValue(f, c.Iz, c.Typed);
      EXPECT_EQ(f.Edits[c.Iz]->text(), c.Typed) << "nothing typed vanishes";
      Ok(f);
      open = f.isVisible();
      if (open) f.reject();
    });
    EXPECT_EQ(open, *c.Refusal != 0);
    if (*c.Refusal) {
      ASSERT_EQ(boxes.Asked.size(), 1);
      EXPECT_TRUE(boxes.Asked[0].Text.contains(c.Refusal)) << boxes.Asked[0].Text.toStdString();
      EXPECT_TRUE(boxes.Asked[0].Text.contains(GetLangText("strIncorrectNumericValue")));
    } else {
      EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();
      EXPECT_EQ(form.AEAN128[c.Iz].Value, c.Written);
    }
  }
}

// Day 00 is accepted, as in 270200, but month 13 is not. The day is checked against the month and
// the year: 280229 passes because 2028 is a leap year, 270229 fails, and 270431 fails because
// April has 30 days. A date of four or five digits is refused, not filled up.
TEST(EAN128Form, ADateIdentifierTakesOnlyADateYYMMDD) {
  struct TCase {
    int Iz;
    const char* Typed;
    bool Accepted;
  };
  const TCase cases[] = {
      {iz17, "2712", false},  {iz17, "271231", true}, {iz17, "271232", false}, {iz11, "271300", false},
      {iz13, "270200", true}, {iz15, "280229", true}, {iz15, "270229", false}, {iz12, "270431", false},
      {iz17, "27123", false}, {iz11, "000101", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    TScriptedBoxes boxes;
    TEAN128Form form;
    bool open = false;
    Answer<TEAN128Form>(form, [&](TEAN128Form& f) {
      Tick(f, c.Iz);
      TypeValue(f, c.Iz, c.Typed);
      Ok(f);
      open = f.isVisible();
      if (open) f.reject();
    });
    EXPECT_EQ(open, !c.Accepted);
    if (c.Accepted) {
      EXPECT_TRUE(boxes.Asked.isEmpty()) << boxes.Texts().join(" | ").toStdString();
      EXPECT_EQ(form.AEAN128[c.Iz].Value, c.Typed);
    } else {
      ASSERT_EQ(boxes.Asked.size(), 1);
      // The iz constants are positions in the identifier table, not the identifiers themselves, so
      // the code that the message shows has to be looked up.
      const QString code = AIList().value(c.Iz);
      EXPECT_TRUE(boxes.Asked[0].Text.contains("IZ" + code + ": ")) << boxes.Asked[0].Text.toStdString();
      EXPECT_TRUE(boxes.Asked[0].Text.contains(
          FillPlaceholders(GetLangText("strGS1DateRefused"), {code, QString::fromLatin1(c.Typed)})))
          << boxes.Asked[0].Text.toStdString();
    }
  }
}

// Several identifiers share one measure row, and the chosen unit decides which of them receives
// the value. A value starts with the number of decimal places: 2003300 is shown as 2 in the small
// edit and 003300 in the main one.
TEST(EAN128Form, TheUnitOfAMeasureRowChoosesItsIdentifier) {
  TScriptedBoxes boxes;
  TEAN128Form form;
  form.AEAN128[iz310] = {true, false, "2001500", {}, 1};
  // This entry is not enabled, yet the row shows it, because it holds a value and comes later in
  // the table than 310.
  form.AEAN128[iz356] = {false, false, "3000001", {}, 0};
  EXPECT_TRUE(Answer<TEAN128Form>(form, [](TEAN128Form& f) {
    // Of two values the later identifier shows.
    EXPECT_EQ(f.MiaryCheckBoxes[0]->text(), "IZ356");
    f.MiaryComboBoxes[0]->setCurrentIndex(1);  // pounds
    EXPECT_EQ(f.MiaryCheckBoxes[0]->text(), "IZ320");
    Ok(f);
  }));
  // The value moves with the unit from 356 to 320, and 320 comes out enabled. The other
  // identifiers of the row must be emptied, or one measure would be held under two of them.
  EXPECT_EQ(form.AEAN128[iz320].Value, "3000001");
  EXPECT_TRUE(form.AEAN128[iz320].Enabled);
  for (const int cleared : {iz310, iz356}) {
    EXPECT_TRUE(form.AEAN128[cleared].Value.isEmpty());
    EXPECT_FALSE(form.AEAN128[cleared].Enabled);
  }

  // Here both identifiers are enabled. The later one, 320, fills the row, and its unit must be
  // selected to match.
  TEAN128Form both;
  both.AEAN128[iz310] = {true, false, "2001500", {}, 1};
  both.AEAN128[iz320] = {true, false, "2003300", {}, 2};
  EXPECT_FALSE(Answer<TEAN128Form>(both, [](TEAN128Form& f) {
    EXPECT_EQ(f.MiaryCheckBoxes[0]->text(), "IZ320");
    EXPECT_EQ(f.MiaryComboBoxes[0]->currentText(), GetLangText("strPound"));
    EXPECT_EQ(f.MiaryDEdits[0]->text(), "2");
    EXPECT_EQ(f.MiaryEdits[0]->text(), "003300");
    f.reject();
  }));
}

// Nothing left over from the first table may leak into the numbering of the second. The second
// table's order, 10, 17, 310, also differs from its table order, so numbering by position would
// show up.
TEST(EAN128Form, OneFormEditingTwoTablesInTurnKeepsEachTablesOrder) {
  TScriptedBoxes boxes;
  TEAN128Form form;
  ATIZ first{};
  first[iz01] = {true, false, "09501101530003", {}, 1};
  first[iz320] = {true, false, "2003300", {}, 2};
  ATIZ second{};
  second[iz10] = {true, false, "LOT7", {}, 1};
  second[iz310] = {true, false, "2001500", {}, 3};
  second[iz17] = {true, false, "250101", {}, 2};
  for (const ATIZ* table : {&first, &second}) {
    form.AEAN128 = *table;
    EXPECT_TRUE(Answer<TEAN128Form>(form, [](TEAN128Form& f) { Ok(f); }));
    // The whole table is compared, so an identifier left with a number from the previous round
    // fails too.
    for (int i = 0; i < AICount; ++i)
      EXPECT_EQ(form.AEAN128[i].Index, (*table)[i].Index) << AIList().at(i).toStdString();
  }
}

// The list is sorted by Index, so 1, 2 and 17 show as 01, 17, 10. Moving the last row to the top
// and pressing OK numbers the rows afresh from 1, which also closes the gap up to 17.
TEST(EAN128Form, TheOrderListMovesAnIdentifierAndNumbersThemAll) {
  TScriptedBoxes boxes;
  TEAN128Form form;
  form.AEAN128[iz01] = {true, false, "09501101530003", {}, 1};
  form.AEAN128[iz17] = {true, false, "250101", {}, 2};
  form.AEAN128[iz10] = {true, false, "LOT7", {}, 17};  // numbered past 15 by ticks
  EXPECT_TRUE(Answer<TEAN128Form>(form, [](TEAN128Form& f) {
    EXPECT_TRUE(WithModal<TEAN128IndexForm>([&] { Click(f.IZIndexesBtn); },
                                            [](TEAN128IndexForm& order) {
                                              EXPECT_EQ(order.Items(), QStringList({"IZ01", "IZ17", "IZ10"}));
                                              order.ListBox->setCurrentRow(2);
                                              order.TopBtnClick();
                                              Click(order.OKBtn);
                                            }));
    Ok(f);
  }));
  EXPECT_EQ(form.AEAN128[iz10].Index, 1);
  EXPECT_EQ(form.AEAN128[iz01].Index, 2);
  EXPECT_EQ(form.AEAN128[iz17].Index, 3);
}

TEST(LinkedWithForm, OffersNeitherTheBarcodeItselfNorShapesPicturesOrLinkedValues) {
  EnsureDesignerModules();
  using K = TObjectSetupKind;
  // The last flag marks an object whose own value is linked, and that rules it out whatever its
  // kind. Another barcode such as B may be a source; A is missing from the result because it is
  // the one being edited.
  const std::vector<TLinkCandidate> candidates = {
      {"A", K::Barcode, false, false},        {"Frame", K::Rectangle, false, false},
      {"Rule", K::Line, false, false},        {"Logo", K::Picture, false, false},
      {"Hazard", K::Pictogram, false, false}, {"TTLinked", K::TextTT, false, true},
      {"TTFree", K::TextTT, false, false},    {"B", K::Barcode, false, false},
      {"BLinked", K::Barcode, false, true},   {"CountLinked", K::Text, true, true},
      {"TextLinked", K::Text, false, true},   {"Packed", K::DateTime, false, false},
      {"TextFree", K::Text, false, false}};
  // A linked printer-font text is left out whether it counts or not.
  EXPECT_EQ(LinkSourceNames(candidates, "A"),
            QStringList({GetLangText("strNone"), "TTFree", "B", "Packed", "TextFree"}));
}

// What the rows show on OK replaces the stored parts. Gone matches no candidate, so its row falls
// back to the first entry, none, and the old name is lost. The field Price survives although its
// button is disabled.
TEST(LinkedWithForm, PartsComeBackAsTheRowsShowThem) {
  TScriptedBoxes boxes;
  TLinkedWithForm form;
  form.SelfName = "Code";
  form.Candidates = {{"Serial", TObjectSetupKind::Text, true, false}, {"Title", TObjectSetupKind::Text, false, false}};
  form.ALinkedWith[0] = {lkField, "Price"};
  form.ALinkedWith[1] = {lkSeparator, "-"};
  form.ALinkedWith[2] = {lkObject, "Gone"};  // no longer on the label
  form.ALinkedWith[3] = {lkSeparator, "kept"};
  EXPECT_TRUE(Answer<TLinkedWithForm>(form, [](TLinkedWithForm& f) {
    EXPECT_FALSE(f.Rows[0].Button->isEnabled());  // no open table
    EXPECT_EQ(f.Rows[2].ComboBox->currentIndex(), 0);
    // The kind has to be switched from separator to object before a source is picked; the old
    // separator text must not come back.
    Click(f.Rows[3].Object);
    f.Rows[3].ComboBox->setCurrentIndex(f.Rows[3].ComboBox->findText("Serial"));
    Ok(f);
  }));
  EXPECT_EQ(form.ALinkedWith[0].Kind, lkField);
  EXPECT_EQ(form.ALinkedWith[0].Value, "Price");
  EXPECT_EQ(form.ALinkedWith[1].Value, "-");
  EXPECT_EQ(form.ALinkedWith[2].Kind, lkObject);
  EXPECT_TRUE(IsNoneText(form.ALinkedWith[2].Value));
  EXPECT_EQ(form.ALinkedWith[3].Kind, lkObject);
  EXPECT_EQ(form.ALinkedWith[3].Value, "Serial");

  // Parts that were never set also come back as objects with the none text, not as empty strings,
  // so a reader has to test them with IsNoneText.
  TLinkedWithForm none;
  EXPECT_TRUE(Answer<TLinkedWithForm>(none, [](TLinkedWithForm& f) { Ok(f); }));
  for (const TLinkedWith& part : none.ALinkedWith) {
    EXPECT_EQ(part.Kind, lkObject);
    EXPECT_TRUE(IsNoneText(part.Value));
  }
}

// A date identifier gets the source's date as YYMMDD, while another identifier such as 10 gets the
// text the object shows. With the format mm.yy the source shows no day, so 240517 turns into
// 240500.
TEST(EAN128Form, ADateSourceWithoutADayGivesDay00) {
  TBarcodeDialogEnv env;
  IThObjectModel* packed = env.Object("Packed")->ObiektModel();
  TEAN128Form form;
  form.Window = env.Window;
  form.ObjName = "Code128";
  EXPECT_EQ(form.SourceValueFor("Packed", iz17), "240517");
  // The format changes between two calls on the same form, so the value has to be worked out anew
  // from the source on the second call.
  packed->SetDateFormat("mm.yy");
  EXPECT_EQ(form.SourceValueFor("Packed", iz17), "240500");
  EXPECT_EQ(form.SourceValueFor("Packed", iz10), env.Object("Packed")->GetText());
  EXPECT_EQ(form.SourceValueFor(GetLangText("strNone"), iz10), "");
  EXPECT_EQ(form.SourceValueFor("Code128", iz10), "");  // never the barcode itself
}

// Three dialogs are nested: the barcode dialog, the identifier editor and the link editor. OK in
// the inner two changes only what the dialogs hold; the source's client list follows when the
// barcode dialog itself is accepted.
TEST(EAN128Form, AValueLinkNamesTheBarcodeInItsSourceOnlyWithTheBarcodeDialogsOK) {
  TBarcodeDialogEnv env;
  IThObjectModel* serial = env.Object("Serial")->ObiektModel();
  // Both rounds go through the same steps and differ only in the button that ends them. The kind
  // is chosen first because the button that opens the editor must be visible before it is clicked.
  const auto linkSerial = [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcEAN128);
    ASSERT_TRUE(dialog.EAN128Btn->isVisible());
    EXPECT_TRUE(WithModal<TEAN128Form>([&] { Click(dialog.EAN128Btn); },
                                       [](TEAN128Form& f) {
                                         Tick(f, iz10);
                                         EXPECT_TRUE(WithModal<TLinkedWithForm>(
                                             [&] { Click(f.SourceButtons[iz10]); },
                                             [](TLinkedWithForm& links) {
                                               links.Rows[0].ComboBox->setCurrentIndex(
                                                   links.Rows[0].ComboBox->findText("Serial"));
                                               Ok(links);
                                             }));
                                         // The source's current text appears in the edit as soon
                                         // as the link editor is accepted, before the other two
                                         // dialogs are.
                                         EXPECT_EQ(f.Edits[iz10]->text(), "000777");
                                         Ok(f);
                                       }));
  };
  env.Edit("Code128", [&](TBarCodeSetupDlg& dialog) {
    linkSerial(dialog);
    Click(dialog.CancelBtn);
  });
  // A client is listed as the barcode's name, a dot and the identifier, so one barcode can be
  // linked to a source through several identifiers. After Cancel the entry must be absent,
  // although both inner dialogs were accepted.
  EXPECT_EQ(serial->Clients().IndexOf("Code128.IZ10"), -1);
  env.Edit("Code128", [&](TBarCodeSetupDlg& dialog) {
    linkSerial(dialog);
    Click(dialog.OKBtn);
  });
  EXPECT_GE(serial->Clients().IndexOf("Code128.IZ10"), 0);
  IObModelBarCode* code = env.Barcode("Code128");
  EXPECT_EQ(code->GetKind(), bcEAN128);
  EXPECT_EQ(code->GetText(), "(10)000777");
}
