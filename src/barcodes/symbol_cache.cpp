#include "barcodes/symbol_cache.h"

#include <utility>

TSymbolCache::TEntry* TSymbolCache::Kept(TBarcodes kind, const QString& text, const TSymbolOptions& options,
                                         bool encoded) {
  if (!FEnabled) return nullptr;
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const std::optional<TEntry>& e = FEntries[i];
    if (!e || e->Kind != kind || e->Text != text || !(e->Options == options) || (encoded && !e->Encoded)) continue;
    if (i != 0) std::swap(FEntries[0], FEntries[i]);
    return &*FEntries[0];
  }
  return nullptr;
}

TSymbolCache::TEntry& TSymbolCache::Keep(TEntry entry) {
  const auto sameArguments = [&](const std::optional<TEntry>& e) {
    return e && e->Kind == entry.Kind && e->Text == entry.Text && e->Options == entry.Options;
  };
  if (sameArguments(FEntries[1])) std::swap(FEntries[0], FEntries[1]);
  if (!sameArguments(FEntries[0])) FEntries[1] = std::move(FEntries[0]);
  FEntries[0] = std::move(entry);
  return *FEntries[0];
}

const TEncodedSymbol& TSymbolCache::Encode(TBarcodes kind, const QString& text, const TSymbolOptions& options) {
  TEntry* entry = Kept(kind, text, options, true);
  if (!entry) {
    TEntry made{kind, text, options, true, {}, {}, nullptr};
    ++FEncodings;
    try {
      made.Symbol = EncodeSymbol(kind, text, options);
      made.Size = QSize(made.Symbol.Modules.Width(), made.Symbol.Modules.Height());
    } catch (...) {
      made.Error = std::current_exception();
    }
    entry = &Keep(std::move(made));
  }
  if (entry->Error) std::rethrow_exception(entry->Error);
  return entry->Symbol;
}

QSize TSymbolCache::Measure(TBarcodes kind, const QString& text, const TSymbolOptions& options) {
  if (!MeasuredWithoutEncoding(kind)) {
    const TBitMatrix& modules = Encode(kind, text, options).Modules;
    return {modules.Width(), modules.Height()};
  }
  TEntry* entry = Kept(kind, text, options, false);
  if (!entry) {
    TEntry made{kind, text, options, false, {}, {}, nullptr};
    ++FMeasurements;
    try {
      made.Size = MeasureSymbol(kind, text, options);
    } catch (...) {
      made.Error = std::current_exception();
    }
    entry = &Keep(std::move(made));
  }
  if (entry->Error) std::rethrow_exception(entry->Error);
  return entry->Size;
}
