#pragma once
// Choices that hold for one print job and that a driver reads while it writes the job.
// They used to be switches of the whole program; a job carries its own so two labels
// printed one after the other (or a preview beside a print) cannot change each other's.

#include <QString>

struct TPrintJobOptions {
  // The graphics of objects that go as bitmaps are uploaded with this job (the print
  // dialog's send-bitmaps choice and the other print paths set it).
  bool SendBitmaps = false;
  // The print dialog's choice to keep what is stored in printer memory before printing.
  bool DontClearPrinterMemory = false;
  // The base name under which the job names its uploaded graphics and stored formats, for the
  // languages that take it from the label file (printers/print_name.h).
  QString PrintName;
  // A label stored in TSPL printer memory asks for the quantity, and shows its image, when
  // it is recalled at the printer (the choices given with its name).
  bool StoreAsksQuantity = false;
  bool StoreShowsImage = false;
};
