// Records of the barcode object in label files: the XML elements, the binary fields, the
// symbology options packed in front of the stored text, and the text of the AI table.
#include "app/date_scanner.h"
#include "app/enum_ranges.h"
#include "app/global_tables.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/printer_text_codec.h"
#include "barcodes/linear/linear_widths.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "model/barcode_model.h"
#include "model/barcode_record_fields.h"
#include "model/load_context.h"
#include "model/record_stream.h"
#include "model/xml_fields.h"

#include <optional>

namespace {

// Delphi's "%.Nd".
QString Digits(int value, int count) {
  // Widening to 64 bits lets qAbs take the smallest int, whose absolute value does not fit an int.
  // The zeros go behind the sign: 7 in three places is 007, -5 in two is -05. A longer number is
  // not cut, so a value must fit its field or the fields behind it move.
  const QString body = QString::number(qAbs(qint64(value))).rightJustified(count, u'0');
  return value < 0 ? QStringLiteral("-") + body : body;
}

// A field of the option prefix (0-based start); nullopt when it does not read as a number.
std::optional<int> PrefixNumber(const QString& text, int start, int count) {
  // mid shortens quietly at the end of the text, so a field that is only partly there is refused
  // here: two digits from position 1 of "20" would otherwise read as 0.
  if (start + count > text.size()) return std::nullopt;
  bool ok = false;
  const int value = text.mid(start, count).toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Both kinds carry one subset letter before the value. Load and LoadXML take it off themselves, as
// TakeStoredPrefix leaves these kinds alone.
bool IsCode128Kind(TBarcodes kind) { return kind == bc128 || kind == bcEAN128Dalkor; }

// The three-character text used for a Code 128 subset in front of the value.
QChar SubsetLetter(TSubset128 subset) {
  switch (subset) {
    case ssA:
      return u'A';
    case ssB:
      return u'B';
    default:
      return u'C';  // ssAuto is stored as C; XML adds Subset128Auto
  }
}

TSubset128 SubsetFromLetter(QChar letter) {
  if (letter == u'A') return ssA;
  if (letter == u'C') return ssC;
  return ssB;
}

// A number of count digits at pos (0 when it is none), pos moved past it.
int TakeNumber(const QString& text, int& pos, int count) {
  // pos moves on even when the digits do not read, so the fields behind a damaged one are still
  // found at their places. Past the end mid gives an empty text and the number is 0.
  bool ok = false;
  const int value = text.mid(pos, count).toInt(&ok);
  pos += count;
  return ok ? value : 0;
}

// XML reading turns a line end into a single line feed, so the carriage return is put back before
// it. A text that still has its carriage returns would get a second one, so this must not run
// twice.
QString InsertCarriageReturns(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\n') out += u'\r';
    out += c;
  }
  return out;
}

}  // namespace

// ---- the stored text ----

QString TBarcodeModel::ComposeStoredText(bool forXml) {
  // The option prefixes have fixed widths and no separators, and TakeStoredPrefix finds each field
  // by its position, so a change of layout has to be made in both methods.
  const QString table = BuildEAN128Data(localEAN128.data(), edmStored);
  switch (FKind) {
    case bcEAN128:
      return table;
    case bcPDF417:
      // Nine characters before the data: truncated, level 3, rows 0, columns 5 and encoding number
      // 1 give T30000051, where the 00 right after the level is skipped on reading.
      return QString(FPDF417Truncated ? u'T' : u'F') + QString::number(FPDF417SecurityLevel) + QStringLiteral("00") +
             Digits(FPDF417RowsNumber, 2) + Digits(FPDF417ColumnsNumber, 2) + QString::number(int(FPDF417Encoding)) +
             FText;
    case bcDatamatrix:
      // Ten characters before the data: encoding number 0 and a 10 by 10 format give 2000010010.
      // The reader skips the leading 200 without looking at it.
      return QStringLiteral("200") + QString::number(int(FDMEncodingMode)) +
             Digits(DatamatrixFormatRows(FDMPreferredFormat), 3) +
             Digits(DatamatrixFormatColumns(FDMPreferredFormat), 3) + (forXml && IsGS1() ? table : FText);
    case bcQRCode:
      return QString::number(FQRCodeModel) + QString::number(int(FQRCodeErrCorrectionLevel)) +
             QString::number(int(FQRCodeEncoding)) + Digits(FQRCodeMaskNo, 2) + (forXml && IsGS1() ? table : FText);
    case bcDatabar:
      // Four characters before the data: the GS1 flag, type number 0 and row size 4 give 1004.
      // Unlike Data Matrix and QR Code, DataBar stores GS1 data as table text in the binary record
      // too.
      return QString(FDatabar_GS1_128 ? u'1' : u'0') + QString::number(int(FDatabarCodeType)) +
             Digits(FDatabarRowSize, 2) + (FDatabar_GS1_128 ? table : FText);
    case bc128:
    case bcEAN128Dalkor:
      return SubsetLetter(FSubset128) + FText;
    case bcRFID:
      return forXml ? EncodeControlMnemonics(FText, true) : FText;
    default:
      return FText;
  }
}

