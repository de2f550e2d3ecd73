/*
 * Lets the user assign object names to the numbered call parameters, or have them named by a
 * prefix and a number, and set the separator characters and the options for filling and saving.
 * The constructor builds the widgets, loads the settings, fills the name lists and then enables
 * what fits the naming mode. OK writes the settings to the ini file before the dialog closes. The
 * registered command then reads some of them back from there into the main form, so the ini file
 * is the link between the two.
 */
#include "designer/parameter_map_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/ok_cancel_buttons.h"
#include "barcodes/codec/iz_record.h"
#include "base/gs1_ai_table.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"

namespace {

// WriteSettings writes this section and the registered command reads it back after OK, so both
// must use the same key names.
const QString kParameters = QStringLiteral("Parameters");
// The section older versions wrote; read while it exists, dropped on the next OK.
const QString kOldParameters = QStringLiteral("Parametry");

// Four columns of ten: the forty positions and the settings below them stay within a 768-pixel
// screen's height (two columns of twenty did not), and the lists are narrow enough for four
// side by side on a 1024-pixel screen.
constexpr int kRowsPerColumn = kCallParameterCount / 4;
constexpr int kListCharacters = 14;

}  // namespace

// Lists names in the order of the label's models. An EAN128 barcode is represented by its filled
// identifiers instead of its own name: a barcode Bar1 with two of them filled, whose AIList texts
// are 01 and 10, gives Bar1.IZ01 and Bar1.IZ10. With none filled it adds nothing.
QStringList CallParameterObjectNames(const TThermalLabel& label) {
  QStringList names;
  for (const auto& model : label.ThModels()) {
    const QString name = model->GetObjectName();
    auto* barcode = ModelAs<IObModelBarCode>(model.get());
    // Null for everything but an EAN128 barcode that has a table; such objects are listed under
    // their plain name.
    const TIZRecord* table = barcode && barcode->IsEAN128Code() ? barcode->GetEAN128() : nullptr;
    if (!table) {
      names << name;
      continue;
    }
    // The same index picks the record and its identifier text, so the table and AIList must keep
    // the same order.
    for (int i = 0; i < AICount; ++i)
      if (!table[i].Value.isEmpty()) names << name + QStringLiteral(".IZ") + AIList().value(i);
  }
  return names;
}

