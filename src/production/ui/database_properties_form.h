#pragma once
// Whether the first row of a workbook names its columns.

#include <optional>

#include "app/ui/localized_form.h"

class QCheckBox;

class TDatabasePropertiesForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TDatabasePropertiesForm(QWidget* parent = nullptr);
  void LocalizeFromRes() override;
  QCheckBox* ColumnNamesInFirstRowChBox() const { return FBox; }

 private:
  QCheckBox* FBox = nullptr;
};

// The answer (ticked at the start); none when cancelled or nobody is there to answer.
std::optional<bool> AskColumnNamesInFirstRow(QWidget* parent);
