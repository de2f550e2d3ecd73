#pragma once
// Code 128 data as both DPL families (Citizen, Datamax) write it into a barcode record. The
// printer reads the first character as the start subset (A, B or C; anything else starts B
// and is data), "&A" to "&G" as the symbol values 96 to 102 (FNC3, FNC2, SHIFT, CODE C,
// CODE B or FNC4, CODE A or FNC4, FNC1, by the subset in force) and, in subset A, "`", "a" to
// "z", "{", "|", "}", "~" and DEL as the control characters 0 to 31.

#include <QString>

#include "barcodes/codec/iz_record.h"
#include "base/shared_types.h"

// The data of a Code 128 of the given subset: a fixed subset is its letter and the value; the
// automatic subset is the encoder's symbol string written in the printer's form, so the
// printer draws the symbol the screen shows. The program's FNC1 marker "&G" stays FNC1; an
// "&" before another letter of the table is kept data by a SHIFT between the two.
QString DplCode128Data(const QString& value, TSubset128 subset);

// The GS1-128 data of an application-identifier table: subset C, FNC1, then the element
// string cut into runs of digit pairs and of other characters ("&D", "&E"), FNC1 after each
// variable-length value but the last, as the screen's symbol lays it out.
QString DplGS1Code128Data(PATIZ table);
