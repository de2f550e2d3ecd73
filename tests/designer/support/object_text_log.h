#pragma once
// A label's own print log of one object's value, a line a label, in a text file: what the print
// tests read back to see which labels a print logged.

#include <QString>

#include "app/save_to_log_settings.h"
#include "document/thermal_label.h"

inline void LogObjectToTextFile(TThermalLabel& label, const QString& objectName, const QString& file) {
  TSaveToLogSettings& log = label.FSaveToLogSettings;
  log.FSaveToLogEnabled = true;
  log.FUseGlobalSettings = false;
  log.FLogToTextEnabled = true;
  log.FLogFilename = file;
  log.FLogDelimitingChar.clear();
  log.FLogDividingChar = QStringLiteral(";");
  log.FSaveToLogList = {{LogElementByNameID, objectName, {}, {}}};
}
