#include "barcodes/symbol_drivers/matrix_symbol_drivers.h"

#include <QPainter>

#include "base/control_mnemonics.h"
#include "base/shared_types.h"
#include "barcodes/datamatrix/datamatrix.h"
#include "barcodes/qr/qr_code.h"
#include "barcodes/symbol_drivers/driver_text.h"
#include "base/ansi_codec.h"

namespace {

constexpr int kPixelsPerModule = 2;

TBitMatrix EncodeQRCode(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                        int version) {
  TQRCode qr;
  qr.structuredAppend = false;
  qr.fnc1Mode = fnc1;
  qr.applicationIndicator = -1;
  qr.autoConfigurate = true;
  qr.ProcessTilde = true;
  qr.preferredVersion = version;
  qr.correctionLevel = level;
  qr.encoding = encoding == qreAUTO_SW ? qreAUTO : encoding;
  qr.code = DriverText::EncodeUtf8TildeD(DriverText::NumericMnemonicsToTildeD2(text));
  return qr.Encode();
}

TBitMatrix EncodeDatamatrix(const QString& text, int formatCode, int encodingCode) {
  TDatamatrix dm;
  dm.ProcessTilde = true;
  dm.Encoding = DatamatrixEncodingFromIndex(encodingCode);
  dm.PreferredFormat = DatamatrixFormatFromIndex(formatCode);
  dm.code = ToAnsi(DecodeControlMnemonics(text, true, false));
  return dm.Encode();
}

void PaintModules(QImage& bitmap, const TBitMatrix& m) {
  bitmap.fill(Qt::white);
  QPainter painter(&bitmap);
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width();) {
      if (!m.Get(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < m.Width() && m.Get(x + run, y)) ++run;
      painter.fillRect(x * kPixelsPerModule, y * kPixelsPerModule, run * kPixelsPerModule, kPixelsPerModule,
                       Qt::black);
      x += run;
    }
}

}  // namespace

QSize GetQRCodeSize(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                    int version) {
  const TBitMatrix m = EncodeQRCode(text, level, encoding, fnc1, version);
  return {m.Width(), m.Height()};
}

void PaintQRCodeBitmap(QImage& bitmap, const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding,
                       TQRCodeFNC1Mode fnc1, int version) {
  PaintModules(bitmap, EncodeQRCode(text, level, encoding, fnc1, version));
}

QSize GetDatamatrixSize(const QString& text, int formatCode, int encodingCode) {
  if (text.isEmpty()) return {0, 0};
  const TBitMatrix m = EncodeDatamatrix(text, formatCode, encodingCode);
  return {m.Width(), m.Height()};
}

void PaintDatamatrixBitmap(QImage& bitmap, const QString& text, int formatCode, int encodingCode) {
  if (text.isEmpty()) {
    bitmap.fill(Qt::white);
    return;
  }
  PaintModules(bitmap, EncodeDatamatrix(text, formatCode, encodingCode));
}

TEncoding DatamatrixEncodingFromIndex(int code) {
  switch (code) {
    case dmmASCII: return TEncoding::E_ASCII;
    case dmmC40: return TEncoding::E_C40;
    case dmmTEXT: return TEncoding::E_TEXT;
    case dmmBASE256: return TEncoding::E_BASE256;
    default: return TEncoding::E_AUTO;
  }
}

TFormat DatamatrixFormatFromIndex(int code) {
  return code >= 1 && code <= 30 ? static_cast<TFormat>(code) : TFormat::AUTO;
}
