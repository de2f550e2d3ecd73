#pragma once
// Code 128 data as the languages that take the program's own subset markers receive it: a
// marked text passed through the Code 128 encoder and written back as text ("&" and a
// letter for every subset switch and function symbol), and the GS1 data of an
// application-identifier table laid out that way with its leading FNC1.

#include <QString>

#include "barcodes/codec/iz_record.h"

// The marked text encoded and written back as text.
QString Code128RoundTrip(const QString& marked);

// The raw GS1 data of the table ("&G" after variable-length values) cut into subset runs
// with a leading FNC1, then through Code128RoundTrip.
QString GS1Code128Runs(PATIZ table);
