#pragma once
// Lengths as the object dialogs show and read them: tenths of a millimetre in the exchange
// fields, millimetres with one decimal in the edits.

#include <QString>
#include <optional>

// The largest length an edit of five characters holds ("999.9").
inline constexpr int MaxLengthTenths = 9999;

// tenths / 10 as "%.1f", with the decimal separator of the user's locale.
QString LengthText(int tenths);
// Millimetres typed by the user: blanks removed, "," or "." as the decimal separator; none
// when the text is empty or not a number.
std::optional<double> ReadMillimetres(const QString& text);
// Millimetres in whole tenths, halves to even (0.25 gives 2, 0.75 gives 8).
int TenthsOf(double millimetres);
// One step of a spin button: the edit's millimetres (0 when not a number) plus delta,
// rounded to one decimal and kept within low..high, as the edit shows it.
QString SpinLengthText(const QString& text, double delta, double low, double high);
