// The common part of every object's record in label files: the XML elements and the
// binary (.vlt) fields with their version gates.
#include "base/delphi_rtl.h"
#include "app/enum_ranges.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "model/load_context.h"
#include "model/record_stream.h"
#include "model/th_object_model.h"
#include "model/xml_fields.h"
#include "base/ansi_codec.h"

namespace {
// foOther is stored as fo0 (a free angle travels as RotateAngle); foNotUsed too, since
// it would turn the object by -90 degrees when read back.
int StoredOrientation(TFontOrientation orientation) {
  return orientation == foOther || orientation == foNotUsed ? static_cast<int>(fo0) : static_cast<int>(orientation);
}

// The stored orientation's low byte, checked; 0 (foNotUsed) passes the range but turns
// texts by -90 degrees, so it is read as fo0 with the same warning.
TFontOrientation CheckedOrientation(int stored, bool& changed) {
  const TFontOrientation value = CheckRangeFontOrientation(LowByteOrdinal(stored, false), fo0, changed);
  if (value == foNotUsed) {
    changed = true;
    return fo0;
  }
  return value;
}

int StoredType(TObjectType type, bool link) {
  if (link) {
    if (type == otTextTT) return otAdvancedTextTT;
    if (type == otNumerator) return otAdvancedNumerator;
    if (type == otBarCode) return otAdvancedBarCode;
  }
  return type;
}

QString CrLfToLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString LfToCrLf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

void AddLinkList(pugi::xml_node node, const char* listName, const TStringList& list) {
  pugi::xml_node listNode = node.append_child(listName);
  AddXmlInt(listNode, "Count", list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    pugi::xml_node entry = listNode.append_child("Component");
    entry.append_attribute("Index").set_value(i);
    AddXmlText(entry, "Name", list[i]);
    AddXmlText(entry, "ID", QStringLiteral("0"));
    AddXmlText(entry, "Format", QString());
  }
}

void AddSeparatorList(pugi::xml_node node, const TStringList& list) {
  pugi::xml_node listNode = node.append_child("Separators");
  AddXmlInt(listNode, "Count", list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    pugi::xml_node entry = listNode.append_child("Separator");
    entry.append_attribute("Index").set_value(i);
    AddXmlText(entry, "Value", list[i]);
  }
}

QString NoneOrName(const QString& name) { return IsNoneText(name) ? NoneText() : name; }

void WriteStringList(TRecordWriter& writer, const TStringList& list) {
  writer.WriteInt32(list.Count());
  for (int i = 0; i < list.Count(); ++i) writer.WriteAnsiString(list[i]);
}

void ReadStringList(TRecordReader& reader, TStringList& list, const char* field) {
  const std::int32_t count = reader.ReadInt32(field);
  // Each entry takes at least its 4-byte length, so a count the data cannot hold is cut
  // short by the reader; a negative count reads as none.
  list.Clear();
  for (std::int32_t i = 0; i < count; ++i) list.Add(reader.ReadAnsiString(field));
}

QChar AnsiChar(std::uint8_t byte) {
  const QString text = FromAnsi(QByteArray(1, static_cast<char>(byte)));
  return text.isEmpty() ? QChar() : text.at(0);
}

std::uint8_t AnsiByte(QChar ch) {
  if (ch.isNull()) return 0;
  const QByteArray bytes = ToAnsi(QString(ch));
  return bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(bytes.at(0));
}

int EighthsToTenths(int eighths) { return static_cast<int>(Delphi::Round(eighths * 10.0 / 8.0)); }
int TenthsToEighths(int tenths) { return static_cast<int>(Delphi::Round(tenths * 8.0 / 10.0)); }
}  // namespace

void TThObjectModel::ReplaceNoneTexts(TStringList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (IsNoneText(list[i]) && list[i] != NoneText()) list.Put(i, NoneText());
}

// ---- XML ----

