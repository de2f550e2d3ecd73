/*
 * Holds the constant table of label settings and bounds the numbers read for them. Each row pairs
 * a description with two small functions that get and set one field, so a reader or writer can
 * walk LabelSettings() and carry values as TSettingValue without knowing the field behind them.
 * The fit between a row's type and its field is checked while compiling. At run time a reader
 * takes a stored number, passes an integer or real through BoundedSetting and hands the result to
 * the row's Set. The .vlt reader consumes bytes in row order, so moving a row that has a slot
 * there shifts what the fields after it receive.
 */
#include "document/label_settings_table.h"

#include "app/language.h"
#include "model/record_limits.h"
#include "printers/printer_models.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {
// Packs a field into the variant. Integers and enumerations both travel as int, which is the
// alternative Assign takes out again for them.
template <typename T>
TSettingValue ValueOf(const T& field) {
  // The choice has to be made at compile time: the cast to int in the other branch would not
  // compile for a QString.
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>)
    return field;
  else
    return static_cast<int>(field);
}

// The reverse of ValueOf. The variant must already hold the alternative that belongs to the field,
// because std::get converts nothing: an int 1 given to a bool field throws
// std::bad_variant_access. No range is checked here either, so a number from a file has to be
// bounded before it is set, or an ordinal the enumeration does not have would be cast into the
// field.
template <typename T>
void Assign(T& field, const TSettingValue& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>)
    field = std::get<T>(value);
  else
    field = static_cast<T>(std::get<int>(value));
}

// The row's type, refused at compile time when it does not fit the field's C++ type.
template <typename T>
consteval TSettingType Checked(TSettingType type) {
  // An int field may be svEnum as well, for an ordinal kept as a plain number. An enumeration
  // field takes svEnum only, since bounding it as svInt could move an unknown ordinal to the
  // nearest known one, which means something else. Types outside this list, such as float or a
  // 64-bit integer, end in false, because ValueOf and Assign would push them through int.
  const bool fits = std::is_same_v<T, bool>      ? type == svBool
                    : std::is_same_v<T, double>  ? type == svReal
                    : std::is_same_v<T, QString> ? type == svText || type == svLines || type == svAnsiBase64
                    : std::is_enum_v<T>          ? type == svEnum
                    : std::is_same_v<T, int>     ? type == svInt || type == svEnum
                                                 : false;
  // Nothing is thrown at run time. In a consteval function, reaching the throw means the call is
  // no constant expression, so the build stops at the row that caused it.
  if (!fits) throw "the row's type does not fit its field";
  return type;
}

// Removes const and references from a member's type, as Checked compares exact types and would not
// take a const int for an int.
template <typename T>
using FieldType = std::remove_cvref_t<T>;

// Sets only what each setting must state; the rest keeps the defaults of TLabelSetting, which are
// Default 0, the full int range, reading and writing in XML and no .vlt slot. A row without InVlt
// is therefore passed over by the .vlt reader, and an svEnum row needs Range, or any ordinal would
// count as valid.
constexpr TLabelSetting Setting(TSettingGroup group, const char* element, TSettingType type, TSettingField field) {
  TLabelSetting row;
  row.Group = group;
  row.Element = element;
  row.Type = type;
  row.Field = field;
  return row;
}
}  // namespace

// A row of a group and type for a field path of TThermalLabelSettings: a member, or a member
// of one of its parts (FWeighingConfig.FWeighing).
#define VL_SETTING(group, element, type, path)                                                             \
  Setting(group, element, Checked<FieldType<decltype(std::declval<TThermalLabelSettings&>().path)>>(type), \
          TSettingField{[](const TThermalLabelSettings& s) { return ValueOf(s.path); },                    \
                        [](TThermalLabelSettings& s, const TSettingValue& v) { Assign(s.path, v); }})

