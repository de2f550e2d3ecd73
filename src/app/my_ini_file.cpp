/*
 * Keeps the text of an INI file in memory as sections of ordered lines and answers typed reads and
 * writes from there, so the disk is touched only to load, to reload one section or to save.
 * Loading runs from LoadFromFile through ParseLines; saving runs back through GetStrings and
 * UpdateFile, with comments and line order kept. The typed readers rest on FindValue and the typed
 * writers on WriteString, which marks the object modified when something changes. The destructor
 * saves a modified object unless auto-save is off or it has no file name. Section and key names
 * match without regard to case.
 */
#include "app/my_ini_file.h"

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/user_messages.h"
#include "platform/whole_file_write.h"
#include "base/ansi_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <utility>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Integer text as the classic run-time library reads it: optional blanks, an optional
// sign, then decimal digits or "$"/"0x"/"x" and hexadecimal digits, nothing after.
// Hexadecimal may use all 32 bits ("$FFFFFFFF" is -1); decimal must fit an int.
bool TextToInt(const QString& text, int& result) {
  // The sign comes before the hexadecimal mark, so "-$10" gives -16, while "$-10" fails at the
  // "-". The result is left untouched whenever false is returned.
  int i = 0;
  const int n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  if (i < n && text[i] == QLatin1Char('$')) {
    hex = true;
    ++i;
  } else if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  // Catches empty text, blanks alone, a lone sign and a bare "$" or "0x", none of which has a
  // digit to read.
  if (i >= n) return false;
  quint64 value = 0;
  // The negative decimal limit is one higher, so "-2147483648" is accepted while "2147483648" is
  // refused.
  const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return false;
    value = value * (hex ? 16 : 10) + static_cast<quint64>(digit);
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the 64-bit sum cannot overflow, however long the text is.
    if (value > limit) return false;
  }
  // Two's complement wrap: hexadecimal fills the 32 bits, the sign applies after.
  quint32 bits = static_cast<quint32>(value);
  // Negated as unsigned, because negating the lowest int as a signed number would overflow.
  // "-$FFFFFFFF" becomes 1 this way.
  if (negative) bits = 0u - bits;
  result = static_cast<qint32>(bits);
  return true;
}

// A line break inside a key or value would split it into lines of its own on the next
// read (and could even open a new section), so it is stored as a blank.
QString OneLine(QString text) {
  // The pair goes first so that it leaves one blank: "a\r\nb" becomes "a b", where the two single
  // replacements would leave two.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

// A load that raises leaves the constructor, so no object exists and no destructor runs that could
// write over the unread file. A missing file is no failure and gives an empty object.
TMyIniFile::TMyIniFile(const QString& fileName) : FFileName(fileName) { LoadFromFile(); }

TMyIniFile::TMyIniFile(const QString& fileName, bool flushWrite) : FFileName(fileName), FFlushWrite(flushWrite) {
  LoadFromFile();
}

TMyIniFile::~TMyIniFile() {
  if (!FAutoSave || !FModified || FFileName.isEmpty()) return;
  // A destructor cannot raise: the user is told through the message route (stderr where
  // nobody watches). Callers whose outcome depends on the write call UpdateFile themselves.
  try {
    UpdateFile();
  } catch (const EMyException& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
  } catch (const std::exception& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), QString::fromLocal8Bit(e.what()), TMsgIcon::Warning);
  }
}

// Copies by way of the text form: the lines of GetStrings are parsed again, which also carries
// over the blanks of empty values. The copy has no file name and auto-save off, so its destructor
// writes nothing. The line break is taken separately because ParseLines does not set it.
std::unique_ptr<TMyIniFile> TMyIniFile::CopyIniFile(const TMyIniFile& source) {
  auto copy = std::make_unique<TMyIniFile>(QString());
  copy->FAutoSave = false;
  copy->ParseLines(source.GetStrings());
  copy->FLineBreak = source.FLineBreak;
  return copy;
}

// Without reload the content and the modified mark stay, so the next UpdateFile writes what memory
// holds to the new name. With reload the unsaved changes are dropped for what the new file holds,
// which is nothing when it does not exist.
void TMyIniFile::Rename(const QString& fileName, bool reload) {
  FFileName = fileName;
  if (reload) {
    LoadFromFile();
    FModified = false;
  }
}

