#include "barcodes/qr/qr_code.h"

#include <cstddef>

#include "base/my_exception.h"
#include "base/keyed_exception.h"
#include "barcodes/common/reed_solomon_gf256.h"
#include "barcodes/qr/qr_bit_string.h"
#include "barcodes/qr/qr_segments.h"
#include "barcodes/qr/qr_symbol_lines.h"
#include "barcodes/qr/qr_tables.h"
#include "barcodes/qr/qr_tilde.h"

namespace {

int FormatBitsOf(TQRCodeECLevel level) {
  switch (level) {
    case qrecLEVEL_L:
      return 1;
    case qrecLEVEL_M:
      return 0;
    case qrecLEVEL_Q:
      return 3;
    case qrecLEVEL_H:
      return 2;
  }
  return 1;
}

QRTables::TQRMode FixedModeOf(TQRCodeEncoding encoding) {
  switch (encoding) {
    case qreNUMERIC:
      return QRTables::qmNumeric;
    case qreALPHA:
      return QRTables::qmAlpha;
    case qreKANJI:
      return QRTables::qmKanji;
    default:
      return QRTables::qmByte;
  }
}

void AddEciHeader(TBitString& bits, int designator) {
  bits.addBits(0x7, 4);
  if (designator < 128)
    bits.addBits(uint32_t(designator), 8);
  else if (designator <= 16383)
    bits.addBits(0x8000u | uint32_t(designator), 16);
  else
    bits.addBits(0xC00000u | (uint32_t(designator) & 0x1FFFFFu), 24);
}

}  // namespace

void TQRCode::setCodeBinary(const std::vector<int>& codes) {
  FCodeBinary = codes;
  FUseBinary = true;
}

void TQRCode::BuildStream(int version, TBitString& bits) const {
  const QRSegments::TQRCharClasses classes{fnc1Mode != qrFNC1NO};
  bits.Clear();
  bits.Reserve(2 * FChars.size() + 16);  // at most 13 bits a character, and the headers
  if (structuredAppend) {
    int parity = 0;
    for (size_t i = 0; i < FChars.size(); ++i) {
      if (FControlChars[i] >= 0) continue;
      const int c = FChars[i];
      parity ^= c > 0xFF ? ((c >> 8) ^ c) & 0xFF : c;
    }
    bits.addBits(0x3, 4);
    bits.addBits(uint32_t(structuredAppendIndex - 1), 4);
    bits.addBits(uint32_t(structuredAppendCounter - 1), 4);
    bits.addBits(uint32_t(parity), 8);
  }
  if (eci >= 0) AddEciHeader(bits, eci);
  if (fnc1Mode == qrFNC1FIRST) {
    bits.addBits(0x5, 4);
  } else if (fnc1Mode == qrFNC1SECOND) {
    bits.addBits(0x9, 4);
    bits.addBits(uint32_t(applicationIndicator) & 0xFFu, 8);
  }
  // The data, cut where a tilde escape asked for an ECI designator.
  const int count = int(FChars.size());
  int start = 0;
  for (int i = 0; i <= count; ++i) {
    if (i < count && FControlChars[size_t(i)] < 0) continue;
    if (i > start || (!FAutoModes && start == 0 && i == count)) {
      if (FAutoModes)
        QRSegments::WriteAuto(bits, FChars.data() + start, i - start, version, classes);
      else
        QRSegments::WriteSegment(bits, FixedModeOf(encoding), FChars.data() + start, i - start, version);
    }
    if (i < count) AddEciHeader(bits, FControlChars[size_t(i)]);
    start = i + 1;
  }
}

