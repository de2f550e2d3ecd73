#pragma once
// The print-log and archive settings: where a line about each printed job goes, and which
// items it holds.

#include <QString>
#include <vector>

// One logged item. ID 0..9999 names an object by its number, 10001.. the fixed items
// (label name, quantity ...), 20000 and above an object by Name.
struct TSaveToLogElement {
  int ID = 0;
  QString Name;
  QString Format;
  QString FieldName;  // the database column of the item
};

struct TSaveToLogSettings {
  bool FSaveToLogEnabled = false;
  bool FLogToTextEnabled = false;
  QString FLogFilename;
  bool FAutoLogFilename = false;
  QString FLogFilenameFormat;
  QString FLogDividingChar;
  QString FLogDelimitingChar;
  bool FLogUseGlobalFilename = false;
  std::vector<TSaveToLogElement> FSaveToLogList;
  bool FLogToDatabase = false;
  QString FLogDatabaseType;
  QString FLogDatabaseConnectionString;
  QString FLogDatabaseProtocol;
  QString FLogDatabaseName;
  QString FLogTableName;
  bool FUseGlobalSettings = false;
  bool FUseGlobalArchive = false;
  bool FLogWriteColumnHeader = false;
};

// The item ID that means "the object named by the item's Name".
constexpr int LogElementByNameID = 20001;
