#pragma once
// The print name of a label: the base name under which a job names the graphics it uploads and
// the formats it stores, as the printer's memory can hold it.

#include "printers/printer_models.h"

#include <QString>

// The label file's name without folder and extension (labelBaseName), cut to 4 characters for
// the ZPL II, TSPL, Easy Plug and EPL2 models and the three oldest DPL models, to 12 for the
// other DPL models, whole for every other model.
QString PrintNameOf(TPrinters model, const QString& labelBaseName);
