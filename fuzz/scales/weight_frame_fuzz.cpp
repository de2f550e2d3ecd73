// libFuzzer target: arbitrary bytes as the frames of a scale and the [Scales] rules that cut
// the weight out of them, and as the coils a Modbus trigger controller answers with. The first
// eight bytes are FirstChar and LastChar (32-bit, little-endian), then ResultMustContain up to
// the first NUL (UTF-8), then the frame as the weight thread decodes it (the ANSI code page).
// The weight found is read as a number and its decimals counted, as the hand-over does; the
// frame's last byte is taken as the coils. Anything but a return is a fault.
#include <QtEndian>

#include "base/ansi_codec.h"
#include "document/scales/modbus_coils.h"
#include "document/scales/weight_frame.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  TWeightFrameRules rules;
  rules.FirstChar = qFromLittleEndian<qint32>(data);
  rules.LastChar = qFromLittleEndian<qint32>(data + 4);
  const QByteArray rest = fuzz::Bytes(data + 8, size - 8);
  const qsizetype zero = rest.indexOf('\0');
  rules.ResultMustContain = QString::fromUtf8(zero >= 0 ? rest.left(zero) : QByteArray());
  const QString frame = FromAnsi(zero >= 0 ? rest.mid(zero + 1) : rest);

  const TWeightFrameResult result = ParseWeightFrame(frame, rules);
  if (result.Weight) {
    if (result.Weight->size() > frame.size()) __builtin_trap();  // a weight is a part of its frame
    WeightValue(*result.Weight);
    WeightFractionDigits(*result.Weight);
  }
  WeightValue(frame);
  WeightFractionDigits(frame);
  if (!rest.isEmpty()) {
    const std::optional<QString> number = CoilsNumber(std::uint8_t(rest.back()));
    if (number && (number->size() < 2 || number->size() > 3)) __builtin_trap();
  }
  return 0;
}