void TThObjectModel::SaveXML(pugi::xml_node node) {
  FModified = false;
  node.remove_attribute("ID");
  node.append_attribute("ID").set_value(FID);
  const bool shape = IsLineOrRectangle();
  const bool noValue = shape || IsPicture();

  AddXmlInt(node, "Type", StoredType(FObjType, FLink));
  AddXmlInt(node, "ID", FID);
  AddXmlInt(node, "LeftMM", FLeftMM);
  AddXmlInt(node, "TopMM", FTopMM);
  AddXmlInt(node, "WidthMM", FWidthMM);
  AddXmlInt(node, "HeightMM", FHeightMM);
  AddXmlInt(node, "RotateAngle", FRotateAngle);
  AddXmlText(node, "ObjectName", FObjectName);
  AddXmlInt(node, "DotSizeX", FDotSizeX);
  AddXmlInt(node, "DotSizeY", FDotSizeY);
  AddXmlBool(node, "Reversed", FReversed);
  AddXmlInt(node, "Color", FColor);
  if (!shape) {
    AddXmlInt(node, "Orientation", StoredOrientation(FOrientation));
    AddXmlBool(node, "DatabaseFieldEnabled", FDatabaseFieldEnabled);
    AddXmlText(node, "Field", FField);
    AddXmlText(node, "ConstantExcelRow", FConstantExcelRow);
    AddXmlBool(node, "ConstantExcelRowEnabled", FConstantExcelRowEnabled);
    AddXmlBool(node, "SaveToDatabase", FSaveToDatabase);
    AddXmlText(node, "ValueDefinition", CrLfToLf(FValueDefinition));
    AddXmlBool(node, "Parser", FParser);
  }
  if (!noValue) {
    AddXmlBool(node, "Ask", FAsk);
    AddXmlBool(node, "CannotBeEmpty", FCannotBeEmpty);
    AddXmlBool(node, "MustHaveUniqueValue", FMustHaveUniqueValue);
    AddXmlBool(node, "OnlyComponentNameInFilename", FCheckLastValue);
    AddLinkList(node, "Sources", FSources);
    AddLinkList(node, "Clients", FClients);
    AddSeparatorList(node, FSeparators);
    AddXmlInt(node, "KindOfOperation", FKindOfOperation);
    AddXmlText(node, "Multiplier", FMultiplier);
    AddXmlInt(node, "Digits", FDecimalDigits);
    AddXmlText(node, "MultiplierField", FMultiplierField);
    AddXmlBool(node, "IsDate", FIsDate);
    AddXmlText(node, "DateFormat", FDateFormat);
    AddXmlInt(node, "DateOffset", FDateOffset);
    AddXmlText(node, "DateOffsetKind", FDateOffsetKind.isNull() ? QString() : QString(FDateOffsetKind));
    AddXmlText(node, "DateOffsetField", FDateOffsetField);
    AddXmlBool(node, "ZebraDateFormat", FZebraDateFormat);
    AddXmlBool(node, "SendDateTimeAsPrinterFormat", FSendDateTimeAsPrinterFormat);
    AddXmlBool(node, "DateDontUpdate", FDateDontUpdate);
    AddXmlBool(node, "LengthControl", FLengthControl);
    AddXmlInt(node, "TextLength", FMaxTextLength);
    AddXmlInt(node, "MinTextLength", FMinTextLength);
    AddXmlBool(node, "HexCounter", FHexCounter);
    AddXmlBool(node, "FullASCIICounter", FFullASCIICounter);
    AddXmlBool(node, "PrintReversed", FPrintReversed);
    AddXmlBool(node, "GlobalCounter", FGlobalCounter);
    AddXmlText(node, "GlobalCounterName", FGlobalCounterName);
    AddXmlBool(node, "CounterSaveBeforePrint", FCounterSaveBeforePrint);
    AddXmlBool(node, "CounterResetActive", FCounterResetActive);
    AddXmlText(node, "CounterResetWhen", FCounterResetWhen);
    AddXmlText(node, "CounterResetHow", FCounterResetHow);
    AddXmlText(node, "CounterResetValue", FCounterResetValue);
    AddXmlText(node, "CounterResetConditionValue", FCounterResetConditionValue);
    AddXmlText(node, "CounterLastResetMoment", FCounterLastResetMoment);
    AddXmlInt(node, "CounterResetFlag", FCounterResetFlag);
  }
  AddXmlInt(node, "Side", FSide);
  AddXmlBool(node, "Mirror", FMirror);
  AddXmlInt(node, "HAlignment", FHAlignment);
  AddXmlInt(node, "VAlignment", FVAlignment);
  AddXmlBool(node, "Invisible", FInvisible);
  AddXmlBool(node, "DontPrintIfEmpty", FDontPrintIfEmpty);
  AddXmlBool(node, "Blocked", FBlocked);
  if (!shape && !IsPrinterFontText()) {
    AddXmlBool(node, "Constant", FConstant);
    AddXmlBool(node, "ConstantBitmapNameFromComponent", FConstantBitmapNameFromComponent);
  }
  AddXmlBool(node, "Link", FLink);
  AddXmlInt(node, "ColorIndex", FColorIndex);
}

