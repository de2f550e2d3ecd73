#include "barcodes/datamatrix/datamatrix.h"

#include <cstddef>

#include "base/my_exception.h"
#include "barcodes/common/reed_solomon_gf256.h"
#include "barcodes/datamatrix/dm_encodation.h"
#include "barcodes/datamatrix/dm_placement.h"
#include "barcodes/datamatrix/dm_symbol_sizes.h"
#include "barcodes/datamatrix/dm_tilde.h"

namespace {

// The first size, in the order of TFormat, that holds the codewords. A C40 or Text end whose
// final unlatch overflows a size exactly loses the unlatch: the end of the symbol implies it.
const TDmSymbolSize* ChooseSize(TDmCodewords& cw, TFormat preferred) {
  const int n = int(cw.Codewords.size());
  if (const TDmSymbolSize* p = DmSymbolSize(preferred); p && p->TotalData >= n) return p;
  const bool unlatchMayGo = cw.EndsInC40Text && cw.FinalUnlatch >= 0 &&
                            ((cw.C49rest == 0 && cw.TrailingAscii == 0 && cw.FinalUnlatch == n - 1) ||
                             (cw.C49rest == 1 && cw.TrailingAscii == 1 && cw.FinalUnlatch == n - 2));
  for (int i = 0; i < DmSymbolSizeCount; ++i) {
    const TDmSymbolSize& s = DmSymbolSizes()[i];
    if (unlatchMayGo && s.TotalData == n - 1) {
      cw.Codewords.erase(cw.Codewords.begin() + cw.FinalUnlatch);
      return &s;
    }
    if (s.TotalData >= n) return &s;
  }
  return nullptr;
}

}  // namespace

const TDmSymbolSize& TDatamatrix::ChooseSymbol(TDmCodewords& cw) const {
  const TDmText text = ProcessTilde ? DmProcessTilde(code) : TDmText::Plain(code);
  cw = DmEncode(text, Encoding);
  const TDmSymbolSize* size = ChooseSize(cw, PreferredFormat);
  if (!size)
    throw EMyException(
        QStringLiteral("The data is too long for a Data Matrix symbol (%1 codewords, 1558 at most in 144 x 144).")
            .arg(cw.Codewords.size()));
  return *size;
}

void TDatamatrix::Measure() {
  TDmCodewords cw;
  const TDmSymbolSize& size = ChooseSymbol(cw);
  FCalculatedFormat = size.Format;
  FRows = size.Rows;
  FCols = size.Cols;
}

TBitMatrix TDatamatrix::Encode() {
  TDmCodewords cw;
  const TDmSymbolSize* size = &ChooseSymbol(cw);

  std::vector<uint8_t> data = std::move(cw.Codewords);
  // A C40/Text end that fills the symbol exactly: its unlatch would be read as ASCII.
  if (cw.EndsInC40Text && cw.C49rest == 0 && int(data.size()) == size->TotalData && !data.empty() && data.back() == 254)
    data.back() = 129;
  if (int(data.size()) < size->TotalData) {
    data.push_back(129);
    while (int(data.size()) < size->TotalData) data.push_back(DmRandomize253(129, int(data.size()) + 1));
  }

  // Codeword k goes to block k mod blocks; each block is its data followed by its error
  // correction, and the blocks are read back position by position. In 144 x 144 the blocks
  // differ in length, so its error correction starts with the two short blocks. The blocks
  // lie side by side in one buffer, `stride` cells apart.
  const int blocks = size->Blocks, eccPerBlock = size->TotalErr / blocks;
  const int stride = (size->TotalData + blocks - 1) / blocks + eccPerBlock;
  std::vector<uint8_t> parts(size_t(blocks) * size_t(stride));
  std::vector<int> partSizes(static_cast<size_t>(blocks));
  for (int b = 0; b < blocks; ++b) {
    uint8_t* part = parts.data() + size_t(b) * size_t(stride);
    int n = 0;
    for (int k = b; k < size->TotalData; k += blocks) part[n++] = data[size_t(k)];
    TReedSolomonGF256::DataMatrix().Encode(part, n, part + n, eccPerBlock);
    partSizes[size_t(b)] = n + eccPerBlock;
  }
  std::vector<uint8_t> all;
  all.reserve(size_t(size->TotalData + size->TotalErr));
  for (int i = 0; i < partSizes[0]; ++i)
    for (int b = 0; b < blocks; ++b)
      if (i < partSizes[size_t(b)]) all.push_back(parts[size_t(b) * size_t(stride) + size_t(i)]);

  FDataCodewords = std::move(data);
  FFinalCodewords = std::move(all);
  FCalculatedFormat = size->Format;
  FRows = size->Rows;
  FCols = size->Cols;
  return DmPlaceSymbol(*size, FFinalCodewords);
}
