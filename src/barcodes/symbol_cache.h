#pragma once
// The last encodings and measurements of one barcode object, so that measuring and drawing an
// unchanged value with unchanged options encode it once, and an object whose symbol the
// printer draws itself is sized without being encoded at all. Each object keeps its own;
// nothing is shared between objects or threads.

#include <QSize>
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
  // The size of Encode's modules and its errors: from a kept encoding or measurement of the
  // same arguments, else measured (MeasureSymbol) and kept. Kinds MeasureSymbol would encode
  // are encoded and kept as Encode keeps them, so drawing them later encodes nothing.
  QSize Measure(TBarcodes kind, const QString& text, const TSymbolOptions& options);

  // Off, every call encodes or measures afresh (to measure what keeping saves).
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  // How many times Encode or Measure has run the encoder, and Measure a measurement alone.
  int Encodings() const { return FEncodings; }
  int Measurements() const { return FMeasurements; }

 private:
  struct TEntry {
    TBarcodes Kind;
    QString Text;
    TSymbolOptions Options;
    bool Encoded;  // Symbol holds the encoding; else only Size was measured
    TEncodedSymbol Symbol;
    QSize Size;
    std::exception_ptr Error;
  };
  // The kept entry of the arguments (an encoded one when encoded is set), moved to the front;
  // null when there is none.
  TEntry* Kept(TBarcodes kind, const QString& text, const TSymbolOptions& options, bool encoded);
  // Keeps entry in front, in place of a measurement of the same arguments or else the oldest.
  TEntry& Keep(TEntry entry);

  // Two, the most recent first: a GS1 QR Code is measured without its FNC1 mode and drawn
  // with it, and both stay in use.
  std::array<std::optional<TEntry>, 2> FEntries;
  bool FEnabled = true;
  int FEncodings = 0;
  int FMeasurements = 0;
};
