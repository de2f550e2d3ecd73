// The call parameter map: what it reads from and writes to the program INI, the names it
// offers, and its place as the main window's parameters command.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "barcodes/codec/iz_record.h"
#include "designer/parameter_map_dialog.h"
#include "document/parameter_record.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/numerator_model.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Checks the dialog that maps call parameters to names, by writing an INI file, opening the form
// on it, acting on its controls and reading the INI back. Settings come from the old section
// Parametry when it exists, and OK moves them to Parameters, while Cancel leaves the INI as it
// was. A label passed to the form supplies the names offered in the lists; without one the lists
// are empty. The last test reaches the same dialog through the main window's command. Each INI
// test works on a file in a folder of its own.
QString IniPath(const char* name) { return TestEnv::FreshFolder(name) + QStringLiteral("/Verolant.ini"); }

TEST(CallParameterMap, AnOldSectionIsShownAndReplacedByParametersOnOk) {
  EnsureDesignerModules();
  const QString path = IniPath("parmap-old");
  // Both sections hold a name for position 1, so the value shown tells which section was read.
  // IndividualNames and ParNamePrefix stand in Parameters alone and still have to be found beside
  // the old section.
  WriteAll(path,
           "[Parametry]\r\n1=OldName\r\n3=Third\r\nDividingChar=|\r\nBeforePrint=1\r\nSaveLabelAfterPrint=2\r\n"
           "[Parameters]\r\n1=Ignored\r\nIndividualNames=0\r\nParNamePrefix=Field\r\n");
  TMyIniFile ini(path, true);
  {
    TCmdLineParamsForm form(&ini, nullptr);
    EXPECT_EQ(form.Edit(1)->currentText(), "OldName");
    EXPECT_EQ(form.Edit(3)->currentText(), "Third");
    EXPECT_EQ(form.findChild<QLineEdit*>("DividingCharEdit")->text(), "|");
    // The file has no BreakLineChar, so the comma is the dialog's default.
    EXPECT_EQ(form.findChild<QLineEdit*>("BreakLineCharEdit")->text(), ",");
    // The stored SaveLabelAfterPrint=2 means never; choosing always further down is written as 0.
    EXPECT_TRUE(form.findChild<QRadioButton*>("SaveNeverRBtn")->isChecked());
    // The pattern mode: names per position are off, the prefix is on.
    EXPECT_TRUE(form.findChild<QRadioButton*>("PatternRBtn")->isChecked());
    EXPECT_FALSE(form.Edit(1)->isEnabled());
    EXPECT_TRUE(form.findChild<QLineEdit*>("ParNamePrefixEdit")->isEnabled());
    EXPECT_EQ(form.findChild<QLineEdit*>("ParNamePrefixEdit")->text(), "Field");
    // Switching the mode enables the edits for single positions, which the pattern mode had
    // disabled.
    form.findChild<QRadioButton*>("IndividualNamesRBtn")->setChecked(true);
    EXPECT_TRUE(form.Edit(40)->isEnabled());
    form.Edit(2)->setEditText("Code");
    form.findChild<QRadioButton*>("SaveAlwaysRBtn")->setChecked(true);
    form.accept();
  }
  // Accepting the form changes the INI object; UpdateFile writes it out, so that the second reader
  // below sees what really reached the file.
  ini.UpdateFile();
  const TMyIniFile back(path);
  EXPECT_FALSE(back.SectionExists("Parametry"));
  // The name from the old section replaces the "Ignored" that Parameters held for the same
  // position.
  EXPECT_EQ(back.ReadString("Parameters", "1", ""), "OldName");
  EXPECT_EQ(back.ReadString("Parameters", "2", ""), "Code");
  EXPECT_EQ(back.ReadString("Parameters", "3", ""), "Third");
  // Position 40 was never filled in, yet its key is written too.
  EXPECT_TRUE(back.ValueExists("Parameters", "40"));
  EXPECT_EQ(back.ReadString("Parameters", "DividingChar", ""), "|");
  // Absent before: the quote records are read with, not an empty text that switches it off.
  EXPECT_EQ(back.ReadString("Parameters", "DelimitingChar", "x"), "\"");
  // BeforePrint stood in the old section and was not touched in the form; it has to survive the
  // move.
  EXPECT_TRUE(back.ReadBool("Parameters", "BeforePrint", false));
  EXPECT_TRUE(back.ReadBool("Parameters", "IndividualNames", false));
  EXPECT_EQ(back.ReadString("Parameters", "ParNamePrefix", ""), "Field");
  EXPECT_EQ(back.ReadInteger("Parameters", "SaveLabelAfterPrint", -1), 0);
}

