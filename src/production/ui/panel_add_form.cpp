#include "production/ui/panel_add_form.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "production/panels/panel_files.h"
#include "production/panels/panel_naming.h"

namespace {

const QString kPanelSectionName = QStringLiteral("Panel");
const QString kDescription = QStringLiteral("Description");

QString PanelAddText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

void Refuse(const QString& text) { ShowMessageBox(PanelAddText("strWarning"), text, TMsgIcon::Warning); }

}  // namespace

TfmPanelAdd::TfmPanelAdd(QWidget* parent, TPanelAddMode mode, const QString& panelText, TMyIniFile* panelIni,
                         const QString& panelFolder, const QString& defaultPanelText)
    : TLocalizedForm(parent),
      FMode(mode),
      FPrevName(panelText),
      FPanelIni(panelIni),
      FFolder(panelFolder),
      FDefaultText(defaultPanelText) {
  setObjectName(QStringLiteral("fmPanelAdd"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMaxLength(PanelNameMaxLength);
  // The characters a name cannot hold are not even typed; a pasted or set text is checked on
  // saving all the same.
  NameEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,= /\\\\<>:\"|?*]*")), NameEdit));
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setObjectName(QStringLiteral("DescriptionEdit"));
  DescriptionEdit->setMaxLength(PanelDescriptionMaxLength);
  form->addRow(new QLabel(this), NameEdit);
  form->addRow(new QLabel(this), DescriptionEdit);
  layout->addLayout(form);
  CopyBox = new QCheckBox(this);
  CopyBox->setObjectName(QStringLiteral("CopyBox"));
  layout->addWidget(CopyBox);
  SaveBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);
  layout->addLayout(NewOkCancelRow(SaveBtn, CancelBtn));
  connect(SaveBtn, &QPushButton::clicked, this, &TfmPanelAdd::SavePanel);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  if (FMode == TPanelAddMode::Edit) {
    NameEdit->setText(FPrevName);
    if (FPanelIni) DescriptionEdit->setText(FPanelIni->ReadString(kPanelSectionName, kDescription, QString()));
    CopyBox->hide();
  }
  FinishCreate();
}

void TfmPanelAdd::LocalizeFromRes() {
  setWindowTitle(PanelAddText("strOperPanel"));
  auto* form = findChild<QFormLayout*>();
  const auto caption = [&](QWidget* field, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(form ? form->labelForField(field) : nullptr)) {
      label->setText(text);
      label->setBuddy(field);
      label->setAccessibleName(text);
    }
    field->setAccessibleName(text);
  };
  caption(NameEdit, PanelAddText("strOperPanelName"));
  caption(DescriptionEdit, PanelAddText("strOperPanelDescription"));
  for (auto [widget, key] : {std::pair<QAbstractButton*, const char*>{CopyBox, "strOperPanelCopy"},
                             {SaveBtn, "strOperPanelSave"},
                             {CancelBtn, "strOperPanelCancel"}}) {
    widget->setText(PanelAddText(key));
    widget->setAccessibleName(PanelAddText(key));
  }
}

bool TfmPanelAdd::IsDefaultPanel() const { return FPrevName.compare(FDefaultText, Qt::CaseInsensitive) == 0; }

void TfmPanelAdd::SavePanel() {
  const QString name = NameEdit->text().trimmed();
  const QString description = DescriptionEdit->text();
  const bool editing = FMode == TPanelAddMode::Edit;
  const QString previous = editing && !IsDefaultPanel() ? FPrevName : QString();
  const TPanelNameProblem problem = CheckPanelName(name, previous, FFolder, FDefaultText);
  if (problem != TPanelNameProblem::None) {
    Refuse(PanelNameProblemText(problem, name));
    return;
  }
  try {
    // What the designer holds of the panel shown reaches its file before any file is copied.
    if (FPanelIni && FPanelIni->Modified() &&
        !(editing && !IsDefaultPanel() && name.compare(FPrevName, Qt::CaseInsensitive) == 0))
      FPanelIni->UpdateFile();
    if (!editing) {
      const QString shown = IsDefaultPanel() ? QString() : FPrevName;
      CreatePanelFile(FFolder, name, description, CopyBox->isChecked() ? FindPanelFile(FFolder, shown) : QString());
      FResultName = name;
    } else if (IsDefaultPanel()) {
      // The default panel keeps its file: a new name makes a copy.
      CreatePanelFile(FFolder, name, description, PanelFileName(FFolder, QString()));
      FResultName = name;
    } else {
      const QString file = PanelFileName(FFolder, FPrevName);
      if (!QFileInfo(file).isFile()) {
        Refuse(FillPlaceholders(PanelAddText("strPanelNotSaved"), {file, PanelAddText("strPanelFileMissing")}));
        return;
      }
      if (name.compare(FPrevName, Qt::CaseInsensitive) == 0) {
        if (!FPanelIni)
          throw EMyException(
              FillPlaceholders(PanelAddText("strPanelNotSaved"), {file, PanelAddText("strPanelFileMissing")}));
        FPanelIni->WriteString(kPanelSectionName, kDescription, description);
        FPanelIni->UpdateFile();
        FResultName = FPrevName;
      } else {
        RenamePanelFile(FFolder, FPrevName, name, description);
        FResultName = name;
      }
    }
  } catch (const EMyException& error) {
    ShowMessageBox(PanelAddText("strError"), error.Message(), TMsgIcon::Error);
    return;
  }
  accept();
}

std::optional<QString> ShowPanelAddForm(QWidget* parent, TPanelAddMode mode, const QString& panelText,
                                        TMyIniFile* panelIni, const QString& panelFolder,
                                        const QString& defaultPanelText) {
  TfmPanelAdd form(parent, mode, panelText, panelIni, panelFolder, defaultPanelText);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.ResultName();
}
