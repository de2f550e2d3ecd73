#pragma once
// Parameter records: one delimited line that names a label (or not), says whether to print it,
// how many, and carries the values of its objects. Callers on the command line, parameter
// files beside a label and the print command's first parameter line all use this format.
//
// Fields are separated by DividingChar. DelimitingChar (when set) switches quoting on and off
// and is dropped; inside quotes the separator is ordinary text and BreakLineChar becomes a
// carriage return. Value field k fills the object named by the k-th entry of the parameter
// names, or ParNamePrefix + k when individual names are off.

#include "base/shared_types.h"  // TWhereParams: the command line starts with the label file,
                                // a parameter-file line with the print flag

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TMyIniFile;
class TThermalLabel;

struct TParameterRecordSettings {
  QChar DividingChar = QChar(';');
  std::optional<QChar> DelimitingChar = QChar('"');
  std::optional<QChar> BreakLineChar = QChar(',');
  bool IndividualParNames = true;
  QString ParNamePrefix = QStringLiteral("Par");
  QStringList ParNames;  // entries 1..40 as indexes 0..39
  QString UnicodePrefix = QStringLiteral("||uni||");
  QString UnicodeSeparator = QStringLiteral("|");

  // The [Parameters] section; every default for a null file.
  static TParameterRecordSettings FromIni(const TMyIniFile* ini);
  // The object name value field k (from 1) fills; empty when it fills nothing.
  QString ParameterName(int k) const;
};

// The fields of a record; replaceBreaks turns BreakLineChar inside quotes into a carriage
// return. An empty record has no fields.
QStringList SplitRecordFields(const QString& record, const TParameterRecordSettings& settings, bool replaceBreaks);

// The Unicode escape: prefix, then decimal code points each ended by the separator (the last
// may end at the end of the text). Code points above 0xFFFF become surrogate pairs. Throws
// EMyException for a code that is no number, a surrogate or above 0x10FFFF. Other texts come
// back unchanged.
QString TextFromUnicode(const QString& text, const TParameterRecordSettings& settings);

// The quantity field: empty gives 1; anything but a whole number from 1 up throws EMyException.
int RecordQuantity(const QString& field);

// One decoded record, fields counted from the print flag.
struct TParameterRecord {
  bool Print = false;  // the print flag is "D" in any letter case
  int Quantity = 1;
  QStringList Values;       // value fields, breaks replaced
  QStringList PlainValues;  // the same without break replacement (pictures, GS1 identifiers)
};

// Decodes a record of the given origin; nullopt when it has too few fields to fill or print
// (a command-line record of the label alone, a file line of the flag alone). A command-line
// record of the label and the print flag prints one label. The quantity is checked only for a
// record that prints.
std::optional<TParameterRecord> DecodeParameterRecord(const QString& record, TWhereParams where,
                                                      const TParameterRecordSettings& settings);

// The visibility of every object and the enabled state of every GS1 identifier, kept before a
// record fills the label and put back after it printed.
class TLabelVisibility {
 public:
  explicit TLabelVisibility(TThermalLabel& label);
  void Restore();

 private:
  TThermalLabel& FLabel;
  std::vector<bool> FInvisible;
  std::vector<std::vector<bool>> FEnabled;
};

// Fills the label's objects from the record's values: texts and barcodes take their value (a
// TrueType text then checks its replacement text), pictures load the named file, a GS1 barcode
// takes single identifiers named "object.IZcode", completed with their check digit; an empty
// value or one blank hides the object (disables the identifier). Lines and rectangles keep as
// they are. Values that link to the filled objects are brought up to date.
void FillLabelFromRecord(TThermalLabel& label, const TParameterRecord& record,
                         const TParameterRecordSettings& settings);

// The value positions (from 1) of the record that fill no object of the label: no object (nor
// GS1 identifier) bears the parameter name of that position, or the object it names is a line
// or a rectangle, or an earlier position fills it already. Such values are dropped; a caller
// tells which, since the names come from the program INI ([Parameters] 1 to 40, or
// ParNamePrefix and the number), which another user or computer may not share.
QList<int> ValuesFillingNothing(const TThermalLabel& label, const TParameterRecord& record,
                                const TParameterRecordSettings& settings);

// The warning of the values ValuesFillingNothing finds, empty when every value fills an object:
// their positions, the label file, the program INI file whose [Parameters] maps them and the
// designer's menu item that sets the map ("strParValuesFillNoObject", a clause the caller puts
// in its own sentence). Every form of a record that carries values says it: one that prints and
// one that opens the label in the designer.
QString ValuesFillingNothingWarning(const TThermalLabel& label, const TParameterRecord& record,
                                    const TParameterRecordSettings& settings, const QString& labelFile,
                                    const QString& iniFile);