// Both pointers may be null: without an ini file the dialog shows defaults and saves nothing, and
// without a label the name lists stay empty. The ini file is not owned and must outlive the form,
// because OK still writes to it.
TCmdLineParamsForm::TCmdLineParamsForm(TMyIniFile* ini, const TThermalLabel* label, QWidget* parent)
    : TLocalizedForm(parent), FIni(ini) {
  setObjectName(QStringLiteral("CmdLineParamsForm"));
  auto* layout = new QVBoxLayout(this);

  auto* grid = new QGridLayout;
  // Positions count from 1 in the captions, widget names and ini keys, but from 0 in the two
  // arrays.
  for (int n = 1; n <= kCallParameterCount; ++n) {
    auto* caption = new QLabel(QStringLiteral("Par. %1:").arg(n), this);
    caption->setObjectName(QStringLiteral("Label%1").arg(n));
    auto* edit = new QComboBox(this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(n));
    // Editable, so a name that is not in the current label can be typed as well; pressing Enter
    // does not add it to the list.
    edit->setEditable(true);
    edit->setInsertPolicy(QComboBox::NoInsert);
    edit->setMinimumContentsLength(kListCharacters);
    // Keeps the width tied to the character count set above, so a long object name cannot widen
    // the column.
    edit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    caption->setBuddy(edit);
    // Fills the grid downwards, then to the right. With ten rows, position 23 has index 22 and
    // lands in row 2, its caption in grid column 4 and its list in column 5.
    const int row = (n - 1) % kRowsPerColumn;
    const int column = (n - 1) / kRowsPerColumn * 2;
    grid->addWidget(caption, row, column, Qt::AlignRight);
    grid->addWidget(edit, row, column + 1);
    FLabels[static_cast<size_t>(n - 1)] = caption;
    FEdits[static_cast<size_t>(n - 1)] = edit;
  }
  layout->addLayout(grid);

  FNamesGroup = new QGroupBox(this);
  FNamesGroup->setObjectName(QStringLiteral("GroupBox1"));
  auto* names = new QHBoxLayout(FNamesGroup);
  FIndividualNamesRBtn = new QRadioButton(FNamesGroup);
  FIndividualNamesRBtn->setObjectName(QStringLiteral("IndividualNamesRBtn"));
  FPatternRBtn = new QRadioButton(FNamesGroup);
  FPatternRBtn->setObjectName(QStringLiteral("PatternRBtn"));
  FParNamePrefixEdit = new QLineEdit(FNamesGroup);
  FParNamePrefixEdit->setObjectName(QStringLiteral("ParNamePrefixEdit"));
  FNumberLabel = new QLabel(FNamesGroup);
  FNumberLabel->setObjectName(QStringLiteral("Label41"));
  names->addWidget(FIndividualNamesRBtn);
  names->addWidget(FPatternRBtn);
  names->addWidget(FParNamePrefixEdit);
  names->addWidget(FNumberLabel);
  names->addStretch();
  layout->addWidget(FNamesGroup);

  auto* chars = new QHBoxLayout;
  // Takes the member pointers by reference, so the call itself sets the fields that the later
  // methods use.
  const auto addCharEdit = [&](QLabel*& caption, QLineEdit*& edit, const char* labelName, const char* editName) {
    caption = new QLabel(this);
    caption->setObjectName(QString::fromLatin1(labelName));
    edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setMaximumWidth(60);
    caption->setBuddy(edit);
    chars->addWidget(caption);
    chars->addWidget(edit);
  };
  addCharEdit(FDividingLabel, FDividingCharEdit, "Label42", "DividingCharEdit");
  addCharEdit(FDelimitingLabel, FDelimitingCharEdit, "Label43", "DelimitingCharEdit");
  addCharEdit(FBreakLineLabel, FBreakLineCharEdit, "Label44", "BreakLineCharEdit");
  chars->addStretch();
  layout->addLayout(chars);

  FFillBeforePrint = new QCheckBox(this);
  FFillBeforePrint->setObjectName(QStringLiteral("FillBeforePrint"));
  layout->addWidget(FFillBeforePrint);

  FSaveGroup = new QGroupBox(this);
  FSaveGroup->setObjectName(QStringLiteral("SaveLabelAfterPrintGBox"));
  auto* save = new QHBoxLayout(FSaveGroup);
  FSaveAlwaysRBtn = new QRadioButton(FSaveGroup);
  FSaveAlwaysRBtn->setObjectName(QStringLiteral("SaveAlwaysRBtn"));
  FSaveWhenCountersRBtn = new QRadioButton(FSaveGroup);
  FSaveWhenCountersRBtn->setObjectName(QStringLiteral("SaveWhenCountersRBtn"));
  FSaveNeverRBtn = new QRadioButton(FSaveGroup);
  FSaveNeverRBtn->setObjectName(QStringLiteral("SaveNeverRBtn"));
  save->addWidget(FSaveAlwaysRBtn);
  save->addWidget(FSaveWhenCountersRBtn);
  save->addWidget(FSaveNeverRBtn);
  save->addStretch();
  layout->addWidget(FSaveGroup);

  FOKBtn = NewOkButton(this);
  FCancelBtn = NewCancelButton(this);
  layout->addLayout(NewOkCancelRow(FOKBtn, FCancelBtn));
  connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // One connection is enough: the two radio buttons exclude each other, so this one toggles on
  // either choice. ReadSettings can already set it off, so the widgets ApplyNameMode touches must
  // exist before that call.
  connect(FIndividualNamesRBtn, &QRadioButton::toggled, this, [this] { ApplyNameMode(); });

  ReadSettings();
  if (label) {
    FCNames = CallParameterObjectNames(*label);
    for (QComboBox* edit : FEdits) {
      // The first item added to an empty combo box becomes current and replaces the text. The
      // loaded text is therefore kept aside and put back after the selection is cleared, even if
      // no object has that name.
      const QString typed = edit->currentText();
      edit->addItems(FCNames);
      edit->setCurrentIndex(-1);
      edit->setEditText(typed);
    }
  }
  // Needed besides the signal: when the settings choose the pattern, the individual button was
  // never checked, so nothing toggles and the position lists would stay enabled.
  ApplyNameMode();
  FinishCreate();
}

