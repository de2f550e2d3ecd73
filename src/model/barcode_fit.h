#pragma once
// Fitting a barcode object's rectangle to whole modules of its symbol, as every print path
// needs it: the designer after a load, a resize or before a print, and a print without a
// window (command line, parameter file) after loading and before sending. One routine, so the
// same label file gives the same module sizes, PDF417 row heights and object sizes on every
// path.
//
// The symbol's length snaps to whole modules of the narrow bar; a two-dimensional symbol's
// module size follows its height as well (PDF417: the row height), unless its length is what
// changed, in which case the height follows the new module size.

#include <QSize>

class IObModelBarCode;
class IThObjectModel;

// The kinds whose module size follows their height as well: PDF417, Data Matrix, QR Code
// and GS1 DataBar.
bool IsTwoDimensionalKind(int kind);

// The fitted width and height (tenths of a millimetre, on the label: a symbol turned by a
// quarter runs along the height) for a rectangle of width x height. Sets the barcode's bar
// widths; lengthChanged says that the side along the symbol is the one the user changed.
QSize FitBarcodeSize(IObModelBarCode& barcode, double width, double height, bool lengthChanged);

// Fits the object's own rectangle (its model's bounds) when it is a barcode; other objects
// are left alone. Running it again changes nothing.
void FitBarcodeToBounds(IThObjectModel& model);
