// The PDF417, Data Matrix / QR Code and RFID dialogs of the barcode dialog's value button:
// what each shows of the stored settings and what OK gives back, the settings a user did not
// touch kept, the RFID locks only with a password, Cancel leaving the label as it was, and where
// each window opens.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/string_list.h"
#include "dialogs/advanced_barcode_setup_dialog.h"
#include "dialogs/datamatrix_data_form.h"
#include "dialogs/ean128_form.h"
#include "dialogs/ean13_var_form.h"
#include "dialogs/linked_with_form.h"
#include "dialogs/pdf417_properties_form.h"
#include "dialogs/rfid_data_form.h"
#include "model/barcode_model.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

// Runs the barcode dialogs modally and works their widgets from a callback, then compares what OK
// or Cancel left in the form's fields, the barcode model or a saved label. The first tests open
// one value form directly through Answer. The BarcodeSubDialogs tests go through the barcode
// dialog instead: TBarcodeDialogEnv::Edit opens it, and WithModal presses a button and handles the
// window that opens on top, nested again where that window opens another. TScriptedBoxes holds the
// replies to message boxes and records the questions asked, so it is created before the form that
// may ask. The geometry test at the end reads each window from a timer, because the press that
// opens it does not return while it runs.
TEST(PDF417PropertiesForm, RowsZeroIsTheDefaultEntryAndAChosenNumberComesBack) {
  TScriptedBoxes boxes;
  TPDF417InfoParams params;
  params.RowsNum = 0;
  params.ColsNum = 4;
  params.SecLevel = 3;
  params.HDim = 2;
  params.VDim = 6;
  params.MaxHDim = 9;
  params.MaxVDim = 9;
  params.Value = "PDF417 on a label";
  TPDF417PropertiesForm form(params);
  EXPECT_TRUE(Answer<TPDF417PropertiesForm>(form, [](TPDF417PropertiesForm& f) {
    // A stored 0 is not a number offered in the list; it selects the first entry, and OK has to
    // turn that entry back into 0.
    EXPECT_EQ(f.RowsNumberCBox->currentIndex(), 0);
    // The nine entries come from MaxHDim = 9 above, while the stored HDim of 2 only chooses among
    // them.
    EXPECT_EQ(f.HDimensionCBox->count(), 9);
    EXPECT_EQ(f.ColumnsNumberCBox->currentText(), "4");
    Ok(f);
  }));
  EXPECT_EQ(form.AllInParams.RowsNum, 0);
  EXPECT_EQ(form.AllInParams.ColsNum, 4);
  EXPECT_EQ(form.AllInParams.VDim, 6);

  // The second form starts from what the first gave back, so a value lost in the first round trip
  // would also show here.
  TPDF417PropertiesForm again(form.AllInParams);
  EXPECT_TRUE(Answer<TPDF417PropertiesForm>(again, [](TPDF417PropertiesForm& f) {
    // findText gives -1 for a text the list lacks, and setCurrentIndex(-1) clears the selection,
    // so an absent "12" shows up as a wrong RowsNum below.
    f.RowsNumberCBox->setCurrentIndex(f.RowsNumberCBox->findText("12"));
    Type(f.ValueEdit, "changed");
    Ok(f);
  }));
  EXPECT_EQ(again.AllInParams.RowsNum, 12);
  EXPECT_EQ(again.AllInParams.Value, "changed");
}

