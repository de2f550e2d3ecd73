#pragma once
// The field dialog of the object dialogs: which field of the label's table a value takes,
// and, for a full link, a constant workbook row and whether the printed value is written
// back to the record. Pressing OK while another entry than the linked one is highlighted
// asks which of the two is meant.

#include <QStringList>
#include <functional>
#include <optional>

#include "app/ui/localized_form.h"
#include "designer/designer_dialogs.h"

class QCheckBox;
class QLineEdit;
class TFilteredListBoxFrame;

// What the dialog shows of a table.
struct TDatabaseFieldSource {
  QString TableName;           // shown read-only at the top
  QStringList FieldNames;      // in the table's order
  bool IsWorkbook = false;     // the constant-row controls are offered
  bool ColumnLetters = false;  // a workbook read without a header row: fields are offered as A, B ...
};

class TDatabaseDlg : public TLocalizedForm {
  Q_OBJECT

 public:
  // onlyFieldName: the field alone (no constant row, no writing back).
  TDatabaseDlg(QWidget* parent, const TDatabaseFieldSource& source, const TDatabaseFieldLink& link, bool onlyFieldName);
  void LocalizeFromRes() override;

  TDatabaseFieldLink Link() const;
  TFilteredListBoxFrame* Frame() const { return FFrame; }
  QCheckBox* ConstantExcelRowChBox() const { return FRowBox; }
  QLineEdit* ConstantExcelRowEdit() const { return FRowEdit; }
  QCheckBox* SaveToDatabaseChBox() const { return FSaveBox; }

  // The question asked on OK when the highlighted entry is not the linked field: Yes takes
  // the highlighted one, No keeps the linked one, Cancel stays in the dialog. Tests answer it.
  using TQuestion = std::function<TModalResult(const QString& text)>;
  void SetQuestion(TQuestion question) { FQuestion = std::move(question); }

 public slots:
  void accept() override;

 private:
  TDatabaseFieldSource FSource;
  bool FOnlyFieldName;
  QString FChosen;
  TFilteredListBoxFrame* FFrame = nullptr;
  QLineEdit* FNameEdit = nullptr;
  QCheckBox* FRowBox = nullptr;
  QLineEdit* FRowEdit = nullptr;
  QCheckBox* FSaveBox = nullptr;
  TQuestion FQuestion;
};

// The field of the window's open table, current one given; none when cancelled, without an
// open table, or without anybody to answer.
std::optional<QString> SelectDatabaseFieldDialog(QWidget* owner, const TDatabaseFieldSource& source,
                                                 const QString& field);
// Edits a whole link; true when confirmed.
bool EditDatabaseFieldLinkDialog(QWidget* owner, const TDatabaseFieldSource& source, TDatabaseFieldLink& link);

// Makes the designer's field choosers use this dialog.
void InstallDatabaseFieldDialogs(TDesignerDialogs& dialogs);