// Sets texts without checking the widgets, so it may run only once the constructor has built them.
// The numbered position captions are not touched and keep their first text.
void TCmdLineParamsForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strCommandLineParameters")));
  FNamesGroup->setTitle(GetLangText(QStringLiteral("strComponentsNames")));
  FIndividualNamesRBtn->setText(GetLangText(QStringLiteral("strIndividualNames")));
  FPatternRBtn->setText(GetLangText(QStringLiteral("strPatternNames")) + QLatin1Char(':'));
  FNumberLabel->setText(QStringLiteral("+ ") + GetLangText(QStringLiteral("strNumber")));
  FDividingLabel->setText(GetLangText(QStringLiteral("strDividingChar")) + QLatin1Char(':'));
  FDelimitingLabel->setText(GetLangText(QStringLiteral("strDelimitingChar")) + QLatin1Char(':'));
  FBreakLineLabel->setText(GetLangText(QStringLiteral("strLineEnd")) + QLatin1Char(':'));
  FSaveGroup->setTitle(QLatin1Char(' ') + GetLangText(QStringLiteral("strSaveLabelAfterPrint")) + QLatin1Char(' '));
  FSaveAlwaysRBtn->setText(GetLangText(QStringLiteral("strAlways")));
  FSaveNeverRBtn->setText(GetLangText(QStringLiteral("strNever")));
  FSaveWhenCountersRBtn->setText(GetLangText(QStringLiteral("strSaveLabelWhenContainsCounter")));
  FFillBeforePrint->setText(GetLangText(QStringLiteral("strFillBeforePrint")));
  FOKBtn->setText(GetLangText(QStringLiteral("strOK")));
  FCancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
}

// Loads the widgets from the ini file, with a default for each missing key. The defaults in the
// branch without an ini file repeat those further down, so the two must be changed together.
void TCmdLineParamsForm::ReadSettings() {
  if (!FIni) {
    FIndividualNamesRBtn->setChecked(true);
    FParNamePrefixEdit->setText(QStringLiteral("Par"));
    FDividingCharEdit->setText(QStringLiteral(";"));
    FDelimitingCharEdit->setText(QStringLiteral("\""));
    FBreakLineCharEdit->setText(QStringLiteral(","));
    FSaveWhenCountersRBtn->setChecked(true);
    return;
  }
  // The keys the older section also held come from it while it exists.
  const QString either = FIni->SectionExists(kOldParameters) ? kOldParameters : kParameters;
  // The naming mode and the prefix are read from the current section even while the older one
  // exists; the remaining settings follow the choice above.
  const bool individual = FIni->ReadBool(kParameters, QStringLiteral("IndividualNames"), true);
  FIndividualNamesRBtn->setChecked(individual);
  FPatternRBtn->setChecked(!individual);
  FParNamePrefixEdit->setText(FIni->ReadString(kParameters, QStringLiteral("ParNamePrefix"), QStringLiteral("Par")));
  for (int n = 1; n <= kCallParameterCount; ++n)
    Edit(n)->setEditText(FIni->ReadString(either, QString::number(n), QString()));
  FFillBeforePrint->setChecked(FIni->ReadBool(either, QStringLiteral("BeforePrint"), false));
  FDividingCharEdit->setText(FIni->ReadString(either, QStringLiteral("DividingChar"), QStringLiteral(";")));
  // Without the key, the quote the records are read with: OK on an untouched dialog must not
  // switch quoting off.
  FDelimitingCharEdit->setText(FIni->ReadString(either, QStringLiteral("DelimitingChar"), QStringLiteral("\"")));
  FBreakLineCharEdit->setText(FIni->ReadString(either, QStringLiteral("BreakLineChar"), QStringLiteral(",")));
  // 0 means always and 2 never; every other number, including the default 1, selects saving when
  // the label has counters.
  const int save = FIni->ReadInteger(either, QStringLiteral("SaveLabelAfterPrint"), 1);
  (save == 0 ? FSaveAlwaysRBtn : save == 2 ? FSaveNeverRBtn : FSaveWhenCountersRBtn)->setChecked(true);
}

