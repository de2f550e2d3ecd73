#pragma once
// The default-value chooser of the button configuration: the distinct values of one column
// of the button's table (or query), narrowed by the values chosen for the columns before it.
// Names are quoted by the connection and the chosen values are bound, never put into SQL
// text (the query itself in panels/default_value_query.h).

#include <QString>
#include <optional>

#include "production/panels/default_value_query.h"

class QWidget;

// Opens the chooser modally.
//   source   the button's database settings
//   columns  the button's columns in order, each with its current default value
//   column   which of them to choose for, counted from 1 (columns before it narrow the list;
//            its own value places the cursor on the first value that begins with it)
//   filter   filter mode: the title reads "Column 0"
// Returns the value picked (OK or a double click on a row), or nothing when the user
// cancelled or the source could not be opened (the error was shown).
std::optional<QString> ChooseButtonTableValue(QWidget* parent, const TDefaultValueSource& source,
                                              const QList<TColumnDefault>& columns, int column, bool filter);

// ---- The dialog itself, for the function above and for tests that drive it ----

#include <memory>

#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TMyADOConnection;

class TfmOperatorKonfTable : public TLocalizedForm {
  Q_OBJECT

 public:
  TfmOperatorKonfTable(QWidget* parent, const TDefaultValueSource& source, const QList<TColumnDefault>& columns,
                       int column, bool filter);
  ~TfmOperatorKonfTable() override;

  void LocalizeFromRes() override;

  // Connects, runs the query and fills the grid. False when the source could not be opened or
  // read (the error was shown) or its file is of a kind no connection reads.
  bool LoadValues();
  // The value the user picked once the dialog was accepted.
  QString ChosenValue() const { return FChosen; }
  // OK: the current row's value of the column chosen for, and Accepted.
  void ChooseCurrent();

  QLabel* TitleLbl = nullptr;
  QTableWidget* Grid = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  TDefaultValueSource FSource;
  QList<TColumnDefault> FColumns;
  int FColumn;
  bool FFilter;
  int FValueColumn = -1;  // the grid column of the column chosen for
  QString FChosen;
  std::unique_ptr<TMyADOConnection> FConnection;
};