namespace {
// A place in the formats where explicit code runs instead of a setting.
constexpr TLabelSetting Mark(TSettingSpecial special) { return TLabelSetting{}.Marked(special); }

constexpr TLabelSetting Rows[] = {
    // ---- the root element ----
    // Read to count the saves of a label made elsewhere; the count is the label's own.
    VL_SETTING(sgRoot, "SaveNumber", svInt, FLabelSaveNumber).WithDefault(1).InXml(xuReadOnly),
    VL_SETTING(sgRoot, "DPI", svEnum, FDPI).Range(dpi200, dpi600).InVlt(vfByte).Marked(spcDriverDPI),
    VL_SETTING(sgRoot, "PrintMode", svEnum, FPrintMode).Range(pmSetInPrinter, pmDirectThermal),
    VL_SETTING(sgRoot, "WidthMM", svInt, FWidthMM).AtMost(MaxClaimedSizeMM).InVlt(vfInt32),
    VL_SETTING(sgRoot, "HeightMM", svInt, FHeightMM).AtMost(MaxClaimedSizeMM).InVlt(vfInt32),
    // The designer's zoom steps lie well inside; beyond, the design surface cannot be drawn.
    VL_SETTING(sgRoot, "Zoom", svReal, FZoom).ValidReal(MinLabelZoom, MaxLabelZoom, 1.0).InVlt(vfDouble),
    VL_SETTING(sgRoot, "HeadHeat", svInt, FHeadHeat).WithDefault(10).InVlt(vfInt32),
    VL_SETTING(sgRoot, "DontSendHeadHeat", svBool, FDontSendHeadHeat),
    VL_SETTING(sgRoot, "PrintSpeed", svEnum, FPrintSpeed)
        .Range(0, 36)
        .WithDefault(spd3in)
        .InVlt(vfByte, 127)
        .Marked(spcOldSpeedCode),
    VL_SETTING(sgRoot, "DontSendPrintSpeed", svBool, FDontSendPrintSpeed),
    VL_SETTING(sgRoot, "NoOfCopies", svInt, FPrintCopies)
        .WithDefault(1)
        .Valid(0, MaxClaimedCount)
        .InVlt(vfInt32, -1, "PrintCopies"),
    VL_SETTING(sgRoot, "PaperKind", svEnum, FPaperKind).Range(-9, 2).InVlt(vfSignedByte),
    VL_SETTING(sgRoot, "SensorType", svEnum, FSensorType).Range(stDefault, stRear),
    VL_SETTING(sgRoot, "CitizenCodePage", svEnum, FCodePage).Range(0, 40),
    // The offset elements are written from 1.35 on; the .vlt record has them from 1.35 on.
    Mark(spcOffsets).InXml(xuReadWrite, 134).InVlt(vfNone, 134),
    VL_SETTING(sgRoot, "DontSendAfterPrintSettings", svBool, FDontSendAfterPrintSettings),
    VL_SETTING(sgRoot, "FastFrames", svBool, FFastFrames),
    VL_SETTING(sgRoot, "PaintMode", svEnum, FPaintMode).Range(pmOR, pmNOT).InVlt(vfByte),
    VL_SETTING(sgRoot, "Columns", svInt, FColumns)
        .WithDefault(1)
        .Range(1, INT_MAX)
        .AtMost(MaxClaimedColumns)
        .InVlt(vfInt32),
    VL_SETTING(sgRoot, "ColumnGap", svInt, FColumnGap).Valid(-MaxClaimedSizeMM, MaxClaimedSizeMM).InVlt(vfInt32, 100),
    VL_SETTING(sgRoot, "ColumnYShift", svInt, FColumnYShift)
        .Valid(-MaxClaimedSizeMM, MaxClaimedSizeMM)
        .InVlt(vfInt32, 100),
    VL_SETTING(sgRoot, "Rows", svInt, FRows).WithDefault(1).AtMost(MaxClaimedColumns),
    VL_SETTING(sgRoot, "RowGap", svInt, FRowGap).Valid(-MaxClaimedSizeMM, MaxClaimedSizeMM),
    VL_SETTING(sgRoot, "PrintDirection", svEnum, FPrintDirection)
        .Range(pdTopDown, pdDoNotUpdate)
        .InVlt(vfLowByteInt32, 100),
    VL_SETTING(sgRoot, "PrinterShift", svBool, FPrinterShift),
    VL_SETTING(sgRoot, "FullDatabaseName", svText, FFullDatabaseName).InVlt(vfAnsiString, 103),
    VL_SETTING(sgRoot, "ADOConnectionString", svText, FADOConnectionString)
        .InXml(xuReadWrite, 129)
        .InVlt(vfAnsiString, 129),
    VL_SETTING(sgRoot, "AccessTableName", svText, FDatabaseTableName).InVlt(vfAnsiString, 110, "DatabaseTableName"),
    VL_SETTING(sgRoot, "QuantityFromDatabase", svBool, FQuantityFromDatabase).InVlt(vfBool, 104),
    VL_SETTING(sgRoot, "QuantityField", svText, FQuantityField).InVlt(vfAnsiString, 104),
    VL_SETTING(sgRoot, "LabelCopiesFromDatabase", svBool, FLabelCopiesFromDatabase),
    VL_SETTING(sgRoot, "LabelCopiesField", svText, FLabelCopiesField),
    VL_SETTING(sgRoot, "ColumnNamesInFirstRow", svBool, FColumnNamesInFirstRow).InVlt(vfBool, 124),
    VL_SETTING(sgRoot, "Query", svAnsiBase64, FQuery),
    VL_SETTING(sgRoot, "IsQuery", svBool, FIsQuery),
    VL_SETTING(sgRoot, "WriteToExcelEnabled", svBool, FWriteToExcelEnabled),
    VL_SETTING(sgRoot, "Printer", svEnum, FPrinter).Range(0, PrinterModelCount - 1).InVlt(vfByte, 105),
    // The port number of the first versions; label XML names the port only.
    VL_SETTING(sgRoot, "PortNumber", svInt, FPort).InXml(xuNone).InVlt(vfInt32, 111),
    VL_SETTING(sgRoot, "PortName", svText, FPortName).InVlt(vfAnsiString, 125),
    VL_SETTING(sgRoot, "PrinterName", svText, FPrinterName).Marked(spcPrinterName),
    VL_SETTING(sgRoot, "ReadOnly", svBool, FReadOnly).InVlt(vfBool, 112),
    VL_SETTING(sgRoot, "WaitForPeelOff", svBool, FWaitForPeelOff),
    VL_SETTING(sgRoot, "ActiveKit", svBool, FActiveKit),
    VL_SETTING(sgRoot, "SwapFileName", svText, FKitSwapFileName),
    VL_SETTING(sgRoot, "SummaryLabel", svText, FKitSummaryLabelName),
    VL_SETTING(sgRoot, "NoOfItems", svInt, FNoOfItemsInKit).WithDefault(1).Valid(0, MaxClaimedCount),
    VL_SETTING(sgRoot, "SummaryCopies", svInt, FKitSummaryLabelCopies).WithDefault(1).Valid(0, MaxClaimedCount),
    VL_SETTING(sgRoot, "KitPrint", svBool, FKitPrint),
    VL_SETTING(sgRoot, "IncompleteKit", svBool, FPrintIncompleteKit),
    VL_SETTING(sgRoot, "AskBeforePrintKit", svBool, FConfirmKitPrint),
    VL_SETTING(sgRoot, "Weighing", svBool, FWeighingConfig.FWeighing).InVlt(vfBool, 112),
    VL_SETTING(sgRoot, "ScalesPort", svInt, FScalesPort).WithDefault(1).Valid(1, 255).InVlt(vfInt32, 112),
    VL_SETTING(sgRoot, "WeightToFile", svBool, FWeighingConfig.FWeightToFile).InVlt(vfBool, 112),
    VL_SETTING(sgRoot, "FilenameAuto", svBool, FWeighingConfig.FFilenameAuto).InVlt(vfBool, 112),
    VL_SETTING(sgRoot, "WeightFilename", svText, FWeighingConfig.FWeightFilename).InVlt(vfAnsiString, 112),
    VL_SETTING(sgRoot, "CheckThresholds", svBool, FWeighingConfig.FCheckThresholds).InVlt(vfBool, 112),
    VL_SETTING(sgRoot, "UpperThreshold", svReal, FWeighingConfig.FUpperThreshold)
        .ValidReal(-MaxClaimedWeight, MaxClaimedWeight, 0)
        .InVlt(vfDouble, 112),
    VL_SETTING(sgRoot, "LowerThreshold", svReal, FWeighingConfig.FLowerThreshold)
        .ValidReal(-MaxClaimedWeight, MaxClaimedWeight, 0)
        .InVlt(vfDouble, 112),
    VL_SETTING(sgRoot, "PrintAfterCheck", svBool, FWeighingConfig.FPrintAfterCheck).InVlt(vfBool, 112),
    // A dot-size multiplier the drivers send as one digit.
    VL_SETTING(sgRoot, "HPixelSize", svInt, FHDotSize).WithDefault(1).Valid(1, 9).InVlt(vfInt32, 114, "HDotSize"),
    VL_SETTING(sgRoot, "VPixelSize", svInt, FVDotSize).WithDefault(1).Valid(1, 9).InVlt(vfInt32, 114, "VDotSize"),
    VL_SETTING(sgRoot, "Native", svBool, FNative).InVlt(vfBool, 117),
    VL_SETTING(sgRoot, "ValueDefinition", svLines, FValueDefinition),
    VL_SETTING(sgRoot, "Parser", svBool, FParser),
    VL_SETTING(sgRoot, "SendAndDontPrint", svBool, FSendAndDontPrint),
    VL_SETTING(sgRoot, "SaveToGraphics", svBool, FSaveToGraphics),

    // ---- ShowBackground (the picture itself is written and read beside the walk) ----
    VL_SETTING(sgBackground, "Active", svBool, FBackgroundActive),
    VL_SETTING(sgBackground, "Stretch", svBool, FBackgroundStretch),
    VL_SETTING(sgBackground, "SaveInLabel", svBool, FBackgroundSaveInLabel),
    VL_SETTING(sgBackground, "Filename", svText, FBackgroundFileName),

    // ---- SaveToLog (the list of logged items follows the settings in both formats) ----
    VL_SETTING(sgSaveToLog, "Active", svBool, FSaveToLogSettings.FSaveToLogEnabled).InVlt(vfBool, 126, "LogEnabled"),
    VL_SETTING(sgSaveToLog, "LogToTextFile", svBool, FSaveToLogSettings.FLogToTextEnabled),
    VL_SETTING(sgSaveToLog, "UseGlobalFilename", svBool, FSaveToLogSettings.FLogUseGlobalFilename)
        .InVlt(vfBool, 126, "LogUseGlobalFilename"),
    VL_SETTING(sgSaveToLog, "Filename", svText, FSaveToLogSettings.FLogFilename)
        .InVlt(vfAnsiString, 126, "LogFilename"),
    VL_SETTING(sgSaveToLog, "AutoFilename", svBool, FSaveToLogSettings.FAutoLogFilename)
        .InVlt(vfBool, 126, "AutoLogFilename"),
    VL_SETTING(sgSaveToLog, "FilenameFormat", svText, FSaveToLogSettings.FLogFilenameFormat)
        .InVlt(vfAnsiString, 126, "LogFilenameFormat"),
    VL_SETTING(sgSaveToLog, "DividingChar", svText, FSaveToLogSettings.FLogDividingChar)
        .InVlt(vfAnsiString, 126, "LogDividingChar"),
    VL_SETTING(sgSaveToLog, "DelimitingChar", svText, FSaveToLogSettings.FLogDelimitingChar)
        .InVlt(vfAnsiString, 126, "LogDelimitingChar"),
    VL_SETTING(sgSaveToLog, "WriteColumnHeader", svBool, FSaveToLogSettings.FLogWriteColumnHeader),
    VL_SETTING(sgSaveToLog, "LogToDatabase", svBool, FSaveToLogSettings.FLogToDatabase),
    VL_SETTING(sgSaveToLog, "DatabaseType", svText, FSaveToLogSettings.FLogDatabaseType),
    VL_SETTING(sgSaveToLog, "DatabaseConnectionString", svText, FSaveToLogSettings.FLogDatabaseConnectionString),
    VL_SETTING(sgSaveToLog, "DatabaseProtocol", svText, FSaveToLogSettings.FLogDatabaseProtocol),
    VL_SETTING(sgSaveToLog, "DatabaseName", svText, FSaveToLogSettings.FLogDatabaseName),
    VL_SETTING(sgSaveToLog, "TableName", svText, FSaveToLogSettings.FLogTableName),
    VL_SETTING(sgSaveToLog, "UseGlobalSettings", svBool, FSaveToLogSettings.FUseGlobalSettings).WithDefault(true),
    VL_SETTING(sgSaveToLog, "UseGlobalArchive", svBool, FSaveToLogSettings.FUseGlobalArchive),

    // ---- BarcodeVerifyingSettings ----
    VL_SETTING(sgVerifying, "Enabled", svBool, FBarcodeVerifyingSettings.Enabled),
    VL_SETTING(sgVerifying, "VerifyTrigger", svText, FBarcodeVerifyingSettings.VerifyTrigger),
    VL_SETTING(sgVerifying, "VerifyEnd", svText, FBarcodeVerifyingSettings.VerifyEnd),
    VL_SETTING(sgVerifying, "NumberOfCodesToVerify", svInt, FBarcodeVerifyingSettings.NumberOfCodesToVerify)
        .Valid(0, 200),
    VL_SETTING(sgVerifying, "FullPageMode", svBool, FBarcodeVerifyingSettings.FullPageMode),
    VL_SETTING(sgVerifying, "PrintPatternInCaseOfError", svBool, FBarcodeVerifyingSettings.PrintPatternInCaseOfError),
};
#undef VL_SETTING
}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it or
// pointers to its rows.
std::span<const TLabelSetting> LabelSettings() { return Rows; }

