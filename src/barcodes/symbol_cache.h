#pragma once
// The last encodings of one barcode object, so that measuring and drawing an unchanged value
// with unchanged options encode it once. Each object keeps its own; nothing is shared between
// objects or threads.

#include <array>
#include <exception>
#include <optional>

#include "barcodes/encode_symbol.h"

class TSymbolCache {
 public:
  // EncodeSymbol(kind, text, options), kept from an earlier call with the same arguments when
  // there is one. A refused value is kept with its error and throws it again. The reference
  // holds until the next call.
  const TEncodedSymbol& Encode(TBarcodes kind, const QString& text, const TSymbolOptions& options);

  // Off, every call encodes afresh (to measure what keeping saves).
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  // How many times Encode has run the encoder.
  int Encodings() const { return FEncodings; }

 private:
  struct TEntry {
    TBarcodes Kind;
    QString Text;
    TSymbolOptions Options;
    TEncodedSymbol Symbol;
    std::exception_ptr Error;
  };
  // Two, the most recent first: a GS1 QR Code is measured without its FNC1 mode and drawn
  // with it, and both encodings stay in use.
  std::array<std::optional<TEntry>, 2> FEntries;
  bool FEnabled = true;
  int FEncodings = 0;
};