// Both stored modes appear as "auto", so the combo text alone cannot tell OK what to write. The
// form has to hold on to the stored mode and replace it only after a pick: dmmEDIFACT stays
// dmmEDIFACT through a plain OK, but becomes dmmC40 once C40 is chosen.
TEST(DatamatrixDataForm, AnEncodationTheListLacksIsKeptUnlessAnotherIsPicked) {
  TScriptedBoxes boxes;
  for (const TDMEncodingMode stored : {dmmEDIFACT, dmmANSIX12}) {
    TDatamatrixDataForm form;
    form.DMEncodingMode = stored;
    form.DMPreferredFormat = dmf16x48;
    EXPECT_TRUE(Answer<TDatamatrixDataForm>(form, [](TDatamatrixDataForm& f) {
      EXPECT_EQ(f.EncodingCombo->currentText(), "auto");
      EXPECT_EQ(f.FormatCombo->currentText(), "16x48");
      EXPECT_EQ(f.FormatCombo->count(), 31);
      Ok(f);
    }));
    EXPECT_EQ(form.DMEncodingMode, stored);
    EXPECT_EQ(form.DMPreferredFormat, dmf16x48);
  }
  TDatamatrixDataForm form;
  form.DMEncodingMode = dmmEDIFACT;
  EXPECT_TRUE(Answer<TDatamatrixDataForm>(form, [](TDatamatrixDataForm& f) {
    Choose(f.EncodingCombo, f.EncodingCombo->findText("C40"));
    // A Data Matrix value may span lines; the line break has to reach Value as a plain \n.
    f.ValueMemo->setPlainText("line 1\nline 2");
    Ok(f);
  }));
  EXPECT_EQ(form.DMEncodingMode, dmmC40);
  EXPECT_EQ(form.Value, "line 1\nline 2");
}

TEST(DatamatrixDataForm, QRCodeVersionZeroShowsNoneAndAPickedVersionComesBack) {
  TScriptedBoxes boxes;
  TDatamatrixDataForm form;
  // Assigning the version, even 0, is what makes this shared form list QR versions: the test above
  // leaves the field alone and finds 31 formats, while here the same combo holds 40 entries.
  form.QRPreferredVersion = 0;
  EXPECT_TRUE(Answer<TDatamatrixDataForm>(form, [](TDatamatrixDataForm& f) {
    // Index -1 is Qt's "nothing selected". Version 0 therefore shows as an empty choice, not as
    // the first version in the list.
    EXPECT_EQ(f.FormatCombo->currentIndex(), -1);
    EXPECT_EQ(f.FormatCombo->count(), 40);
    f.FormatCombo->setCurrentIndex(f.FormatCombo->findText("7"));
    Ok(f);
  }));
  EXPECT_EQ(form.QRPreferredVersion, 7);
}

