#include "barcodes/qr/qr_tilde.h"

#include <cstddef>

namespace {

bool QrTildeDigits(const QString& text, int from, int count, int& value) {
  if (from + count > text.size()) return false;
  value = 0;
  for (int i = from; i < from + count; ++i) {
    const QChar c = text[i];
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  return true;
}

}  // namespace

TQRInput QRProcessTilde(const QString& text) {
  TQRInput out;
  out.Codes.reserve(size_t(text.size()));
  out.ControlChars.reserve(size_t(text.size()));
  for (int i = 0; i < text.size(); ++i) {
    const int c = text[i].unicode();
    if (c != '~') {
      out.Codes.push_back(c);
      out.ControlChars.push_back(-1);
      continue;
    }
    if (i + 1 >= text.size()) break;  // a final tilde disappears
    const QChar next = text[i + 1];
    int value = 0;
    if (next == u'~') {
      out.Codes.push_back('~');
      out.ControlChars.push_back(-1);
      ++i;
    } else if ((next == u'd' || next == u'D') && QrTildeDigits(text, i + 2, 3, value)) {
      out.Codes.push_back(std::min(value, 255));
      out.ControlChars.push_back(-1);
      i += 4;
    } else if ((next == u'e' || next == u'E') && QrTildeDigits(text, i + 2, 6, value)) {
      // A placeholder that the encoder turns into an ECI header at this point.
      out.Codes.push_back('0');
      out.ControlChars.push_back(value);
      i += 7;
    }
    // Otherwise the tilde is dropped and the next character is read as an ordinary one.
  }
  return out;
}