bool TThObjectModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  FModified = false;
  LoadCommonXML(TXmlFields(node), load.Warnings);
  return true;
}

void TThObjectModel::LoadCounterStepXML(const TXmlFields& f) {
  int step = GetStep();
  f.ReadInt("Step", step, 1);
  SetStep(step);
  if (f.Has("Step64")) {
    bool ok = false;
    const qlonglong step64 = f.Text("Step64").trimmed().toLongLong(&ok);
    SetStep64(ok ? step64 : 1);
  } else {
    SetStep64(step);
  }
  int position = GetStepPosition();
  f.ReadInt("StepPosition", position, 1);
  SetStepPosition(static_cast<std::uint16_t>(position));
}

void TThObjectModel::LoadCommonXML(const TXmlFields& f, QStringList& log) {
  int left = FLeftMM, top = FTopMM, width = FWidthMM, height = FHeightMM;
  f.ReadInt("ID", FID);
  f.ReadInt("LeftMM", left);
  f.ReadInt("TopMM", top);
  f.ReadInt("WidthMM", width);
  f.ReadInt("HeightMM", height);
  f.ReadInt("RotateAngle", FRotateAngle);
  f.ReadBool("Ask", FAsk);
  f.ReadBool("CannotBeEmpty", FCannotBeEmpty);
  f.ReadBool("MustHaveUniqueValue", FMustHaveUniqueValue);
  f.ReadBool("OnlyComponentNameInFilename", FCheckLastValue);
  f.ReadString("ObjectName", FObjectName);
  f.ReadIntAs("DotSizeX", FDotSizeX);
  f.ReadIntAs("DotSizeY", FDotSizeY);
  f.ReadBool("Reversed", FReversed);
  if (f.Has("Color")) {
    int color = 0;
    f.ReadInt("Color", color);
    bool changed = false;
    FColor = CheckRangeColor(color, 0, changed);
  }

  const bool shape = IsLineOrRectangle();
  if (!shape) {
    bool changed = false;
    if (f.Has("Orientation")) {
      int stored = 0;
      f.ReadInt("Orientation", stored);
      FOrientation = CheckedOrientation(stored, changed);
    }
    if (FRotateAngle != 0) FOrientation = foOther;
    if (changed) AddDefaultWarning(log, "Orientation");
    f.ReadString("Field", FField);
    if (f.Has("DatabaseFieldEnabled"))
      f.ReadBool("DatabaseFieldEnabled", FDatabaseFieldEnabled);
    else
      FDatabaseFieldEnabled = !FField.isEmpty();
    f.ReadString("ConstantExcelRow", FConstantExcelRow);
    f.ReadBool("ConstantExcelRowEnabled", FConstantExcelRowEnabled);
    f.ReadBool("SaveToDatabase", FSaveToDatabase);
    if (f.Has("ValueDefinition")) FValueDefinition = LfToCrLf(f.Text("ValueDefinition"));
    f.ReadBool("Parser", FParser);
  }

  SetBoundsMM(left, top, width, height);

  if (!shape && !IsPicture()) {
    if (f.HasSources) {
      FSources.Clear();
      for (const QString& name : f.SourceNames) FSources.Add(NoneOrName(name));
    }
    if (f.HasClients) {
      FClients.Clear();
      for (const QString& name : f.ClientNames)
        if (name.compare(FObjectName, Qt::CaseInsensitive) != 0) FClients.Add(NoneOrName(name));
    }
    if (f.HasSeparators) {
      FSeparators.Clear();
      FSeparators.AddStrings(f.SeparatorValues);
    }
    const bool firstSourceIsReal = !FSources.IsEmpty() && !IsNoneText(FSources[0]);
    if (f.Has("Link")) {
      bool link = false;
      f.ReadBool("Link", link);
      FLink = link && firstSourceIsReal;
    } else {
      FLink = firstSourceIsReal;
    }
    f.ReadIntAs("KindOfOperation", FKindOfOperation);
    FIsMultiplied = FKindOfOperation == 1;
    f.ReadString("Multiplier", FMultiplier);
    f.ReadInt("Digits", FDecimalDigits);
    f.ReadString("MultiplierField", FMultiplierField);
    f.ReadBool("IsDate", FIsDate);
    f.ReadString("DateFormat", FDateFormat);
    f.ReadInt("DateOffset", FDateOffset);
    const QString offsetKind = f.Text("DateOffsetKind");
    FDateOffsetKind = offsetKind.isEmpty() ? QChar(u' ') : offsetKind.at(0);
    f.ReadString("DateOffsetField", FDateOffsetField);
    f.ReadBool("ZebraDateFormat", FZebraDateFormat);
    f.ReadBool("SendDateTimeAsPrinterFormat", FSendDateTimeAsPrinterFormat);
    f.ReadBool("DateDontUpdate", FDateDontUpdate);
    f.ReadBool("LengthControl", FLengthControl);
    f.ReadInt("TextLength", FMaxTextLength);
    f.ReadInt("MinTextLength", FMinTextLength);
    f.ReadBool("HexCounter", FHexCounter);
    f.ReadBool("FullASCIICounter", FFullASCIICounter);
    f.ReadBool("PrintReversed", FPrintReversed);
    f.ReadBool("GlobalCounter", FGlobalCounter);
    f.ReadString("GlobalCounterName", FGlobalCounterName);
    f.ReadBool("CounterSaveBeforePrint", FCounterSaveBeforePrint);
    f.ReadBool("CounterResetActive", FCounterResetActive);
    f.ReadString("CounterResetWhen", FCounterResetWhen);
    f.ReadString("CounterResetHow", FCounterResetHow);
    f.ReadString("CounterResetConditionValue", FCounterResetConditionValue);
    f.ReadString("CounterResetValue", FCounterResetValue);
    f.ReadString("CounterLastResetMoment", FCounterLastResetMoment);
    if (f.Has("CounterResetFlag")) {
      int stored = 0;
      f.ReadInt("CounterResetFlag", stored);
      bool changed = false;
      FCounterResetFlag = static_cast<TCounterResetFlag>(
          CheckRange(stored, rfAfterUserEdit, rfZero, rfShouldDoReset, changed));
      if (changed) AddDefaultWarning(log, "CounterResetFlag");
    }
  }

  if (f.Has("Side")) {
    int stored = 0;
    f.ReadInt("Side", stored);
    bool changed = false;
    FSide = CheckRangeSide(stored, sdFront, changed);
    if (changed) AddDefaultWarning(log, "Side");
  }
  f.ReadBool("Mirror", FMirror);
  if (f.Has("HAlignment")) {
    int stored = 0;
    f.ReadInt("HAlignment", stored);
    bool changed = false;
    FHAlignment = CheckRangeHAlignment(stored, haNone, changed);
    if (changed) AddDefaultWarning(log, "HAlignment");
  }
  if (f.Has("VAlignment")) {
    int stored = 0;
    f.ReadInt("VAlignment", stored);
    bool changed = false;
    FVAlignment = CheckRangeVAlignment(stored, vaNone, changed);
    if (changed) AddDefaultWarning(log, "VAlignment");
  }
  f.ReadBool("Invisible", FInvisible);
  f.ReadBool("DontPrintIfEmpty", FDontPrintIfEmpty);
  f.ReadBool("Blocked", FBlocked);
  f.ReadBool("Constant", FConstant);
  f.ReadBool("ConstantBitmapNameFromComponent", FConstantBitmapNameFromComponent);
  f.ReadIntAs("ColorIndex", FColorIndex);
}

