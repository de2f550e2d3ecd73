#pragma once
// Reads the older binary label record (".vlt" files, and every label file whose extension
// is not one of the XML kinds): the label's settings, gated field by field on the file's
// version, followed by one record per object, each read by its own model.
//
// The whole record is read before the document changes: a record that is cut short or
// damaged raises EMyException ("strLabelFileTruncated" with the field and position) and
// leaves the document as it was. Out-of-range values are replaced by their defaults and
// listed through the document's warning callback once the whole file is read. An object
// kind this program cannot make ends the object list with a warning (a binary record
// carries no length, so nothing after it can be found).

#include "base/shared_types.h"

#include <QByteArray>
#include <optional>

class TThermalLabel;

// The newest record layout; older files are read, only this one is written.
inline constexpr double VltCurrentVersion = 1.35;

// Reads a whole binary label file into a new, empty document.
void PerformLoadVlt(TThermalLabel& label, const QByteArray& bytes, bool dontStartWeighing = false);

// Files up to version 1.27 store the print speed as a character code whose meaning
// depends on the printer model; nullopt for a code that means nothing on that model.
std::optional<TPrintSpeed> OldSpeedCode(int code, TPrinters model);
