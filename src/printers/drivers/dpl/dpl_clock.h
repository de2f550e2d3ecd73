#pragma once
// The DPL clock format (tokens such as "PQ" day, "EF" month, "RSTU" year, "VW" hour) filled
// in with a given time, for printers without a clock of their own.

#include <QDateTime>
#include <QString>

// Replaces each token everywhere, case-sensitively, in this order: A (day of the week,
// Sunday 0), BCD (short day name), EF (month), GHIJKLMNO (long month name), PQ (day),
// RSTU (year), TU (two-digit year), VW (hour 00-23), XY (hour 01-12), Za (minutes),
// bc (AM before noon, PM from noon), def (day of the year). Names are the system locale's.
QString FillDPLClockFormat(const QString& format, const QDateTime& now);
