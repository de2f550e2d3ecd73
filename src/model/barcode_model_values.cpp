// Values of the barcode object: the stored data and its length per symbology, the encoded
// text with check digits, values joined from sources and database fields, and the GS1
// identifiers assembled from their parts.
#include "base/control_mnemonics.h"
#include "app/date_codes.h"
#include "base/delphi_rtl.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/text_repairs.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "model/barcode_model.h"
#include "model/label_context.h"
#include "base/ansi_codec.h"

namespace {

QString Check(const QString& text) { return CalcEANCheckDigit(text); }

// The two expanded types carry data of varying length, so SetText exempts them from the 13-digit
// cut it gives the other DataBar types.
bool IsExpandedDatabar(TDataBarType type) { return type == dbtGS1Expanded || type == dbtGS1ExpandedStacked; }

}  // namespace

// ---- the encoded text ----

QString TBarcodeModel::GetText() const {
  // FText holds the value without its check digit, and each call works the digit out again from
  // the leading digits. SetText can therefore store "590123412345" for an EAN-13 and this returns
  // "5901234123457".
  const QString& t = FText;
  switch (FKind) {
    case bc128:
      // The markers stand for function characters and are not readable text. SymbolData passes
      // FText itself to the encoder, because the symbol still needs them.
      return RemoveFNCMarkers(t);
    case bcEAN13:
    case bcEAN13Var:
      return t.left(12) + Check(t.left(12));
    case bcEAN8:
      return t.left(7) + Check(t.left(7));
    case bcUPCA:
      return t.left(11) + Check(t.left(11));
    case bcUPCE:
      return t.left(7) + Check(UPCE2UPCA(t.left(7)));
    case bcEAN128:
      return BuildEAN128Data(localEAN128.data(), edmBracketed, 5);
    case bc2of5Sum:
      // Both branches end on an even number of digits, as interleaved pairs require. "12345" gets
      // a check digit appended, while "123456" has its last digit replaced by the one computed
      // from "12345".
      if (t.size() % 2 == 0) return t.left(t.size() - 1) + Check(t.left(t.size() - 1));
      return t + Check(t);
    case bcQuenvale:
      return t.left(15) + CalcQuenvaleCheckDigit(t.left(15));
    case bcITF14:
      return t.left(13) + Check(t.left(13));
    case bc2of5Morsk:
      return t + CalcMorskCheckDigit(t);
    case bcDatamatrix:
    case bcQRCode:
    case bcDatabar:
      return IsGS1() ? BuildEAN128Data(localEAN128.data(), edmBracketed, 5) : t;
    default:
      return t;
  }
}

// Cuts at the same lengths as GetText but adds no digit. Kinds that fall to the default, such as
// bcEAN13Var and bc2of5Morsk, return FText as stored, and bc128 keeps its function markers here.
QString TBarcodeModel::GetTextWithoutChecksum() const {
  const QString& t = FText;
  switch (FKind) {
    case bcEAN13:
      return t.left(12);
    case bcEAN8:
      return t.left(7);
    case bcUPCA:
      return t.left(11);
    case bcUPCE:
      return t.left(7);
    case bcQuenvale:
      return t.left(15);
    case bcITF14:
      return t.left(13);
    case bc2of5Sum:
      return t.size() % 2 == 0 ? t.left(t.size() - 1) : t;
    case bcEAN128:
      return BuildEAN128Data(localEAN128.data(), edmBracketed, 5);
    default:
      return t;
  }
}

