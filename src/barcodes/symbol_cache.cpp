#include "barcodes/symbol_cache.h"

#include <utility>

const TEncodedSymbol& TSymbolCache::Encode(TBarcodes kind, const QString& text, const TSymbolOptions& options) {
  auto matches = [&](const std::optional<TEntry>& e) {
    return e && e->Kind == kind && e->Text == text && e->Options == options;
  };
  if (FEnabled && !matches(FEntries[0]) && matches(FEntries[1])) std::swap(FEntries[0], FEntries[1]);
  if (!FEnabled || !matches(FEntries[0])) {
    FEntries[1] = std::move(FEntries[0]);
    TEntry entry{kind, text, options, {}, nullptr};
    ++FEncodings;
    try {
      entry.Symbol = EncodeSymbol(kind, text, options);
    } catch (...) {
      entry.Error = std::current_exception();
    }
    FEntries[0] = std::move(entry);
  }
  if (FEntries[0]->Error) std::rethrow_exception(FEntries[0]->Error);
  return FEntries[0]->Symbol;
}
