#pragma once
// The print order TPCL printers need: a TPCL job draws its printer-font texts first, then the
// graphics, the lines, rectangles and counters, and the barcodes last, and draws them in the
// order the job names them.

#include <vector>

class TMDIChild;
class TThermalObject;

// The objects in TPCL print order: every other object (printer-font texts, date and time
// fields), then TrueType texts and pictures, then lines, rectangles and counters, then
// barcodes, each group in the order it had.
std::vector<TThermalObject*> TecPrintOrder(const std::vector<TThermalObject*>& objects);

// Puts the window's objects, and the label's models with them, into that order; the label
// keeps it (it is marked modified when the order changed).
void ReorderObjectsForTEC(TMDIChild& window);
