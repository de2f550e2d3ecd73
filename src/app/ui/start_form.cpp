#include "app/ui/start_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/ui/ok_cancel_buttons.h"

namespace {
const QString kStartSettingsSection = QStringLiteral("Settings");
}

TStartForm::TStartForm(TMyIniFile& ini, TUserLevel level, const std::array<QString, 4>& recent, const QString& appName,
                       QWidget* parent)
    : TLocalizedForm(parent), LastOpenedFiles(recent), FIni(ini), FAppName(appName) {
  setObjectName(QStringLiteral("StartForm"));
  setProperty("Tag", 1);  // laid out by its layout
  WelcomeText = new QLabel(this);
  WelcomeText->setWordWrap(true);
  auto* group = new QGroupBox(this);
  NewLabelRBtn = new QRadioButton(group);
  NewLabelFromTemplateRBtn = new QRadioButton(group);
  OpenLabelRBtn = new QRadioButton(group);
  OpenLastLabelRBtn = new QRadioButton(group);
  LastLabelsListBox = new QListWidget(group);
  BandWizardCheckBox = new QCheckBox(group);
  OKBtn = NewOkButton(this, QStringLiteral("OK"));
  CancelBtn = NewCancelButton(this);
  auto* choices = new QVBoxLayout(group);
  choices->addWidget(NewLabelRBtn);
  auto* wizardRow = new QHBoxLayout;
  wizardRow->addSpacing(20);
  wizardRow->addWidget(BandWizardCheckBox);
  choices->addLayout(wizardRow);
  choices->addWidget(NewLabelFromTemplateRBtn);
  choices->addWidget(OpenLabelRBtn);
  choices->addWidget(OpenLastLabelRBtn);
  choices->addWidget(LastLabelsListBox);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WelcomeText);
  layout->addWidget(group);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  resize(480, 360);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  for (QRadioButton* button : {NewLabelRBtn, NewLabelFromTemplateRBtn, OpenLabelRBtn, OpenLastLabelRBtn})
    connect(button, &QRadioButton::toggled, this, [this] { UpdateDependentControls(); });
  connect(LastLabelsListBox, &QListWidget::itemDoubleClicked, this, [this] {
    OpenLastLabelRBtn->setChecked(true);
    UpdateDependentControls();
  });

  FillRecentList();
  LastLabelsListBox->viewport()->installEventFilter(this);
  BandWizardCheckBox->setChecked(FIni.ReadBool(kStartSettingsSection, "BandWizard", false));
  const bool designs = level == ulAdmin || level == ulDesigner;
  NewLabelRBtn->setEnabled(designs);
  NewLabelFromTemplateRBtn->setEnabled(designs);
  (designs ? NewLabelRBtn : OpenLabelRBtn)->setChecked(true);
  // The last choice again, unless the level forbids it; other values change nothing.
  QRadioButton* const options[] = {NewLabelRBtn, NewLabelFromTemplateRBtn, OpenLabelRBtn, OpenLastLabelRBtn};
  const int last = FIni.ReadInteger(kStartSettingsSection, "LastStartWindowOption", 0);
  if (last >= 0 && last < 4 && options[last]->isEnabled()) options[last]->setChecked(true);
  FinishCreate();
  UpdateDependentControls();
}

void TStartForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strWelcomeTitle"));
  WelcomeText->setText(FillPlaceholders(GetLangText("strWelcomeText") + ":", {FAppName}));
  NewLabelRBtn->setText(GetLangText("strCreateNewLabel"));
  NewLabelFromTemplateRBtn->setText(GetLangText("strCreateNewLabelFromTemplate"));
  OpenLabelRBtn->setText(GetLangText("strOpenExistingLabel"));
  OpenLastLabelRBtn->setText(GetLangText("strOpenRecentlyUsedLabel") + ":");
  BandWizardCheckBox->setText(GetLangText("strBandWizard"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TStartForm::FillRecentList() {
  const int selected = std::max(0, LastLabelsListBox->currentRow());
  LastLabelsListBox->clear();
  // The middle of a long path gives way to an ellipsis; the full name is what opens.
  const int width = std::max(40, LastLabelsListBox->viewport()->width() - 4);
  const QFontMetrics metrics(LastLabelsListBox->font());
  for (const QString& file : LastOpenedFiles) {
    auto* item = new QListWidgetItem(metrics.elidedText(file, Qt::ElideMiddle, width), LastLabelsListBox);
    item->setToolTip(file);
  }
  LastLabelsListBox->setCurrentRow(selected);
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LastLabelsListBox->viewport() && event->type() == QEvent::Resize) FillRecentList();
  return TLocalizedForm::eventFilter(watched, event);
}

void TStartForm::UpdateDependentControls() {
  LastLabelsListBox->setEnabled(OpenLastLabelRBtn->isChecked());
  if (OpenLastLabelRBtn->isChecked()) LastLabelsListBox->setFocus();
  BandWizardCheckBox->setEnabled(BandWizardAvailable && NewLabelRBtn->isChecked());
}

TStartChoice TStartForm::Choice() const {
  if (NewLabelRBtn->isChecked())
    return BandWizardAvailable && BandWizardCheckBox->isChecked() ? TStartChoice::BandWizard : TStartChoice::NewLabel;
  if (NewLabelFromTemplateRBtn->isChecked()) return TStartChoice::FromTemplate;
  if (OpenLabelRBtn->isChecked()) return TStartChoice::Open;
  if (OpenLastLabelRBtn->isChecked()) return TStartChoice::Recent;
  return TStartChoice::None;
}

QString TStartForm::SelectedRecentFile() const {
  const int row = LastLabelsListBox->currentRow();
  return row >= 0 && row < 4 ? LastOpenedFiles[static_cast<size_t>(row)] : QString();
}

void TStartForm::done(int result) {
  if (result == QDialog::Accepted) FIni.WriteBool(kStartSettingsSection, "BandWizard", BandWizardCheckBox->isChecked());
  const QRadioButton* const options[] = {NewLabelRBtn, NewLabelFromTemplateRBtn, OpenLabelRBtn, OpenLastLabelRBtn};
  for (int i = 0; i < 4; ++i)
    if (options[i]->isChecked()) FIni.WriteInteger(kStartSettingsSection, "LastStartWindowOption", i);
  TLocalizedForm::done(result);
}