// ---- binary ----

void TThObjectModel::Save(TRecordWriter& writer) {
  FModified = false;
  // Every field carries the reader's gate: a record written for an older version must
  // read back under that version, or the next record starts inside this one. Labels are
  // written as 1.35, where only FullASCIICounter is left out.
  const int v = writer.V();
  if (v > 126) writer.WriteInt32(FID);
  for (int position : {FLeftMM, FTopMM, FWidthMM, FHeightMM})
    writer.WriteInt32(v < 101 ? TenthsToEighths(position) : position);
  writer.WriteBool(FAsk);
  writer.WriteAnsiString(FObjectName);
  writer.WriteByte(FDotSizeX);
  writer.WriteByte(FDotSizeY);
  writer.WriteInt32(StoredOrientation(FOrientation));
  writer.WriteBool(FReversed);
  writer.WriteInt32(FColor);
  if (v > 102) {
    WriteStringList(writer, FSources);
    WriteStringList(writer, FClients);
    WriteStringList(writer, FSeparators);
  }
  if (v > 103) writer.WriteAnsiString(FField);
  if (v > 107) writer.WriteByte(static_cast<std::uint8_t>(FSide));
  if (v > 108) writer.WriteBool(FMirror);
  if (v > 115) {
    writer.WriteByte(static_cast<std::uint8_t>(FHAlignment));
    writer.WriteByte(static_cast<std::uint8_t>(FVAlignment));
  }
  if (v > 116) {
    writer.WriteByte(v > 131 ? FKindOfOperation : static_cast<std::uint8_t>(FIsMultiplied ? 1 : 0));
    writer.WriteAnsiString(FMultiplier);
    writer.WriteInt32(FDecimalDigits);
  }
  if (v > 129) writer.WriteAnsiString(FMultiplierField);
  if (v > 116) {
    writer.WriteBool(FIsDate);
    writer.WriteAnsiString(FDateFormat);
    writer.WriteInt32(FDateOffset);
    writer.WriteByte(AnsiByte(FDateOffsetKind));
  }
  if (v > 122) writer.WriteAnsiString(FDateOffsetField);
  if (v > 118) {
    writer.WriteBool(FInvisible);
    writer.WriteBool(FBlocked);
  }
  if (v > 119) {
    writer.WriteBool(FLengthControl);
    writer.WriteInt32(FMaxTextLength);
  }
  if (v > 130) writer.WriteBool(FHexCounter);
  if (v > 133) {
    writer.WriteBool(FGlobalCounter);
    writer.WriteAnsiString(FGlobalCounterName);
  }
  if (v > 136) writer.WriteBool(FFullASCIICounter);
}

