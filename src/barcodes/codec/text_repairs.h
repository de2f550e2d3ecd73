#pragma once
// Small text fixes applied to values before they are printed.

#include <QString>

// The Polish letters (and degree, micro and division signs) of a text that was read from a
// Mazovia-coded source as if it were Windows-1250, put right. One pass.
QString MazoviaToUnicode(const QString& text);

enum TPadAlign : int { paLeft = 0, paCentre = 1, paRight = 2 };

// Text padded with ch to len characters: after it (paLeft), around it with the smaller half
// before (paCentre) or before it (paRight). A text of len or more characters is unchanged.
QString PadText(const QString& text, QChar ch, int align, int len);

// "1234567890" as "12.3456.7890": two characters, a point, the next four, a point, the rest.
QString FormatDottedCode(const QString& text);
