#pragma once
// Measuring and painting QR Code and Data Matrix for label bitmaps. Sizes are in modules;
// painting puts two pixels per module from the top-left corner, without a quiet zone (the
// bitmap maker sizes the bitmap at twice the measured size). Each call makes its own encoder,
// and an encoder's error reaches the caller with nothing painted.

#include <QImage>
#include <QSize>
#include <QString>

#include "barcodes/datamatrix/datamatrix_types.h"
#include "barcodes/qr/qr_code_types.h"

// `version` is the preferred (smallest tried) version: the barcode object's QRCodeMaskNo.
// The text's numeric mnemonics and its bytes beyond ASCII (as UTF-8) reach the encoder as
// "~d" escapes.
QSize GetQRCodeSize(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                    int version);
void PaintQRCodeBitmap(QImage& bitmap, const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding,
                       TQRCodeFNC1Mode fnc1, int version);

// `formatCode` and `encodingCode` are the ordinals of the barcode object's TDMPreferredFormat
// and TDMEncodingMode. The text's control mnemonics become "~d" escapes; the text reaches the
// encoder in the ANSI code page with tilde processing on. An empty text measures 0 x 0.
QSize GetDatamatrixSize(const QString& text, int formatCode, int encodingCode);
void PaintDatamatrixBitmap(QImage& bitmap, const QString& text, int formatCode, int encodingCode);

// dmmASCII, dmmC40, dmmTEXT, dmmBASE256 to their encodations; anything else automatic.
TEncoding DatamatrixEncodingFromIndex(int code);
// Codes 1..30 to the size of the same position; anything else AUTO.
TFormat DatamatrixFormatFromIndex(int code);
