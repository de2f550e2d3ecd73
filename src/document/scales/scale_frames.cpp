/*
 * Cuts a scale's byte stream into frames and decides which of them may give a weight. Feed
 * collects bytes in FPending until an end comes, then Finish judges the frame and resets the state
 * for the next one. A frame ended by CR waits in FHeld until the next byte, or ReleaseHeld, lets
 * it go. FSendsMark is kept across frames, so one marked frame makes the later ones stricter.
 */
#include "document/scales/scale_frames.h"

namespace {

constexpr char kScaleStx = '\x02';
constexpr char kScaleEtx = '\x03';

bool IsScaleFrameEnd(char c) { return c == '\r' || c == '\n' || c == kScaleEtx; }
bool IsScaleFrameText(char c) { return c == '\t' || (quint8(c) >= 0x20 && quint8(c) < 0x7f); }

}  // namespace

// Without STX and its end, "S S     12.50 g" gives 3 through its third character; "12.50 kg" gives
// 0.
qsizetype ScaleStatusMarkLength(const QByteArray& frame) {
  // "ST,GS,   12.50 kg": stable, unstable or overload, then a comma.
  for (const char* status : {"ST,", "US,", "OL,"})
    if (frame.startsWith(status)) return 3;
  // "S S     12.50 g": the standard command set's answers, stable, dynamic, busy, over, under.
  if (frame.size() >= 3 && frame.startsWith("S ") && QByteArray("SDI+-").contains(frame.at(2))) return 3;
  return 0;
}

bool ScaleFrameUnsettled(const QByteArray& frame) {
  for (const char* status : {"US,", "OL,", "S D", "S I", "S +", "S -"})
    if (frame.startsWith(status)) return true;
  return false;
}

void TScaleFrameSplitter::LineQuiet() {
  // Bytes already pending keep the standing they began with: a tail must not turn into a whole
  // frame because of a pause.
  if (FPending.isEmpty() && !FOverlong) FInStep = true;
}

std::optional<TScaleFrame> TScaleFrameSplitter::ReleaseHeld() {
  std::optional<TScaleFrame> held;
  held.swap(FHeld);
  return held;
}

QList<TScaleFrame> TScaleFrameSplitter::Feed(const QByteArray& bytes) {
  QList<TScaleFrame> frames;
  for (const char c : bytes) {
    // For "12.50" CR LF the CR finishes the frame and the LF lands here, is added to Raw and
    // consumed. Another byte releases the frame and is then handled as usual.
    if (FHeld) {
      const bool lineFeed = c == '\n';
      if (lineFeed) FHeld->Raw.append(c);
      frames << *ReleaseHeld();
      if (lineFeed) continue;
    }
    if (c == kScaleStx) {
      // A new frame starts here: what came before it never ended.
      FPending.clear();
      FOverlong = false;
      FInStep = true;
      FFrameHadStx = true;
      continue;
    }
    if (IsScaleFrameEnd(c)) {
      if (FPending.isEmpty() && !FOverlong) {
        FInStep = true;  // an end alone: the next byte starts a frame
        continue;
      }
      TScaleFrame frame = Finish(c);
      if (c == '\r')
        FHeld = std::move(frame);
      else
        frames << std::move(frame);
      continue;
    }
    if (FOverlong) continue;
    FPending.append(c);
    // 40 bytes still fit; the 41st drops them all, and what follows is skipped until an end or
    // STX.
    if (FPending.size() > MaxScaleFrameBytes) {
      FOverlong = true;
      FPending.clear();
    }
  }
  return frames;
}

TScaleFrame TScaleFrameSplitter::Finish(char end) {
  TScaleFrame frame;
  frame.Bytes = FPending;
  frame.Raw = (FFrameHadStx ? QByteArray(1, kScaleStx) : QByteArray()) + FPending + end;
  // The flags are copied and reset before the checks, so an early return also leaves the splitter
  // ready for the next frame.
  const bool inStep = FInStep;
  const bool overlong = FOverlong;
  const bool hadStx = FFrameHadStx;
  FPending.clear();
  FOverlong = false;
  FInStep = true;
  FFrameHadStx = false;

  if (overlong) {
    frame.Problem =
        QStringLiteral("the scale sent more than %1 bytes without the end of a frame").arg(MaxScaleFrameBytes);
    return frame;
  }
  for (const char c : frame.Bytes) {
    if (!IsScaleFrameText(c)) {
      frame.Problem = QStringLiteral("a scale frame with the byte 0x%1, which is no text: line noise")
                          .arg(quint8(c), 2, 16, QLatin1Char('0'));
      return frame;
    }
  }
  const bool marked = hadStx || ScaleStatusMarkLength(frame.Bytes) > 0;
  if (!inStep && !marked) return frame;  // the tail of a frame that began before the port opened
  // Line noise has returned above, so a damaged frame cannot set FSendsMark; an unsettled one can.
  // After "ST,GS,   12.50 kg" a bare "2.50 kg" is refused.
  if (marked) {
    FSendsMark = true;
  } else if (FSendsMark) {
    frame.Problem = QStringLiteral("a scale frame without the start this scale sends: its start was lost");
    return frame;
  }
  frame.Whole = !ScaleFrameUnsettled(frame.Bytes);
  return frame;
}
