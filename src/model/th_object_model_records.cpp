// The common part of every object's record in label files: the XML elements and the
// binary (.vlt) fields with their version gates.
#include "base/delphi_rtl.h"
#include "app/enum_ranges.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "model/common_record_fields.h"
#include "model/load_context.h"
#include "model/record_limits.h"
#include "model/record_stream.h"
#include "model/th_object_model.h"
#include "model/xml_fields.h"
#include "base/ansi_codec.h"

namespace {
// foOther is stored as fo0 (a free angle travels as RotateAngle); foNotUsed too, since
// it would turn the object by -90 degrees when read back.
int StoredOrientation(TFontOrientation orientation) {
  // A free angle survives this only through RotateAngle: LoadCommonXML turns the orientation back
  // into foOther when that angle is not 0.
  return orientation == foOther || orientation == foNotUsed ? static_cast<int>(fo0) : static_cast<int>(orientation);
}

// The stored orientation's low byte, checked; 0 (foNotUsed) passes the range but turns
// texts by -90 degrees, so it is read as fo0 with the same warning.
TFontOrientation CheckedOrientation(int stored, bool& changed) {
  // Both corrections report through the same flag, so a caller gives one warning whether the
  // ordinal was out of range or was foNotUsed.
  const TFontOrientation value = CheckRangeFontOrientation(LowByteOrdinal(stored, false), fo0, changed);
  if (value == foNotUsed) {
    changed = true;
    return fo0;
  }
  return value;
}

// A linked text, numerator or barcode is stored under its advanced type. The object's own FObjType
// stays as it is, and the other types are stored unchanged whether linked or not. With link set,
// otBarCode gives otAdvancedBarCode; without it, otBarCode.
int StoredType(TObjectType type, bool link) {
  if (link) {
    if (type == otTextTT) return otAdvancedTextTT;
    if (type == otNumerator) return otAdvancedNumerator;
    if (type == otBarCode) return otAdvancedBarCode;
  }
  return type;
}

// Serves both Sources and Clients. The entries keep the list's order through a zero-based Index,
// which matters for sources because the first one decides whether the object is linked. ID and
// Format carry nothing from the list: they are fixed at "0" and an empty text.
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

// Brings each text that counts as "none" to the single form NoneText() and leaves real object
// names alone.
QString NoneOrName(const QString& name) { return IsNoneText(name) ? NoneText() : name; }

void WriteStringList(TRecordWriter& writer, const TStringList& list) {
  writer.WriteInt32(list.Count());
  for (int i = 0; i < list.Count(); ++i) writer.WriteAnsiString(list[i]);
}

void ReadStringList(TRecordReader& reader, TStringList& list, const char* field) {
  // Each entry takes at least its 4-byte length; a negative count reads as none.
  const std::int32_t count = reader.ReadCount(field, 4);
  // The old entries go only after the count has been read; from here on the list is filled in the
  // order of the record.
  list.Clear();
  for (std::int32_t i = 0; i < count; ++i) list.Add(reader.ReadAnsiString(field));
}

// Counterpart of AnsiByte for one-character fields. A byte that decodes to no text gives a null
// character.
QChar AnsiChar(std::uint8_t byte) {
  const QString text = FromAnsi(QByteArray(1, static_cast<char>(byte)));
  return text.isEmpty() ? QChar() : text.at(0);
}

// A null character is stored as 0. Just the first encoded byte is kept, because the field in the
// record is exactly one byte wide.
std::uint8_t AnsiByte(QChar ch) {
  if (ch.isNull()) return 0;
  const QByteArray bytes = ToAnsi(QString(ch));
  return bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(bytes.at(0));
}

// Records below version 101 and the imported form count positions in eighths, the model in tenths.
// 80 eighths give 100 tenths.
int EighthsToTenths(int eighths) { return static_cast<int>(Delphi::Round(eighths * 10.0 / 8.0)); }
// Both conversions round, so a trip through an old version can shift a position slightly: 7 tenths
// give 5.6, stored as 6 eighths, which read back as 7.5, rounded to 8.
int TenthsToEighths(int tenths) { return static_cast<int>(Delphi::Round(tenths * 8.0 / 10.0)); }
}  // namespace

// Rewrites in place, so indexes and count stay the same. Entries already equal to NoneText() are
// skipped and not put again.
void TThObjectModel::ReplaceNoneTexts(TStringList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (IsNoneText(list[i]) && list[i] != NoneText()) list.Put(i, NoneText());
}

// ---- XML ----

bool TThObjectModel::HoldsRecordPart(int part) const {
  // Tells which groups of fields this object has. SaveXML and LoadCommonXML both ask it, so
  // changing a case changes what is written and what is read back together.
  switch (part) {
    case cpNotShape:
      return !IsLineOrRectangle();
    case cpValue:
      return !IsLineOrRectangle() && !IsPicture();
    case cpNotShapeNorPrinterText:
      return !IsLineOrRectangle() && !IsPrinterFontText();
    // A part without a case of its own belongs to each kind of object.
    default:
      return true;
  }
}