void TBarcodeModel::TakeStoredPrefix(QStringList& log) {
  // Needs FKind set and the text still as stored, and may run once per load: a kind with a prefix
  // has it cut off FText, so a second run would take data for options.
  const QString text = FText;
  // A field that is no number keeps its default and is reported, so one damaged object does
  // not make the whole label unreadable.
  auto number = [&](int start, int count, int fallback, int min, int max, const char* name) {
    const std::optional<int> value = PrefixNumber(text, start, count);
    if (!value || *value < min || *value > max) {
      AddDefaultWarning(log, name);
      return fallback;
    }
    return *value;
  };
  switch (FKind) {
    case bcPDF417:
      FPDF417Truncated = text.startsWith(u'T');
      FPDF417SecurityLevel = number(1, 1, 0, 0, 9, "PDF417SecurityLevel");
      FPDF417RowsNumber = number(4, 2, 0, 0, 99, "PDF417RowsNumber");
      FPDF417ColumnsNumber = number(6, 2, 1, 0, 99, "PDF417ColumnsNumber");
      FPDF417Encoding =
          static_cast<TPDF417Encoding>(number(8, 1, PDF_BINARY, PDF_BINARY, PDF_NUMERIC, "PDF417Encoding"));
      FText = text.mid(9);
      break;
    case bcDatamatrix: {
      FDMEncodingMode = static_cast<TDMEncodingMode>(number(3, 1, dmmAuto, dmmAuto, dmmANSIX12, "DMEncodingMode"));
      const std::optional<int> rows = PrefixNumber(text, 4, 3);
      const std::optional<int> columns = PrefixNumber(text, 7, 3);
      // The format is one choice made of both numbers, so if either does not read, the other is
      // dropped too and the format becomes automatic.
      if (!rows || !columns) AddDefaultWarning(log, "DMPreferredFormat");
      FDMPreferredFormat =
          rows && columns ? static_cast<TDMPreferredFormat>(DatamatrixFormatFromSize(*rows, *columns)) : dmfAuto;
      FText = text.mid(10);
      break;
    }
    case bcQRCode: {
      // These fields have always read with a default.
      auto quiet = [&](int start, int count, int fallback, int max) {
        const std::optional<int> value = PrefixNumber(text, start, count);
        return value && *value >= 0 && *value <= max ? *value : fallback;
      };
      FQRCodeModel = quiet(0, 1, 2, 9);
      FQRCodeErrCorrectionLevel = static_cast<TQRCodeECLevel>(quiet(1, 1, qrecLEVEL_Q, qrecLEVEL_H));
      FQRCodeEncoding = static_cast<TQRCodeEncoding>(quiet(2, 1, qreAUTO, qreAUTO_SW));
      FQRCodeMaskNo = quiet(3, 2, 1, 99);
      FText = text.mid(5);
      break;
    }
    case bcDatabar: {
      FDatabar_GS1_128 = text.startsWith(u'1');
      bool changed = false;
      FDatabarCodeType = CheckRangeDataBarType(PrefixNumber(text, 1, 1).value_or(0), dbtGS1Omnidir, changed);
      if (changed) AddDefaultWarning(log, "DatabarCodeType");
      FDatabarRowSize = PrefixNumber(text, 2, 2).value_or(4);
      FText = text.mid(4);
      break;
    }
    default:
      break;
  }
}

