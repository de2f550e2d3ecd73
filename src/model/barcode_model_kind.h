#pragma once
// Registers the barcode model with the model factory (the barcode object types, plain and
// linked). Start-up calls it once, before any label is read.

void RegisterBarcodeModelKind();