void TMyIniFile::LoadFromFile() {
  FPreamble.clear();
  FSections.clear();
  if (FFileName.isEmpty()) return;
  QFile file(FFileName);
  if (!file.exists()) return;
  // A FIFO or a device named as a settings file would block the open for ever or never end.
  if (!QFileInfo(FFileName).isFile())
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strDataFileNotRegular")), {FFileName}));
  if (!file.open(QIODevice::ReadOnly)) throw EMyException(QStringLiteral("%1: %2").arg(FFileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  FLineBreak = QStringLiteral("\n");
  // One CR LF anywhere makes UpdateFile write the whole file with CR LF, so a file of mixed breaks
  // becomes uniform at the next save.
  if (bytes.contains("\r\n")) FLineBreak = QStringLiteral("\r\n");
  QString text = DecodeTextFileBytes(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // Text that ends with a line break splits into one empty string too many: "a\n" gives "a" and
  // "". Only that one is dropped here.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  ParseLines(lines);
}

// Replaces the whole content but leaves FModified alone, so each caller decides whether the new
// lines count as a change.
void TMyIniFile::ParseLines(const QStringList& lines) {
  FPreamble.clear();
  FSections.clear();
  // Points into FSections, where adding a section may move the earlier ones. It is therefore taken
  // anew at every header, and the map below holds positions instead of pointers.
  TSection* current = nullptr;
  // The sections read so far by their name without case, so that a file of many sections
  // reads in linear time.
  QHash<QString, size_t> sectionAt;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      // A header repeated later in the file adds to the section already read.
      const QString key = name.toCaseFolded();
      auto it = sectionAt.constFind(key);
      if (it == sectionAt.constEnd()) {
        it = sectionAt.insert(key, FSections.size());
        FSections.push_back(TSection{name, {}});
      }
      current = &FSections[*it];
      continue;
    }
    if (!current) {
      // Lines above the first header are kept untrimmed and written back first. They belong to no
      // section, so a "key=value" among them cannot be found by the readers.
      FPreamble.push_back(raw);
      continue;
    }
    TLine entry;
    const int eq = line.indexOf(QLatin1Char('='));
    // The line is already trimmed, so a "=" past position 0 guarantees a key that is not empty.
    // The first "=" divides: "a=b=c" is key "a" with value "b=c".
    if (eq > 0 && !line.startsWith(QLatin1Char(';'))) {
      entry.IsValue = true;
      entry.Key = line.left(eq).trimmed();
      entry.Value = line.mid(eq + 1).trimmed();
      // Trimming would lose a value made of blanks alone, so these are kept apart for
      // ReadStringKeepingBlanks and GetStrings. Blanks is filled only while Value is empty.
      if (entry.Value.isEmpty()) entry.Blanks = raw.mid(raw.indexOf(QLatin1Char('=')) + 1);
    } else {
      // Comments, blank lines and lines without "=" (or without a key) are kept as text.
      entry.Value = line;
    }
    current->Lines.push_back(std::move(entry));
  }
  // The blank lines that close each section are written again by GetStrings.
  for (TSection& s : FSections)
    while (!s.Lines.empty() && !s.Lines.back().IsValue && s.Lines.back().Value.isEmpty()) s.Lines.pop_back();
}

const TMyIniFile::TSection* TMyIniFile::FindSection(const QString& name) const {
  const QString wanted = name.trimmed();
  for (const TSection& s : FSections)
    if (SameName(s.Name, wanted)) return &s;
  return nullptr;
}

TMyIniFile::TSection* TMyIniFile::FindSection(const QString& name) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

// When a key stands twice in a section, the first one counts, and WriteStringToMemory changes that
// same one. Comment lines are passed over through IsValue.
const TMyIniFile::TLine* TMyIniFile::FindValue(const QString& section, const QString& key) const {
  const TSection* s = FindSection(section);
  if (!s) return nullptr;
  const QString wanted = key.trimmed();
  for (const TLine& line : s->Lines)
    if (line.IsValue && SameName(line.Key, wanted)) return &line;
  return nullptr;
}

// The default stands for a missing key only; a key present with nothing after "=" gives an empty
// string.
QString TMyIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const TLine* line = FindValue(section, key);
  return line ? line->Value : defaultValue;
}

QString TMyIniFile::ReadStringKeepingBlanks(const QString& section, const QString& key,
                                            const QString& defaultValue) const {
  const TLine* line = FindValue(section, key);
  if (!line) return defaultValue;
  return line->Value.isEmpty() ? line->Blanks : line->Value;
}

namespace {

// The line WriteString puts into the file for an entry.
QString StoredIniLine(const QString& key, const QString& value) {
  return OneLine(key).trimmed() + QLatin1Char('=') + OneLine(value);
}

}  // namespace

