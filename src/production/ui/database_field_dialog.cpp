#include "production/ui/database_field_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "designer/mdi_child.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "production/ui/filtered_list_box_frame.h"

TDatabaseDlg::TDatabaseDlg(QWidget* parent, const TDatabaseFieldSource& source, const TDatabaseFieldLink& link,
                           bool onlyFieldName)
    : TLocalizedForm(parent), FSource(source), FOnlyFieldName(onlyFieldName) {
  setObjectName(QStringLiteral("DatabaseDlg"));
  setProperty("Tag", 1);
  FNameEdit = new QLineEdit(source.TableName, this);
  FNameEdit->setObjectName(QStringLiteral("DatabaseNameEdit"));
  FNameEdit->setReadOnly(true);
  FFrame = new TFilteredListBoxFrame(this);
  FFrame->SetDoubleClickCloses([this] { accept(); });
  FRowBox = new QCheckBox(this);
  FRowBox->setObjectName(QStringLiteral("ConstantExcelRowChBox"));
  FRowEdit = new QLineEdit(this);
  FRowEdit->setObjectName(QStringLiteral("ConstantExcelRowEdit"));
  FSaveBox = new QCheckBox(this);
  FSaveBox->setObjectName(QStringLiteral("SaveToDatabaseChBox"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TDatabaseDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FRowBox, &QCheckBox::toggled, FRowEdit, &QWidget::setEnabled);

  auto* row = new QHBoxLayout;
  row->addWidget(FRowBox);
  row->addWidget(FRowEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FNameEdit);
  layout->addWidget(FFrame, 1);
  layout->addLayout(row);
  layout->addWidget(FSaveBox);
  layout->addWidget(buttons);
  resize(458, 411);

  const bool showRow = !onlyFieldName && source.IsWorkbook;
  FRowBox->setVisible(showRow);
  FRowEdit->setVisible(showRow);
  FSaveBox->setVisible(!onlyFieldName);
  FRowBox->setChecked(link.ConstantExcelRowEnabled);
  FRowEdit->setText(link.ConstantExcelRow);
  FRowEdit->setEnabled(link.ConstantExcelRowEnabled);
  FSaveBox->setChecked(link.SaveToDatabase);
  FinishCreate();
  FFrame->FrameShow(OfferedFieldNames(source.FieldNames, source.ColumnLetters), link.Field,
                    GetLangText(QStringLiteral("strLinkedField")) + u':');
}

void TDatabaseDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strDatabase")));
  FFrame->LocalizeFromRes();
  FRowBox->setText(GetLangText(QStringLiteral("strConstantExcelRow")));
  FSaveBox->setText(GetLangText(QStringLiteral("strPrintedValueSaveToDatabase")));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn")))
    cancel->setText(GetLangText(QStringLiteral("strCancel")));
}

void TDatabaseDlg::accept() {
  QString chosen = FFrame->GetFieldName();
  const std::optional<QString> highlighted = FFrame->HighlightedField();
  if (highlighted && *highlighted != chosen) {
    const QString text = GetLangText(QStringLiteral("strChooseHighlightedField"));
    const TModalResult answer =
        FQuestion ? FQuestion(text)
                  : ExecMessageBox(this, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")), text,
                                                            TMsgIcon::Question, mbYesNoCancel, mrNo});
    if (answer == mrCancel) return;
    if (answer == mrYes) chosen = *highlighted;
  }
  FChosen = chosen;
  TLocalizedForm::accept();
}

TDatabaseFieldLink TDatabaseDlg::Link() const {
  TDatabaseFieldLink link;
  link.Field = FChosen;
  link.ConstantExcelRow = FRowEdit->text();
  link.ConstantExcelRowEnabled = FRowBox->isChecked();
  link.SaveToDatabase = FSaveBox->isChecked();
  return link;
}

std::optional<QString> SelectDatabaseFieldDialog(QWidget* owner, const TDatabaseFieldSource& source,
                                                 const QString& field) {
  if (IsNonInteractive()) return std::nullopt;
  TDatabaseFieldLink link;
  link.Field = field;
  TDatabaseDlg dialog(owner, source, link, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Link().Field;
}

bool EditDatabaseFieldLinkDialog(QWidget* owner, const TDatabaseFieldSource& source, TDatabaseFieldLink& link) {
  if (IsNonInteractive()) return false;
  TDatabaseDlg dialog(owner, source, link, false);
  if (dialog.exec() != QDialog::Accepted) return false;
  link = dialog.Link();
  return true;
}

namespace {

std::optional<TDatabaseFieldSource> SourceOfWindow(TMDIChild* window) {
  if (!window || !window->ThermalLabel().TableActive()) return std::nullopt;
  TLabelDatabase& database = window->ThermalLabel().Database();
  TLabelDataSet* table = database.Table();
  if (!table) return std::nullopt;
  TDatabaseFieldSource source;
  source.TableName = window->ThermalLabel().FDatabaseTableName;
  source.FieldNames = table->FieldNames();
  const QString cs = database.Connection() ? database.Connection()->GetMyConnectionString() : QString();
  source.IsWorkbook = cs.contains(QLatin1String("Excel"), Qt::CaseInsensitive);
  source.ColumnLetters = source.IsWorkbook && cs.contains(QLatin1String("HDR=No"), Qt::CaseInsensitive);
  return source;
}

}  // namespace

void InstallDatabaseFieldDialogs(TDesignerDialogs& dialogs) {
  dialogs.InstallFieldChoosers(
      [](QWidget* owner, TMDIChild* window, const QString& field) -> std::optional<QString> {
        const std::optional<TDatabaseFieldSource> source = SourceOfWindow(window);
        if (!source) return std::nullopt;
        return SelectDatabaseFieldDialog(owner, *source, field);
      },
      [](QWidget* owner, TMDIChild* window, TDatabaseFieldLink& link) {
        const std::optional<TDatabaseFieldSource> source = SourceOfWindow(window);
        if (!source) return false;
        return EditDatabaseFieldLinkDialog(owner, *source, link);
      });
}
