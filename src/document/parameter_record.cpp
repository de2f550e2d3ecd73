/*
 * Turns a line of separated values into a filled label. The settings give the separators and the
 * names that tie value positions to objects; DecodeParameterRecord splits a record into print
 * flag, quantity and values, and FillLabelFromRecord hands the values to the label's objects.
 * Filling may hide objects and disable GS1 identifiers, and only TLabelVisibility::Restore turns
 * them back, so the state has to be taken before the first fill and restored between records.
 * ValuesFillingNothing applies the same name matching without changing the label, to report values
 * that reach no object.
 */
#include "document/parameter_record.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "base/my_exception.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/picture/bitmap_picture_model.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kParameters = QStringLiteral("Parameters");
// The ini keys run from "1" to "40"; with individual names, a value beyond the 40th has no name.
constexpr int kParameterNames = 40;

// Only the first character of a setting counts. An empty setting gives none, which switches off
// what the character would do.
std::optional<QChar> FirstCharOf(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text.at(0);
}

QString TextWithValue(const QString& key, const QString& value) {
  return GetLangText(key).replace(QStringLiteral("%s"), value);
}

// Exactly one space hides, as an empty value does; two spaces are an ordinary value.
bool HidesObject(const QString& value) { return value.isEmpty() || value == QLatin1String(" "); }

// The length a GS1 identifier's value is completed to with its check digit; 0 for the others.
int CheckDigitLength(const QString& code) {
  if (code == QLatin1String("00") || code == QLatin1String("8018")) return 18;
  if (code == QLatin1String("01") || code == QLatin1String("02")) return 14;
  if (code == QLatin1String("402")) return 17;
  bool ok = false;
  const int number = code.toInt(&ok);
  // The size test keeps out a spelling such as "0410", which toInt also reads as 410.
  if (ok && code.size() == 3 && number >= 410 && number <= 415) return 13;
  return 0;
}

// Also false when the barcode has no identifier table, so after a true answer the table can be
// indexed without a null test.
bool IsGS1Barcode(IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  return barcode && barcode->IsEAN128Code() && barcode->GetEAN128();
}

// The GS1 identifier of the barcode (its name upper-cased) that value k fills, named
// "object.IZcode"; -1 for none. Sets identifier to the text after the point.
int IdentifierFilledBy(const QString& objectName, int k, const TParameterRecordSettings& settings,
                       QString* identifier = nullptr) {
  // objectName must come in upper case, as only the parameter name is converted here. "code1.iz01"
  // becomes "CODE1.IZ01" and gives the object "CODE1" and the identifier "IZ01". The split is at
  // the first point, and a name ending in its point matches nothing.
  const QString name = settings.ParameterName(k).toUpper();
  const qsizetype point = name.indexOf(u'.');
  if (point < 0 || point + 1 >= name.size() || name.left(point) != objectName) return -1;
  const int index = IndexOfAI(name.mid(point + 1));
  if (index < 0 || index >= AICount) return -1;
  if (identifier) *identifier = name.mid(point + 1);
  return index;
}

// The value (k from 1) that fills an object other than a GS1 barcode: the first whose
// parameter name is the object's; 0 for none. Lines and rectangles take no value.
int ValueFillingObject(IThObjectModel& model, qsizetype values, const TParameterRecordSettings& settings) {
  const TObjectType type = model.GetObjType();
  if (type == otLine || type == otRectangle) return 0;
  // If values 2 and 5 both bear the object's name, 2 is returned and value 5 is not used for this
  // object.
  for (int k = 1; k <= values; ++k)
    if (settings.ParameterName(k).compare(model.GetObjectName(), Qt::CaseInsensitive) == 0) return k;
  return 0;
}

void FillGS1Barcode(IObModelBarCode& barcode, const TParameterRecord& record,
                    const TParameterRecordSettings& settings) {
  const QString objectName = barcode.GetObjectName().toUpper();
  TIZRecord* table = barcode.GetEAN128();
  // Goes through all the values, because one barcode can take several identifiers. If two values
  // name the same identifier, the later text replaces the earlier.
  for (int k = 1; k <= record.PlainValues.size(); ++k) {
    QString identifier;
    const int index = IdentifierFilledBy(objectName, k, settings, &identifier);
    if (index < 0) continue;
    const QString value = TextFromUnicode(record.PlainValues.at(k - 1), settings);
    TIZRecord& entry = table[index];
    if (HidesObject(value)) {
      // Only disables the entry and leaves its text. A real value does not enable an entry again;
      // that is left to TLabelVisibility::Restore.
      entry.Enabled = false;
      continue;
    }
    // mid(2) drops the letters before the code: "IZ01" gives "01" and so length 14, while a code
    // without a check digit gives 0 and its value is stored as it came.
    const int length = CheckDigitLength(identifier.mid(2));
    entry.Value = length > 0 ? AppendCheckDigit(value, length) : value;
  }
}