TEST(CallParameterMap, CancelWritesNothingAndDefaultsFillAnEmptyFile) {
  EnsureDesignerModules();
  const QString path = IniPath("parmap-cancel");
  WriteAll(path, "[Parametry]\r\n1=Kept\r\n");
  TMyIniFile ini(path, true);
  {
    TCmdLineParamsForm form(&ini, nullptr);
    form.Edit(1)->setEditText("Changed");
    form.reject();
  }
  // Neither the changed edit nor the move out of the old section may happen on Cancel, so the INI
  // must not even count as modified.
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ini.ReadString("Parametry", "1", ""), "Kept");

  const QString empty = IniPath("parmap-defaults");
  // Nothing was written to this path, so every value checked below is a default of the dialog.
  TMyIniFile fresh(empty, true);
  TCmdLineParamsForm form(&fresh, nullptr);
  EXPECT_TRUE(form.findChild<QRadioButton*>("IndividualNamesRBtn")->isChecked());
  EXPECT_EQ(form.findChild<QLineEdit*>("ParNamePrefixEdit")->text(), "Par");
  EXPECT_EQ(form.findChild<QLineEdit*>("DividingCharEdit")->text(), ";");
  EXPECT_EQ(form.findChild<QLineEdit*>("DelimitingCharEdit")->text(), "\"");
  EXPECT_EQ(form.findChild<QLineEdit*>("BreakLineCharEdit")->text(), ",");
  EXPECT_TRUE(form.findChild<QRadioButton*>("SaveWhenCountersRBtn")->isChecked());
  EXPECT_TRUE(form.CNames().isEmpty());
  EXPECT_EQ(form.Edit(1)->count(), 0);
  // OK on the untouched dialog keeps records read as before: quoted fields stay one field.
  const TParameterRecordSettings before = TParameterRecordSettings::FromIni(&fresh);
  form.accept();
  const TParameterRecordSettings after = TParameterRecordSettings::FromIni(&fresh);
  EXPECT_EQ(after.DelimitingChar, before.DelimitingChar);
  EXPECT_EQ(after.BreakLineChar, before.BreakLineChar);
  // The separator inside the quotes does not split: a;"b;c" gives the two fields a and b;c, with
  // the quotes removed.
  EXPECT_EQ(SplitRecordFields("a;\"b;c\"", after, false), (QStringList{"a", "b;c"}));
}

TEST(CallParameterMap, AGS1BarcodeOffersOneNamePerFilledIdentifierInsteadOfItsOwn) {
  EnsureDesignerModules();
  TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
  label.AddModel(std::make_unique<TNumeratorModel>(&label))->SetObjectName("Name");
  auto* barcode = dynamic_cast<TBarcodeModel*>(label.AddModel(std::make_unique<TBarcodeModel>(&label)));
  barcode->SetObjectName("KOD");
  barcode->SetKind(bcEAN128);
  // The table is indexed by identifier, and the entries are changed in place in the barcode's own
  // model.
  TIZRecord* table = barcode->GetEAN128();
  table[iz01].Enabled = true;
  table[iz01].Value = "0950110153000";
  table[iz10].Enabled = true;
  table[iz10].Value = "LOT7";
  table[iz17].Enabled = true;  // no value: not offered
  label.AddModel(std::make_unique<TBarcodeModel>(&label))->SetObjectName("Plain");
  // The names keep the order of the models. KOD itself is left out because its filled identifiers
  // 01 and 10 stand for it, while Plain, a barcode of no GS1 kind, keeps its own name.
  const QStringList expected{"Name", "KOD.IZ01", "KOD.IZ10", "Plain"};
  EXPECT_EQ(CallParameterObjectNames(label), expected);

  const QString path = IniPath("parmap-names");
  WriteAll(path, "[Parameters]\r\n1=Typed\r\n");
  TMyIniFile ini(path, true);
  TCmdLineParamsForm form(&ini, &label);
  // The four names of the label and no more: the stored "Typed" is shown in the edit but is not
  // added to the list.
  ASSERT_EQ(form.Edit(1)->count(), 4);
  EXPECT_EQ(form.Edit(1)->itemText(1), "KOD.IZ01");
  // The stored name stays what the edit shows, even when no object has it.
  EXPECT_EQ(form.Edit(1)->currentText(), "Typed");
}

TEST(CallParameterMap, TheMainWindowsParametersCommandOpensItAndTakesTheNewSeparator) {
  TDesignerUnderTest designer;
  // Connects the dialog to the main window's command; the test then goes through the menu action
  // and not through the form's constructor.
  RegisterCallParameterMapDialog(*designer.Dialogs, *designer.MainForm);
  designer.MainForm->UpdateMenuItems();
  QAction* command = designer.MainForm->Action("LabelParamsItem");
  ASSERT_TRUE(command);
  EXPECT_FALSE(command->isEnabled());  // the command works on a label window
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  designer.MainForm->UpdateMenuItems();
  EXPECT_TRUE(command->isEnabled());
  bool shown = false;
  // The timer is set before the trigger because the modal dialog holds the call until it closes;
  // the timer fires inside the dialog's own event loop and fills it in.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TCmdLineParamsForm*>(QApplication::activeModalWidget());
    // Without the expected dialog on top nothing is accepted and shown stays false, which fails
    // the check after the trigger.
    if (!form) return;
    shown = true;
    form->findChild<QLineEdit*>("DividingCharEdit")->setText("#");
    form->accept();
  });
  command->trigger();
  EXPECT_TRUE(shown);
  // OK has to reach both places: the separator the main window holds in memory and the one stored
  // in its INI.
  EXPECT_EQ(designer.MainForm->DividingChar, "#");
  EXPECT_EQ(designer.MainForm->GetIniFile()->ReadString("Parameters", "DividingChar", ""), "#");
  // Puts the usual separator back in the main window's INI, so that "#" does not stay there after
  // the test.
  designer.MainForm->GetIniFile()->WriteString("Parameters", "DividingChar", ";");
}

}  // namespace
