#pragma once
// The label's stored settings as one table. Each row names a setting's XML element and the
// element group it sits in, its type, the value a bad stored value becomes, its range, and
// its slot in the binary .vlt record. The XML reader and writer and the .vlt reader and
// writer all walk this table, so a setting added here is kept by every format with room for
// it, and a test sets every row to learn that each format keeps it.
//
// Rows stand in the order of the XML elements. The .vlt record holds its fields in the same
// order (a subsequence of the rows), which is why one order serves both.
//
// What does not fit a row is marked with a TSettingSpecial at the row where it sits; each
// reader and writer handles those marks in explicit code beside its walk of the table.

#include "document/thermal_label_settings.h"

#include <QString>
#include <QStringList>
#include <climits>
#include <span>
#include <variant>

// The zoom a label may keep for the designer. The designer's own steps lie well inside;
// far beyond, the design surface has no size that can be drawn.
inline constexpr double MinLabelZoom = 0.05;
inline constexpr double MaxLabelZoom = 20.0;

// The element a setting sits in: the root, or one of the root's groups.
enum TSettingGroup : int { sgRoot, sgBackground, sgSaveToLog, sgVerifying };

enum TSettingType : int {
  svBool,  // written "1"/"0"; read as "true"/"false" or a number (non-zero is true)
  svInt,   // decimal; clamped into Min..Max after reading (see DefaultOutside)
  svEnum,  // an ordinal; one outside Min..Max becomes Default with a warning
  svReal,  // written with "."; read with "," or "."; outside RealMin..RealMax it becomes RealDefault
  svText,
  svLines,       // text kept with CR LF between lines, stored with LF
  svAnsiBase64,  // text stored as the Base64 of its ANSI bytes
};

// Whether the XML formats read and write a setting.
enum TXmlUse : int { xuReadWrite, xuReadOnly, xuNone };

// How the .vlt record holds a setting.
enum TVltForm : int {
  vfNone,
  vfByte,
  vfSignedByte,
  vfInt32,
  vfLowByteInt32,  // a 32-bit ordinal of which only the low byte counts
  vfBool,
  vfAnsiString,
  vfDouble,  // 8-byte IEEE, checked against the row's real range
};

// What of each format a row cannot describe, handled where the row sits.
enum TSettingSpecial : int {
  spcNone,
  // The offset elements and AddOn (XML: also CutterOffset and OffsetY); in .vlt the four
  // offsets and AddOn from 1.35, the cutter offset and OffsetY before.
  spcOffsets,
  // The printer is bound as soon as its name is read; the name is written without the
  // mark of a temporary printer, and read also when it is missing (as empty).
  spcPrinterName,
  // .vlt stores the resolution of the bound driver where there is one.
  spcDriverDPI,
  // Before 1.28 the .vlt record holds a printer speed code in a 32-bit field here.
  spcOldSpeedCode,
};

using TSettingValue = std::variant<bool, int, double, QString>;

// Reads and writes one setting of the settings object; the value's alternative follows the
// row's type (bool; int for integers and enumerations; double; QString for the texts).
struct TSettingField {
  TSettingValue (*Get)(const TThermalLabelSettings&) = nullptr;
  void (*Set)(TThermalLabelSettings&, const TSettingValue&) = nullptr;

  explicit constexpr operator bool() const { return Get != nullptr; }
};

struct TVltSlot {
  TVltForm Form = vfNone;
  int Gate = -1;                // in the record when Round(version × 100) > Gate; -1: always
  const char* Field = nullptr;  // the name in errors and warnings; the element's when null
};

struct TLabelSetting {
  TSettingGroup Group = sgRoot;
  const char* Element = nullptr;
  TSettingType Type = svInt;
  TSettingField Field;  // empty for a mark that stands for no single setting
  // What an unreadable text (svInt, svBool) or a value outside Min..Max (svEnum) becomes.
  int Default = 0;
  int Min = INT_MIN;
  int Max = INT_MAX;
  TXmlUse Xml = xuReadWrite;
  int XmlGate = -1;  // written to XML when Round(label version × 100) > XmlGate; -1: always
  TVltSlot Vlt;
  TSettingSpecial Special = spcNone;
  // An integer above Max is a claim no label makes (a size, a count): it becomes Max with
  // a warning that names it. Without the mark a value outside Min..Max is moved inside
  // silently.
  bool WarnAboveMax = false;
  // A value outside Min..Max is none a label holds (a damaged or crafted file): it becomes
  // Default with the warning "strChangedToDefaultValue" and the setting's name.
  bool DefaultOutside = false;
  // The range of a real setting and what a value outside it (or no finite number) becomes,
  // with the same warning.
  double RealMin = -1e15;
  double RealMax = 1e15;
  double RealDefault = 0;

  const char* VltName() const { return Vlt.Field ? Vlt.Field : Element; }

  // The builders of the table's rows.
  constexpr TLabelSetting WithDefault(int value) const {
    TLabelSetting row = *this;
    row.Default = value;
    return row;
  }
  constexpr TLabelSetting Range(int min, int max) const {
    TLabelSetting row = *this;
    row.Min = min;
    row.Max = max;
    return row;
  }
  constexpr TLabelSetting AtMost(int max) const {
    TLabelSetting row = *this;
    row.Max = max;
    row.WarnAboveMax = true;
    return row;
  }
  constexpr TLabelSetting Valid(int min, int max) const {
    TLabelSetting row = Range(min, max);
    row.DefaultOutside = true;
    return row;
  }
  constexpr TLabelSetting ValidReal(double min, double max, double fallback) const {
    TLabelSetting row = *this;
    row.RealMin = min;
    row.RealMax = max;
    row.RealDefault = fallback;
    return row;
  }
  constexpr TLabelSetting InXml(TXmlUse use, int gate = -1) const {
    TLabelSetting row = *this;
    row.Xml = use;
    row.XmlGate = gate;
    return row;
  }
  constexpr TLabelSetting InVlt(TVltForm form, int gate = -1, const char* field = nullptr) const {
    TLabelSetting row = *this;
    row.Vlt = TVltSlot{form, gate, field};
    return row;
  }
  constexpr TLabelSetting Marked(TSettingSpecial special) const {
    TLabelSetting row = *this;
    row.Special = special;
    return row;
  }
};

// All rows, grouped by element group in the order the groups are written.
std::span<const TLabelSetting> LabelSettings();

// A number a reader took from a file for row (svInt, svReal), bounded as the row says: the
// value itself, Max for a claim above it, the default for a value no label holds. Every
// reader of label settings passes its numbers through here, so a range is stated once, in
// the row. A replaced value adds a warning naming name.
TSettingValue BoundedSetting(const TLabelSetting& row, const TSettingValue& read, const char* name,
                             QStringList& warnings);