// Only returns the bounded value; storing it through the row's Set is left to the caller. The
// variant must hold a double for svReal and an int for svInt, otherwise std::get throws.
TSettingValue BoundedSetting(const TLabelSetting& row, const TSettingValue& read, const char* name,
                             QStringList& warnings) {
  // Joins the warning and the fallback so that no value is replaced silently on these paths. The
  // parameter is a TSettingValue because the fallback is a double for real rows and an int for the
  // others.
  const auto replaced = [&](TSettingValue fallback) {
    warnings << GetLangText("strChangedToDefaultValue") + u' ' + QLatin1String(name);
    return fallback;
  };
  // Both bounds belong to the range. A Zoom of 20.0 is kept, while 25.0 becomes 1.0 with a
  // warning; infinity fails the test as well.
  if (row.Type == svReal) {
    const double value = std::get<double>(read);
    // Written as a test that fails for NaN too.
    if (!(value >= row.RealMin && value <= row.RealMax)) return replaced(row.RealDefault);
    return value;
  }
  // Enumerations, flags and texts come back unchanged. An ordinal out of range is not caught here;
  // the .vlt reader sends those through CheckedInRange instead.
  if (row.Type != svInt) return read;
  const int value = std::get<int>(read);
  // This has to come before the clamp, which would turn a ScalesPort of 300 into 255 instead of
  // its default 1. The default itself is returned unchecked, so a row built with Valid needs one
  // inside its range.
  if (row.DefaultOutside && (value < row.Min || value > row.Max)) return replaced(row.Default);
  // Warns while value is still the number from the file, so that the warning can be given both the
  // claim and the limit. A value equal to Max passes without one.
  if (row.WarnAboveMax && value > row.Max) AddLimitedValueWarning(warnings, QLatin1String(name), value, row.Max);
  // For Columns, 0 becomes 1 without a warning, and a claim above MaxClaimedColumns becomes that
  // limit after the warning above. Rows without a range keep their value, since their bounds span
  // the whole int. std::clamp needs Min not above Max, so each integer row must keep them in that
  // order.
  return std::clamp(value, row.Min, row.Max);
}
