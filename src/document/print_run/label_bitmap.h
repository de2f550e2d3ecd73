#pragma once
// The whole label drawn as one picture: for printers and previews that need it, and for the
// bitmap files written instead of printing.

#include <QImage>
#include <QString>
#include <cstdint>

class TThermalLabel;

// A white 32-bit picture of the label at adpi (0: its driver's resolution) with every
// visible object drawn in list order; only colour plane printColorIndexNumber (every plane
// above 32766) when prepareToPrint. RFID tags draw nothing.
QImage LabelBitmap32(TThermalLabel& label, double adpi, bool prepareToPrint, std::uint16_t printColorIndexNumber);

// The bitmap file a label is written to. fromField is the text of the label's file-name field
// (graphics file names taken from the data): only its bare file name is used, inside the
// label's folder. Otherwise the label's own name with ".bmp", or with debugging on, its name
// and the current time.
QString LabelBitmapFileName(const TThermalLabel& label, const QString* fromField, bool debug);
