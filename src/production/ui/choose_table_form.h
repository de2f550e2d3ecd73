#pragma once
// The table chooser: the tables of a source in a list, one of them chosen with OK.

#include <QString>
#include <QStringList>
#include <optional>

#include "app/ui/localized_form.h"

class QListWidget;

class TChooseTableForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TChooseTableForm(QWidget* parent = nullptr);
  void LocalizeFromRes() override;

  // Fills the list and highlights selected when the list has it, else the first entry.
  void SetTables(const QStringList& tables, const QString& selected = QString());
  // The highlighted entry; empty when none.
  QString SelectedTable() const;
  QListWidget* TablesListBox() const { return FList; }

 private:
  QListWidget* FList = nullptr;
};

// Shows the chooser; the chosen table, none when cancelled, when the list is empty or when
// nobody is there to answer.
std::optional<QString> ChooseTable(QWidget* parent, const QStringList& tables, const QString& selected = QString());
