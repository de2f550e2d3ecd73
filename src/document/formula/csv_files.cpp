/*
 * Keeps the lines of CSV files in memory and lets formulas walk, search and change them by file
 * name. TCSVFiles looks up the name and forwards the call to a TCSVRecord, which holds the raw
 * lines in Body and the current record number in Position. Lines are not stored parsed: a read
 * cuts the needed line with SplitCsvFields, and a write cuts it, replaces one field and rebuilds
 * it with JoinCsvFields. Records count from 0, and LineOfRecord adds one when the first line holds
 * field names. A file has to be opened before the other calls can reach it.
 */
#include "document/formula/csv_files.h"

#include <QFileInfo>

#include "document/formula/ansi_text.h"
#include "document/formula/formula_types.h"

namespace {
bool IsCsvBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

// Leaves value untouched on failure; toInt itself returns 0 then, which could be mistaken for
// field 0.
bool TryInteger(const QString& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}
}  // namespace

QStringList SplitCsvFields(const QString& line, QChar delimiter, QChar quote) {
  QStringList fields;
  // A character 0 ends the line, as it would end a C string.
  const qsizetype nul = line.indexOf(QChar(0));
  // The cut also keeps the main loop finite: a 0 outside quotes is neither blank nor field text,
  // so p could stop advancing on it.
  const QString s = nul >= 0 ? line.left(nul) : line;
  const qsizetype n = s.size();
  qsizetype p = 0;
  while (p < n && IsCsvBlank(s[p])) ++p;
  while (p < n) {
    QString field;
    // A quote opens a quoted field only at the field's start, so ab"c stays one plain field. The
    // line a, "b ""c""" d gives the three fields a, b "c" and d: the closing quote ends the second
    // field, and the blank alone separates the third. A missing closing quote lets the field run
    // to the end of the line.
    if (s[p] == quote) {
      ++p;
      while (p < n) {
        if (s[p] == quote) {
          if (p + 1 < n && s[p + 1] == quote) {
            field += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field += s[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && s[p].unicode() > 32 && s[p] != delimiter) ++p;
      field = s.mid(start, p - start);
    }
    fields.append(field);
    while (p < n && IsCsvBlank(s[p])) ++p;
    if (p < n && s[p] == delimiter) {
      // A delimiter as the last character still announces an empty field: "a," gives two fields.
      // The loop would otherwise end here and lose it.
      if (p + 1 == n) fields.append(QString());
      ++p;
      while (p < n && IsCsvBlank(s[p])) ++p;
    }
  }
  return fields;
}

QString JoinCsvFields(const QStringList& fields, QChar delimiter, QChar quote) {
  // A single empty field would join to an empty line, which splits into no fields at all. Written
  // as two quotes it comes back as one field.
  if (fields.size() == 1 && fields[0].isEmpty()) return QString(2, quote);
  QStringList parts;
  for (const QString& f : fields) {
    bool needsQuotes = false;
    for (QChar c : f) {
      if (c == quote || c == delimiter || (c.unicode() >= 1 && c.unicode() <= 32)) {
        needsQuotes = true;
        break;
      }
    }
    if (needsQuotes) {
      QString q = f;
      // Doubling comes before wrapping, so that the outer quotes stay single: 5" becomes "5""".
      q.replace(quote, QString(2, quote));
      parts.append(quote + q + quote);
    } else {
      parts.append(f);
    }
  }
  return parts.join(delimiter);
}

TCSVRecord::TCSVRecord(const QString& filename, QChar delimiter, QChar quote, bool fieldNameInFirstRow)
    : Delimiter(delimiter), Quote(quote), FieldNameInFirstRow(fieldNameInFirstRow), FFilename(filename) {
  // A path that is no file, or a failed load, leaves the object with no lines, FOpened false and
  // Position at -1; nothing is thrown here.
  if (!QFileInfo(filename).isFile()) return;
  FormulaText::TTextLines lines;
  if (!FormulaText::LoadTextFile(filename, lines)) return;
  Body = lines.Lines;
  FOpened = true;
  if (!Body.isEmpty()) Position = 0;
}

int TCSVRecord::RecordCount() const { return FieldNameInFirstRow ? int(Body.size()) - 1 : int(Body.size()); }

int TCSVRecord::FieldsCount() const {
  return Body.isEmpty() ? 0 : int(SplitCsvFields(Body[0], Delimiter, Quote).size());
}

QString TCSVRecord::GetFieldName(int index) const {
  if (index < 0) throw FormulaException(QStringLiteral("List index out of bounds (%1)").arg(index));
  if (Body.isEmpty()) return QString();
  // Reads the first line whether or not it holds names, so without names the result is a value of
  // record 0. An index past the last field gives an empty text.
  const QStringList names = SplitCsvFields(Body[0], Delimiter, Quote);
  return index < names.size() ? names[index] : QString();
}

int TCSVRecord::GetFieldPos(const QString& name) const {
  if (Body.isEmpty()) return -1;
  const QStringList first = SplitCsvFields(Body[0], Delimiter, Quote);
  // Names match without regard to case, and the first of two equal names wins. Without a names
  // line the name itself must be a field number counted from 0, and it must lie within the width
  // of the first line.
  if (FieldNameInFirstRow) {
    const QString wanted = name.toUpper();
    for (int i = 0; i < first.size(); ++i)
      if (first[i].toUpper() == wanted) return i;
    return -1;
  }
  int number = 0;
  if (!TryInteger(name, number)) return -1;
  return number < first.size() ? number : -1;
}

int TCSVRecord::FieldNumber(const QString& name, bool anyInteger) const {
  // With anyInteger the number is not held against the first line, so a row longer than that line
  // can be reached in full; the callers then check it against the row itself. FindRecord calls
  // GetFieldPos directly and keeps the stricter limit.
  if (FieldNameInFirstRow || !anyInteger) return GetFieldPos(name);
  int number = 0;
  return TryInteger(name, number) ? number : -1;
}

bool TCSVRecord::First() {
  if (Body.isEmpty()) return false;
  Position = 0;
  SEOF = SBOF = false;
  return true;
}

bool TCSVRecord::Last() {
  if (Body.isEmpty()) return false;
  Position = RecordCount() - 1;
  SEOF = SBOF = false;
  return true;
}

// With three records and Position 0, two calls move to 1 and 2 and return true. The third returns
// false, leaves Position at 2 and sets SEOF, so the flag means a step beyond the last record was
// tried, not that the last one was reached.
bool TCSVRecord::Next() {
  if (Body.isEmpty()) return false;
  if (Position < RecordCount() - 1) {
    if (Position < 0) Position = 0;
    ++Position;
    SBOF = false;
    return true;
  }
  SEOF = true;
  SBOF = false;
  return false;
}

bool TCSVRecord::Prev() {
  if (Body.isEmpty()) return false;
  if (Position >= 0) {
    --Position;
    SEOF = false;
    return true;
  }
  SBOF = true;
  SEOF = false;
  return false;
}

bool TCSVRecord::Go(int index) {
  if (Body.isEmpty() || index < 0 || index >= Body.size()) return false;
  Position = index;
  SEOF = SBOF = false;
  return true;
}

QString TCSVRecord::GetFieldValue(const QString& name) const {
  const int field = FieldNumber(name, true);
  // Position can be -1 after Prev has left record 0, and can lie past the end after deletions;
  // both read as empty text.
  if (field < 0 || Position < 0 || Position >= RecordCount()) return QString();
  const QStringList fields = SplitCsvFields(Body[LineOfRecord(Position)], Delimiter, Quote);
  return field < fields.size() ? fields[field] : QString();
}

void TCSVRecord::SetFieldValue(const QString& name, const QString& value) {
  const int field = FieldNumber(name, true);
  if (field < 0 || Position < 0 || Position >= RecordCount()) return;
  const int line = LineOfRecord(Position);
  QStringList fields = SplitCsvFields(Body[line], Delimiter, Quote);
  // A short row is not widened; the write is dropped.
  if (field >= fields.size()) return;
  fields[field] = value;
  // The whole line is rebuilt, so its spacing is normalised: setting field 1 of "a , b" to c
  // stores "a,c".
  Body[line] = JoinCsvFields(fields, Delimiter, Quote);
}

bool TCSVRecord::AddRecord() {
  // The new row takes its width from the first line, so an empty Body cannot grow. Position stays
  // put; Last() moves to the new row.
  const int n = FieldsCount();
  if (n <= 0) return false;
  QStringList empty;
  for (int i = 0; i < n; ++i) empty.append(QString());
  Body.append(JoinCsvFields(empty, Delimiter, Quote));
  return true;
}

bool TCSVRecord::DelRecord(int index) {
  if (index < 0) return false;
  if (FieldNameInFirstRow) {
    if (index < Body.size() - 1) {
      Body.removeAt(index + 1);
      return true;
    }
  } else if (index < Body.size()) {
    Body.removeAt(index);
    return true;
  }
  return false;
}

bool TCSVRecord::ClearFile() {
  const bool keepNames = FieldNameInFirstRow && !Body.isEmpty() && !Body[0].isEmpty();
  if (keepNames) {
    Body = QStringList{Body[0]};
  } else {
    Body.clear();
  }
  SEOF = SBOF = true;
  return true;
}

// Searches from record 0, not from Position, so repeating the call finds the same record. The
// value must match exactly, including case; without a match Position is unchanged.
bool TCSVRecord::FindRecord(const QString& name, const QString& value) {
  const int field = GetFieldPos(name);
  if (field < 0) return false;
  for (int record = 0; record < RecordCount(); ++record) {
    const QStringList fields = SplitCsvFields(Body[LineOfRecord(record)], Delimiter, Quote);
    if (field < fields.size() && fields[field] == value) {
      Position = record;
      return true;
    }
  }
  return false;
}

// ---- the set of open files

void TCSVFiles::ClearFiles() {
  while (!FFiles.empty()) FFiles.pop_back();
}

int TCSVFiles::FindFile(const QString& name) const {
  for (int i = int(FFiles.size()) - 1; i >= 0; --i)
    if (FFiles[i]->Filename() == name) return i;
  return -1;
}

TCSVRecord* TCSVFiles::Find(const QString& name) const {
  const int i = FindFile(name);
  return i < 0 ? nullptr : FFiles[i].get();
}

// A name already open keeps its record, position and separators; the new arguments are ignored.
// Only the first character of delimiter and quote counts. True means the name is registered;
// whether the file could be read is told by Opened().
bool TCSVFiles::OpenFile(const QString& name, const QString& delimiter, const QString& quote,
                         bool fieldNameInFirstRow) {
  if (FindFile(name) >= 0) return true;
  if (delimiter.isEmpty() || quote.isEmpty()) return false;
  FFiles.push_back(std::make_unique<TCSVRecord>(name, delimiter[0], quote[0], fieldNameInFirstRow));
  return true;
}

bool TCSVFiles::CloseFile(const QString& name) {
  const int i = FindFile(name);
  if (i < 0) return false;
  FFiles.erase(FFiles.begin() + i);
  return true;
}

// From here down a name that is not open is an ordinary result, not an error: 0, -1, false or an
// empty text.
int TCSVFiles::RecordCount(const QString& file) const {
  auto* f = Find(file);
  return f ? f->RecordCount() : 0;
}
int TCSVFiles::FieldsCount(const QString& file) const {
  auto* f = Find(file);
  return f ? f->FieldsCount() : 0;
}
QString TCSVFiles::GetFieldName(const QString& file, int index) const {
  auto* f = Find(file);
  return f ? f->GetFieldName(index) : QString();
}
int TCSVFiles::GetFieldPos(const QString& file, const QString& name) const {
  auto* f = Find(file);
  return f ? f->GetFieldPos(name) : -1;
}
// False for an unopened name too, so a loop that waits for EOF_ needs the file open first.
bool TCSVFiles::EOF_(const QString& file) const {
  auto* f = Find(file);
  return f && f->EOF_();
}
bool TCSVFiles::BOF_(const QString& file) const {
  auto* f = Find(file);
  return f && f->BOF_();
}
bool TCSVFiles::First(const QString& file) {
  auto* f = Find(file);
  return f && f->First();
}
bool TCSVFiles::Last(const QString& file) {
  auto* f = Find(file);
  return f && f->Last();
}
bool TCSVFiles::Next(const QString& file) {
  auto* f = Find(file);
  return f && f->Next();
}
bool TCSVFiles::Prev(const QString& file) {
  auto* f = Find(file);
  return f && f->Prev();
}
bool TCSVFiles::Go(const QString& file, int index) {
  auto* f = Find(file);
  return f && f->Go(index);
}
QString TCSVFiles::GetFieldValue(const QString& file, const QString& name) const {
  auto* f = Find(file);
  return f ? f->GetFieldValue(name) : QString();
}
void TCSVFiles::SetFieldValue(const QString& file, const QString& name, const QString& value) {
  if (auto* f = Find(file)) f->SetFieldValue(name, value);
}
bool TCSVFiles::AddRecord(const QString& file) {
  auto* f = Find(file);
  return f && f->AddRecord();
}
bool TCSVFiles::DelRecord(const QString& file, int index) {
  auto* f = Find(file);
  return f && f->DelRecord(index);
}
bool TCSVFiles::ClearFile(const QString& file) {
  auto* f = Find(file);
  return f && f->ClearFile();
}
bool TCSVFiles::FindRecord(const QString& file, const QString& name, const QString& value) {
  auto* f = Find(file);
  return f && f->FindRecord(name, value);
}
int TCSVFiles::GetPos(const QString& file) const {
  auto* f = Find(file);
  return f ? f->GetPos() : -1;
}