// Fills one object; returns a warning when the object will print without what the record gave
// it (a picture file that is not there).
QString FillObject(IThObjectModel& model, const TParameterRecord& record, const TParameterRecordSettings& settings) {
  if (const int k = ValueFillingObject(model, record.Values.size(), settings); k > 0) {
    if (auto* picture = ModelAs<IObModelBitmapPicture>(&model)) {
      // Uses the plain value, since a break character within a quoted file name must stay part of
      // the name.
      const QString file = record.PlainValues.at(k - 1);
      if (HidesObject(file)) {
        model.SetInvisible(true);
        // An empty file name hides the picture on purpose, so it is no warning.
        return {};
      }
      picture->ChangeGraphics(file);
      const auto* loaded = dynamic_cast<const TBitmapPictureModel*>(&model);
      // A picture model of another class cannot report a failed load and counts as loaded.
      if (!loaded || !loaded->GetIncorrectValue()) return {};
      return GetLangText(QStringLiteral("strPictureNotLoaded")) + u' ' + model.GetObjectName() + QStringLiteral(": ") +
             loaded->LastLoadError();
    }
    const QString value = TextFromUnicode(record.Values.at(k - 1), settings);
    if (HidesObject(value)) {
      model.SetInvisible(true);
    } else {
      model.SetText(value);
      if (auto* trueType = ModelAs<IObModelTextTT>(&model)) trueType->CheckReplacementText();
    }
    // Reached for a hidden text too, so the object's clients are updated in both cases.
    model.UpdateClientsValues();
  }
  return {};
}

}  // namespace

TParameterRecordSettings TParameterRecordSettings::FromIni(const TMyIniFile* ini) {
  TParameterRecordSettings s;
  if (!ini) {
    // Without an ini file there are still 40 names, all empty, and the other settings keep their
    // initial values.
    for (int n = 0; n < kParameterNames; ++n) s.ParNames << QString();
    return s;
  }
  // The separator is never missing: an empty entry falls back to the semicolon. The quote and
  // break characters below may be none.
  s.DividingChar = FirstCharOf(ini->ReadString(kParameters, QStringLiteral("DividingChar"), QStringLiteral(";")))
                       .value_or(QChar(';'));
  s.DelimitingChar = FirstCharOf(ini->ReadString(kParameters, QStringLiteral("DelimitingChar"), QStringLiteral("\"")));
  s.BreakLineChar = FirstCharOf(ini->ReadString(kParameters, QStringLiteral("BreakLineChar"), QStringLiteral(",")));
  s.IndividualParNames = ini->ReadBool(kParameters, QStringLiteral("IndividualNames"), true);
  s.ParNamePrefix = ini->ReadString(kParameters, QStringLiteral("ParNamePrefix"), QStringLiteral("Par"));
  s.UnicodePrefix = ini->ReadString(kParameters, QStringLiteral("UnicodePrefix"), QStringLiteral("||uni||"));
  s.UnicodeSeparator = ini->ReadString(kParameters, QStringLiteral("UnicodeSeparator"), QStringLiteral("|"));
  for (int n = 1; n <= kParameterNames; ++n) s.ParNames << ini->ReadString(kParameters, QString::number(n), QString());
  return s;
}

// With a common prefix "Par", value 3 is "Par3" and there is no upper limit. With individual names
// it is the third of the list, or empty outside it.
QString TParameterRecordSettings::ParameterName(int k) const {
  if (!IndividualParNames) return ParNamePrefix + QString::number(k);
  return k >= 1 && k <= ParNames.size() ? ParNames.at(k - 1) : QString();
}

QStringList SplitRecordFields(const QString& record, const TParameterRecordSettings& settings, bool replaceBreaks) {
  QStringList fields;
  // An empty record has no fields at all, whereas a lone separator gives two empty ones.
  if (record.isEmpty()) return fields;
  const QChar* const chars = record.constData();
  const qsizetype size = record.size();
  // Without a quote the record is its fields between separators, taken as they stand.
  if (!settings.DelimitingChar || !record.contains(*settings.DelimitingChar)) {
    // One field more than there are separators: "a;;b" gives "a", an empty field and "b".
    fields.reserve(record.count(settings.DividingChar) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
      if (chars[i] != settings.DividingChar) continue;
      fields << QString(chars + start, i - start);
      start = i + 1;
    }
    fields << QString(chars + start, size - start);
    return fields;
  }
  // With quotes, each field is joined from the runs between the characters the quoting
  // drops or replaces.
  const QChar quote = *settings.DelimitingChar;
  const bool breaks = replaceBreaks && settings.BreakLineChar;
  QString field;
  bool quoted = false;
  qsizetype run = 0;  // the first character of the run not yet in the field
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = chars[i];
    // A quote is dropped and only toggles the state, so "a;b" in quotes stays one field. A doubled
    // quote is no literal one: it closes and reopens, leaving nothing in the text.
    if (c == quote) {
      field.append(chars + run, i - run);
      run = i + 1;
      quoted = !quoted;
    } else if (c == settings.DividingChar && !quoted) {
      field.append(chars + run, i - run);
      run = i + 1;
      fields << field;
      field.clear();
    } else if (quoted && breaks && c == *settings.BreakLineChar) {
      field.append(chars + run, i - run);
      run = i + 1;
      // With a comma as the break character, a quoted "a,b" becomes a, a carriage return and b.
      field += QChar(13);
    }
  }
  // The last field has no separator after it. If a quote was left open, this field holds
  // everything after that quote, separators included.
  field.append(chars + run, size - run);
  fields << field;
  return fields;
}

