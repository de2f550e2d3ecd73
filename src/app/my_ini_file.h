#pragma once
// An INI file kept wholly in memory.
//
// The file is parsed when the object is made (a missing file gives an empty object);
// reads and writes work on the memory copy; section and key names match without regard
// to case; the order of sections and keys, comment lines and blank lines inside a section
// are kept when the file is written back. An object made from a file name writes its file
// when it is destroyed and its content changed (auto-save), and tells a failure through
// ShowMessageBox (it cannot raise); UpdateFile writes it at once and raises.
//
// Typed reads of enumerations validate the stored ordinal (app/enum_ranges.h) and warn
// the user through ShowMessageBox when they fall back to the caller's default.
//
// Not thread-safe: one object must not be used by two threads at once.

#include "app/enum_ranges.h"
#include "base/shared_types.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>
#include <vector>

// Whether the line "key=value" written into a section reads back as that key: the key is not
// empty, holds no "=" (it would end there: another key), does not begin with ";" (a comment) and
// is whole Unicode (a lone surrogate is written as another character), and the line does not
// both begin with "[" and end with "]" (a section header). So "[abc" with "d" is stored ("[abc=d"
// is no header), and so is "[abc]" with "d", but "[abc" with "d]" is not. Blanks around the key,
// and line breaks in either, are dropped or made blanks as WriteString does.
bool IsStorableIniEntry(const QString& key, const QString& value);

// Raises EMyException ("strIniKeyNotStorable", naming the key and its line) for the first entry
// IsStorableIniEntry refuses; callers that move several entries check them all before changing
// anything.
void CheckStorableIniEntries(const QList<QPair<QString, QString>>& entries);

class TMyIniFile {
 public:
  // Reads the file; a missing file gives an empty object. Auto-save is on. A file that
  // exists but cannot be read raises EMyException.
  explicit TMyIniFile(const QString& fileName);
  // The same; the flush flag is kept for callers that pass it and changes nothing.
  TMyIniFile(const QString& fileName, bool flushWrite);
  virtual ~TMyIniFile();

  TMyIniFile(const TMyIniFile&) = delete;
  TMyIniFile& operator=(const TMyIniFile&) = delete;

  // A copy of the source's sections, keys and values without a file name and with
  // auto-save off: destroying it writes nothing. The caller owns it.
  static std::unique_ptr<TMyIniFile> CopyIniFile(const TMyIniFile& source);

  QString FileName() const { return FFileName; }
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool value) { FAutoSave = value; }
  bool Modified() const { return FModified; }
  // Points the object at another file; with reload the memory copy is read from it.
  void Rename(const QString& fileName, bool reload);

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // The same, but a value of blanks alone is kept as the file holds it (a tab or a space as a
  // dividing character), not trimmed to nothing.
  QString ReadStringKeepingBlanks(const QString& section, const QString& key, const QString& defaultValue) const;
  // Writes into memory. A failure of the write is reported in a warning box
  // ("strINIAccessDeniedInfo") and swallowed; all typed writes go through here. A key the
  // file could not give back (IsStorableIniEntry) raises EMyException and writes nothing.
  virtual void WriteString(const QString& section, const QString& key, const QString& value);

  // Decimal, or hexadecimal after "$" or "0x"; the default for anything else.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& key, int value);
  // An integer, non-zero being true; the default when missing or not a number.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // Written "1" and "0".
  void WriteBool(const QString& section, const QString& key, bool value);
  // Accepts "." and "," as the decimal separator; the default when it does not convert.
  double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
  // Always written with "." so the file opens on any locale.
  void WriteFloat(const QString& section, const QString& key, double value);

  // A colour: every 32-bit value is valid, so this never warns.
  TColor ReadTColor(const QString& section, const QString& key, TColor defaultValue) const;

  // Typed reads of the stored enumerations: the low byte of the stored integer is
  // validated against the type's range; a value outside it gives defaultValue and a
  // warning box naming the type. The stored text itself is left as it is.
#define VL_DECLARE_TYPED_READ(T, Suffix, Name, Min, Max, SignedByte) \
  T ReadInteger(const QString& section, const QString& key, T defaultValue) const;
  VL_ENUM_RANGES_READABLE(VL_DECLARE_TYPED_READ)
#undef VL_DECLARE_TYPED_READ

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  // Key names of a section, in file order.
  QStringList ReadSection(const QString& section) const;
  QStringList ReadSections() const;
  // "key=value" lines of a section, in file order.
  QStringList ReadSectionValues(const QString& section) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);
  void Clear();

  // Takes the section as the file holds it now (another process may have written it since
  // this object read the file), leaving the rest of the memory copy and its changed state as
  // they were: the section in memory then matches the disk. Raises EMyException when the file
  // exists but cannot be read.
  void ReloadSection(const QString& section);

  // Writes the whole file through WriteFileWhole (platform/whole_file_write.h): a failed write
  // leaves the old file whole, and a link to it, its mode and its group stay. Raises
  // EMyException ("strFileWasNotSaved", the file, the reason) on failure (and for an object
  // without a file name); the content then stays changed in memory.
  void UpdateFile();

  // The whole content as the lines of an INI file, and its replacement by such lines.
  QStringList GetStrings() const;
  void SetStrings(const QStringList& lines);

 protected:
  // The plain memory write that WriteString wraps.
  void WriteStringToMemory(const QString& section, const QString& key, const QString& value);

 private:
  struct TLine {
    bool IsValue = false;  // false: a comment, blank or unreadable line kept as it stands
    QString Key;
    QString Value;  // the whole text for a line that is no value
    // A value of blanks alone as the file holds it (a tab as a dividing character), which
    // Value trims to nothing; written back as it came.
    QString Blanks;
  };
  struct TSection {
    QString Name;
    std::vector<TLine> Lines;
  };

  template <typename T>
  T ReadEnum(const QString& section, const QString& key, T defaultValue) const;

  void LoadFromFile();
  void ParseLines(const QStringList& lines);
  const TSection* FindSection(const QString& name) const;
  TSection* FindSection(const QString& name);
  const TLine* FindValue(const QString& section, const QString& key) const;

  QString FFileName;
  bool FAutoSave = true;
  bool FModified = false;
  bool FFlushWrite = false;
  QString FLineBreak = QStringLiteral("\n");
  std::vector<QString> FPreamble;  // lines before the first section header
  std::vector<TSection> FSections;
};
