#pragma once
// Drawing label objects into the picture of a whole sheet, for the drivers that send their
// labels as pictures.

#include <QRect>

class IThObjectModel;
class QImage;
class TThermalPrinter;

// Draws one object as the canvas form of PrintObject does (its picture at the printer's
// resolution, turned, placed by CalcCoordinates and combined with the dots under it by the
// object's raster operation) into sheet, and returns the area of the sheet it covered (empty
// when none). A picture that fills its place dot for dot on a sheet of Format_RGB32 is combined
// here row by row: Qt's painter hands every picture over about a hundred rows to its worker
// threads, and for labels of a few objects waking them costs more than the drawing.
QRect PrintObjectOnSheet(const TThermalPrinter& printer, QImage& sheet, int moveX, int moveY, IThObjectModel& model);