// With the prefix "||uni||" and the separator "|", the text "||uni||72|105|" splits into 72, 105
// and an empty piece and gives "Hi". The prefix alone gives an empty text, which then hides the
// object it fills.
QString TextFromUnicode(const QString& text, const TParameterRecordSettings& settings) {
  if (settings.UnicodePrefix.isEmpty() || !text.startsWith(settings.UnicodePrefix)) return text;
  QString rest = text.mid(settings.UnicodePrefix.size());
  QStringList codes = settings.UnicodeSeparator.isEmpty() ? QStringList{rest} : rest.split(settings.UnicodeSeparator);
  // A final separator leaves an empty piece that is no code.
  if (!codes.isEmpty() && codes.last().isEmpty()) codes.removeLast();
  QString result;
  for (const QString& code : codes) {
    bool ok = false;
    const uint value = code.toUInt(&ok, 10);
    // toUInt alone would accept a sign or spaces around the number.
    const bool digitsOnly =
        !code.isEmpty() && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Surrogate values and those above 0x10FFFF are no characters. An empty piece between two
    // separators fails here too, as only the last one is dropped.
    if (!ok || !digitsOnly || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      throw EMyException(TextWithValue(QStringLiteral("strBadUnicodeCode"), code));
    const char32_t point = value;
    // A code above 0xFFFF becomes two QChars, so the result can be longer than the list of codes.
    result += QString::fromUcs4(&point, 1);
  }
  return result;
}

// An empty field means one label. "0", "-1" or "x" throws, and the message shows the field
// untrimmed.
int RecordQuantity(const QString& field) {
  const QString trimmed = field.trimmed();
  if (trimmed.isEmpty()) return 1;
  bool ok = false;
  const int quantity = trimmed.toInt(&ok, 10);
  if (!ok || quantity < 1) throw EMyException(TextWithValue(QStringLiteral("strBadQuantity"), field));
  return quantity;
}

std::optional<TParameterRecord> DecodeParameterRecord(const QString& record, TWhereParams where,
                                                      const TParameterRecordSettings& settings) {
  // With the label given elsewhere the record has no label field and every number drops by one:
  // "label;D;2;Smith" in one form is "D;2;Smith" in the other, with the first value in field 4 or
  // 3.
  const int w = where == parWithLabel ? 1 : 0;
  const QStringList plain = SplitRecordFields(record, settings, false);
  // Breaks are replaced only inside quotes: a record without a quote or a break character
  // splits the same either way.
  const bool mayBreak = settings.DelimitingChar && settings.BreakLineChar &&
                        record.contains(*settings.DelimitingChar) && record.contains(*settings.BreakLineChar);
  const QStringList broken = mayBreak ? SplitRecordFields(record, settings, true) : plain;
  // Field numbers from 1 as the record counts them; w shifts them for a file line.
  const auto field = [](const QStringList& fields, int n) { return n <= fields.size() ? fields.at(n - 1) : QString(); };
  // Too short to hold the print flag.
  if (plain.size() < 2 - w) return std::nullopt;
  TParameterRecord r;
  r.Print = field(plain, 2 - w).trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
  // The label and the flag alone fill nothing; without the print flag there is nothing to do.
  if (plain.size() <= 2 - w && !r.Print) return std::nullopt;
  // Read only for a record that prints, so a bad quantity elsewhere does not throw. "label;D" has
  // no quantity field and gives 1.
  if (r.Print) r.Quantity = RecordQuantity(field(plain, 3 - w));
  // Every line of a parameter file is decoded: the lists take their values without growing.
  const qsizetype values = std::max<qsizetype>(0, plain.size() - (3 - w));
  r.PlainValues.reserve(values);
  r.Values.reserve(values);
  // Both splits cut at the same places, because a break character is replaced only where no cut is
  // made. The two lists therefore stay parallel, and value k is at k - 1 in both.
  for (int n = 4 - w; n <= plain.size(); ++n) {
    r.PlainValues << plain.at(n - 1);
    r.Values << field(broken, n);
  }
  return r;
}

// Records one entry per object in both lists, by position; an object that is no GS1 barcode gets
// an empty list of identifiers.
TLabelVisibility::TLabelVisibility(TThermalLabel& label) : FLabel(label) {
  for (const auto& model : label.ThModels()) {
    FInvisible.push_back(model->GetInvisible());
    std::vector<bool> enabled;
    if (IsGS1Barcode(*model)) {
      const TIZRecord* table = dynamic_cast<IObModelBarCode&>(*model).GetEAN128();
      for (int i = 0; i < AICount; ++i) enabled.push_back(table[i].Enabled);
    }
    FEnabled.push_back(std::move(enabled));
  }
}

// Entries are matched by position, so the objects must keep their order between the two calls.
// Objects added at the end since then are left as they are.
void TLabelVisibility::Restore() {
  const auto& models = FLabel.ThModels();
  for (size_t i = 0; i < models.size() && i < FInvisible.size(); ++i) {
    models[i]->SetInvisible(FInvisible[i]);
    // Asked again because the object may no longer be a GS1 barcode with a table to write to.
    if (!FEnabled[i].empty() && IsGS1Barcode(*models[i])) {
      TIZRecord* table = dynamic_cast<IObModelBarCode&>(*models[i]).GetEAN128();
      for (int a = 0; a < AICount; ++a) table[a].Enabled = FEnabled[i][static_cast<size_t>(a)];
    }
  }
}

void FillLabelFromRecord(TThermalLabel& label, const TParameterRecord& record,
                         const TParameterRecordSettings& settings) {
  QStringList warnings;
  for (const auto& model : label.ThModels()) {
    if (IsGS1Barcode(*model)) {
      FillGS1Barcode(dynamic_cast<IObModelBarCode&>(*model), record, settings);
    } else if (const QString warning = FillObject(*model, record, settings); !warning.isEmpty()) {
      warnings << warning;
      ++label.FObjectsLeftOut;  // the label prints without it
    }
  }
  // Shown once, after all objects are filled. Without a handler the warnings are dropped, but
  // FObjectsLeftOut still has the count.
  if (!warnings.isEmpty() && label.FProcShowErrors) label.FProcShowErrors(warnings);
}

QList<int> ValuesFillingNothing(const TThermalLabel& label, const TParameterRecord& record,
                                const TParameterRecordSettings& settings) {
  const qsizetype values = record.Values.size();
  // One slot more than there are values, so that a value's number, counted from 1, is its index;
  // slot 0 stays unused.
  std::vector<bool> fills(size_t(values) + 1, false);
  for (const auto& model : label.ThModels()) {
    if (IsGS1Barcode(*model)) {
      const QString objectName = model->GetObjectName().toUpper();
      // No early exit, since each value may fill another identifier of the same barcode.
      for (int k = 1; k <= values; ++k)
        if (IdentifierFilledBy(objectName, k, settings) >= 0) fills[size_t(k)] = true;
    } else if (const int k = ValueFillingObject(*model, values, settings); k > 0) {
      fills[size_t(k)] = true;
    }
  }
  QList<int> nothing;
  for (int k = 1; k <= values; ++k)
    if (!fills[size_t(k)]) nothing << k;
  // With three values of which the first and third find an object, the result is 2 alone.
  return nothing;
}

// Gives an empty string when every value fills something, so the caller can test the text itself.
QString ValuesFillingNothingWarning(const TThermalLabel& label, const TParameterRecord& record,
                                    const TParameterRecordSettings& settings, const QString& labelFile,
                                    const QString& iniFile) {
  const QList<int> positions = ValuesFillingNothing(label, record, settings);
  if (positions.isEmpty()) return QString();
  QStringList numbers;
  for (const int k : positions) numbers << QString::number(k);
  // Where the map is set, as the designer's menu names it: without accelerators or an ellipsis.
  const auto asShown = [](const char* key) {
    // "&Parameters..." is shown as "Parameters"; trailing points go one by one, whether typed as
    // three or as the single ellipsis character.
    QString text = GetLangText(QString::fromLatin1(key));
    text.remove(u'&');
    while (text.endsWith(u'.') || text.endsWith(QChar(0x2026))) text.chop(1);
    return text.trimmed();
  };
  // The order of the list is the order in which the text's placeholders are filled: value numbers
  // such as "2, 5", label file, ini file, menu path.
  return FillPlaceholders(
      GetLangText(QStringLiteral("strParValuesFillNoObject")),
      {numbers.join(QStringLiteral(", ")), QDir::toNativeSeparators(labelFile), QDir::toNativeSeparators(iniFile),
       asShown("mnuLabel") + QStringLiteral(" > ") + asShown("mnuParameters")});
}