TEST(RFIDDataForm, LocksCountOnlyWithAPasswordAndAPermanentLockIsConfirmed) {
  // One run of the form: what the user sets, the reply to the question, and what the model must
  // hold afterwards. Setting and Written are compared only when Closed is true, so the row
  // answered with mrNo leaves them blank.
  struct TCase {
    bool AccessPassword;
    int States[5];        // kill, access, EPC, TID, user data as the lists show them
    // mrNone means that no question may appear at all; the other answers expect exactly one.
    TModalResult Answer;  // to the permanent-lock question, when asked
    bool Closed;
    int Setting;
    int Written[5];
  };
  // The rows separate locking from unlocking: a permanently locked access password asks first,
  // while a permanently unlocked kill password does not. State 1 in all five lists adds nothing to
  // the setting, so it stays 0. With the kill password permanently unlocked and EPC and user data
  // locked, the setting is 1 + 4 + 16 = 21.
  const TCase cases[] = {
      {true, {lsLocked, lsPermLocked, 0, 0, 0}, mrYes, true, 35, {lsLocked, lsPermLocked, 0, 0, 0}},
      {true, {lsLocked, lsPermLocked, 0, 0, 0}, mrNo, false, 0, {}},
      {true, {1, 1, 1, 1, 1}, mrNone, true, 0, {1, 1, 1, 1, 1}},
      {true, {lsPermUnlocked, 0, lsLocked, 0, lsLocked}, mrNone, true, 1 + 4 + 16, {lsPermUnlocked, 0, 2, 0, 2}},
      // Without a password the lists are off and nothing may be locked.
      {false, {lsPermLocked, lsLocked, lsLocked, lsLocked, lsLocked}, mrNone, true, 0, {0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TScriptedBoxes boxes;
    if (c.Answer != mrNone) boxes.Answers.push_back(c.Answer);
    TBarcodeModel code(nullptr);
    code.SetRFIDAccessPasswordEnabled(c.AccessPassword);
    // 99 is a marker that none of the rows expects as a result. If it is still there after a
    // refused OK, the form wrote nothing; an accepted OK has to replace it, even when the new
    // setting is 0.
    code.SetRFIDLockSetting(99);
    TRFIDDataForm form(nullptr, &code);
    // Carries out of the callback whether the form was still up after OK, since by the time Answer
    // returns it has been closed either way.
    bool open = false;
    Answer<TRFIDDataForm>(form, [&](TRFIDDataForm& f) {
      EXPECT_EQ(f.RFIDDataGroupBox->isEnabled(), c.AccessPassword);
      QComboBox* lists[] = {f.KillPasswordCombo, f.AccessPasswordCombo, f.EPCCodeCombo, f.TIDCombo, f.UserDataCombo};
      // Setting an index from code works on disabled lists too. That is how the last row puts
      // locks into lists the user could not reach and shows that OK still writes 0 for each of
      // them.
      for (int i = 0; i < 5; ++i) lists[i]->setCurrentIndex(c.States[i]);
      Ok(f);
      open = f.isVisible();
      // When the permanent lock was declined the form stays open; without this reject its modal
      // loop would go on and Answer would not return.
      if (open) f.reject();
    });
    EXPECT_EQ(!open, c.Closed);
    // Counts the questions as well as their effect, so a superfluous confirmation fails even if
    // the outcome is right.
    EXPECT_EQ(boxes.Asked.size(), c.Answer != mrNone ? 1 : 0);
    if (!c.Closed) {
      EXPECT_EQ(code.GetRFIDLockSetting(), 99);
      continue;
    }
    EXPECT_EQ(code.GetRFIDLockSetting(), c.Setting);
    // The order must match the lists in the callback and the columns of TCase, because the loop
    // below pairs them by index only.
    const TRFIDLockState written[] = {code.GetRFIDKillPasswordState(), code.GetRFIDAccessPasswordState(),
                                      code.GetRFIDEPCCodeState(), code.GetRFIDTIDState(), code.GetRFIDUserDataState()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(written[i], c.Written[i]) << i;
  }
}

TEST(RFIDDataForm, TagSizesAndConversionsAndTheHexValue) {
  // Pairs of list text and stored number. The bit sizes here follow bits / 16 + 1: 0 bits gives 1,
  // 32 bits gives 3, 64 bits gives 5 and 496 bits gives 31 + 1 = 32. "auto" stands outside that
  // rule with 0.
  const std::pair<const char*, int> sizes[] = {{"auto", 0}, {"32 bits", 3}, {"0 bits", 1}, {"496 bits", 32}};
  for (const auto& [item, size] : sizes) {
    TScriptedBoxes boxes;
    TBarcodeModel code(nullptr);
    TRFIDDataForm form(nullptr, &code);
    // 5 is not the result of any row, so each expected size proves that the pick was stored and
    // not that the old value stayed.
    form.RFIDTagSize = 5;
    // The init capture makes an ordinary variable of item; before C++20 a structured binding
    // cannot be captured by name.
    EXPECT_TRUE(Answer<TRFIDDataForm>(form, [item = item](TRFIDDataForm& f) {
      EXPECT_EQ(f.SizeCombo->currentText(), "64 bits");
      f.SizeCombo->setCurrentIndex(f.SizeCombo->findText(item));
      Ok(f);
    }));
    EXPECT_EQ(form.RFIDTagSize, size) << item;
  }
  {
    TScriptedBoxes boxes;
    TBarcodeModel code(nullptr);
    TRFIDDataForm form(nullptr, &code);
    EXPECT_TRUE(Answer<TRFIDDataForm>(form, [](TRFIDDataForm& f) {
      f.SizeCombo->setCurrentIndex(0);  // "Don't send"
      Ok(f);
    }));
    // -1 keeps "Don't send" apart from "auto", which is stored as 0.
    EXPECT_EQ(form.RFIDTagSize, -1);
  }
  // Conversions the box does not show survive OK; toggling the box sets hex or none.
  for (const TRFIDDataConversion stored :
       {rdcToBin, rdcNoConversionWithSeparator, rdcToBinWithSeparator, rdcToHexWithSeparator}) {
    TScriptedBoxes boxes;
    TBarcodeModel code(nullptr);
    code.SetRFIDDataConversion(stored);
    TRFIDDataForm form(nullptr, &code);
    EXPECT_TRUE(Answer<TRFIDDataForm>(form, [](TRFIDDataForm& f) {
      // These stored conversions all look the same in the form, an unticked box. OK must not read
      // that as "no conversion" and overwrite them.
      EXPECT_FALSE(f.RFIDWriteAsHexCheckBox->isChecked());
      Ok(f);
    }));
    EXPECT_EQ(code.GetRFIDDataConversion(), stored);
  }
  {
    TScriptedBoxes boxes;
    TBarcodeModel code(nullptr);
    code.SetRFIDDataConversion(rdcToBin);
    TRFIDDataForm form(nullptr, &code);
    // The text is no hex value, but it is harmless until the box is ticked; from then on OK has to
    // test it.
    form.Value = "12G4";
    EXPECT_TRUE(Answer<TRFIDDataForm>(form, [&](TRFIDDataForm& f) {
      Click(f.RFIDWriteAsHexCheckBox);
      EXPECT_EQ(f.AccessPasswordEdit->maxLength(), 8);
      // Three ways to fail: G is not a hex digit, "12A" has an odd number of digits and so no
      // whole bytes, and "12 AB" contains a space. Each refusal leaves the form open, so the next
      // value is tried in the same modal run.
      for (const char* refused : {"12G4", "12A", "12 AB"}) {
        f.ValueMemo->setPlainText(refused);
        Ok(f);
        EXPECT_TRUE(f.isVisible()) << refused;
      }
      // One message for each refused value; a second message for the same press would make the
      // count exceed 3.
      EXPECT_EQ(boxes.Asked.size(), 3);
      f.ValueMemo->setPlainText("12ab");
      Ok(f);
    }));
    EXPECT_EQ(code.GetRFIDDataConversion(), rdcToHex);
    // Lower case digits are accepted and come back as typed, not converted to capitals.
    EXPECT_EQ(form.Value, "12ab");
  }
}

TEST(BarcodeSubDialogs, WhatTheValueButtonEditsLandsInTheCodeOnlyWithTheBarcodeDialogsOK) {
  TBarcodeDialogEnv env;
  // Stored in advance because the list cannot show this mode: it has to survive the OK of both
  // dialogs although neither displays it.
  env.Barcode("Matrix")->SetDMEncodingMode(dmmEDIFACT);
  env.Edit("Matrix", [](TBarCodeSetupDlg& dialog) {
    // An ASSERT inside a lambda leaves only the lambda, so the checks after Edit still run.
    ASSERT_TRUE(dialog.EAN128Btn->isVisible());
    EXPECT_TRUE(WithModal<TDatamatrixDataForm>([&] { Click(dialog.EAN128Btn); },
                                               [](TDatamatrixDataForm& form) {
                                                 form.FormatCombo->setCurrentIndex(form.FormatCombo->findText("32x32"));
                                                 form.ValueMemo->setPlainText("DM 0043");
                                                 Ok(form);
                                               }));
    // The inner OK hands its value to the barcode dialog's edit field. The barcode object is read
    // only after the outer OK, further down.
    EXPECT_EQ(dialog.ValueEdit->text(), "DM 0043");
    Click(dialog.OKBtn);
  });
  IObModelBarCode* matrix = env.Barcode("Matrix");
  EXPECT_EQ(matrix->GetText(), "DM 0043");
  EXPECT_EQ(matrix->GetDMPreferredFormat(), dmf32x32);
  EXPECT_EQ(matrix->GetDMEncodingMode(), dmmEDIFACT);

  env.Edit("Pdf", [](TBarCodeSetupDlg& dialog) {
    // The same button opens a different form here, since the kind of barcode decides which one it
    // is.
    EXPECT_TRUE(WithModal<TPDF417PropertiesForm>([&] { Click(dialog.EAN128Btn); },
                                                 [](TPDF417PropertiesForm& form) {
                                                   form.RowsNumberCBox->setCurrentIndex(
                                                       form.RowsNumberCBox->findText("12"));
                                                   Ok(form);
                                                 }));
    Click(dialog.OKBtn);
  });
  EXPECT_EQ(env.Barcode("Pdf")->GetPDF417RowsNumber(), 12);
}

// Every inner window is confirmed with OK and only the barcode dialog is cancelled. That is the
// harder case: the edits have already left the inner form, and the outer Cancel alone must drop
// them.
TEST(BarcodeSubDialogs, CancelAfterEditsInEverySubDialogLeavesTheSavedLabelByteForByte) {
  TBarcodeDialogEnv env;
  const QString folder = TestEnv::FreshFolder("barcode_sub_cancel");
  const auto save = [&](const QString& name) {
    // The file choice is queued first because the save command below takes its answer from this
    // list instead of showing a file dialog.
    env.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{folder + "/" + name, 0});
    env.Window->LabelSaveAsClick(false);
    return FileBytes(folder + "/" + name);
  };
  // The object fits its size to whole modules after its dialog, also after Cancel (a file
  // may hold a size that is not fitted yet): settled first, so that only the dialog counts.
  for (const char* name : {"Code128", "Ean13", "Qr", "Matrix", "Pdf"})
    env.Edit(name, [](TBarCodeSetupDlg& dialog) { Click(dialog.CancelBtn); });
  const QByteArray before = save("before.vlx");
  // Two failed saves would both be empty and compare equal, so the first one must be shown to hold
  // something.
  ASSERT_FALSE(before.isEmpty());
  env.Edit("Pdf", [](TBarCodeSetupDlg& dialog) {
    WithModal<TPDF417PropertiesForm>([&] { Click(dialog.EAN128Btn); },
                                     [](TPDF417PropertiesForm& form) {
                                       form.RowsNumberCBox->setCurrentIndex(5);
                                       form.HDimensionCBox->setCurrentIndex(4);
                                       form.TruncatedChBox->setChecked(true);
                                       Type(form.ValueEdit, "other");
                                       Ok(form);
                                     });
    Click(dialog.CancelBtn);
  });
  env.Edit("Matrix", [](TBarCodeSetupDlg& dialog) {
    WithModal<TDatamatrixDataForm>([&] { Click(dialog.EAN128Btn); },
                                   [](TDatamatrixDataForm& form) {
                                     form.FormatCombo->setCurrentIndex(3);
                                     form.ValueMemo->setPlainText("other");
                                     Ok(form);
                                   });
    Click(dialog.CancelBtn);
  });
  env.Edit("Qr", [](TBarCodeSetupDlg& dialog) {
    WithModal<TDatamatrixDataForm>([&] { Click(dialog.EAN128Btn); },
                                   [](TDatamatrixDataForm& form) {
                                     form.FormatCombo->setCurrentIndex(9);
                                     Ok(form);
                                   });
    Click(dialog.CancelBtn);
  });
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    // Changes the kind as well, so Cancel has to bring back Code 128 and not just the RFID fields.
    ChooseKind(dialog, bcRFID);
    WithModal<TRFIDDataForm>([&] { Click(dialog.EAN128Btn); },
                             [](TRFIDDataForm& form) {
                               form.KillPasswordGroupBox->setChecked(true);
                               form.KillPasswordCombo->setCurrentIndex(lsLocked);
                               form.SizeCombo->setCurrentIndex(4);
                               Ok(form);
                             });
    Click(dialog.CancelBtn);
  });
  // The identifier editor with a value link, the joined value and the EAN-13 variable measure.
  env.Edit("Code128", [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcEAN128);
    WithModal<TEAN128Form>([&] { Click(dialog.EAN128Btn); },
                           [](TEAN128Form& form) {
                             form.PageControl->setCurrentIndex(0);
                             Click(form.CheckBoxes[iz01]);
                             // Three windows deep: the barcode dialog, the identifier editor and
                             // the link window. Each WithModal handles the window its own press
                             // opens, and the inner one has to finish before the editor is
                             // confirmed.
                             WithModal<TLinkedWithForm>(
                                 [&] { Click(form.SourceButtons[iz01]); },
                                 [](TLinkedWithForm& links) {
                                   links.Rows[0].ComboBox->setCurrentIndex(links.Rows[0].ComboBox->findText("Serial"));
                                   Ok(links);
                                 });
                             Ok(form);
                           });
    // Opened in the same run as the identifier editor, so a single Cancel has to undo a link to
    // "Serial" and one to "Title".
    WithModal<TAdvancedBarCodeSetupDlg>([&] { Click(dialog.AdvancedBtn); },
                                        [](TAdvancedBarCodeSetupDlg& form) {
                                          form.Sources[0]->setCurrentIndex(form.Sources[0]->findText("Title"));
                                          Ok(form);
                                        });
    Click(dialog.CancelBtn);
  });
  env.Edit("Ean13", [](TBarCodeSetupDlg& dialog) {
    ChooseKind(dialog, bcEAN13Var);
    ASSERT_TRUE(dialog.EAN13VarBtn->isVisible());  // not a TEC printer: the places, not the edit
    WithModal<TEAN13VarForm>([&] { Click(dialog.EAN13VarBtn); },
                             [](TEAN13VarForm& form) {
                               Type(form.QuantityPriceEdit, "00990");
                               Ok(form);
                             });
    // Characters 8 to 12 of the value, counted from 1, hold the quantity or price; mid counts from
    // 0, hence 7. This shows that the edit did reach the barcode dialog before Cancel discards it.
    EXPECT_EQ(dialog.ValueEdit->text().mid(7, 5), "00990");
    Click(dialog.CancelBtn);
  });
  EXPECT_EQ(save("after.vlx"), before);
  // The links picked above name these two objects as sources. After Cancel neither may still have
  // a client registered, a state checked here on the live objects besides the file comparison.
  EXPECT_EQ(env.Object("Serial")->ObiektModel()->Clients().Count(), 0);
  EXPECT_EQ(env.Object("Title")->ObiektModel()->Clients().Count(), 0);
}

