#pragma once
// The child elements of an object's XML record, read once into a table by name (a later
// element of the same name replaces an earlier one), and the writers of such elements.
//
// Integers read as 0 (or the caller's fallback) when their text is no number; booleans
// accept a number (non-zero is true) or "True"/"False" in any case, anything else is false.

#include <QHash>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

class TXmlFields {
 public:
  explicit TXmlFields(pugi::xml_node node);

  bool Has(const char* name) const { return FValues.contains(QLatin1String(name)); }
  // The element's text; empty when absent.
  QString Text(const char* name) const { return FValues.value(QLatin1String(name)); }

  // Each reads into the field only when the element is present.
  void ReadString(const char* name, QString& field) const;
  void ReadInt(const char* name, int& field, int fallback = 0) const;
  void ReadBool(const char* name, bool& field) const;
  template <typename T>
  void ReadIntAs(const char* name, T& field, int fallback = 0) const {
    int value = static_cast<int>(field);
    ReadInt(name, value, fallback);
    field = static_cast<T>(value);
  }

  // The link lists: the Name of each Component under Sources and Clients, the Value of
  // each Separator under Separators; Has... tells whether the list element was there.
  bool HasSources = false;
  bool HasClients = false;
  bool HasSeparators = false;
  QStringList SourceNames;
  QStringList ClientNames;
  QStringList SeparatorValues;

  // The conversions on their own.
  static bool ToInt(const QString& text, int& value);
  static bool ToBool(const QString& text);

 private:
  QHash<QString, QString> FValues;
};

// Writers of one child element each.
void AddXmlText(pugi::xml_node node, const char* name, const QString& value);
void AddXmlInt(pugi::xml_node node, const char* name, long long value);
// "1" and "0".
void AddXmlBool(pugi::xml_node node, const char* name, bool value);
