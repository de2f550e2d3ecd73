// libFuzzer target: arbitrary bytes as a scale's byte stream as the weight thread receives it
// (TScaleFrameSplitter::Feed), each whole frame then cut into its weight by the default
// [Scales] rules (ParseWeightFrame). The first byte sets how many bytes one read brings (bits
// 0-5: 1 to 64), whether the line was quiet when the port opened (bit 6), and whether a
// pause follows every read (bit 7: a frame held after its CR is released and the line counts
// as quiet, as when the port's poll times out). The rest is the stream.
// A whole frame is at most MaxScaleFrameBytes of text (printable ASCII and tabs) and lies
// inside the bytes it came as; a frame that is not whole gives no weight. Anything else is a
// fault.
#include <algorithm>

#include "base/ansi_codec.h"
#include "document/scales/scale_frames.h"
#include "document/scales/weight_frame.h"
#include "support/fuzz_support.h"

namespace {

void CheckScaleFrame(const TScaleFrame& frame) {
  if (!frame.Raw.contains(frame.Bytes)) __builtin_trap();
  if (!frame.Whole) return;
  if (frame.Bytes.size() > MaxScaleFrameBytes || !frame.Problem.isEmpty()) __builtin_trap();
  for (const char c : frame.Bytes)
    if (c != '\t' && (quint8(c) < 0x20 || quint8(c) >= 0x7f)) __builtin_trap();
  const QString text = FromAnsi(frame.Raw);
  const TWeightFrameResult result = ParseWeightFrame(text, TWeightFrameRules());
  if (result.Weight) {
    if (result.Weight->size() > text.size()) __builtin_trap();
    WeightValue(*result.Weight);
    WeightFractionDigits(*result.Weight);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const qsizetype chunk = (data[0] & 0x3F) + 1;
  const bool quietAtOpen = data[0] & 0x40;
  const bool pauses = data[0] & 0x80;
  const QByteArray stream = fuzz::Bytes(data + 1, size - 1);
  TScaleFrameSplitter splitter(quietAtOpen);
  for (qsizetype at = 0; at < stream.size(); at += chunk) {
    for (const TScaleFrame& frame : splitter.Feed(stream.mid(at, chunk))) CheckScaleFrame(frame);
    if (pauses) {
      if (const std::optional<TScaleFrame> held = splitter.ReleaseHeld()) CheckScaleFrame(*held);
      splitter.LineQuiet();
    }
  }
  if (const std::optional<TScaleFrame> held = splitter.ReleaseHeld()) CheckScaleFrame(*held);
  return 0;
}