// Expands the six compressed digits to the 11 digits of a UPC-A without its check digit, which
// GetText needs because a UPC-E check digit is computed on the long form. The sixth digit selects
// where the zeros go: "0123456" gives "123456", whose last digit 6 leads to "0" + "12345" + "0000"
// + "6" = "01234500006".
QString TBarcodeModel::UPCE2UPCA(const QString& value) {
  // With seven or more characters the first one is skipped and the next six are taken. A value of
  // exactly six is used whole, and a shorter one gives an empty result.
  const QString d = value.size() > 6 ? value.mid(1, 6) : value;
  if (d.size() < 6) return QString();
  const QChar last = d.at(5);
  if (last >= u'0' && last <= u'2') return u'0' + d.mid(0, 2) + last + QStringLiteral("0000") + d.mid(2, 3);
  if (last == u'3') return u'0' + d.mid(0, 3) + QStringLiteral("00000") + d.mid(3, 2);
  if (last == u'4') return u'0' + d.mid(0, 4) + QStringLiteral("00000") + d.mid(4, 1);
  if (last >= u'5' && last <= u'9') return u'0' + d.mid(0, 5) + QStringLiteral("0000") + last;
  return QString();
}

// ---- the stored value ----

void TBarcodeModel::SetText(const QString& value) {
  TThObjectModel::SetText(value);
  if (GetIsDate() && !GetDateDontUpdate()) {
    // Without a date format the text just set serves as the pattern itself, so the formatted date
    // replaces it in FText.
    const QString pattern = GetDateFormat().isEmpty() ? FText : GetDateFormat();
    QString formatted;
    try {
      SetDate(FormatDateWithOffset(pattern, GetDateOffsetKind(), formatted, GetDateOffset(),
                                   Delphi::DateTimeToDouble(CurrentDateTime()), GetZebraDateFormat()));
      FText = formatted;
    } catch (const std::exception&) {
      // When formatting fails, the object shows its format string, as hex for RFID, and the
      // exception leaves before the trimming, fitting and client update below.
      FText = FKind == bcRFID ? AnsiToHex(ToAnsi(GetDateFormat())) : GetDateFormat();
      throw EMyException(GetLangText(QStringLiteral("strDateFormatError")));
    }
  }

  // Eleven characters lack the price check digit in the middle. It is computed over seven zeros
  // plus the last five digits and put after the sixth, so "20000101234" becomes "200001", the
  // digit, then "01234". This has to come before the cut to 12 below.
  if ((FKind == bcEAN13 || FKind == bcEAN13Var) && FText.size() == 11 && OnTecPrinter())
    FText = FText.left(6) + CalcPriceCheckDigit(QStringLiteral("0000000") + FText.mid(6, 5)) + FText.mid(6, 5);

  // Brings the value to the form GetText expects: an empty one becomes zeros and a long one loses
  // its tail, including a check digit typed by the user. Values that are too short are not padded.
  switch (FKind) {
    case bcEAN13:
    case bcEAN13Var:
      if (FText.isEmpty()) FText = QString(12, u'0');
      FText = FText.left(12);
      break;
    case bcEAN8:
      if (FText.isEmpty()) FText = QString(7, u'0');
      FText = FText.left(7);
      break;
    case bcUPCA:
      if (FText.isEmpty()) FText = QString(11, u'0');
      FText = FText.left(11);
      break;
    case bcUPCE:
      if (FText.isEmpty()) FText = QString(8, u'0');
      FText = FText.left(7);
      break;
    case bcQuenvale:
      if (FText.isEmpty()) FText = QString(14, u'0');
      FText = FText.left(15);
      break;
    case bcITF14:
      if (FText.isEmpty()) FText = QString(13, u'0');
      FText = FText.left(13);
      break;
    case bcDatabar:
      if (!IsExpandedDatabar(FDatabarCodeType)) {
        if (FText.isEmpty()) FText = QString(13, u'0');
        FText = FText.left(13);
      }
      break;
    case bc2of5Sum:
    case bc2of5Morsk:
      // The stored length must be odd so that the check digit added by GetText makes it even.
      // "123456" is stored as "12345", and setting "12345" again leaves it unchanged.
      if (FText.size() % 2 == 0) FText.chop(1);
      break;
    default:
      break;
  }

  // The length depends on the final data, so fitting follows the trimming. Clients are told last
  // and so read a value and size that already agree.
  FitLength();
  UpdateClientsValues();
}

