#pragma once
// The sub-dialogs the barcode dialog opens on its working copy: the value button by the kind
// (PDF417, Data Matrix, QR Code, RFID, or the GS1 identifier editor for a GS1 value), the
// EAN-13 variable-measure value and the value joined from other objects. Each takes its
// values from the working copy and writes back into it only on OK.

class TBarCodeSetupDlg;

void RunValueSubDialog(TBarCodeSetupDlg& dialog);
void RunEAN13VarDialog(TBarCodeSetupDlg& dialog);
void RunAdvancedValueDialog(TBarCodeSetupDlg& dialog);
