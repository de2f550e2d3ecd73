#pragma once
// The frame and number forms every TPCL command shares: ESC, the command text, LF NUL;
// signed numbers as "-" or "+" and the magnitude in a fixed width.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "printers/drivers/field_value.h"

// ESC and LF NUL, the two ends of a TPCL command.
extern const QByteArray TpclCommandStart;
extern const QByteArray TpclCommandEnd;

// ESC, the text in the ANSI code page, LF NUL.
QByteArray TpclCommand(const QString& text);

// "-" for a negative value and "+" otherwise, then the magnitude in digits places.
QString TpclSigned(std::int64_t value, int digits);

// What a value inside a TPCL command may not hold: ESC and NUL end the command, LF ends it or,
// in the joined values of a variable-field command, shifts every later field.
const TFieldValueTable& TpclValueTable();
// A value that is one parameter among others of a command (an RFID password): also no "," or
// ";", which would end the parameter and shift every one after it.
const TFieldValueTable& TpclParameterTable();