// Passing 0 to FixWidth leaves the bar widths alone and just returns the length the current data
// takes. That length goes to the width for an upright or upside-down object and to the height for
// a quarter-turned one; the other dimension is kept.
void TBarcodeModel::FitLength() {
  switch (GetOrientation()) {
    case fo0:
    case fo180:
      SetBoundsMM(GetLeftMM(), GetTopMM(), FixWidth(0), GetHeightMM());
      break;
    case fo90:
    case fo270:
      SetBoundsMM(GetLeftMM(), GetTopMM(), GetWidthMM(), FixWidth(0));
      break;
    default:
      break;
  }
}

// ---- joined values ----

QString TBarcodeModel::JoinIZParts(int iz) {
  const TIZRecord& entry = localEAN128[size_t(iz)];
  const TLinkedWith& first = entry.LinkedWith[0];
  // A first part that is an object link naming no object means the identifier has no source, so
  // its stored value is returned and the remaining parts are not looked at.
  if (first.Kind == lkObject && (first.Value.isEmpty() || IsNoneText(first.Value))) return entry.Value;
  IModelLabel* label = GetThLabel();
  QString value;
  for (const TLinkedWith& part : entry.LinkedWith) {
    switch (part.Kind) {
      case lkField:
        // A closed table, an empty name or a field absent from the record adds nothing. Unlike
        // UpdateDatabaseValue, this raises no error for a missing field.
        if (label && label->TableActive() && !part.Value.isEmpty())
          value += label->CurrentRecordField(label->CorrectFieldName(part.Value)).value_or(QString());
        break;
      case lkSeparator:
        value += part.Value;
        break;
      case lkObject: {
        if (part.Value.isEmpty() || IsNoneText(part.Value) || !label) break;
        IThObjectModel* object = label->GetModel(part.Value);
        if (!object) break;
        if (IsGS1DateIdentifier(iz) && object->GetIsDate()) {
          // The date is written anew from the object's date value instead of its displayed text,
          // because GS1 dates have a fixed six-digit form. 15 March 2024 gives "240315", or
          // "240300" if the object's format shows no day.
          QString date;
          FormatDateWithOffset(QStringLiteral("yymmdd"), object->GetDateOffsetKind(), date, 0, object->GetDate(),
                               false);
          // A date shown without its day stands for the whole month: GS1 writes day 00.
          if (!object->GetDateFormat().contains(u'd', Qt::CaseInsensitive)) date = date.left(4) + QStringLiteral("00");
          value += date;
        } else {
          value += SourceValue(part.Value, QString());
        }
        break;
      }
    }
  }
  // The decimal form applies to the joined text as a whole, so it has to wait until the last part
  // has been added.
  if (iz >= iz310 && iz <= iz369) value = FormatGS1DecimalValue(value);
  return value;
}

