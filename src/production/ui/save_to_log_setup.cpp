#include "production/ui/save_to_log_setup.h"

#include <algorithm>

#include "app/my_ini_file.h"

namespace {

constexpr int AddObjectID = 10010;

QString Quoted(QString name) { return u'\'' + name.replace(QStringLiteral("'"), QStringLiteral("''")) + u'\''; }

}  // namespace

QList<int> LoggableSystemIDs(bool global) {
  QList<int> ids{10001, 10002, 10003, 10004, 10005, 10006, 10011, 10012, 10007};
  if (global) ids << AddObjectID;
  return ids;
}

TLogSetupLists MakeLogSetupLists(const TSaveToLogSettings& settings, bool global,
                                 const std::vector<TLogLabelObject>& labelObjects, const QStringList& tableFields) {
  TLogSetupLists lists;
  if (!global)
    for (const TLogLabelObject& object : labelObjects) lists.Loggable << TLogItem{object.ID, object.Name};
  for (const int id : LoggableSystemIDs(global)) lists.Loggable << TLogItem{id, QString()};
  lists.Fields = tableFields;
  for (const TSaveToLogElement& element : settings.FSaveToLogList) {
    TLogItem item{element.ID, QString()};
    if (global) {
      if (element.ID > 19999) item.Name = element.Name;
    } else if (element.ID <= 9999) {
      const auto object = std::find_if(labelObjects.begin(), labelObjects.end(),
                                       [&](const TLogLabelObject& o) { return o.ID == element.ID; });
      if (object == labelObjects.end()) continue;  // its object is gone from the label
      item.Name = object->Name;
    }
    if (item.ID != AddObjectID) lists.Loggable.removeAll(item);
    lists.Logged << item;
    if (!element.FieldName.isEmpty()) {
      lists.LinkedFields << element.FieldName;
      lists.Fields.removeAll(element.FieldName);
    }
  }
  return lists;
}

bool AddNamedLogItem(TLogSetupLists& lists, const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  lists.Logged << TLogItem{LogElementByNameID, name};
  return true;
}

void ApplyLogSetupLists(TSaveToLogSettings& settings, const TLogSetupLists& lists, bool global) {
  settings.FSaveToLogList.clear();
  for (int i = 0; i < lists.Logged.size(); ++i) {
    TSaveToLogElement element;
    element.ID = lists.Logged[i].ID;
    if (global) element.Name = lists.Logged[i].Name;
    element.FieldName = i < lists.LinkedFields.size() ? lists.LinkedFields[i] : QString();
    settings.FSaveToLogList.push_back(element);
  }
}

void WriteGlobalLogSettings(TMyIniFile& ini, const QString& section, const TSaveToLogSettings& s,
                            const QString& shownFileName) {
  ini.WriteString(section, QStringLiteral("GlobalSettingsFilename"), Quoted(shownFileName));
  ini.WriteBool(section, QStringLiteral("Enabled"), s.FSaveToLogEnabled);
  ini.WriteBool(section, QStringLiteral("LogTotextFile"), s.FLogToTextEnabled);
  ini.WriteBool(section, QStringLiteral("ToDatabase"), s.FLogToDatabase);
  ini.WriteString(section, QStringLiteral("DatabaseType"), s.FLogDatabaseType);
  ini.WriteString(section, QStringLiteral("DatabaseConnectionString"), s.FLogDatabaseConnectionString);
  ini.WriteString(section, QStringLiteral("DatabaseProtocol"), s.FLogDatabaseProtocol);
  ini.WriteString(section, QStringLiteral("DatabaseName"), s.FLogDatabaseName);
  ini.WriteString(section, QStringLiteral("TableName"), s.FLogTableName);
  ini.WriteString(section, QStringLiteral("DividingChar"), s.FLogDividingChar);
  ini.WriteString(section, QStringLiteral("DelimitingChar"), s.FLogDelimitingChar);
  ini.WriteBool(section, QStringLiteral("WriteColumnHeader"), s.FLogWriteColumnHeader);
  // The old items: every index that still has one of its three keys loses them.
  for (int n = 1;; ++n) {
    const QString id = QStringLiteral("ComponentID%1").arg(n), name = QStringLiteral("ComponentName%1").arg(n),
                  field = QStringLiteral("ComponentField%1").arg(n);
    const bool any = !ini.ReadString(section, id, QString()).isEmpty() ||
                     !ini.ReadString(section, name, QString()).isEmpty() ||
                     !ini.ReadString(section, field, QString()).isEmpty();
    if (!any) break;
    for (const QString& key : {id, name, field})
      if (ini.ValueExists(section, key)) ini.DeleteKey(section, key);
  }
  for (size_t i = 0; i < s.FSaveToLogList.size(); ++i) {
    const TSaveToLogElement& element = s.FSaveToLogList[i];
    const int n = int(i) + 1;
    if (element.ID > 19999)
      ini.WriteString(section, QStringLiteral("ComponentName%1").arg(n), element.Name);
    else
      ini.WriteString(section, QStringLiteral("ComponentID%1").arg(n), QString::number(element.ID));
    ini.WriteString(section, QStringLiteral("ComponentField%1").arg(n), element.FieldName);
  }
  ini.UpdateFile();
}
