#pragma once
// Data of a ZPL II Code 128 field in a fixed subset.

#include <QString>

// Text begins with ">9" (subset A), ">:" (subset B) or ">;" (subset C). Invocation pairs
// ">0".."">8", "><", ">=" are kept (">7" turns subset A on, ">5" and ">6" off); any other ">"
// is dropped. In subset A every character goes as its Code 128 value in two digits, the
// printer reading the data in pairs: printable characters 32..95 as 00..63 and control
// characters as 64..95.
QString FormatCode128SubsetData(const QString& text);
