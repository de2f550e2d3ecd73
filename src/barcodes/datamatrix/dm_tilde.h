#pragma once
// Data Matrix text after tilde processing: bytes, some marked as function characters.

#include <QByteArray>
#include <cstddef>
#include <string>
#include <vector>

struct TDmText {
  std::vector<int> Chars;           // 0..255
  std::vector<bool> Marked;         // a function character (FNC1, structured append, ECI, macros ...)
  std::vector<std::string> Params;  // codewords that follow a marked character

  int Size() const { return int(Chars.size()); }
  void Add(int c, bool marked = false, std::string params = {}) {
    Chars.push_back(c);
    Marked.push_back(marked);
    Params.push_back(std::move(params));
  }
  static TDmText Plain(const QByteArray& bytes);
};

// "~@".."~Z" control characters 0-26; "~~" a tilde; "~1" FNC1 (a group separator after the
// first positions); "~2" structured append with three characters; "~3", "~5", "~6" reader
// programming and the macros at the start; "~7" with six digits an ECI; "~d" with three digits
// the character of that number (255 at most). Any other tilde is dropped.
TDmText DmProcessTilde(const QByteArray& bytes);
