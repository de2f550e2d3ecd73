#pragma once
// Range validators of the stored enumerations.
//
// Every enumeration stored by ordinal has a validator CheckRange<Name> (its type name
// without the T) that keeps a value inside the type's fixed range and gives the caller's
// default otherwise. The validators, the typed INI reads of TMyIniFile and the range
// table are all generated from the one list below, so a range is written down once.

#include "base/shared_types.h"

#include <array>

// X(type, validator suffix, name shown in the warning, min, max, signed byte)
// Types that have a typed INI read (TMyIniFile::ReadInteger overloads).
#define VL_ENUM_RANGES_READABLE(X)                                              \
  X(TGraphicsFilename, GraphicsFilename, "TGraphicsFilename", 0, 1, false)      \
  X(TSide, Side, "TSide", 0, 1, false)                                          \
  X(TDirection, Direction, "TDirection", 0, 1, false)                           \
  X(TWhereParams, WhereParams, "TWhereParams", 0, 1, false)                     \
  X(TCutting, Cutting, "TCutting", 0, 2, false)                                 \
  X(TPaintMode, PaintMode, "TPaintMode", 0, 2, false)                           \
  X(TCountersIncrement, CountersIncrement, "TCountersIncrement", 0, 2, false)   \
  X(TTTResizing, TTResizing, "TTTResizing", 0, 2, false)                        \
  X(TSensorType, SensorType, "TSensorType", 0, 2, false)                        \
  X(TPrintMode, PrintMode, "TPrintMode", 0, 2, false)                           \
  X(TPrinterMemoryType, PrinterMemoryType, "TPrinterMemoryType", 0, 3, false)   \
  X(TSubset128, Subset128, "TSubset128", 0, 3, false)                           \
  X(TJust, Just, "TJust", 0, 3, false)                                          \
  X(TVJust, VJust, "TVJust", 0, 3, false)                                       \
  X(TFilePath, FilePath, "TFilePath", 0, 3, false)                              \
  X(THAlignment, HAlignment, "THAlignment", 0, 3, false)                        \
  X(TVAlignment, VAlignment, "TVAlignment", 0, 3, false)                        \
  X(TTemplatePath, TemplatePath, "TTemplatePath", 0, 3, false)                  \
  X(TLineKind, LineKind, "TLineKind", 0, 3, false)                              \
  X(TForSave, ForSave, "TForSave", 0, 3, false)                                 \
  X(TINIPathType, INIPathType, "TINIPathType", 0, 4, false)                     \
  X(TLabelsPath, LabelsPath, "TLabelsPath", 0, 4, false)                        \
  X(TPrintDirection, PrintDirection, "TPrintDirection", 0, 4, false)            \
  X(TDPI, DPI, "TDPI", 0, 4, false)                                             \
  X(TBarCodeRatio, BarCodeRatio, "TBarCodeRatio", 0, 5, false)                  \
  X(TAddOns, AddOns, "TAddOns", 0, 5, false)                                    \
  X(TUserLevel, UserLevel, "TUserLevel", 0, 5, false)                           \
  X(TRecordsRange, RecordsRange, "TRecordsRange", 0, 5, false)                  \
  X(TGraphicsPath, GraphicsPath, "TGraphicsPath", 0, 5, false)                  \
  X(TDBPath, DBPath, "TDBPath", 0, 5, false)                                    \
  X(TFontOrientation, FontOrientation, "TFontOrientation", 0, 5, false)         \
  X(TRFIDDataConversion, RFIDDataConversion, "RFIDDataConversion", 0, 5, false) \
  X(TDMEncodingMode, DMEncodingMode, "TDMEncodingMode", 0, 6, false)            \
  X(TFormPosition, FormPosition, "TFormPosition", 0, 8, false)                  \
  X(THandleKind, HandleKind, "THandleKind", 0, 8, false)                        \
  X(TComPorts, ComPorts, "TComPorts", 0, 8, false)                              \
  X(TObjectType, ObjectType, "TObjectType", 0, 10, false)                       \
  X(TDatabaseFormat, DatabaseFormat, "TDatabaseFormat", 0, 10, false)           \
  X(TPrintLanguage, PrintLanguage, "TPrintLanguage", 0, 12, false)              \
  X(TDrawingTool, DrawingTool, "TDrawingTool", 0, 15, false)                    \
  X(TBarcodes, Barcodes, "TBarcodes", 0, 25, false)                             \
  X(TDMPreferredFormat, DMPreferredFormat, "TDMPreferredFormat", 0, 30, false)  \
  X(TPrinterFonts, PrinterFonts, "TPrinterFonts", 0, 35, false)                 \
  X(TPrintSpeed, PrintSpeed, "TPrintSpeed", 0, 36, false)                       \
  X(TCitizenCodePage, CodePage, "TCitizenCodePage", 0, 40, false)               \
  X(TPrinters, Printers, "TPrinters", 0, 206, false)                            \
  X(TLabelFileFormat, LabelFileFormat, "TLabelFileFormat", 1, 3, false)         \
  X(TPaperKind, PaperKind, "TPaperKind", -9, 2, true)

// Every validated type: the readable ones and those read only from label files.
#define VL_ENUM_RANGES(X)    \
  VL_ENUM_RANGES_READABLE(X) \
  X(TDataBarType, DataBarType, "TDataBarType", 0, 6, false)

// value when min <= value <= max (changed false), else defaultValue (changed true).
int CheckRange(int value, int defaultValue, int min, int max, bool& changed);

#define VL_DECLARE_CHECK_RANGE(T, Suffix, Name, Min, Max, SignedByte) \
  T CheckRange##Suffix(int value, T defaultValue, bool& changed);
VL_ENUM_RANGES(VL_DECLARE_CHECK_RANGE)
#undef VL_DECLARE_CHECK_RANGE

// Colours accept every 32-bit value: changed is always false.
TColor CheckRangeColor(int value, TColor defaultValue, bool& changed);

// The range of one validated type, for code that works on all of them alike.
template <typename T>
struct TEnumRange;

#define VL_DECLARE_ENUM_RANGE(T, Suffix, Name, MinValue, MaxValue, IsSignedByte) \
  template <>                                                                    \
  struct TEnumRange<T> {                                                         \
    static constexpr const char* WarningName = Name;                             \
    static constexpr int Min = MinValue;                                         \
    static constexpr int Max = MaxValue;                                         \
    static constexpr bool SignedByte = IsSignedByte;                             \
    static T Check(int value, T defaultValue, bool& changed) {                   \
      return CheckRange##Suffix(value, defaultValue, changed);                   \
    }                                                                            \
  };
VL_ENUM_RANGES(VL_DECLARE_ENUM_RANGE)
#undef VL_DECLARE_ENUM_RANGE

// The ordinal a typed read validates: the stored integer's low byte, unsigned
// (0..255) for most types, signed (-128..127) for a signed-byte type.
constexpr int LowByteOrdinal(int stored, bool signedByte) {
  const unsigned lowByte = static_cast<unsigned>(stored) & 0xFFu;
  return signedByte ? static_cast<int>(static_cast<std::int8_t>(lowByte)) : static_cast<int>(lowByte);
}

struct TEnumRangeInfo {
  const char* TypeName;
  const char* WarningName;
  int Min;
  int Max;
  bool SignedByte;
};

// The whole list, in table order.
const std::array<TEnumRangeInfo, 49>& EnumRanges();
