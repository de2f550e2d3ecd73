#include "dialogs/linked_with_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "model/th_object_model_intf.h"

QStringList LinkSourceNames(const std::vector<TLinkCandidate>& candidates, const QString& selfName) {
  QStringList names{GetLangText("strNone")};
  for (const TLinkCandidate& c : candidates) {
    if (c.Name == selfName) continue;
    switch (c.Kind) {
      case TObjectSetupKind::Rectangle:
      case TObjectSetupKind::Line:
      case TObjectSetupKind::Picture:
      case TObjectSetupKind::Pictogram:
        continue;
      // A printer-font text is the counter kind whether it counts or not: linked, it is left
      // out like the others whose value is joined from other objects.
      case TObjectSetupKind::Barcode:
      case TObjectSetupKind::TextTT:
      case TObjectSetupKind::Text:
        if (c.Link) continue;
        break;
      default:
        break;
    }
    names.append(c.Name);
  }
  return names;
}

std::vector<TLinkCandidate> LinkCandidatesOf(const TMDIChild* window) {
  std::vector<TLinkCandidate> candidates;
  if (!window) return candidates;
  for (const TThermalObject* object : window->Objects()) {
    const IThObjectModel* model = object->ObiektModel();
    candidates.push_back(
        {object->ObjectName(), ObjectSetupKindOf(model), model && model->GetIsCounter(), model && model->GetLink()});
  }
  return candidates;
}

TLinkedWithForm::TLinkedWithForm(QWidget* owner) : TSetupDialog(owner) {
  setObjectName(QStringLiteral("LinkedWithForm"));
  setWindowTitle(QStringLiteral("Powiązania"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int h = 0; h < 3; ++h) {
    FHeadings[h] = new QLabel(this);
    grid->addWidget(FHeadings[h], 0, h == 2 ? 5 : h * 2 + 1);
  }
  FHeadings[2]->setText(QStringLiteral("Separator"));
  for (int i = 0; i < IZLinkCount; ++i) {
    TRow& row = Rows[i];
    const QString n = QString::number(i + 1);
    auto* kinds = new QButtonGroup(this);
    row.Object = new QRadioButton(this);
    row.Object->setObjectName("Object" + n);
    row.Field = new QRadioButton(this);
    row.Field->setObjectName("Field" + n);
    row.Sep = new QRadioButton(this);
    row.Sep->setObjectName("Sep" + n);
    for (QRadioButton* button : {row.Object, row.Field, row.Sep}) {
      kinds->addButton(button);
      connect(button, &QRadioButton::clicked, this, [this, i] { RowRule(i); });
    }
    row.ComboBox = new QComboBox(this);
    row.ComboBox->setObjectName("ComboBox" + n);
    row.Edit = new QLineEdit(this);
    row.Edit->setObjectName("Edit" + n);
    row.Button = new QPushButton(this);
    row.Button->setObjectName("Button" + n);
    row.Button->setAutoDefault(false);
    connect(row.Button, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
    grid->addWidget(new QLabel(n, this), i + 1, 0);
    grid->addWidget(row.Object, i + 1, 1);
    grid->addWidget(row.ComboBox, i + 1, 2);
    grid->addWidget(row.Field, i + 1, 3);
    grid->addWidget(row.Button, i + 1, 4);
    grid->addWidget(row.Sep, i + 1, 5);
    grid->addWidget(row.Edit, i + 1, 6);
  }
  layout->addLayout(grid);
  layout->addWidget(NewButtons());
  FinishCreate();
}

void TLinkedWithForm::LocalizeFromRes() {
  FHeadings[0]->setText(GetLangText("strObject"));
  FHeadings[1]->setText(GetLangText("strField"));
  for (TRow& row : Rows) row.Button->setText(GetLangText("strDatabase"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TLinkedWithForm::ShowFields() {
  const QStringList names = LinkSourceNames(Candidates, SelfName);
  for (int i = 0; i < IZLinkCount; ++i) {
    TRow& row = Rows[i];
    const TLinkedWith& part = ALinkedWith[i];
    row.ComboBox->clear();
    row.ComboBox->addItems(names);
    row.Edit->clear();
    FFields[i] = part.Kind == lkField ? part.Value : QString();
    switch (part.Kind) {
      case lkField:
        row.Field->setChecked(true);
        break;
      case lkSeparator:
        row.Sep->setChecked(true);
        row.Edit->setText(part.Value);
        break;
      default:
        row.Object->setChecked(true);
        row.ComboBox->setCurrentIndex(std::max(0, row.ComboBox->findText(part.Value)));
        break;
    }
    RowRule(i);
  }
}

void TLinkedWithForm::RowRule(int i) {
  TRow& row = Rows[i];
  const bool table = static_cast<bool>(SelectField);
  if (row.Object->isChecked()) {
    row.ComboBox->setEnabled(true);
    row.ComboBox->show();
    row.Edit->hide();
    row.Button->setEnabled(false);
  } else if (row.Field->isChecked()) {
    row.ComboBox->setEnabled(false);
    row.Edit->setEnabled(false);
    row.Button->setEnabled(table);
  } else {
    row.Edit->setEnabled(true);
    row.Edit->show();
    row.ComboBox->hide();
    row.Button->setEnabled(false);
  }
}

void TLinkedWithForm::ButtonClick(int i) {
  if (!SelectField) return;
  if (const std::optional<TChosenField> chosen = SelectField(FFields[i])) FFields[i] = chosen->Field;
}

void TLinkedWithForm::WriteFields() {
  for (int i = 0; i < IZLinkCount; ++i) {
    const TRow& row = Rows[i];
    if (row.Object->isChecked())
      ALinkedWith[i] = {lkObject, row.ComboBox->currentText()};
    else if (row.Field->isChecked())
      ALinkedWith[i] = {lkField, FFields[i].isEmpty() ? ALinkedWith[i].Value : FFields[i]};
    else
      ALinkedWith[i] = {lkSeparator, row.Edit->text()};
  }
}
