// Value update of the base model: linked values, formulas, database fields, renaming with
// the links, counter resets, global counters and unique values. The data itself comes from
// the label (IModelLabel's data services); the stores from model/unique_values.h.
#include "base/check_digits.h"
#include "app/customer_counters.h"
#include "app/date_codes.h"
#include "base/delphi_rtl.h"
#include "base/format_date_time.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "app/user_messages.h"
#include "model/label_context.h"
#include "model/numbering_folder.h"
#include "model/ob_model_barcode_intf.h"
#include "model/object_counter.h"
#include "model/th_object_model.h"
#include "model/unique_values.h"

#include <QFileInfo>
#include <QLockFile>
#include <cmath>

namespace {
// The GS1-128 kind among the barcode kinds (its ordinal in label files).
constexpr TBarcodes GS1128BarcodeKind = static_cast<TBarcodes>(8);

// Gives null both for an object that is not a barcode and for a barcode of another code, so
// callers need a single test.
IObModelBarCode* AsGS1Barcode(IThObjectModel* model) {
  auto* barcode = ModelAs<IObModelBarCode>(model);
  return barcode && barcode->IsEAN128Code() ? barcode : nullptr;
}

// The object a source entry names: "Code1.IZ02" names "Code1".
QString SourceObjectPart(const QString& entry) {
  // The suffix is looked for without regard to case. An entry without it is returned whole, even
  // if it contains a dot.
  if (!entry.toUpper().contains(QStringLiteral(".IZ"))) return entry;
  return entry.left(entry.indexOf(u'.'));
}

const QString UniqueValuesCaption = QStringLiteral("Uwaga");
}  // namespace

// ---- the value ----

void TThObjectModel::UpdateValue(bool noParse) {
  // A formula takes precedence over a link. With noParse set, the formula is passed over and the
  // object is treated like any linked one.
  if (!noParse && FParser) {
    ParseValue();
    return;
  }
  // Without a link, a source entry or a label the present text stays, and the check digits at the
  // end are not applied either.
  if (!FLink || FSources.IsEmpty() || !FThLabel) return;
  IThObjectModel* source = FThLabel->GetModel(FSources[0]);
  if (!source) return;

  // The branches go by precedence: an operation comes before the special counters, those before
  // dates, and the plain copy is last. The multiplier is refreshed from the database first,
  // because the calculation uses it straight away.
  if (FKindOfOperation == 1 || FKindOfOperation == 3) {
    UpdateDatabaseMultiplier();
    SetText(CalculateOperation(SourceValue(FSources[0], QString()), FKindOfOperation, FMultiplier, FDecimalDigits));
  } else if (IsQVCounter()) {
    SetText(GetShortCodeNumber(SourceValue(FSources[0], QString())));
  } else if (IsNumerNadania()) {
    const QString value = SourceValue(FSources[0], QString());
    // The check digit is added behind the source's value, so the text is longer than the source's.
    SetText(value + CalcLuhnCheckDigit5(value));
  } else if (FIsDate && source->GetIsDate()) {
    // The date itself is copied, not its text, so this object can show the same day in its own
    // format and with its own offset.
    FDate = source->GetDate();
    QString text;
    FormatDateWithOffset(FDateFormat, FDateOffsetKind, text, FDateOffset, FDate, false);
    SetText(text);
  } else {
    SetText(SourceValue(FSources[0], QString()));
    // A linked counter takes over step, saved value and the full ASCII setting from its source,
    // but keeps its own zero filling if it has one. Hexadecimal counters are left out: their
    // clients copy just the text.
    if (source->GetIsCounter() && !source->GetHexCounter()) {
      FIsCounter = true;
      FStep = source->GetStep();
      FSaveValue = source->GetSaveValue();
      if (FFillingZero.isEmpty()) FFillingZero = source->GetFillingZero();
      FFullASCIICounter = source->GetFullASCIICounter();
    }
    TakeSourceKind(*source);
  }

  const QString upperName = FObjectName.toUpper();
  // The longer name has to be tested first, because it contains the shorter one. The longer adds
  // the check digit to the text, the shorter replaces the text by it. With 590123412345 and check
  // digit 7, the results are 5901234123457 and 7.
  if (upperName.contains(QStringLiteral("TEKSTISUMAKONTROLNA"))) {
    const QString text = GetText();
    SetText(text + CalcEANCheckDigit(text));
  } else if (upperName.contains(QStringLiteral("SUMAKONTROLNA"))) {
    SetText(CalcEANCheckDigit(GetText()));
  }
}