// With a parser attached, the value comes from ParseValue unless noParse is set. Otherwise it is
// joined from the sources: per identifier for GS1, by prefix and scaled number for bcEAN13Var, and
// as alternating separators and sources for the other kinds.
void TBarcodeModel::UpdateValue(bool noParse) {
  if (!noParse && GetParser()) {
    ParseValue();
    return;
  }
  if (IsGS1()) {
    // SetIZValue ignores an empty value, so an identifier whose sources yield nothing keeps what
    // it had. This branch returns before SetText and the object-name rules at the end.
    for (int iz = 0; iz < AICount; ++iz) SetIZValue(JoinIZParts(iz), static_cast<TIZ>(iz));
    return;
  }

  IModelLabel* label = GetThLabel();
  TStringList& sources = Sources();
  TStringList& separators = Separators();
  QString value;
  // The second character of the prefix chooses the scale: 2 to 4 give hundredths and 7 to 9
  // thousandths, both with a price check digit, while 0 gives thousandths without one. Other
  // characters join the source text unscaled. With no prefix, value stays empty and the old text
  // remains.
  if (FKind == bcEAN13Var) {
    const QString prefix = separators.Count() > 0 ? separators[0] : QString();
    if (!prefix.isEmpty()) {
      QString x = sources.Count() > 0 ? SourceValue(sources[0], QString()) : QString();
      QString c;
      const QChar kind = prefix.size() > 1 ? prefix.at(1) : QChar();
      auto scaled = [&](double factor) {
        // Pads the scaled number to five digits: "12.5" with factor 100 becomes 1250 and then
        // "01250".
        return QString::number(Delphi::Round(StrToFloatAnySep(x) * factor)).rightJustified(5, u'0');
      };
      if (kind == u'2' || kind == u'3' || kind == u'4') {
        x = scaled(100);
        c = CalcPriceCheckDigit(QStringLiteral("0000000") + x);
      } else if (kind == u'7' || kind == u'8' || kind == u'9') {
        x = scaled(1000);
        c = CalcPriceCheckDigit(QStringLiteral("0000000") + x);
      } else if (kind == u'0') {
        x = scaled(1000);
      }
      value = prefix + c + x;
    }
  } else {
    bool counterFound = false;
    // Runs from the last source to the first, so that value holds exactly the text behind source k
    // when a counter is met. Separator k + 1 follows source k, and separator 0 is put in front
    // after the loop. A source the label cannot find is left out, but the separator after it
    // stays.
    for (int k = sources.Count() - 1; k >= 0; --k) {
      if (k + 1 < separators.Count()) value = separators[k + 1] + value;
      IThObjectModel* source = label ? label->GetModel(sources[k]) : nullptr;
      if (!source) continue;
      // Going backwards, the first match is the rightmost decimal counter. It alone supplies the
      // step and counter settings; counters further left just contribute their text.
      if (!counterFound && source->GetIsCounter() && !source->GetHexCounter()) {
        // The counter's step moves its own digits: those joined behind it scale it.
        counterFound = true;
        // Counts decimal digits after the escapes are decoded, so other characters do not matter:
        // "-25" behind the counter gives 2. It must be taken before the counter's own text is
        // joined below.
        const int behind = int(KeepDigitsOfBase(DecodeTildeEscapes(value), 10).size());
        SetIsCounter(true);
        SetStep(static_cast<int>(PowerInt64(behind, 10) * source->GetStep()));
        SetSaveValue(source->GetSaveValue());
        SetFullASCIICounter(source->GetFullASCIICounter());
      }
      value = SourceValue(sources[k], QString()) + value;
    }
    if (separators.Count() > 0) value = separators[0] + value;
    // Non-digits go before SetText cuts to 12 characters, otherwise separators such as hyphens
    // would use up places meant for digits.
    if (FKind == bcEAN13) value = KeepDigitsOfBase(value, 10);
    if (FKind == bcRFID) {
      if (FRFIDDataFormat == rdfHex) value = FromAnsi(HexToMnemonicText(value));
      if (FRFIDAccessPasswordSource == rdsComponent)
        FRFIDAccessPassword = SourceValue(FRFIDAccessPasswordComponentSource, QString());
      if (FRFIDKillPasswordSource == rdsComponent)
        FRFIDKillPassword = SourceValue(FRFIDKillPasswordComponentSource, QString());
    }
  }
  // An empty join leaves the old text in place. Passing it on would make SetText fill kinds such
  // as EAN-13 with zeros.
  if (!value.isEmpty()) SetText(value);

  // Certain object names ask for a check digit or check character computed from the finished text.
  // Upper-casing makes the match ignore case. The longer names contain "SUMAKONTROLNA" themselves,
  // so the plain test must come after them; it replaces the text with the digit, whereas the
  // earlier two append it.
  const QString name = GetObjectName().toUpper();
  if (name.contains(QStringLiteral("KESTALON")) && name.contains(QStringLiteral("SUMAKONTROLNA")))
    SetText(FText + CalcMod10CheckDigit(FText));
  else if (name.contains(QStringLiteral("TEKSTISUMAKONTROLNA")))
    SetText(FText + Check(FText));
  else if (name.contains(QStringLiteral("SUMAKONTROLNA")))
    SetText(Check(FText));
  else if (name.contains(QStringLiteral("VEZODOVURAVODIVI")))
    SetText(SetCode39CheckChar(FText));
}

