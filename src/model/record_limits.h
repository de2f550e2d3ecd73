#pragma once
// The largest lengths and sizes a label file may claim. A damaged or crafted file can hold
// any 32-bit number where a length or a size belongs; readers bound such claims as they
// read them, with a warning that names the value, so that nothing later sizes a text, an
// image or a loop by them and the user learns that the file was not what it seemed.
//
// The bounds lie far beyond what a real label uses: the longest text a printer field or a
// two-dimensional symbol holds, the longest label a printer's format accepts.

#include <QStringList>

class IObModelText;
class IThObjectModel;

// Characters: length limits and the padding of a justified text (MaxTextLength).
inline constexpr int MaxClaimedTextLength = 65535;
// Tenths of a millimetre (10 m): label and object sizes. Converted to dots at the finest
// resolution they stay far inside the 32-bit range.
inline constexpr int MaxClaimedSizeMM = 100000;
// Label columns and rows side by side on the media.
inline constexpr int MaxClaimedColumns = 100;
// Copies, kit items and the like a label asks for in one print.
inline constexpr int MaxClaimedCount = 1000000;
// A weight threshold, in the scale's unit.
inline constexpr double MaxClaimedWeight = 1e9;
// Decimals of a computed value.
inline constexpr int MaxClaimedDecimalDigits = 18;
// A printer-font text's height and width, the gap between its characters, and its
// magnifications in percent.
inline constexpr int MaxClaimedFontSize = 10000;
inline constexpr int MaxClaimedMagnification = 10000;

// "strValueLimited": the element, the value the file gave and the value used.
void AddLimitedValueWarning(QStringList& warnings, const QString& name, long long read, int used);

// value, or max with a warning when the value is larger.
int LimitedClaim(int value, int max, const char* name, QStringList& warnings);

// Bounds the lengths and sizes of an object's common record, read just now.
void LimitCommonRecordClaims(IThObjectModel& model, QStringList& warnings);

// Bounds the sizes of a printer-font text's own record, read just now.
void LimitTextRecordClaims(IObModelText& text, QStringList& warnings);