void TThObjectModel::SaveXML(pugi::xml_node node) {
  FModified = false;
  // The old attribute is removed first so that saving twice into the same node leaves one ID, not
  // two.
  node.remove_attribute("ID");
  node.append_attribute("ID").set_value(FID);
  const auto holds = [this](int part) { return HoldsRecordPart(part); };
  // The table of common fields drives the writing. The callback deals with rows that need more
  // than a plain copy of a member, such as a changed type or orientation, or a list.
  WriteXmlFields<IThObjectModel>(node, *this, CommonRecordFields(), holds, [&](const TCommonRecordField& row) {
    // Writing asks about row.Part, reading about row.ReadPart, so a row can be accepted on load
    // under another condition than on save.
    if (!holds(row.Part)) return;
    switch (row.Special) {
      case csType:
        AddXmlInt(node, row.Name, StoredType(FObjType, FLink));
        break;
      case csOrientation:
        AddXmlInt(node, row.Name, StoredOrientation(FOrientation));
        break;
      case csSources:
        AddLinkList(node, row.Name, FSources);
        break;
      case csClients:
        AddLinkList(node, row.Name, FClients);
        break;
      case csSeparators:
        AddSeparatorList(node, FSeparators);
        break;
      case csDateOffsetKind:
        // A null character is written as an empty text, which LoadCommonXML reads back as a space.
        AddXmlText(node, row.Name, FDateOffsetKind.isNull() ? QString() : QString(FDateOffsetKind));
        break;
      // This row is a step of loading, where the four positions are applied together; it has no
      // element of its own.
      case csBounds:
        break;
      default:  // positions, name and Link are written as they stand
        WriteXmlField<IThObjectModel>(node, *this, row);
        break;
    }
  });
}

bool TThObjectModel::LoadXML(pugi::xml_node node, TLoadContext& load) {
  FModified = false;
  // The limits are applied last, when all the common fields have their loaded values. Warnings
  // from both steps go into the same list.
  LoadCommonXML(TXmlFields(node), load.Warnings);
  LimitCommonRecordClaims(*this, load.Warnings);
  return true;
}

void TThObjectModel::LoadCounterStepXML(const TXmlFields& f) {
  int step = GetStep();
  f.ReadInt("Step", step, 1);
  SetStep(step);
  // Step64 wins when it is present, and a text that is not a whole number gives 1. Without the
  // element the ordinary step is used for both: Step 5 alone gives a 64-bit step of 5.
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
  // The positions are gathered here and applied in one call at the csBounds row. They start from
  // the current values, so an element that is absent leaves its side of the object as it was.
  int left = FLeftMM, top = FTopMM, width = FWidthMM, height = FHeightMM;
  const auto holds = [this](int part) { return HoldsRecordPart(part); };
  // The order of the table rows matters: positions must come before the bounds, RotateAngle before
  // the orientation, the object name before the clients, and the sources before Link. Each later
  // row uses what the earlier ones have set.
  ReadXmlFields<IThObjectModel>(
      f, *this, CommonRecordFields(), holds,
      [&](const TCommonRecordField& row) {
        if (!holds(row.ReadPart)) return;
        switch (row.Special) {
          case csLeft:
            f.ReadInt(row.Name, left);
            break;
          case csTop:
            f.ReadInt(row.Name, top);
            break;
          case csWidth:
            f.ReadInt(row.Name, width);
            break;
          case csHeight:
            f.ReadInt(row.Name, height);
            break;
          case csObjectName:
            f.ReadString(row.Name, FObjectName);
            break;
          case csOrientation: {
            bool changed = false;
            // Without the element the present orientation stays and no warning is given.
            if (f.Has(row.Name)) {
              int stored = 0;
              f.ReadInt(row.Name, stored);
              FOrientation = CheckedOrientation(stored, changed);
            }
            // The angle overrules the stored orientation: a freely turned object was saved as fo0,
            // and this is where it becomes foOther again.
            if (FRotateAngle != 0) FOrientation = foOther;
            if (changed) AddDefaultWarning(log, row.Name);
            break;
          }
          case csBounds:
            // The alignments read later do not move the object read now.
            SetBoundsMM(left, top, width, height);
            break;
          case csSources:
            // A missing list keeps the present entries, while a list that is present but empty
            // clears them. Clients and separators follow the same rule.
            if (f.HasSources) {
              FSources.Clear();
              for (const QString& name : f.SourceNames) FSources.Add(NoneOrName(name));
            }
            break;
          case csClients:
            if (f.HasClients) {
              FClients.Clear();
              // An object must not be its own client, so an entry with its own name is dropped,
              // whatever the letter case.
              for (const QString& name : f.ClientNames)
                if (name.compare(FObjectName, Qt::CaseInsensitive) != 0) FClients.Add(NoneOrName(name));
            }
            break;
          case csSeparators:
            if (f.HasSeparators) {
              FSeparators.Clear();
              FSeparators.AddStrings(f.SeparatorValues);
            }
            break;
          case csDateOffsetKind: {
            const QString offsetKind = f.Text(row.Name);
            // The kind is a single character: the first of the text, or a space when the text is
            // empty or absent.
            FDateOffsetKind = offsetKind.isEmpty() ? QChar(u' ') : offsetKind.at(0);
            break;
          }
          case csLink: {
            // A link needs a real first source. A stored Link of true is turned off when the list
            // is empty or starts with "none"; when the element is absent, the first source alone
            // decides.
            const bool firstSourceIsReal = !FSources.IsEmpty() && !IsNoneText(FSources[0]);
            if (f.Has(row.Name)) {
              bool link = false;
              f.ReadBool(row.Name, link);
              FLink = link && firstSourceIsReal;
            } else {
              FLink = firstSourceIsReal;
            }
            break;
          }
          default:
            break;
        }
      },
      log);
  // What follows from the elements read.
  if (holds(cpNotShape) && !f.Has("DatabaseFieldEnabled")) FDatabaseFieldEnabled = !FField.isEmpty();
  // The flag is derived here from the operation: true for 1, false for any other, 3 included.
  if (holds(cpValue)) FIsMultiplied = FKindOfOperation == 1;
}

