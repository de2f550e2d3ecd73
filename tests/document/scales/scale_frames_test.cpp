// Whole frames out of a scale's byte stream: frames in parts, noise, unsettled and lost starts,
// floods without an end. The stream as a table of pieces fed one after another.
#include "document/scales/scale_frames.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

namespace {

// StartedQuiet tells the splitter whether the stream begins at the start of a frame. When it is
// false, unmarked bytes up to the first end are taken for the tail of a lost frame and dropped
// without a log entry.
struct TScaleStreamCase {
  const char* Name;
  bool StartedQuiet;
  QList<QByteArray> Pieces;
  QList<QByteArray> Whole;  // the raw frames that count, in order
  int Logged = 0;           // frames refused with a reason for the log
};

class ScaleFrames : public ::testing::TestWithParam<TScaleStreamCase> {};

TEST_P(ScaleFrames, OnlyWholeFramesCount) {
  const TScaleStreamCase& c = GetParam();
  TScaleFrameSplitter splitter(c.StartedQuiet);
  QList<QByteArray> whole;
  int logged = 0;
  const auto take = [&](const TScaleFrame& frame) {
    if (frame.Whole) whole << frame.Raw;
    if (!frame.Problem.isEmpty()) ++logged;
    EXPECT_FALSE(frame.Whole && !frame.Problem.isEmpty());
  };
  for (const QByteArray& piece : c.Pieces)
    for (const TScaleFrame& frame : splitter.Feed(piece)) take(frame);
  // A frame that ends in CR has to wait, since an LF may follow in the next piece, as in
  // EveryByteAPiece. When nothing follows, as after the last frame of CrAloneEndsAFrame, only this
  // call hands it over.
  if (const auto held = splitter.ReleaseHeld()) take(*held);
  EXPECT_EQ(whole, c.Whole);
  EXPECT_EQ(logged, c.Logged);
}

// Must stay above kScaleStreams: objects of one source file are initialised in order, and the
// table copies this one.
const QByteArray kFlood(5000, '7');

// The flood runs on until the first end it meets, so the 9.00 kg frame is lost with it and 4.00 kg
// is the first to count. In the noise case the literal is split after \xf0, or the hex escape
// would swallow the 2 that follows.
const TScaleStreamCase kScaleStreams[] = {
    {"FrameInTwoPartsIsJoined", true, {"ST,GS,   12.", "50 kg\r\n"}, {"ST,GS,   12.50 kg\r\n"}},
    {"EveryByteAPiece", true, {"S", "T", ",", "G", "S", ",", "1", ".", "5", " ", "g", "\r", "\n"}, {"ST,GS,1.5 g\r\n"}},
    {"CrAloneEndsAFrame", true, {"  1.5 g\r", "  2.5 g\r"}, {"  1.5 g\r", "  2.5 g\r"}},
    {"StxAndEtxAreKept", true, {"junk\x02  12.50 g\x03"}, {"\x02  12.50 g\x03"}},
    {"NoiseByteInTheNumber",
     true,
     {"ST,GS,   1\xf0"
      "2.50 kg\r\n",
      "ST,GS,   7.25 kg\r\n"},
     {"ST,GS,   7.25 kg\r\n"},
     1},
    {"UnsettledGivesNothing", true, {"US,GS,   12.50 kg\r\nOL,GS,  99.99 kg\r\nS D     1.00 g\r\n"}, {}},
    {"OpenedMidFrameDropsTheTail", false, {"2.50 kg\r\n", "  3.00 kg\r\n"}, {"  3.00 kg\r\n"}},
    {"OpenedMidFrameTakesAMarkedFrame", false, {"ST,GS,   3.00 kg\r\n"}, {"ST,GS,   3.00 kg\r\n"}},
    {"LostStartOnceTheScaleMarksItsFrames", true, {"ST,GS,   1.00 kg\r\n", "2.50 kg\r\n"}, {"ST,GS,   1.00 kg\r\n"}, 1},
    {"FloodWithoutAnEndIsDroppedToItsEnd",
     true,
     {kFlood, "ST,GS,   9.00 kg\r\n", "ST,GS,   4.00 kg\r\n"},
     {"ST,GS,   4.00 kg\r\n"},
     1},
};

INSTANTIATE_TEST_SUITE_P(Scales, ScaleFrames, ::testing::ValuesIn(kScaleStreams),
                         TestNames::ByText(kScaleStreams, &TScaleStreamCase::Name));

TEST(ScaleFrameStatus, MarksAndUnsettledStates) {
  EXPECT_EQ(ScaleStatusMarkLength("ST,GS,+0012.50kg"), 3);
  EXPECT_EQ(ScaleStatusMarkLength("S S     12.50 g"), 3);
  EXPECT_EQ(ScaleStatusMarkLength("GS,   12.50 kg"), 0);  // the tail of "ST,GS,..." is no mark
  // This is what "US,GS" leaves when its first byte is lost; taking it for a mark would let an
  // unsettled weight through.
  EXPECT_EQ(ScaleStatusMarkLength("S,GS,   12.50 kg"), 0);
  EXPECT_TRUE(ScaleFrameUnsettled("US,GS,   12.50 kg"));
  EXPECT_TRUE(ScaleFrameUnsettled("S D     12.50 g"));
  EXPECT_FALSE(ScaleFrameUnsettled("ST,GS,   12.50 kg"));
  EXPECT_FALSE(ScaleFrameUnsettled("   12.50 kg"));
}

}  // namespace