// Refuses what would read back as something else: a "=" in the key would move the division, a
// leading ";" would make a comment, and broken UTF-16 cannot pass through UTF-8. Key "[a" with
// value "b]" is refused too, since "[a=b]" would be read as a header.
bool IsStorableIniEntry(const QString& key, const QString& value) {
  const QString name = OneLine(key).trimmed();
  if (name.isEmpty() || name.contains(u'=') || name.startsWith(u';') || !QStringView(name).isValidUtf16()) return false;
  // The reader takes a trimmed line framed by "[" and "]" as a section header, whatever it holds.
  const QString line = StoredIniLine(key, value).trimmed();
  return !(line.startsWith(u'[') && line.endsWith(u']'));
}

// Checks without writing and raises at the first bad entry, so a caller can test a whole list
// before storing any of it.
void CheckStorableIniEntries(const QList<QPair<QString, QString>>& entries) {
  for (const auto& [key, value] : entries)
    if (!IsStorableIniEntry(key, value))
      throw EMyException(
          FillPlaceholders(GetLangText(QStringLiteral("strIniKeyNotStorable")), {key, StoredIniLine(key, value)}));
}

void TMyIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Stands outside the try block so that the refusal reaches the caller as an exception and does
  // not end as the general warning below.
  CheckStorableIniEntries({{key, value}});
  // The memory write fails only when memory runs out; the file itself is written by
  // UpdateFile, which raises so that its callers can report the failure.
  try {
    WriteStringToMemory(section, key, value);
  } catch (const std::exception&) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), GetLangText(QStringLiteral("strINIAccessDeniedInfo")),
                   TMsgIcon::Warning);
  }
}

void TMyIniFile::WriteStringToMemory(const QString& section, const QString& key, const QString& value) {
  const QString sectionName = OneLine(section).trimmed();
  const QString keyName = OneLine(key).trimmed();
  const QString text = OneLine(value);
  TSection* s = FindSection(sectionName);
  if (!s) {
    FSections.push_back(TSection{sectionName, {}});
    s = &FSections.back();
  }
  for (TLine& line : s->Lines) {
    if (line.IsValue && SameName(line.Key, keyName)) {
      // Writing the value already held does not mark the file modified, which spares a needless
      // save. An empty text over stored blanks does count as a change, because the blanks have to
      // go.
      if (line.Value != text || !line.Blanks.isEmpty()) {
        line.Value = text;
        line.Blanks.clear();
        FModified = true;
      }
      return;
    }
  }
  // ParseLines removed the blank lines closing the section, so the new key lands right under the
  // last entry, with the separating line still after it.
  s->Lines.push_back(TLine{true, keyName, text, {}});
  FModified = true;
}

// Text that is not wholly a number, such as "12a" or an empty value, gives the default just as a
// missing key does, without a message.
int TMyIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const TLine* line = FindValue(section, key);
  int value = 0;
  if (line && TextToInt(line->Value, value)) return value;
  return defaultValue;
}

void TMyIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

// Any non-zero integer counts as true, so "-1" is true; a word such as "true" is no integer and
// gives the default.
bool TMyIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMyIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Tries the point and then the comma as decimal sign, so hand-edited files of either habit can be
// read. WriteFloat uses the point.
double TMyIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
  const QString text = ReadString(section, key, QString());
  double value = 0;
  if (Delphi::TryStrToFloat(text, value, QLatin1Char('.')) || Delphi::TryStrToFloat(text, value, QLatin1Char(',')))
    return value;
  return defaultValue;
}

void TMyIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  WriteString(section, key, Delphi::FloatToStr(value, QLatin1Char('.')));
}

// The changed flag is dropped on purpose of the call's form: unlike ReadEnum, a replaced colour is
// not told to the user.
TColor TMyIniFile::ReadTColor(const QString& section, const QString& key, TColor defaultValue) const {
  bool changed = false;
  return CheckRangeColor(ReadInteger(section, key, defaultValue), defaultValue, changed);
}

template <typename T>
T TMyIniFile::ReadEnum(const QString& section, const QString& key, T defaultValue) const {
  using TRange = TEnumRange<T>;
  // The stored number passes through LowByteOrdinal before the range check. When the check reports
  // a replacement the user is warned, but the file entry stays as it is, so the warning can return
  // at the next read.
  const int stored = ReadInteger(section, key, static_cast<int>(defaultValue));
  bool changed = false;
  const T result = TRange::Check(LowByteOrdinal(stored, TRange::SignedByte), defaultValue, changed);
  if (changed)
    ShowMessageBox(
        GetLangText(QStringLiteral("strWarning")),
        GetLangText(QStringLiteral("strChangedToDefaultValue")) + QLatin1Char(' ') + QLatin1String(TRange::WarningName),
        TMsgIcon::Warning);
  return result;
}