// Each turn takes one entry off the front of the text: the identifier in parentheses, a character
// for enabled, the counted fields of the file's version, then the value up to the next opening
// parenthesis. In the newest layout (10)100020011003ABCXYZ gives identifier 10, enabled, with
// index 2, one part of kind 1 holding ABC, and the value XYZ. The loop ends when no closing
// parenthesis is left.
void TBarcodeModel::FillEAN128Table() {
  InitGlobalTables();
  QString text = FText;
  for (;;) {
    const int close = int(text.indexOf(u')'));
    if (close < 0) break;
    QString ai = text.mid(1, close - 1);
    text = text.mid(close + 1);
    QString decimals;
    // In a four-digit identifier that starts with 3 the last digit is the number of decimals, and
    // the lookup uses the first three. The digit is kept in front of the value: (3102) with the
    // value 001250 looks up 310 and stores 2001250.
    if (ai.size() == 4 && ai.startsWith(u'3')) {
      decimals = ai.mid(3, 1);
      ai = ai.left(3);
    }
    const int index = int(AIList().indexOf(ai));
    // An identifier the list lacks is read into a scratch entry, so the rest stays in step.
    TIZRecord scratch;
    TIZRecord& entry = index >= 0 && index < AICount ? localEAN128[size_t(index)] : scratch;
    entry.Enabled = text.startsWith(u'1');
    int pos = 1;

    // Three layouts are read: from 122 on a counted list of parts, in 121 one object and one field
    // name, and before that nothing between the enabled mark and the value.
    if (FReadVersion >= 122) {
      entry.Index = TakeNumber(text, pos, 4);
      const int count = TakeNumber(text, pos, 3);
      for (int part = 0; part < count && pos < text.size(); ++part) {
        const int kind = TakeNumber(text, pos, 1);
        // A sign also reads as part of a number, so -12 would give a negative length and move pos
        // backwards; clamping to 0 keeps the scan going forward.
        const int length = std::max(0, TakeNumber(text, pos, 3));
        const QString value = text.mid(pos, length);
        pos += length;
        // Parts beyond the table's room are still read over, so that pos ends at the value.
        if (part >= IZLinkCount) continue;
        entry.LinkedWith[size_t(part)].Kind = kind >= lkObject && kind <= lkSeparator ? TLinkKind(kind) : lkObject;
        entry.LinkedWith[size_t(part)].Value = value;
      }
    } else if (FReadVersion == 121) {
      entry.Index = TakeNumber(text, pos, 4);
      const int objectLength = std::max(0, TakeNumber(text, pos, 3));
      const QString object = text.mid(pos, objectLength);
      pos += objectLength;
      const int fieldLength = std::max(0, TakeNumber(text, pos, 3));
      const QString field = text.mid(pos, fieldLength);
      pos += fieldLength;
      if (objectLength != 0) entry.LinkedWith[0] = {lkObject, object};
      if (fieldLength != 0) entry.LinkedWith[0] = {lkField, field};
    }
    // The search starts behind the parts, which were taken by their lengths, so a parenthesis
    // inside a part does not end the entry; an opening one in the value itself does.
    const int next = int(text.indexOf(u'(', pos));
    const QString value = next < 0 ? text.mid(pos) : text.mid(pos, next - pos);
    text = next < 0 ? QString() : text.mid(next);
    entry.Value = decimals + value;
    if (entry.Enabled && entry.Index == 0) entry.Index = MaxAIOrder(localEAN128.data()) + 1;
  }
}

// ---- XML ----

void TBarcodeModel::SaveXML(pugi::xml_node node) {
  TThObjectModel::SaveXML(node);
  AddXmlInt(node, "Kind", FKind);
  // These options have no place in the text's prefix. LoadXML needs the GS1 ones to know whether
  // Text holds the identifier table or plain data.
  if (FKind == bcDatamatrix) AddXmlBool(node, "GS1_128", FDatamatrix_GS1_128);
  if (FKind == bcQRCode) AddXmlInt(node, "QRCodeFNC1Mode", FQRCodeFNC1Mode);
  if (IsCode128Kind(FKind)) AddXmlBool(node, "Subset128Auto", FSubset128 == ssAuto);
  if (FKind == bcRFID) {
    if (FRFIDTagSize > 31) FRFIDTagSize = 31;
    WriteFieldElements(node);
    // The reader has always taken these; writing them keeps the tag size settings whole.
    AddXmlInt(node, "RFIDTagBitSize", FRFIDTagBitSize);
    AddXmlBool(node, "RFIDTagSizeAuto", FRFIDTagSizeAuto);
    AddXmlBool(node, "RFIDSendSize", FRFIDSendSize);
  }
  AddXmlText(node, "Text", ComposeStoredText(true));
  AddXmlInt(node, "ThickBar", FThickBar);
  AddXmlInt(node, "ThinBar", FThinBar);
  AddXmlBool(node, "HumanReadable", FHumanReadable);
  AddXmlBool(node, "FullASCII3of9", FFullASCII3of9);
  AddXmlBool(node, "IsCounter", GetIsCounter());
  AddXmlInt(node, "Step", GetStep());
  AddXmlText(node, "FillingZero", GetFillingZero());
  AddXmlBool(node, "SaveValue", GetSaveValue());
  AddXmlBool(node, "SaveToComaFile", GetSaveToComaFile());
  AddXmlBool(node, "SendAsBitmap", FSendAsBitmap);
}