TEST(BarcodeSetupDialog, ACustomerCounterTakesDigitsOnlyAndExactlyItsLength) {
  TBarcodeDialogEnv env;
  env.Edit("Code128", [&](TBarCodeSetupDlg& dialog) {
    EXPECT_EQ(dialog.VelkaCounterName, "NumerVelka");
    // The counter is recognised by its name, which only has to contain "NumerVelka" in any letter
    // case; the prefix and suffix here do not matter.
    Type(dialog.NameEdit, "Box_numervelka_2");
    ASSERT_TRUE(dialog.VelkaCounter());
    dialog.CheckLength->setChecked(true);
    Type(dialog.MaxTextLengthEdit, "6");
    // setChecked emits toggled but not clicked, so the signal a real mouse click would send is
    // emitted by hand. It comes after the length is typed, so that a handler finds the 6 in place.
    emit dialog.CheckLength->clicked(true);
    Type(dialog.ValueEdit, "12a3");
    // The letter is dropped and the digits after it are kept, so "12a3" becomes "123". That is
    // three digits against a required six, which is why the OK below is refused with one message.
    EXPECT_EQ(dialog.ValueEdit->text(), "123");
    Click(dialog.OKBtn);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(env.Boxes.Asked.size(), 1);
    Type(dialog.ValueEdit, "123456");
    Click(dialog.OKBtn);
    EXPECT_FALSE(dialog.isVisible());
  });
  // Looked up under the new name: the accepted OK has renamed the object as well as set its text.
  EXPECT_EQ(env.Object("Box_numervelka_2")->GetText(), "123456");
}

