#pragma once
// The checks the program options make before anything is stored: SSCC values, the folder key
// of a folder edit, and the print-button port and quantity.

#include <QString>
#include <optional>

// [EAN128] SSCCIncrementDigits: a whole number 1 to 17 (blanks around it allowed).
std::optional<int> SSCCIncrementDigitsOf(const QString& text);
// [EAN128] LastSSCC: empty, 17 digits, or 18 digits whose last is their GS1 check digit.
bool IsValidLastSSCC(const QString& text);

// What a folder edit stores as its folder key: empty stays empty (an empty folder must not
// become the file-system root); any other text gets a trailing "/".
QString FolderKeyText(const QString& editText);

inline constexpr int MinPrintButtonPort = 1;
inline constexpr int MaxPrintButtonPort = 256;
inline constexpr int MinPrintButtonLabels = 1;
inline constexpr int MaxPrintButtonLabels = 9999;
