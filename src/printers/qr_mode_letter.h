#pragma once
// The letter both printer languages use for a QR Code's data mode; empty for a mode the
// printers have no letter for.
#include <QString>

#include "barcodes/qr/qr_code_types.h"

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
