#pragma once
// Decodes a painted linear symbol with zxing-cpp, in a child process (see zxing_decode.h).
// The bitmap gets a light quiet zone around it; EAN/UPC add-ons are read with the main symbol.

#include <QImage>

#include "barcodes/support/zxing_decode.h"

struct TLinearDecodeOptions {
  ZXing::BarcodeFormats Formats = ZXing::BarcodeFormat::LinearCodes;
  int Quiet = 40;  // light pixels on each side
  bool Code39Extended = false;
  bool CodabarStartStop = false;
  bool Code39CheckChar = false;  // the reader checks the modulo-43 character
};

inline std::vector<TZxDecoded> DecodeLinearBitmap(const QImage& bitmap, const TLinearDecodeOptions& o = {}) {
  const QImage grey = bitmap.convertToFormat(QImage::Format_Grayscale8);
  const int w = grey.width() + 2 * o.Quiet, h = grey.height() + 2 * o.Quiet;
  std::vector<uint8_t> lum(size_t(w) * size_t(h), 255);
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + size_t(y + o.Quiet) * size_t(w) + size_t(o.Quiet), grey.constScanLine(y),
                size_t(grey.width()));
  ZXing::DecodeHints hints;
  hints.setFormats(o.Formats)
      .setTryHarder(true)
      .setTryRotate(false)
      .setTryDownscale(false)
      .setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read)
      .setTryCode39ExtendedMode(o.Code39Extended)
      .setReturnCodabarStartEnd(o.CodabarStartStop)
      .setValidateCode39CheckSum(o.Code39CheckChar);
  std::vector<TZxDecoded> results;
  if (ZxDetail::DecodeInChild(lum, w, h, hints, results)) return results;
  hints.setIsPure(true);
  results.clear();
  if (ZxDetail::DecodeInChild(lum, w, h, hints, results)) return results;
  TZxDecoded failed;
  failed.Error = "decoder aborted";
  return {failed};
}

// "FORMAT|]Id|text" of the one clean result, GS shown as <GS>; the list of all otherwise.
inline std::string DecodeLinearSummary(const QImage& bitmap, const TLinearDecodeOptions& o = {}) {
  std::string all;
  const auto results = DecodeLinearBitmap(bitmap, o);
  for (const auto& r : results) {
    std::string text;
    for (char c : r.Text) text += c == '\x1d' ? std::string("<GS>") : std::string(1, c);
    if (!all.empty()) all += " ; ";
    all += r.Format + "|" + r.SymbologyId + "|" + text + (r.Error.empty() ? "" : "|ERROR " + r.Error);
  }
  return results.empty() ? "NOTHING" : all;
}
