#pragma once
// How the graphics files of a print to graphics are named: after the label, or from a field
// of the label's table. The print dialog's file-name button shows it for one use; the caller
// takes AGraphicsFilename and AFieldName back only on OK.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/ui/localized_form.h"
#include "base/shared_types.h"

class QLabel;
class QPushButton;
class QRadioButton;
class TMDIChild;

class TGraphicsNameForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TGraphicsNameForm(QWidget* parent = nullptr);

  // In: the window whose label is printed (its table gives the fields); may be null.
  TMDIChild* AThLabel = nullptr;
  // In and out.
  TGraphicsFilename AGraphicsFilename = gfLabelName;
  QString AFieldName;
  // Chooses one of the table's fields (the current one preselected); none when cancelled.
  // The default asks with a list of the fields.
  std::function<std::optional<QString>(const QStringList& fields, const QString& current)> ChooseField;

  QRadioButton* AsLabelNameRBtn;
  QRadioButton* FromDatabaseRBtn;
  QPushButton* DatabaseFieldBtn;
  QLabel* FieldNameCaption;
  QLabel* FieldNameLbl;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void LocalizeFromRes() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool TableOpen() const;
  void OptionChanged();
  void DatabaseFieldClick();
};

// Shows the dialog for window on kind and fieldName; true (and both taken back) on OK.
bool ChooseGraphicsOutputName(QWidget* owner, TMDIChild* window, TGraphicsFilename& kind, QString& fieldName);
