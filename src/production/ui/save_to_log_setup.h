#pragma once
// What the print-log settings dialog edits, apart from its widgets: the items that can be
// logged and those logged (in column order) with the table columns linked to them, made from a
// log settings record, and the writing of the edited lists back into the record and, for the
// program's own log and archive, into the program INI file.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/save_to_log_settings.h"

class TMyIniFile;

// One entry of the two item lists: an object of the label (its identifier), a fixed value
// (10001.. 10012) or, in the program's settings, an object named by Name (20001).
struct TLogItem {
  int ID = 0;
  QString Name;  // the object's name (label objects and named objects)
  bool operator==(const TLogItem&) const = default;
};

// An object of the label that can be logged (texts, TrueType texts, barcodes).
struct TLogLabelObject {
  int ID = 0;
  QString Name;
};

struct TLogSetupLists {
  QList<TLogItem> Loggable;  // what can still be added
  QList<TLogItem> Logged;    // the logged items, in column order
  QStringList Fields;        // columns of the log table not yet linked
  QStringList LinkedFields;  // the linked columns, in the order of the logged items
};

// The fixed values offered, in their list order; global adds the item that adds an object by name.
QList<int> LoggableSystemIDs(bool global);

// The lists for a record. Label mode drops stored items whose object is gone from the label.
TLogSetupLists MakeLogSetupLists(const TSaveToLogSettings& settings, bool global,
                                 const std::vector<TLogLabelObject>& labelObjects, const QStringList& tableFields);

// Adds an object by name (program settings). False for an empty name, which would store an item
// with three empty keys and end the reading of every item after it.
bool AddNamedLogItem(TLogSetupLists& lists, const QString& name);

// The record's items from the lists: item i takes linked column i when there is one.
void ApplyLogSetupLists(TSaveToLogSettings& settings, const TLogSetupLists& lists, bool global);

// Writes a program-wide record into [section] of the INI file (SavingToLog, SavingToArchive):
// its keys, and its items as ComponentID/ComponentName/ComponentField n after the old item
// keys are removed. The file name goes in single quotes, inner ones doubled.
void WriteGlobalLogSettings(TMyIniFile& ini, const QString& section, const TSaveToLogSettings& settings,
                            const QString& shownFileName);
