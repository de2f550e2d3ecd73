#pragma once
// Field data of a ZPL II format made safe: a caret or tilde in a value would start a
// command (a value "^XZ" would end the format), so such values go as ^FH escapes.

#include <QString>

// The data with "^" written "_5E" and "~" written "_7E". When that is needed and fieldCommand
// does not hold "^FH_" yet, "^FH_" is put in front of it and "_" is written "_5F" as well;
// when it already holds it (QR and 2D data escape their own bytes) the underscores are
// left as they are. Data without either character comes back unchanged, so control
// characters the user entered on purpose still reach the printer.
QString EscapeZPLFieldData(const QString& data, QString& fieldCommand);