// Only enables and disables. Texts in disabled fields stay, so switching back and forth loses
// nothing, and OK saves the values of both modes.
void TCmdLineParamsForm::ApplyNameMode() {
  const bool individual = FIndividualNamesRBtn->isChecked();
  for (QLabel* caption : FLabels) caption->setEnabled(individual);
  for (QComboBox* edit : FEdits) edit->setEnabled(individual);
  FParNamePrefixEdit->setEnabled(!individual);
}

void TCmdLineParamsForm::WriteSettings() {
  if (!FIni) return;
  // ReadSettings prefers the older section as long as it exists, so leaving it would hide the
  // values written below at the next opening. Its contents are already in the widgets by now and
  // go to the current section.
  if (FIni->SectionExists(kOldParameters)) FIni->EraseSection(kOldParameters);
  // Empty positions are written too, so clearing one replaces the name stored before.
  for (int n = 1; n <= kCallParameterCount; ++n)
    FIni->WriteString(kParameters, QString::number(n), Edit(n)->currentText());
  FIni->WriteBool(kParameters, QStringLiteral("BeforePrint"), FFillBeforePrint->isChecked());
  FIni->WriteBool(kParameters, QStringLiteral("IndividualNames"), FIndividualNamesRBtn->isChecked());
  FIni->WriteString(kParameters, QStringLiteral("ParNamePrefix"), FParNamePrefixEdit->text());
  FIni->WriteString(kParameters, QStringLiteral("DividingChar"), FDividingCharEdit->text());
  FIni->WriteString(kParameters, QStringLiteral("DelimitingChar"), FDelimitingCharEdit->text());
  FIni->WriteString(kParameters, QStringLiteral("BreakLineChar"), FBreakLineCharEdit->text());
  // The reverse of the mapping in ReadSettings; the numbers must stay the same in both.
  FIni->WriteInteger(kParameters, QStringLiteral("SaveLabelAfterPrint"),
                     FSaveAlwaysRBtn->isChecked()  ? 0
                     : FSaveNeverRBtn->isChecked() ? 2
                                                   : 1);
}

// The settings are written before the dialog closes, because the registered command reads them as
// soon as exec returns. Cancel is connected to reject and does not pass through here.
void TCmdLineParamsForm::accept() {
  WriteSettings();
  TLocalizedForm::accept();
}

// The registered command keeps a reference to the main form, which must therefore exist whenever
// the command runs. The ini file is asked for afresh each time.
void RegisterCallParameterMapDialog(TDesignerDialogs& dialogs, TMainForm& mainForm) {
  dialogs.Register(TDesignerDialog::Parameters, [&mainForm](const TDesignerDialogContext& context) {
    TMyIniFile* ini = mainForm.GetIniFile();
    TCmdLineParamsForm form(ini, context.Window ? &context.Window->ThermalLabel() : nullptr,
                            context.Owner ? context.Owner : &mainForm);
    if (form.exec() != QDialog::Accepted) return false;
    // Copies the characters and the naming mode to the main form; the names of the positions, the
    // fill option and the save option are not copied here. Without an ini file the main form keeps
    // its earlier values, and the command still returns true after OK.
    if (ini) {
      // Reading the current section alone is enough, since OK has just written all these keys
      // there.
      mainForm.DividingChar = ini->ReadString(kParameters, QStringLiteral("DividingChar"), QStringLiteral(";"));
      mainForm.DelimitingChar = ini->ReadString(kParameters, QStringLiteral("DelimitingChar"), QStringLiteral("\""));
      mainForm.BreakLineChar = ini->ReadString(kParameters, QStringLiteral("BreakLineChar"), QStringLiteral(","));
      mainForm.IndividualParNames = ini->ReadBool(kParameters, QStringLiteral("IndividualNames"), true);
      mainForm.ParNamePrefix = ini->ReadString(kParameters, QStringLiteral("ParNamePrefix"), QStringLiteral("Par"));
    }
    return true;
  });
}
