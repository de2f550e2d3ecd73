#pragma once
// What the record window of a database button hands to printing once the operator has chosen:
// plain values, checked by the window before it hides (quantity and copies are whole numbers,
// the first search text matches its list). Printing needs nothing else of the window.

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "document/data_sources/sql_condition.h"

class QWidget;
class TMainForm;
class TMyIniFile;
class TLabelDataSet;

// How the button chooses its records (panel key MultiSelect).
enum class TChosenRecordsMethod {
  SingleRecord = 0,     // one record: the chosen value of every shown column
  MultipleRecords = 1,  // one record per row selected in the last shown list
  InitialFiltering = 3  // the label's own print command after the initial filtering
};

struct TChosenRecords {
  QWidget* Window = nullptr;    // the record window: owner of messages, hidden while printing
  TMyIniFile* Panel = nullptr;  // the panel file (owned by the operator window; saved by printing)
  QString Section;              // the button's section in the panel file
  QString PanelName;            // the panel's name, for the label's panel fields
  QString LabelNames;           // the button's label name(s) as it holds them, split by printing
                                // at the first character of LabelsNameDelimiter
  QString DatabaseName;         // the button's DatabaseName
  bool ChangeDatabase = false;  // [Panel] UpdateButtonsOnShow: labels take the button's database
  bool QueryMode = false;       // the button's source is its query, not a table
  TChosenRecordsMethod Method = TChosenRecordsMethod::SingleRecord;
  bool CompactDialog = false;    // no column needed a choice: the window is the small dialog
  bool ModbusTriggered = false;  // printing was started by the Modbus trigger
  QRect Place;                   // the rectangle the operator window gave (questions go inside);
                                 // null when none was given

  int Quantity = 1;              // labels asked in the window (checked digits, at least 1)
  int Copies = 1;                // copies asked in the window (0: the label's own copies)
  int PrinterIndex = 0;          // the printer list's choice: 0 "(from label)", n the n-th defined printer
  QString PrinterName;           // that printer's name when the printer row is shown, else the button's
                                 // DefaultPrinter (empty: the label's own printer)
  QString QuantityFromDatabase;  // the quantity read from the database (empty when none)

  // The last shown list, holding the distinct values of its column for the records that match
  // the choice in the columns before it; shared so that printing can move through it.
  std::shared_ptr<TLabelDataSet> Rows;
  // 1-based numbers of the chosen rows in Rows: the current one, or the selected rows in the
  // order they were selected (MultipleRecords).
  QList<int> ChosenRows;
  // For each chosen row, the fields and values that locate its record in the label's table:
  // the fixed filter first (when in force), then the chosen value of every shown column. Values
  // keep their type (numbers stay numbers); they are compared, never put into SQL text.
  QList<QList<TFieldValue>> ChosenKeys;
  // The window's conditions: the fixed filter (equal) and the pattern of every search field
  // that is not empty (Like), names unquoted. In query mode the label's binding adds them
  // beside its own condition through ApplyWhereClause's bound form (values bound, never text).
  QList<TFieldValue> Conditions;
};

// What printing tells the window afterwards.
struct TChosenRecordsResult {
  bool Printed = false;      // at least one label was sent
  bool CloseWindow = false;  // AfterPrintBackToPanel or a logout: the window closes
  bool LogoutUser = false;   // operator mode ends after the window
};

// Prints the chosen records; the window hides before and shows again unless CloseWindow.
using TPrintChosenRecords = std::function<TChosenRecordsResult(TMainForm& mainForm, const TChosenRecords& chosen)>;
