#pragma once
// The text files that the line built-ins read and change, cached per evaluator by name.

#include <QString>
#include <vector>

#include "document/formula/ansi_text.h"

class TFormulaLineFiles {
 public:
  struct TEntry {
    QString Name;  // trimmed
    FormulaText::TTextLines Lines;
  };

  // The entry of a file name, or none when the access fails: a name met for the first
  // time gets an empty entry, loaded when the file exists (otherwise the access fails);
  // a name met before is reloaded when the file exists and is used either way.
  TEntry* GetFile(const QString& name);

  // The line as UTF-8 text; empty for an index outside the lines or bytes that are no
  // UTF-8.
  static QString LineAsUtf8(const TEntry& entry, int index);
  static void Insert(TEntry& entry, int index, const QString& text);
  static void Erase(TEntry& entry, int index);
  static void Clear(TEntry& entry);

 private:
  std::vector<TEntry> FEntries;
};