void TBarcodeModel::UpdateDatabaseValue() {
  IModelLabel* label = GetThLabel();
  if (!label || !label->TableActive()) return;
  if (GetIsDate()) {
    UpdateDatabaseDateOffset();
    // Setting the unchanged text makes SetText format the date again, now with the offset just
    // read from the database.
    SetText(FText);
  }
  // GS1 kinds name their fields per identifier in localEAN128, so an empty object field ends the
  // update just for the other kinds.
  if (GetField().isEmpty() && !IsGS1()) return;
  if (IsGS1()) {
    UpdateValue(false);
  } else {
    // Reads a password field of the current record. A missing field raises an error naming the
    // field and the object, so the old password is not silently kept.
    auto read = [&](const QString& field) {
      const std::optional<QString> found = label->CurrentRecordField(label->CorrectFieldName(field));
      if (!found)
        throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strFieldNotFound")), {field, GetObjectName()}));
      return *found;
    };
    const std::optional<QString> found =
        label->GetDatabaseValue(GetField(), GetConstantExcelRow(), GetConstantExcelRowEnabled());
    if (!found)
      throw EMyException(
          FillPlaceholders(GetLangText(QStringLiteral("strFieldNotFound")), {GetField(), GetObjectName()}));
    QString value = *found;
    if (FKind == bcRFID) {
      if (FRFIDDataFormat == rdfHex) value = FromAnsi(HexToMnemonicText(value));
      if (FRFIDAccessPasswordSource == rdsDatabase) FRFIDAccessPassword = read(FRFIDAccessPasswordFieldSource);
      if (FRFIDKillPasswordSource == rdsDatabase) FRFIDKillPassword = read(FRFIDKillPasswordFieldSource);
    }
    SetText(value);
    if (const TCustomerOptions options = label->Settings().CustomerOptions();
        options.AddDotsDulco && GetField() == options.DulcoDotsColumn)
      SetText(FormatDottedCode(FText));
  }
  // SetText has already told the clients in the plain branch, but SetIZValue does not, so GS1
  // values need this call.
  UpdateClientsValues();
}

// ---- GS1 identifiers ----

void TBarcodeModel::SetIZValue(const QString& value, TIZ izNo) {
  if (izNo < 0 || izNo >= AICount) return;
  TIZRecord& entry = localEAN128[size_t(izNo)];
  // An empty value or a disabled identifier leaves the stored value as it is. The check digit step
  // below still runs on an enabled identifier's old value.
  if (!value.isEmpty() && entry.Enabled) entry.Value = value;
  if (entry.Value.isEmpty() || !entry.Enabled) return;
  // The number passed is the identifier's full length including its check digit, for example 14
  // for a GTIN under 01 or 02 and 18 for 00. Identifiers not listed are stored as given.
  switch (izNo) {
    case iz00:
    case iz8018:
      entry.Value = AppendCheckDigit(entry.Value, 18);
      break;
    case iz01:
    case iz02:
      entry.Value = AppendCheckDigit(entry.Value, 14);
      break;
    case iz402:
      entry.Value = AppendCheckDigit(entry.Value, 17);
      break;
    case iz410:
    case iz411:
    case iz412:
    case iz413:
    case iz414:
    case iz415:
      entry.Value = AppendCheckDigit(entry.Value, 13);
      break;
    default:
      break;
  }
}

void TBarcodeModel::SetIZValue(const QString& value, const QString& izName) {
  const int index = IndexOfAI(izName);
  // A name that IndexOfAI does not find gives a negative index and is ignored.
  if (index >= 0) SetIZValue(value, static_cast<TIZ>(index));
}

