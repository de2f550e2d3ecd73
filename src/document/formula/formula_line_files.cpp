#include "document/formula/formula_line_files.h"

#include <QFileInfo>

TFormulaLineFiles::TEntry* TFormulaLineFiles::GetFile(const QString& name) {
  const QString key = FormulaText::TrimBlanks(name);
  const bool exists = !key.isEmpty() && QFileInfo(key).isFile();
  for (TEntry& e : FEntries) {
    if (e.Name != key) continue;
    if (exists) FormulaText::LoadTextFile(key, e.Lines);
    return &e;
  }
  FEntries.push_back(TEntry{key, {}});
  TEntry& entry = FEntries.back();
  if (exists && FormulaText::LoadTextFile(key, entry.Lines)) return &entry;
  return nullptr;
}

QString TFormulaLineFiles::LineAsUtf8(const TEntry& entry, int index) {
  const auto& l = entry.Lines;
  if (index < 0 || index >= l.Lines.size()) return QString();
  if (l.Encoding != FormulaText::TTextEncoding::Ansi) return l.Lines[index];
  QString text;
  return FormulaText::TryUtf8(l.RawLines[index], text) ? text : QString();
}

void TFormulaLineFiles::Insert(TEntry& entry, int index, const QString& text) {
  auto& l = entry.Lines;
  l.Lines.insert(index, text);
  if (l.Encoding == FormulaText::TTextEncoding::Ansi) l.RawLines.insert(index, FormulaText::TextToAnsi(text));
}

void TFormulaLineFiles::Erase(TEntry& entry, int index) {
  auto& l = entry.Lines;
  l.Lines.removeAt(index);
  if (l.Encoding == FormulaText::TTextEncoding::Ansi) l.RawLines.removeAt(index);
}

void TFormulaLineFiles::Clear(TEntry& entry) {
  entry.Lines.Lines.clear();
  entry.Lines.RawLines.clear();
}
