#pragma once
// The QR Code settings a barcode object stores (by ordinal) and hands to the encoder.

enum TQRCodeECLevel { qrecLEVEL_L, qrecLEVEL_M, qrecLEVEL_Q, qrecLEVEL_H };

// qreAUTO_SW is a setting of the barcode object only; the encoder treats it as qreAUTO.
enum TQRCodeEncoding { qreALPHA, qreBYTE, qreNUMERIC, qreKANJI, qreAUTO, qreAUTO_SW };

enum TQRCodeFNC1Mode { qrFNC1NO, qrFNC1FIRST, qrFNC1SECOND };