// The kind is compared as well as the name, because a field or a separator may hold the same text
// as an object's name.
bool TBarcodeModel::ObjectIsSourceForIZ(const QString& name) const {
  for (const TIZRecord& entry : localEAN128)
    for (const TLinkedWith& part : entry.LinkedWith)
      if (part.Kind == lkObject && part.Value == name) return true;
  return false;
}

// Returns the part after the first dot in upper case, so "Code1.iz01" gives "IZ01". Text without a
// dot is returned whole.
QString TBarcodeModel::ExtractIZName(const QString& text) {
  const QString upper = text.toUpper();
  const int dot = int(upper.indexOf(u'.'));
  return dot < 0 ? upper : upper.mid(dot + 1);
}

void TBarcodeModel::ChangeSourceName(const QString& oldName, const QString& newName) {
  for (TIZRecord& entry : localEAN128)
    for (TLinkedWith& part : entry.LinkedWith)
      if (part.Kind == lkObject && part.Value == oldName) part.Value = newName;
}

// The reverse of ChangeSourceName: this object's own links stay as they are, and the objects it
// takes values from are told that one of their clients has a new name.
void TBarcodeModel::ChangeClientNames(const QString& oldName, const QString& newName) {
  IModelLabel* label = GetThLabel();
  if (!label) return;
  for (const TIZRecord& entry : localEAN128)
    for (const TLinkedWith& part : entry.LinkedWith) {
      if (part.Kind != lkObject || part.Value.isEmpty() || IsNoneText(part.Value)) continue;
      if (IThObjectModel* object = label->GetModel(part.Value)) object->ChangeClientNameEAN128(oldName, newName);
    }
}

// Clears links to objects the label no longer has; without a label, every object link is cleared.
// The part stays an object link with an empty name, which JoinIZParts reads as no source when it
// is the first part.
void TBarcodeModel::VerifyIZSources() {
  IModelLabel* label = GetThLabel();
  for (TIZRecord& entry : localEAN128)
    for (TLinkedWith& part : entry.LinkedWith)
      if (part.Kind == lkObject && !part.Value.isEmpty() && !(label && label->GetModel(part.Value))) part.Value.clear();
}

// Returns false as soon as a linked field is empty or absent in the current record. With no label
// or open table there is nothing to check, and the result is true.
bool TBarcodeModel::CheckEAN128EmptyFields() {
  IModelLabel* label = GetThLabel();
  if (!label || !label->TableActive()) return true;
  for (const TIZRecord& entry : localEAN128)
    for (const TLinkedWith& part : entry.LinkedWith)
      if (part.Kind == lkField && !part.Value.isEmpty() &&
          label->CurrentRecordField(label->CorrectFieldName(part.Value)).value_or(QString()).isEmpty())
        return false;
  return true;
}

// Applies a wide-to-narrow ratio from the settings to Code 39 and 2 of 5. The narrow width stays
// and the wide one is derived from it; other kinds return untouched.
void TBarcodeModel::OverrideBarWidth() {
  const TMyIniFile* ini = GetIniFile();
  if (!ini) return;
  QString narrowKey;
  QString wideKey;
  if (FKind == bc3of9) {
    narrowKey = QStringLiteral("Cienka39");
    wideKey = QStringLiteral("Gruba39");
  } else if (FKind == bc2of5 || FKind == bc2of5Sum) {
    narrowKey = QStringLiteral("Cienka25");
    wideKey = QStringLiteral("Gruba25");
  } else {
    return;
  }
  const QString section = QStringLiteral("KodyKreskowe");
  const int narrow = ini->ReadInteger(section, narrowKey, 0);
  const int wide = ini->ReadInteger(section, wideKey, 0);
  // A missing key reads as 0, so both values must be present, which also rules out dividing by
  // zero. With FThinBar 4, narrow 2 and wide 5, the wide bar becomes 10.
  if (narrow != 0 && wide != 0) FThickBar = static_cast<int>(Delphi::Round(double(FThinBar) * wide / narrow));
}