// The base model takes nothing more from its source; UpdateValue calls this after copying the
// text.
void TThObjectModel::TakeSourceKind(IThObjectModel&) {}

// A barcode counts as GS1 through its kind or through either of the two GS1-128 flags.
bool TThObjectModel::IsGS1BarcodeSource(IThObjectModel& source) {
  auto* barcode = ModelAs<IObModelBarCode>(&source);
  return barcode &&
         (barcode->GetKind() == GS1128BarcodeKind || barcode->GetDatabar_GS1_128() || barcode->GetDatamatrix_GS1_128());
}

// Kind 1 multiplies and kind 3 subtracts the operand: 12 and 4 with two digits give 48.00 or 8.00.
// Any other kind gives an empty text.
QString TThObjectModel::CalculateOperation(const QString& value, int kind, const QString& operand, int digits) {
  if (kind != 1 && kind != 3) return QString();
  const double a = StrToFloatAnySep(value);
  const double b = StrToFloatAnySep(operand);
  double result = kind == 1 ? a * b : a - b;
  // Overflow and "not a number" end in an exception, so neither can reach the label as text.
  if (!std::isfinite(result)) throw EMyException(GetLangText("strIncorrectNumericValue") + u'!');
  // The value carries 15 significant digits, then the decimals asked for.
  result = QString::number(result, 'g', 15).toDouble() + 0.0;  // + 0.0 turns -0 into 0
  const QChar separator = DefaultFormatSettings().DecimalSeparator;
  // From 1e15 on, the 15 digits kept no longer reach the decimals, so the requested number of
  // decimals is not used.
  if (std::abs(result) >= 1e15) return Delphi::FloatToStr(result, separator);
  // The number of decimals is forced into 0 to 18: -1 acts as 0 and 30 as 18.
  QString text = QString::number(result, 'f', std::clamp(digits, 0, 18));
  if (separator != u'.') text.replace(u'.', separator);
  return text;
}

QString TThObjectModel::ParseTxt(const QString& text) {
  if (!FThLabel) return QString();
  // A formula that fails prints as an empty value and the print run goes on; the message is
  // kept for whoever reports it (opening a label lists it among the warnings).
  try {
    QString value = FThLabel->ComputeFormula(text);
    // The earlier error is cleared only after the formula has succeeded. A failing one replaces
    // the message instead.
    FFormulaError.clear();
    return value;
  } catch (const EMyException& e) {
    FFormulaError = e.Message();
  } catch (const std::exception& e) {
    FFormulaError = QString::fromUtf8(e.what());
  } catch (...) {
    // The exception has no text to offer, but the message must not stay empty, as that is the
    // state after a success.
    FFormulaError = QStringLiteral("?");
  }
  return QString();
}

void TThObjectModel::ParseValue() {
  // The result goes to the text while the formula stays in FValueDefinition, so it can be computed
  // again for the next label.
  if (FParser) SetFText(ParseTxt(FValueDefinition));
}

QString TThObjectModel::SourceValue(const QString& name, const QString& dateTimeFormat) {
  return FThLabel ? FThLabel->SourceValue(name, dateTimeFormat) : QString();
}

void TThObjectModel::FillSources(QStringList& items) {
  items.clear();
  if (FThLabel) FThLabel->FillSources(items, this);
}

void TThObjectModel::UpdateClientsValues() {
  // The flag stops endless rounds when objects are linked in a circle: if updating a client leads
  // back here while the loop is running, the call returns at once.
  if (!FThLabel || FUpdatingClients) return;
  const IModelLabel::TValueUpdateScope nesting(*FThLabel);
  FUpdatingClients = true;
  try {
    for (int i = 0; i < FClients.Count(); ++i) {
      const QString entry = FClients[i];
      // A client entry may carry a suffix after a dot, and the object is looked up by the part
      // before it: "Code1.IZ02" finds "Code1".
      const int dot = entry.indexOf(u'.');
      const QString name = dot >= 0 ? entry.left(dot) : entry;
      // The object is kept from updating itself twice over, by name here and by pointer after the
      // lookup.
      if (name.compare(FObjectName, Qt::CaseInsensitive) == 0) continue;
      if (IThObjectModel* client = FThLabel->GetModel(name); client && client != this) client->UpdateValue(false);
    }
  } catch (...) {
    // The flag must be reset on failure too; otherwise later calls would return at the top and the
    // clients would keep old values.
    FUpdatingClients = false;
    throw;
  }
  FUpdatingClients = false;
}