void TBarcodeModel::WriteFieldElements(pugi::xml_node node) {
  WriteXmlFields<IObModelBarCode>(
      node, *this, BarcodeRecordFields(), [this](int kind) { return kind == FKind; },
      [](const TBarcodeRecordField&) {});
}

void TBarcodeModel::ReadFieldElements(const TXmlFields& f, QStringList& log) {
  ReadXmlFields<IObModelBarCode>(
      f, *this, BarcodeRecordFields(), [this](int kind) { return kind == FKind; }, [](const TBarcodeRecordField&) {},
      log);
}

void TBarcodeModel::ReadRFIDXml(const TXmlFields& f, QStringList& log) {
  FRFIDDataConversion = rdcNoConversion;
  ReadFieldElements(f, log);
  // Records without a bit size get one from the tag size, counted in units of 16 bits: 6 gives 96.
  // A size of 0 stands for automatic, and -1 turns off sending the size.
  if (f.Has("RFIDTagBitSize")) {
    f.ReadInt("RFIDTagBitSize", FRFIDTagBitSize);
    f.ReadBool("RFIDTagSizeAuto", FRFIDTagSizeAuto);
    f.ReadBool("RFIDSendSize", FRFIDSendSize);
  } else if (FRFIDTagSize == -1) {
    FRFIDSendSize = false;
  } else if (FRFIDTagSize != 0) {
    FRFIDTagBitSize = FRFIDTagSize * 16;
  } else {
    FRFIDTagSizeAuto = true;
  }
}

bool TBarcodeModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  const bool result = TThObjectModel::LoadXML(node, load);
  const TXmlFields f(node);
  // The identifier table's layout follows the file's version, as in the binary record; a
  // record read without a version keeps the layout this program writes.
  if (load.Version > 0) FReadVersion = RecordVersionGate(load.Version);

  // The fields are set directly, because SetKind and SetThinBar would resize the object half-way
  // through reading.
  FKind = bcEAN13;
  if (f.Has("Kind")) {
    int stored = 0;
    f.ReadInt("Kind", stored);
    bool changed = false;
    FKind = CheckRangeBarcodes(stored, bcEAN13, changed);
    if (changed) AddDefaultWarning(load.Warnings, "Kind");
  }

  if (f.Has("Text")) FText = f.Text("Text");
  if (IsCode128Kind(FKind)) {
    FSubset128 = SubsetFromLetter(FText.isEmpty() ? QChar() : FText.at(0));
    FText = FText.mid(1);
    bool automatic = false;
    f.ReadBool("Subset128Auto", automatic);
    if (automatic) FSubset128 = ssAuto;
  }
  if (GetIsDate() && GetDateDontUpdate()) {
    try {
      SetDate(ScanDateTime(GetDateFormat(), FText));
    } catch (const std::exception&) {
      // A text that does not fit the pattern leaves the date as it was.
    }
  }
  f.ReadBool("FullASCII3of9", FFullASCII3of9);

  if (FKind == bcRFID) {
    FText = EncodeControlMnemonics(DecodeControlMnemonics(FText), false);
    ReadRFIDXml(f, load.Warnings);
  }

  FThickBar = 1;
  FThinBar = 1;
  f.ReadInt("ThickBar", FThickBar, 1);
  f.ReadInt("ThinBar", FThinBar, 1);
  FRatio = RatioCodeFromRatio(FThinBar, FThickBar);

  f.ReadBool("HumanReadable", FHumanReadable);
  bool flag = GetIsCounter();
  f.ReadBool("IsCounter", flag);
  SetIsCounter(flag);
  LoadCounterStepXML(f);
  if (f.Has("FillingZero")) SetFillingZero(f.Text("FillingZero"));
  flag = GetSaveValue();
  f.ReadBool("SaveValue", flag);
  SetSaveValue(flag);
  flag = GetSaveToComaFile();
  f.ReadBool("SaveToComaFile", flag);
  SetSaveToComaFile(flag);
  f.ReadBool("SendAsBitmap", FSendAsBitmap);

  if (FKind == bcDatamatrix && f.Has("GS1_128")) {
    bool gs1 = false;
    f.ReadBool("GS1_128", gs1);
    // Switching GS1 on sets the ASCII mode, but the prefix read below then puts the mode from the
    // text in its place.
    SetDatamatrix_GS1_128(gs1);
  }
  if (FKind == bcQRCode && f.Has("QRCodeFNC1Mode")) {
    int mode = 0;
    if (!TXmlFields::ToInt(f.Text("QRCodeFNC1Mode"), mode) || mode < qrFNC1NO || mode > qrFNC1SECOND) {
      AddDefaultWarning(load.Warnings, "QRCodeFNC1Mode");
      mode = qrFNC1NO;
    }
    FQRCodeFNC1Mode = static_cast<TQRCodeFNC1Mode>(mode);
  }

  // Comes before IsGS1 is asked, because DataBar keeps its GS1 flag in the prefix and the table
  // text starts only behind it.
  TakeStoredPrefix(load.Warnings);
  FText = InsertCarriageReturns(FText);
  if (IsGS1()) {
    FillEAN128Table();
    FixWidth(GetBarCodeWidthMM());
  }
  return result;
}

