#pragma once
// Writes a label document as the older binary record of the newest layout (version 1.35):
// the label's settings in their fixed order, then each object's type byte and its own
// record. The safe save of label_file_io puts the bytes on disk.

#include <QByteArray>

class IThObjectModel;
class TThermalLabel;

// The record of the label. Writing also settles the offsets the way a save does (the
// offsets from the label follow the working ones), so call it only for a real save.
QByteArray VltLabelBytes(TThermalLabel& label);

// The type byte that goes before an object's record: decided by the object's kind, the
// more special kinds first (a line is also a rectangle), and Link for the kinds that have
// a linked variant.
int VltObjectType(IThObjectModel& model);