// ---- renaming ----

void TThObjectModel::SetObjectName(const QString& value) {
  // The comparison minds the letter case, so a change from "code1" to "Code1" is carried through
  // to the links.
  if (value == FObjectName) return;
  const QString oldName = FObjectName;
  if (FThLabel) {
    for (int i = 0; i < FClients.Count(); ++i) {
      IThObjectModel* client = FThLabel->GetModel(FClients[i]);
      if (!client || client == this) continue;
      // A GS1 barcode changes the source names by its own method, so its source list is not edited
      // here.
      if (IObModelBarCode* barcode = AsGS1Barcode(client)) {
        barcode->ChangeSourceName(oldName, value);
        continue;
      }
      TStringList& sources = client->Sources();
      for (int s = 0; s < sources.Count(); ++s) {
        QString entry = sources[s];
        // The whole object part must match, so renaming "Code1" does not touch an entry for
        // "Code10". The suffix is kept: renamed to "Box", "Code1.IZ02" becomes "Box.IZ02".
        if (SourceObjectPart(entry) != oldName) continue;
        entry.replace(entry.indexOf(oldName), oldName.size(), value);
        sources.Put(s, entry);
      }
    }
    // The object itself may be such a barcode. It then corrects the client names in its sources
    // itself, and the loop below is skipped.
    if (IObModelBarCode* self = AsGS1Barcode(this)) {
      self->ChangeClientNames(oldName, value);
      FObjectName = value;
      return;
    }
    for (int i = 0; i < FSources.Count(); ++i) {
      IThObjectModel* source = FThLabel->GetModel(FSources[i]);
      if (!source || source == this) continue;
      TStringList& clients = source->Clients();
      const int index = clients.IndexOf(oldName);
      // The name is replaced at the same index, so the order in which the source updates its
      // clients does not change.
      if (index >= 0) clients.Put(index, value);
    }
  }
  FObjectName = value;
}

// ---- the current database record ----

namespace {
[[noreturn]] void ThrowMissingField(const QString& objectName, const QString& field) {
  throw EMyException(GetLangText("strComponent") + QStringLiteral(": ") + objectName + QStringLiteral(": ") +
                     GetLangText("strField") + u' ' + field + u' ' + GetLangText("strLinkedWithObject") + u' ' +
                     objectName + u' ' + GetLangText("strDoesntExistInDatabase") + u'.');
}
}  // namespace

void TThObjectModel::UpdateDatabaseMultiplier() {
  // Without an active table or a field name the multiplier entered in the object stays in force.
  if (!FThLabel || !FThLabel->TableActive() || FMultiplierField.isEmpty()) return;
  const std::optional<QString> value = FThLabel->CurrentRecordField(FThLabel->CorrectFieldName(FMultiplierField));
  // A missing field is an error, an empty one is not: an empty text is taken over as the
  // multiplier.
  if (!value) ThrowMissingField(FObjectName, FMultiplierField);
  FMultiplier = *value;
}

void TThObjectModel::UpdateDatabaseDateOffset() {
  if (!FThLabel || !FThLabel->TableActive() || FDateOffsetField.isEmpty()) return;
  const std::optional<QString> value = FThLabel->CurrentRecordField(FThLabel->CorrectFieldName(FDateOffsetField));
  if (!value) ThrowMissingField(FObjectName, FDateOffsetField);
  bool ok = false;
  const int offset = value->trimmed().toInt(&ok);
  // Text that is not a whole number means no offset: " 7 " gives 7, while "7.5" or an empty field
  // gives 0.
  FDateOffset = ok ? offset : 0;
}

// The base model takes no value from the record.
void TThObjectModel::UpdateDatabaseValue() {}

// Gives false when the object belongs to no label.
bool TThObjectModel::SaveValueToDatabase() { return FThLabel && FThLabel->WriteCurrentRecordField(FField, GetText()); }

// ---- counters ----

