#pragma once
// The one table of font faces: label files and printer tables name Windows faces, and each
// becomes a face installed here. Metric twins are chosen where they exist (Liberation for
// Arial, Times New Roman and Courier New, Carlito for Calibri), so measured sizes are the
// same on every machine; faces without a twin take the closest DejaVu face.

#include <QString>

// The installed face that stands in for a face named by a label or a printer table:
// "Vlo-cit" (the fixed-pitch screen font of printer fonts) → DejaVu Sans Mono, "Arial" →
// Liberation Sans, "Times New Roman" → Liberation Serif, and the others of the table; the
// name is compared without case. Any other name is kept: fontconfig then picks its own
// substitute for a face that is not installed.
QString ScreenFaceName(const QString& face);
