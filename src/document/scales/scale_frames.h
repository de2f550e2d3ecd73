#pragma once
// Whole frames out of the byte stream of a serial scale. A weight may come only from a frame
// the scale sent whole: a frame read in two parts, one with line noise in it, or a tail whose
// start was lost would print the wrong number (the tail "2.50 kg" of "ST,GS,   12.50 kg").
//
// What makes a frame whole, as the scales' protocols define it:
// - It ends with CR, LF or ETX (CR LF is one end); a pause in the middle ends nothing, so a
//   frame that arrives in two parts is joined again. STX, when the scale sends one, starts it.
// - It holds text only (printable ASCII and tabs): any other byte is line noise.
// - Its start is known: the scale was quiet when the port opened, or the frame begins with a
//   mark of the scale's protocol (STX, or a status "ST,", "US,", "OL," or "S S ", "S D " ...).
//   Once a scale has sent such a mark, every later frame must begin with it too.
// - A status that says the weight is not settled (US, OL, "S D", "S I", "S +", "S -") gives
//   no weight; the next settled frame will.
// - It is at most MaxScaleFrameBytes long; bytes beyond that without an end are dropped up to
//   the next end, whose frame is then only a tail.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

inline constexpr qsizetype MaxScaleFrameBytes = 40;

struct TScaleFrame {
  QByteArray Bytes;  // the frame without STX and its end
  // The frame as it came, with its STX and its end (CR LF both): [Scales] FirstChar and
  // LastChar count from its end.
  QByteArray Raw;
  bool Whole = false;
  // Why a frame that is not whole gives no weight, for the error log; empty where that is
  // what scales do (a status that is not settled, the tail of a frame before the start).
  QString Problem;
};

class TScaleFrameSplitter {
 public:
  // started: the line was quiet when the port opened, so the first byte starts a frame;
  // false: the port opened into a running stream, and the first frame counts only with a
  // protocol mark.
  explicit TScaleFrameSplitter(bool started = true) : FInStep(started) {}

  // The frames the bytes complete, whole or not, in order. Bytes after the last end wait for
  // the next call, and so does a frame that ended with CR until the next byte tells whether
  // LF follows (ReleaseHeld gives it when no byte comes).
  QList<TScaleFrame> Feed(const QByteArray& bytes);
  // The frame that ended with CR, when no LF came after it in time.
  std::optional<TScaleFrame> ReleaseHeld();
  // The line was quiet since the open: the next byte starts a frame (nothing when a frame is
  // already under way).
  void LineQuiet();
  bool Pending() const { return !FPending.isEmpty(); }

 private:
  TScaleFrame Finish(char end);

  QByteArray FPending;
  std::optional<TScaleFrame> FHeld;  // ended with CR: LF may follow
  bool FInStep;                      // the pending bytes began where a frame begins
  bool FOverlong = false;            // the pending frame outgrew the limit: dropped to its end
  bool FSendsMark = false;           // the scale has sent a protocol mark at a frame's start
  bool FFrameHadStx = false;
};

// The protocol mark a frame begins with (STX taken off already): the length of its status
// mark, 0 for none.
qsizetype ScaleStatusMarkLength(const QByteArray& frame);
// The frame's status says the weight is not settled (moving, overload, underload, busy).
bool ScaleFrameUnsettled(const QByteArray& frame);