// ---- binary ----

void TBarcodeModel::Save(TRecordWriter& writer) {
  // The binary record is read by position, so Load must take the same fields in the same order.
  // The text is ANSI below version 129 and wide from there, and Load splits at the same number.
  TThObjectModel::Save(writer);
  writer.WriteByte(static_cast<std::uint8_t>(FKind));
  const QString text = ComposeStoredText(false);
  if (writer.V() < 129)
    writer.WriteAnsiString(text);
  else
    writer.WriteWideString(text);
  writer.WriteInt32(FThickBar);
  writer.WriteInt32(FThinBar);
  writer.WriteBool(FHumanReadable);
  writer.WriteBool(GetIsCounter());
  writer.WriteInt32(GetStep());
  writer.WriteAnsiString(GetFillingZero());
  writer.WriteBool(GetSaveValue());
}

bool TBarcodeModel::Load(TRecordReader& reader, TLoadContext& load) {
  if (!TThObjectModel::Load(reader, load)) return false;
  FReadVersion = reader.V();
  bool changed = false;
  const TBarcodes kind = CheckRangeBarcodes(reader.ReadByte("Kind"), bcEAN13, changed);
  if (changed) AddDefaultWarning(load.Warnings, "Kind");
  FText = reader.V() < 129 ? reader.ReadAnsiString("Text") : reader.ReadWideString("Text");
  if (IsCode128Kind(kind)) {
    FSubset128 = SubsetFromLetter(FText.isEmpty() ? QChar() : FText.at(0));
    FText = FText.mid(1);
  }
  FThickBar = reader.ReadInt32("ThickBar");
  FThinBar = reader.ReadInt32("ThinBar");
  FRatio = RatioCodeFromRatio(FThinBar, FThickBar);
  FHumanReadable = reader.ReadBool("HumanReadable");
  SetIsCounter(reader.ReadBool("IsCounter"));
  SetStep(reader.ReadInt32("Step"));
  SetFillingZero(reader.ReadAnsiString("FillingZero"));
  SetSaveValue(reader.ReadBool("SaveValue"));
  // TakeStoredPrefix and IsGS1 go by FKind, so it has to be set before them; FReadVersion, set
  // above, picks the table layout.
  FKind = kind;
  TakeStoredPrefix(load.Warnings);
  if (IsGS1()) FillEAN128Table();
  // Unlike LoadXML, which does this for GS1 data only, a binary record is fitted for every kind;
  // the width FixWidth returns is not used.
  FixWidth(GetBarCodeWidthMM());
  return true;
}
