/*
 * Asks in a modal dialog whether a graphics file is named after the label or from a database
 * field. ChooseGraphicsOutputName puts the current values into the form's public fields before
 * exec, and showEvent carries them into the controls. The picked field name is stored at once by
 * DatabaseFieldClick, while the radio choice is read in done; both reach the caller only after OK.
 */
#include "designer/graphics_output_name_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "designer/database_field_choice.h"
#include "designer/mdi_child.h"
#include "document/label_database.h"

TGraphicsNameForm::TGraphicsNameForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("GraphicsNameForm"));
  setProperty("Tag", 1);  // laid out by its layout
  AsLabelNameRBtn = new QRadioButton(this);
  AsLabelNameRBtn->setObjectName(QStringLiteral("AsLabelNameRBtn"));
  FromDatabaseRBtn = new QRadioButton(this);
  FromDatabaseRBtn->setObjectName(QStringLiteral("FromDatabaseRBtn"));
  auto* group = new QButtonGroup(this);
  group->addButton(AsLabelNameRBtn);
  group->addButton(FromDatabaseRBtn);
  DatabaseFieldBtn = new QPushButton(this);
  DatabaseFieldBtn->setObjectName(QStringLiteral("DatabaseFieldBtn"));
  FieldNameCaption = new QLabel(this);
  FieldNameLbl = new QLabel(this);
  FieldNameLbl->setObjectName(QStringLiteral("FieldNameLbl"));
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);

  auto* field = new QHBoxLayout;
  field->addSpacing(20);
  field->addWidget(DatabaseFieldBtn);
  field->addWidget(FieldNameCaption);
  field->addWidget(FieldNameLbl, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AsLabelNameRBtn);
  layout->addWidget(FromDatabaseRBtn);
  layout->addLayout(field);
  layout->addStretch();
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));

  // Switching the choice toggles both buttons, so OptionChanged can run twice per click. It only
  // recomputes an enabled state, so repeating it changes nothing.
  connect(AsLabelNameRBtn, &QRadioButton::toggled, this, [this] { OptionChanged(); });
  connect(FromDatabaseRBtn, &QRadioButton::toggled, this, [this] { OptionChanged(); });
  connect(DatabaseFieldBtn, &QPushButton::clicked, this, [this] { DatabaseFieldClick(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // The field picker is a replaceable callable; this default opens AskDatabaseField with the form
  // as parent. A result without a value means that nothing was chosen.
  ChooseField = [this](const QStringList& fields, const QString& current) {
    return AskDatabaseField(this, fields, current);
  };
  FinishCreate();
}

// Writes to the controls directly, so it may run only after the constructor has created them.
void TGraphicsNameForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strGraphicsFilename"));
  AsLabelNameRBtn->setText(GetLangText("strAsLabelName"));
  FromDatabaseRBtn->setText(GetLangText("strFromDatabase"));
  DatabaseFieldBtn->setText(GetLangText("strField"));
  FieldNameCaption->setText(GetLangText("strFieldName") + QStringLiteral(":"));
  OKBtn->setText(GetLangText("strOK"));
  CancelBtn->setText(GetLangText("strCancel"));
}

// False without a label window, so callers may use AThLabel once this has returned true.
bool TGraphicsNameForm::TableOpen() const { return AThLabel && AThLabel->ThermalLabel().TableActive(); }

void TGraphicsNameForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // A stored choice of a database field shows as chosen even while no table is open.
  (AGraphicsFilename == gfFromDatabase ? FromDatabaseRBtn : AsLabelNameRBtn)->setChecked(true);
  // Disabling a checked radio button does not uncheck it, so a stored database choice survives OK
  // even while no table is open.
  FromDatabaseRBtn->setEnabled(TableOpen());
  FieldNameLbl->setText(AFieldName);
  // setChecked emits toggled only when the state changes, so the button state is also computed
  // here for a form shown again with the same choice.
  OptionChanged();
}

void TGraphicsNameForm::OptionChanged() { DatabaseFieldBtn->setEnabled(FromDatabaseRBtn->isChecked() && TableOpen()); }

// Cancelling the picker leaves both AFieldName and the label as they were.
void TGraphicsNameForm::DatabaseFieldClick() {
  if (!TableOpen() || !ChooseField) return;
  TLabelDataSet* table = AThLabel->ThermalLabel().Database().Table();
  if (!table) return;
  if (const auto chosen = ChooseField(table->FieldNames(), AFieldName)) {
    AFieldName = *chosen;
    FieldNameLbl->setText(AFieldName);
  }
}

// Both buttons end here, as does closing through QDialog's reject, so the radio choice is read in
// one place.
void TGraphicsNameForm::done(int result) {
  // Read back on Cancel too; the caller takes the values only on OK.
  AGraphicsFilename = AsLabelNameRBtn->isChecked() ? gfLabelName : gfFromDatabase;
  TLocalizedForm::done(result);
}

// Returns false with kind and fieldName untouched when the program runs without a user or the
// dialog is not confirmed.
bool ChooseGraphicsOutputName(QWidget* owner, TMDIChild* window, TGraphicsFilename& kind, QString& fieldName) {
  if (IsNonInteractive()) return false;
  TGraphicsNameForm form(owner);
  form.AThLabel = window;
  form.AGraphicsFilename = kind;
  form.AFieldName = fieldName;
  if (form.exec() != mrOk) return false;
  kind = form.AGraphicsFilename;
  fieldName = form.AFieldName;
  return true;
}