void TQRCode::MakeCodewords(const TBitString& stream, int version) {
  const int dataCount = QRTables::DataCodewords(version, correctionLevel);
  const int capacity = dataCount * 8;
  // The terminator and the bits up to a whole byte are light, as the stream's last byte is
  // padded already: they only lengthen it, as far as the capacity allows.
  int length = stream.getLength();
  length += std::min(4, capacity - length);
  length += std::min((8 - length % 8) % 8, capacity - length);
  FDataCodewords.reserve(size_t(dataCount));
  FDataCodewords.assign(stream.Bytes().begin(), stream.Bytes().end());
  FDataCodewords.resize(size_t(length / 8), 0);
  for (int i = 0; int(FDataCodewords.size()) < dataCount; ++i) FDataCodewords.push_back(i % 2 == 0 ? 236 : 17);

  const int blocks = QRTables::BlockCount(version, correctionLevel);
  const int ecc = QRTables::EccCodewordsPerBlock(version, correctionLevel);
  const int shortLen = dataCount / blocks;
  const int shortBlocks = blocks - dataCount % blocks;
  std::vector<uint8_t> eccBytes(size_t(blocks) * size_t(ecc));
  std::vector<int> offsets(size_t(blocks) + 1, 0);
  for (int b = 0; b < blocks; ++b) {
    const int len = shortLen + (b < shortBlocks ? 0 : 1);
    offsets[size_t(b) + 1] = offsets[size_t(b)] + len;
    TReedSolomonGF256::QRCode().Encode(FDataCodewords.data() + offsets[size_t(b)], len,
                                       eccBytes.data() + size_t(b) * size_t(ecc), ecc);
  }
  FFinalCodewords.clear();
  FFinalCodewords.reserve(size_t(QRTables::TotalCodewords(version)));
  for (int i = 0; i <= shortLen; ++i)
    for (int b = 0; b < blocks; ++b)
      if (offsets[size_t(b)] + i < offsets[size_t(b) + 1])
        FFinalCodewords.push_back(FDataCodewords[size_t(offsets[size_t(b)] + i)]);
  for (int i = 0; i < ecc; ++i)
    for (int b = 0; b < blocks; ++b) FFinalCodewords.push_back(eccBytes[size_t(b) * size_t(ecc) + size_t(i)]);
}

int TQRCode::ChooseVersion(TBitString& bits) {
  FChars.clear();
  FControlChars.clear();
  if (FUseBinary) {
    FChars = FCodeBinary;
  } else if (ProcessTilde) {
    TQRInput in = QRProcessTilde(code);
    FChars = std::move(in.Codes);
    FControlChars = std::move(in.ControlChars);
  } else {
    FChars.reserve(size_t(code.size()));
    for (QChar c : code) FChars.push_back(c.unicode());
  }
  FControlChars.resize(FChars.size(), -1);

  // A fixed mode that cannot carry every character would drop the rest of the text:
  // the whole text goes in automatic modes instead.
  const QRSegments::TQRCharClasses classes{fnc1Mode != qrFNC1NO};
  FAutoModes = encoding == qreAUTO || encoding == qreAUTO_SW;
  if (!FAutoModes) {
    const QRTables::TQRMode mode = FixedModeOf(encoding);
    for (size_t i = 0; i < FChars.size() && !FAutoModes; ++i)
      if (FControlChars[i] < 0 && !classes.Fits(mode, FChars[i])) FAutoModes = true;
  }
  if (FAutoModes)
    for (size_t i = 0; i < FChars.size(); ++i)
      if (FControlChars[i] < 0 && !classes.IsByte(FChars[i]) && !classes.IsKanji(FChars[i]))
        throw EKeyedException(
            "strEncoderCannotEncodeCode",
            {QStringLiteral("QR Code"), QStringLiteral("U+%1").arg(FChars[i], 4, 16, QLatin1Char('0')).toUpper(),
             QString::number(i + 1)},
            QStringLiteral("QR Code cannot encode the character U+%1 at position %2.")
                .arg(FChars[i], 4, 16, QLatin1Char('0'))
                .arg(i + 1));

  int version = std::max(1, preferredVersion);
  if (version > QRTables::MaxVersion)
    throw EMyException(QStringLiteral("QR Code version %1 does not exist (1 to 40).").arg(version));

  BuildStream(version, bits);
  auto fits = [&](int v) { return (bits.getLength() + 7) / 8 <= QRTables::DataCodewords(v, correctionLevel); };
  if (!autoConfigurate) {
    if (!fits(version))
      throw EMyException(
          QStringLiteral("The data does not fit QR Code version %1 at this error correction level.").arg(version));
  } else {
    // The count indicators widen after versions 9 and 26: the stream is rebuilt there.
    while (!fits(version)) {
      if (version == QRTables::MaxVersion)
        throw EMyException(
            QStringLiteral("The data is too long for a QR Code (version 40) at this error correction level."));
      ++version;
      if (version == 10 || version == 27) BuildStream(version, bits);
    }
  }
  return version;
}

int TQRCode::Measure() {
  TBitString bits;
  return ChooseVersion(bits);
}

TBitMatrix TQRCode::Encode() {
  TBitString bits;
  const int version = ChooseVersion(bits);
  FStreamBits = bits.getLength();
  MakeCodewords(bits, version);

  TQRSymbolLines symbol(version);
  symbol.PlaceCodewords(FFinalCodewords);
  FSelectedMask = symbol.ChooseMask();
  FSelectedVersion = version;
  return symbol.Finish(FormatBitsOf(correctionLevel), FSelectedMask);
}
