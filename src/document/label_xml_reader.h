#pragma once
// Reads a parsed label XML document into a label document: the label-level elements with
// their range checks, the offsets, background, print-log and verification settings, and
// each object under Components through the model factory.

#include <QHash>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

class TThermalLabel;

// The root "Verolant" of a label document: the first top-level element of that name;
// an empty node when there is none.
pugi::xml_node FindLabelRoot(const pugi::xml_document& doc);

// Reads the document under root into label (a new, empty document). Warnings about
// replaced values and objects that could not be made are collected and handed to the
// label's warning callback once, at the end. A Type that is no number raises EMyException.
void PerformLoadXML(TThermalLabel& label, pugi::xml_node root);

// The children of an element as a name-to-text table (a later element of the same name
// replaces an earlier one), with the conversions of the label-level elements.
class TLabelXmlTable {
 public:
  TLabelXmlTable() = default;
  explicit TLabelXmlTable(pugi::xml_node node);
  void Insert(const QString& name, const QString& text) { FValues.insert(name, text); }

  bool Has(const char* name) const { return FValues.contains(QLatin1String(name)); }
  QString Text(const char* name) const { return FValues.value(QLatin1String(name)); }

  // Each changes the field only when the element is present.
  void Str(const char* name, QString& field) const;
  // Integers in decimal; `unreadable` when the text is no number.
  void Int(const char* name, int& field, int unreadable) const;
  // "1", "true", non-zero numbers are true; "0", "false", zero false; anything else `unreadable`.
  void Bool(const char* name, bool& field, bool unreadable = false) const;
  // Either "," or "." as the decimal separator, blanks removed; 0 when unreadable.
  void Real(const char* name, double& field) const;
  // An enumeration: read as an integer (unreadable 0), then checked against min..max also
  // when the element is missing; a value outside becomes `fallback` with a warning.
  template <typename T>
  void Enum(const char* name, T& field, int min, int max, int fallback, QStringList& warnings) const {
    int value = static_cast<int>(field);
    Int(name, value, 0);
    if (value < min || value > max) {
      value = fallback;
      AddWarning(warnings, name);
    }
    field = static_cast<T>(value);
  }

  static void AddWarning(QStringList& warnings, const char* name);
  static bool ToBool(const QString& text, bool& value);

 private:
  QHash<QString, QString> FValues;
};
