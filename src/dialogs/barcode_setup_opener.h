#pragma once
// The opener of the barcode and RFID dialog: a working copy of the barcode model is edited;
// OK copies it back into the object, Cancel drops it.

class TDesignerDialogs;

void RegisterBarcodeSetupDialog(TDesignerDialogs& dialogs);
