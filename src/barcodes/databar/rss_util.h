#pragma once
// GS1 data compaction: an element string (AIs and values run together, "#" for FNC1) to the
// bit stream of a DataBar Expanded symbol or a composite component, with the size it needs.

#include <QByteArray>
#include <vector>

// The state of one compaction.
class TJ4LEncodeT {
 public:
  int iStr = 0;
  int iBit = 0;
  int mode = 1;  // 1 numeric, 2 alphanumeric, 3 ISO/IEC 646, 4 AI 90 letters, 5 finished
  int typeAI = 0;
  int diNum = 0;
  int diAlpha = 0;
  QByteArray str;  // the data, NUL-terminated
  std::vector<uint8_t> bitField;
};

class TJ4LRSSUtil {
 public:
  std::vector<int> CCSizes;  // bit capacities of the component sizes of one column count
  int rowWidth = 0;          // symbol characters per Expanded row
  int eccCnt = 0, colCnt = 0, rowCnt = 0;
  int getUnusedBitCntResult = 0;

  // linFlag 1: DataBar Expanded (returns the number of 12-bit data characters);
  // 0: CC-A/CC-B (index into CCSizes); -1: CC-C (stream bytes; eccCnt, colCnt, rowCnt set).
  // -1 when nothing fits. The stream is left in `bits` (most significant bit first).
  // data is taken over (its NUL appended in place when it has the room).
  int pack(QByteArray data, std::vector<uint8_t>& bits, int linFlag);
  // 0 when every character is encodable, else the 1-based position of the first that is not.
  static int Check2DData(const QByteArray& data);
  int getUnusedBitCnt(int bitCount, int linFlag);

  // Bit `pos` of a stream.
  static int Bit(const std::vector<uint8_t>& bits, int pos) { return (bits[size_t(pos / 8)] >> (7 - pos % 8)) & 1; }

 private:
  void putBits(TJ4LEncodeT& e, int value, int length);
  void doLinMethods(TJ4LEncodeT& e);
  void doMethods(TJ4LEncodeT& e);
  void encodeNumeric(TJ4LEncodeT& e);
  void encodeAlphanumeric(TJ4LEncodeT& e);
  void encodeISO(TJ4LEncodeT& e);
  void encodeAlpha(TJ4LEncodeT& e);
  int insertPad(TJ4LEncodeT& e);
  int FLinFlag = 1;
};