// Defines one ReadInteger overload for each enumeration in the list; the type of the default value
// picks the overload. ReadEnum is instantiated here through them.
#define VL_DEFINE_TYPED_READ(T, Suffix, Name, Min, Max, SignedByte)                             \
  T TMyIniFile::ReadInteger(const QString& section, const QString& key, T defaultValue) const { \
    return ReadEnum<T>(section, key, defaultValue);                                             \
  }
VL_ENUM_RANGES_READABLE(VL_DEFINE_TYPED_READ)
#undef VL_DEFINE_TYPED_READ

bool TMyIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMyIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindValue(section, key) != nullptr;
}

QStringList TMyIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  if (const TSection* s = FindSection(section))
    for (const TLine& line : s->Lines)
      if (line.IsValue) keys << line.Key;
  return keys;
}

QStringList TMyIniFile::ReadSections() const {
  QStringList names;
  for (const TSection& s : FSections) names << s.Name;
  return names;
}

// Gives values without their kept blanks, and leaves out comments, so the result is not the
// section's exact text as GetStrings would write it.
QStringList TMyIniFile::ReadSectionValues(const QString& section) const {
  QStringList values;
  if (const TSection* s = FindSection(section))
    for (const TLine& line : s->Lines)
      if (line.IsValue) values << line.Key + QLatin1Char('=') + line.Value;
  return values;
}

void TMyIniFile::EraseSection(const QString& section) {
  const QString wanted = section.trimmed();
  for (auto it = FSections.begin(); it != FSections.end(); ++it) {
    if (SameName(it->Name, wanted)) {
      FSections.erase(it);
      FModified = true;
      return;
    }
  }
}

void TMyIniFile::DeleteKey(const QString& section, const QString& key) {
  TSection* s = FindSection(section);
  if (!s) return;
  const QString wanted = key.trimmed();
  for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
    if (it->IsValue && SameName(it->Key, wanted)) {
      s->Lines.erase(it);
      FModified = true;
      return;
    }
  }
}

// An object that is already empty is not marked modified, so clearing it causes no save.
void TMyIniFile::Clear() {
  if (FSections.empty() && FPreamble.empty()) return;
  FPreamble.clear();
  FSections.clear();
  FModified = true;
}

// The reverse of ParseLines. Each section is closed by one empty line, which ParseLines drops
// again, so repeated loading and saving does not pile up blank lines. Section S with A=1 gives
// "[S]", "A=1" and "".
QStringList TMyIniFile::GetStrings() const {
  QStringList lines;
  for (const QString& line : FPreamble) lines << line;
  for (const TSection& s : FSections) {
    lines << QLatin1Char('[') + s.Name + QLatin1Char(']');
    for (const TLine& line : s.Lines)
      lines << (line.IsValue ? line.Key + QLatin1Char('=') + line.Value + line.Blanks : line.Value);
    lines << QString();
  }
  return lines;
}

void TMyIniFile::SetStrings(const QStringList& lines) {
  ParseLines(lines);
  FModified = true;
}

// Brings one section to its state on disk while the others keep their unsaved changes, and leaves
// FModified as it was. A section missing on disk, or a missing file, removes it from memory; one
// found only on disk is appended. The file is read before anything changes, so a failed read
// leaves memory intact.
void TMyIniFile::ReloadSection(const QString& section) {
  if (FFileName.isEmpty()) return;
  TMyIniFile disk(FFileName);
  disk.FAutoSave = false;
  const TSection* fresh = disk.FindSection(section);
  for (auto it = FSections.begin(); it != FSections.end(); ++it) {
    if (!SameName(it->Name, section)) continue;
    if (fresh)
      it->Lines = fresh->Lines;
    else
      FSections.erase(it);
    return;
  }
  if (fresh) FSections.push_back(*fresh);
}

// Writes whether or not anything was modified, and in UTF-8 whatever encoding was read.
void TMyIniFile::UpdateFile() {
  const auto fail = [this](const QString& reason) {
    throw EMyException(
        QStringLiteral("%1: %2 (%3)").arg(GetLangText(QStringLiteral("strFileWasNotSaved")), FFileName, reason));
  };
  QByteArray bytes;
  for (const QString& line : GetStrings()) {
    bytes += line.toUtf8();
    bytes += FLineBreak.toLatin1();
  }
  // Written whole beside the file, then put in its place: a full disk leaves the old file whole,
  // and a link to it, its mode and its group stay (whole_file_write.h).
  const TFileWriteOutcome written = WriteFileWhole(FFileName, bytes);
  if (!written.Ok()) fail(written.Reason());
  // Reached only after a successful write, since fail raises. After a failure the mark stays set,
  // so the destructor tries once more when auto-save is on.
  FModified = false;
}
