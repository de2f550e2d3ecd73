#pragma once
// The letters the printer languages use for a QR Code's data mode and its error correction.
#include <QString>

#include "barcodes/qr/qr_code_types.h"

// The data mode's letter; empty for a mode the printers have no letter for.
inline QString QRModeLetter(TQRCodeEncoding encoding) {
  switch (encoding) {
    case qreALPHA:
      return QStringLiteral("A");
    case qreBYTE:
      return QStringLiteral("B");
    case qreNUMERIC:
      return QStringLiteral("N");
    case qreKANJI:
      return QStringLiteral("K");
    case qreAUTO:
      return QStringLiteral("X");
    default:
      return QString();
  }
}

// The error correction level's letter: L, M, Q or H.
inline QString QRLevelLetter(TQRCodeECLevel level) {
  switch (level) {
    case qrecLEVEL_L:
      return QStringLiteral("L");
    case qrecLEVEL_M:
      return QStringLiteral("M");
    case qrecLEVEL_Q:
      return QStringLiteral("Q");
    default:
      return QStringLiteral("H");
  }
}
