#include "barcodes/symbol_drivers/matrix_symbol_drivers.h"

#include "base/control_mnemonics.h"
#include "base/shared_types.h"
#include "barcodes/datamatrix/datamatrix.h"
#include "barcodes/qr/qr_code.h"
#include "barcodes/symbol_drivers/driver_text.h"
#include "base/ansi_codec.h"

namespace {

TQRCode MakeQRCode(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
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
  return qr;
}

TDatamatrix MakeDatamatrix(const QString& text, int formatCode, int encodingCode) {
  TDatamatrix dm;
  dm.ProcessTilde = true;
  dm.Encoding = DatamatrixEncodingFromIndex(encodingCode);
  dm.PreferredFormat = DatamatrixFormatFromIndex(formatCode);
  dm.code = ToAnsi(DecodeControlMnemonics(text, true, false));
  return dm;
}

}  // namespace

TBitMatrix EncodeQRCodeSymbol(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                              int version) {
  return MakeQRCode(text, level, encoding, fnc1, version).Encode();
}

QSize MeasureQRCodeSymbol(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1,
                          int version) {
  const int side = 17 + 4 * MakeQRCode(text, level, encoding, fnc1, version).Measure();
  return {side, side};
}

TBitMatrix EncodeDatamatrixSymbol(const QString& text, int formatCode, int encodingCode) {
  if (text.isEmpty()) return {};
  return MakeDatamatrix(text, formatCode, encodingCode).Encode();
}

QSize MeasureDatamatrixSymbol(const QString& text, int formatCode, int encodingCode) {
  if (text.isEmpty()) return {0, 0};
  TDatamatrix dm = MakeDatamatrix(text, formatCode, encodingCode);
  dm.Measure();
  return {dm.cols(), dm.rows()};
}

TEncoding DatamatrixEncodingFromIndex(int code) {
  switch (code) {
    case dmmASCII:
      return TEncoding::E_ASCII;
    case dmmC40:
      return TEncoding::E_C40;
    case dmmTEXT:
      return TEncoding::E_TEXT;
    case dmmBASE256:
      return TEncoding::E_BASE256;
    default:
      return TEncoding::E_AUTO;
  }
}

TFormat DatamatrixFormatFromIndex(int code) {
  return code >= 1 && code <= 30 ? static_cast<TFormat>(code) : TFormat::AUTO;
}