bool TThObjectModel::Load(TRecordReader& reader, TLoadContext& load) {
  FModified = false;
  const int v = reader.V();
  int left = 0;
  // A record that ends before its first position field holds no object.
  try {
    if (v > 126) FID = reader.ReadInt32("ID");
    left = reader.ReadInt32("LeftMM");
  } catch (const EMyException&) {
    return false;
  }
  int top = reader.ReadInt32("TopMM");
  int width = reader.ReadInt32("WidthMM");
  int height = reader.ReadInt32("HeightMM");
  if (v < 101) {
    left = EighthsToTenths(left);
    top = EighthsToTenths(top);
    width = EighthsToTenths(width);
    height = EighthsToTenths(height);
  }
  FAsk = reader.ReadBool("Ask");
  FObjectName = reader.ReadAnsiString("ObjectName");
  FDotSizeX = reader.ReadByte("DotSizeX");
  FDotSizeY = reader.ReadByte("DotSizeY");
  bool changed = false;
  FOrientation = CheckedOrientation(reader.ReadInt32("Orientation"), changed);
  if (changed) AddDefaultWarning(load.Warnings, "Orientation");
  FReversed = reader.ReadBool("Reversed");
  FColor = CheckRangeColor(reader.ReadInt32("Color"), 0, changed);
  if (changed) AddDefaultWarning(load.Warnings, "Color");
  SetBoundsMM(left, top, width, height);

  if (v > 102) {
    ReadStringList(reader, FSources, "Sources");
    ReplaceNoneTexts(FSources);
    if (FSources.IsEmpty()) FSources.Add(NoneText());
    ReadStringList(reader, FClients, "Clients");
    ReplaceNoneTexts(FClients);
    ReadStringList(reader, FSeparators, "Separators");
  }
  if (!FSources.IsEmpty() && !IsNoneText(FSources[0])) FLink = true;
  if (v > 103) {
    FField = reader.ReadAnsiString("Field");
    FDatabaseFieldEnabled = !FField.isEmpty();
  }
  if (v > 107) {
    FSide = CheckRangeSide(reader.ReadByte("Side"), sdFront, changed);
    if (changed) AddDefaultWarning(load.Warnings, "Side");
  }
  if (v > 108) FMirror = reader.ReadBool("Mirror");
  if (v > 115) {
    FHAlignment = CheckRangeHAlignment(reader.ReadByte("HAlignment"), haNone, changed);
    if (changed) AddDefaultWarning(load.Warnings, "HAlignment");
    FVAlignment = CheckRangeVAlignment(reader.ReadByte("VAlignment"), vaNone, changed);
    if (changed) AddDefaultWarning(load.Warnings, "VAlignment");
  }
  if (v > 116) {
    // Up to 1.31 the byte is the multiplication switch (0/1), from 1.32 on the operation
    // (0-3); the two agree on 0 and 1.
    FKindOfOperation = reader.ReadByte("KindOfOperation");
    FIsMultiplied = FKindOfOperation == 1;
    FMultiplier = reader.ReadAnsiString("Multiplier");
    FDecimalDigits = reader.ReadInt32("DecimalDigits");
  }
  if (v > 129) FMultiplierField = reader.ReadAnsiString("MultiplierField");
  if (v > 116) {
    FIsDate = reader.ReadBool("IsDate");
    FDateFormat = reader.ReadAnsiString("DateFormat").replace(QStringLiteral("rrrr"), QStringLiteral("yyyy"));
    FDateOffset = reader.ReadInt32("DateOffset");
    FDateOffsetKind = AnsiChar(reader.ReadByte("DateOffsetKind"));
  }
  if (v > 122) FDateOffsetField = reader.ReadAnsiString("DateOffsetField");
  if (v > 118) {
    FInvisible = reader.ReadBool("Invisible");
    FBlocked = reader.ReadBool("Blocked");
  }
  if (v > 119) {
    FLengthControl = reader.ReadBool("LengthControl");
    FMaxTextLength = reader.ReadInt32("MaxTextLength");
  }
  if (v > 130) FHexCounter = reader.ReadBool("HexCounter");
  if (v > 133) {
    FGlobalCounter = reader.ReadBool("GlobalCounter");
    FGlobalCounterName = reader.ReadAnsiString("GlobalCounterName");
  }
  if (v > 136) FFullASCIICounter = reader.ReadBool("FullASCIICounter");
  return true;
}

void TThObjectModel::Import(TRecordReader& reader) {
  FModified = false;
  const int left = EighthsToTenths(reader.ReadInt16("Left"));
  const int top = EighthsToTenths(reader.ReadInt16("Top"));
  const int width = EighthsToTenths(reader.ReadInt16("Width"));
  const int height = EighthsToTenths(reader.ReadInt16("Height"));
  FAsk = reader.ReadBool("Ask");
  FObjectName = reader.ReadAnsiString("ObjectName");
  FDotSizeX = reader.ReadByte("DotSizeX");
  FDotSizeY = reader.ReadByte("DotSizeY");
  // Not range-checked in this form; an ordinal outside the type still reads as fo0.
  bool changed = false;
  FOrientation = CheckedOrientation(reader.ReadByte("Orientation"), changed);
  FReversed = reader.ReadBool("Reversed");
  FMirror = false;
  FColor = 0;
  SetBoundsMM(left, top, width, height);
}