void TThObjectModel::ResetCounter(bool& saveLabel) {
  // Set first, so the caller gets a definite answer on the early returns as well.
  saveLabel = false;
  if (!FIsCounter || !FCounterResetActive) return;
  bool due = false;
  if (FCounterResetWhen == QLatin1String("value")) {
    due = GetText() == FCounterResetConditionValue;
  } else if (FCounterResetWhen == QLatin1String("time")) {
    // The check works on copies. If it throws, the stored moment and flag remain as they were
    // before the call.
    QString last = FCounterLastResetMoment;
    TCounterResetFlag flag = FCounterResetFlag;
    try {
      due = CheckTimeReset(FCounterResetConditionValue, last, flag, saveLabel, CurrentDateTime());
      FCounterLastResetMoment = last;
      FCounterResetFlag = flag;
    } catch (const std::exception& e) {
      // A schedule that cannot be read must not stop the print run: no reset, and a note.
      SaveToErrorLog(FObjectName + QStringLiteral(": counter reset skipped: ") + QString::fromUtf8(e.what()));
      return;
    }
  }
  if (!due) return;
  // The caller is told to save the label, so that the reset value is not lost.
  SetText(FCounterResetValue);
  saveLabel = true;
}

void TThObjectModel::UpdateGlobalCounter() {
  if (!FGlobalCounter || FGlobalCounterName.isEmpty() || !FThLabel) return;
  const QString value = FThLabel->GetGlobalCounterValue(FGlobalCounterName);
  // An empty answer leaves the present text.
  if (!value.isEmpty()) SetText(value);
}

// ---- unique values ----

QString TThObjectModel::GetUniqueValuesFileName() const {
  // An object without a label passes an empty label name.
  return UniqueValuesFileName(NumberingFolder(), FThLabel ? FThLabel->FileName() : QString(), FObjectName,
                              FCheckLastValue);
}

bool TThObjectModel::CheckUniqueValue() {
  // A lock left from an earlier check is given up before a new one is requested.
  FUniqueValuesLock.reset();
  if (FThLabel && FThLabel->UseDatabaseToCheckUniqueValues()) {
    const QString connection = FThLabel->OpenUniqueValuesConnection();
    const QString table = UniqueValuesTableName(FThLabel->FileName(), FObjectName, FCheckLastValue);
    bool created = false;
    // With a database, the check and the storing are one step: the insert reports whether the
    // value was new. SaveUniqueValue therefore has nothing left to do in that case.
    const bool isNew = InsertUniqueValue(connection, table, GetText(), created);
    if (created)
      ShowMessageBox(UniqueValuesCaption, QStringLiteral("Utworzono tabelę z unikalnymi wartościami: ") + table,
                     TMsgIcon::Information);
    return isNew;
  }
  const QString fileName = GetUniqueValuesFileName();
  // The lock is taken before the file is read. For a new value it is kept in the object until
  // SaveUniqueValue, so that no other user of the lock can store the same value in between. For a
  // known value it goes with the local variable.
  std::shared_ptr<QLockFile> lock = LockUniqueValuesFile(fileName);
  if (UniqueValuesFileContains(fileName, GetText())) return false;
  FUniqueValuesLock = std::move(lock);
  return true;
}

bool TThObjectModel::SaveUniqueValue() {
  // The lock from CheckUniqueValue moves into a local variable, so it is released on whichever way
  // the method ends. Without a previous check the file is locked below.
  std::shared_ptr<QLockFile> lock = std::move(FUniqueValuesLock);
  FUniqueValuesLock.reset();
  if (FThLabel && FThLabel->UseDatabaseToCheckUniqueValues()) return true;
  const QString fileName = GetUniqueValuesFileName();
  if (!lock) lock = LockUniqueValuesFile(fileName);
  // Must be asked before the append, which can create the file; the answer decides whether the
  // user is told about a new one.
  const bool existed = QFileInfo::exists(fileName);
  const bool written = AppendUniqueValue(fileName, GetText());
  // Released before the message boxes, so the file is not kept locked while a message waits for
  // the user.
  lock.reset();
  if (written && !existed)
    ShowMessageBox(UniqueValuesCaption, QStringLiteral("Utworzono plik z unikalnymi wartościami: ") + fileName,
                   TMsgIcon::Information);
  else if (!written)
    ShowMessageBox(UniqueValuesCaption,
                   QStringLiteral("Nie powiódł się zapis unikalnej wartości do pliku: ") + fileName, TMsgIcon::Warning);
  return written;
}