// ---- binary ----

void TThObjectModel::Save(TRecordWriter& writer) {
  FModified = false;
  // Every field carries the reader's gate: a record written for an older version must
  // read back under that version, or the next record starts inside this one. Labels are
  // written as 1.35, where only FullASCIICounter is left out.
  const int v = writer.V();
  // The gates count in whole versions: "v > 126" means the field exists from 127 on. Load reads
  // the same fields in the same order under the same gates, so a change here needs its twin there.
  if (v > 126) writer.WriteInt32(FID);
  // The order left, top, width, height is fixed by the record.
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
    // The link itself has no field in this record; Load works it out from the first source.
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
    // Versions 117 to 131 hold just a multiplication switch in this byte, so for them an operation
    // is reduced to 1 or 0. From 132 on the operation itself is written.
    writer.WriteByte(v > 131 ? FKindOfOperation : static_cast<std::uint8_t>(FIsMultiplied ? 1 : 0));
    writer.WriteAnsiString(FMultiplier);
    writer.WriteInt32(FDecimalDigits);
  }
  // This field lies between DecimalDigits and IsDate. That is why the fields gated by 116 are
  // split into two blocks; joining them would change the order of the bytes.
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
    // Just the ID and the first position are covered by the catch. A record that breaks off later
    // lets the exception through to the caller, so a cut record is not mistaken for the end of the
    // objects.
    if (v > 126) FID = reader.ReadInt32("ID");
    left = reader.ReadInt32("LeftMM");
  } catch (const EMyException&) {
    return false;
  }
  int top = reader.ReadInt32("TopMM");
  int width = reader.ReadInt32("WidthMM");
  int height = reader.ReadInt32("HeightMM");
  // Old positions are converted before anything uses them: 8 eighths become 10 tenths.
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
  // The bounds are set before the alignments are read, as in the XML form.
  SetBoundsMM(left, top, width, height);

  if (v > 102) {
    ReadStringList(reader, FSources, "Sources");
    ReplaceNoneTexts(FSources);
    // The list gets at least one entry, so an object without sources has "none" in first place.
    if (FSources.IsEmpty()) FSources.Add(NoneText());
    ReadStringList(reader, FClients, "Clients");
    ReplaceNoneTexts(FClients);
    ReadStringList(reader, FSeparators, "Separators");
  }
  // A real first source switches the link on. With "none" there, FLink keeps the value it had
  // before the load.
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
    // Operation 3 is kept in FKindOfOperation but does not count as multiplication.
    FIsMultiplied = FKindOfOperation == 1;
    FMultiplier = reader.ReadAnsiString("Multiplier");
    FDecimalDigits = reader.ReadInt32("DecimalDigits");
  }
  if (v > 129) FMultiplierField = reader.ReadAnsiString("MultiplierField");
  if (v > 116) {
    FIsDate = reader.ReadBool("IsDate");
    // The year letters are brought to the form used by the date formatting: "dd.MM.rrrr" becomes
    // "dd.MM.yyyy".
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
  // Comes after the last field, so the limits see the complete record.
  LimitCommonRecordClaims(*this, load.Warnings);
  return true;
}

// Reads a shorter record form without version gates: 16-bit positions in eighths, a one-byte
// orientation, and no ID, lists or later fields. Members outside this form keep their values,
// apart from mirror and colour, which are set below.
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
  // A corrected orientation gives no warning here, since this form gets no load context to report
  // to.
  FOrientation = CheckedOrientation(reader.ReadByte("Orientation"), changed);
  FReversed = reader.ReadBool("Reversed");
  // The record has neither mirror nor colour, so both are reset and nothing stays from earlier use
  // of the object.
  FMirror = false;
  FColor = 0;
  SetBoundsMM(left, top, width, height);
}
