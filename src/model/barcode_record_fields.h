#pragma once
// Where the barcode's record keeps each of its properties: one row per property of
// VL_BARCODE_PROPERTIES, with the kind whose record holds it (the row's part), its place in
// label XML and whether the binary record keeps it. The rows with an element of their own
// that is read and written as it stands (the RFID settings) are written and read by walking
// this table; the others are handled by explicit code in barcode_model_records.cpp, and
// their rows say where, so a test can set every property and learn that each record keeps it.

#include "model/record_fields.h"

class IObModelBarCode;

using TBarcodeRecordField = TRecordField<IObModelBarCode>;

std::span<const TBarcodeRecordField> BarcodeRecordFields();
