#pragma once
// QR Code and Data Matrix from the label's texts to their modules, without a quiet zone.
// An encoder's error reaches the caller.

#include <QSize>
#include <QString>

#include "barcodes/bit_matrix.h"
#include "barcodes/datamatrix/datamatrix_types.h"
#include "barcodes/qr/qr_code_types.h"

// `version` is the preferred (smallest tried) version: the barcode object's QRCodeMaskNo.
// The text's numeric mnemonics and its bytes beyond ASCII (as UTF-8) reach the encoder as
// "~d" escapes.
TBitMatrix EncodeQRCodeSymbol(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                              int version);
// Width and height of EncodeQRCodeSymbol's matrix, and its errors, without encoding the symbol.
QSize MeasureQRCodeSymbol(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                          int version);

// `formatCode` and `encodingCode` are the ordinals of the barcode object's TDMPreferredFormat
// and TDMEncodingMode. The text's control mnemonics become "~d" escapes; the text reaches the
// encoder in the ANSI code page with tilde processing on. An empty text has no modules.
TBitMatrix EncodeDatamatrixSymbol(const QString& text, int formatCode, int encodingCode);
// Width and height of EncodeDatamatrixSymbol's matrix (0 × 0 for an empty text), and its
// errors, without error correction or placement.
QSize MeasureDatamatrixSymbol(const QString& text, int formatCode, int encodingCode);

// dmmASCII, dmmC40, dmmTEXT, dmmBASE256 to their encodations; anything else automatic.
TEncoding DatamatrixEncodingFromIndex(int code);
// Codes 1..30 to the size of the same position; anything else AUTO.
TFormat DatamatrixFormatFromIndex(int code);
