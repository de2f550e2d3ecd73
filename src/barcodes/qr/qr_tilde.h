#pragma once
// Tilde escapes in QR Code texts.

#include <QString>
#include <cstddef>
#include <vector>

struct TQRInput {
  std::vector<int> Codes;         // character codes to encode
  std::vector<int> ControlChars;  // per position: an ECI designator to switch to there, or -1
};

// "~~" is a tilde; "~d" with three digits the character of that number (255 at most);
// "~e" with six digits an ECI designator at that point; any other "~" is dropped.
TQRInput QRProcessTilde(const QString& text);
