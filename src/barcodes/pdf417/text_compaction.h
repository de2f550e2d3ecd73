#pragma once
// Text compaction of PDF417: bytes to submode values (two per codeword).

#include <QByteArray>
#include <vector>

// True when every byte has a place in the text table (space to "~").
bool PDF417TextEncodable(const QByteArray& data, int from = 0);

// Appends the values of one byte to `values`, keeping the submode state between calls.
// Returns false for a byte outside the text table (nothing is appended).
class TPDF417TextCompactor {
 public:
  bool Add(unsigned char ch, std::vector<int>& values);

 private:
  enum TSubmode { smAlpha, smLower, smMixed };
  TSubmode FCurrent = smAlpha;
};

// Pairs the values into codewords (30 × first + second); an odd count gets a trailing 29.
std::vector<int> PDF417PairValues(std::vector<int> values);