// Where the value button's windows open: each centred over the barcode dialog it belongs to, with
// the size its fields give it, and wholly on the screen's work area; the barcode dialog itself
// centred over the designer's window. Read while each runs, as the program runs it (exec()).
namespace {

// A window's frame and its owner's frame, with the work area of its screen.
struct TValueWindowPlace {
  // Stays empty when no window opened, so the comparison with the expected class name fails in
  // that case.
  QString Kind;  // the class of the window that opened
  QRect Frame;
  QRect OwnerFrame;
  QRect Area;
};

// Waits until the window's frame is known (at once on the offscreen screen).
void ValueWindowSettle(QWidget& window) {
  (void)QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000);
}

TValueWindowPlace ValueWindowPlaceOf(QWidget& window) {
  // Waits first, because until the window system has added its border the frame equals the bare
  // geometry and the position read would be off.
  ValueWindowSettle(window);
  // The parent may be a widget inside the dialog, so window() climbs to the top-level window.
  // Without a parent the owner's frame is an empty rectangle, which ExpectCentredOnScreen rejects.
  const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  return {QString::fromLatin1(window.metaObject()->className()), window.frameGeometry(),
          owner ? owner->frameGeometry() : QRect(), window.screen()->availableGeometry()};
}

// Presses the barcode dialog's value button with press and reads where the window it opens
// lies while it runs; the window is closed again.
TValueWindowPlace ValueWindowOpened(TBarCodeSetupDlg& dialog, const std::function<void()>& press) {
  TValueWindowPlace place;
  QTimer watcher;
  watcher.setInterval(20);
  // press() blocks inside the opened window's exec(), but timers still fire in that nested event
  // loop. The timer is therefore the place where the window can be read and closed.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* up = QApplication::activeModalWidget();
    // Until the value window is up, the active modal widget is the barcode dialog itself or none,
    // and the next tick looks again.
    if (!up || up == &dialog) return;
    // Stopped before the reading, which waits by running the event loop: another tick during that
    // wait would enter this handler a second time.
    watcher.stop();
    place = ValueWindowPlaceOf(*up);
    up->close();
  });
  watcher.start();
  press();
  return place;
}

// The frame's middle within a few pixels of its owner's, the whole frame on the work area.
void ExpectCentredOnScreen(const TValueWindowPlace& place) {
  SCOPED_TRACE(place.Kind.toStdString());
  ASSERT_FALSE(place.OwnerFrame.isEmpty());
  // QRectF gives the exact middle. QRect::center rounds to whole pixels and would add an error of
  // its own to the comparison.
  const QPointF middle = QRectF(place.Frame).center();
  const QPointF ownerMiddle = QRectF(place.OwnerFrame).center();
  EXPECT_NEAR(middle.x(), ownerMiddle.x(), 3.0);
  EXPECT_NEAR(middle.y(), ownerMiddle.y(), 3.0);
  EXPECT_TRUE(place.Area.contains(place.Frame)) << "frame " << place.Frame.x() << "," << place.Frame.y() << " "
                                                << place.Frame.width() << "x" << place.Frame.height();
}

}  // namespace

// Every value window in English and in German (longer texts), also after the user moved the
// barcode dialog to the work area's corner.
TEST(BarcodeSubDialogs, EveryValueWindowOpensCentredOverTheBarcodeDialogAndOnTheScreen) {
  struct TRow {
    const char* Object;
    bool GS1;  // the Data Matrix's GS1 box ticked: the identifier editor opens
    const char* Kind;
  };
  const TRow rows[] = {{"Matrix", false, "TDatamatrixDataForm"},
                       {"Qr", false, "TDatamatrixDataForm"},
                       {"Pdf", false, "TPDF417PropertiesForm"},
                       {"Matrix", true, "TEAN128Form"}};
  for (const char* language : {"EN", "DE"}) {
    // Loaded before the environment is built, so that its windows are created with the texts of
    // this language and sized for them.
    LoadLanguage(language);
    TBarcodeDialogEnv env;
    env.Designer.MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(env.Designer.MainForm.get(), 20000));
    for (const bool moved : {false, true})
      for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(language) + " " + row.Object + (row.GS1 ? " GS1" : "") + (moved ? " moved" : ""));
        env.Edit(row.Object, [&](TBarCodeSetupDlg& dialog) {
          // Checked only in the unmoved round, because the other round places the dialog itself.
          if (!moved) ExpectCentredOnScreen(ValueWindowPlaceOf(dialog));
          if (moved) {
            // In the corner, a value window larger than the barcode dialog would stick out over
            // the top or left edge if it were centred exactly. The row therefore requires both a
            // common middle and a frame wholly inside the work area.
            dialog.move(dialog.screen()->availableGeometry().topLeft());
            ValueWindowSettle(dialog);
          }
          if (row.GS1) Click(dialog.GS1_128ChBox);
          const TValueWindowPlace place = ValueWindowOpened(dialog, [&] { Click(dialog.EAN128Btn); });
          EXPECT_EQ(place.Kind, row.Kind);
          ExpectCentredOnScreen(place);
          Click(dialog.CancelBtn);
        });
      }
  }
  // The language is loaded apart from any test object, so English is put back for the tests that
  // run after this one.
  LoadLanguage("EN");
}
