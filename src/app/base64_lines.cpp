#include "app/base64_lines.h"

#include <QIODevice>
#include <array>

#include "base/my_exception.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kSkip = -1;  // any character outside the alphabet
constexpr int kEnd = -2;   // "="

int DecodeValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= 'a' && u <= 'z') return u - 'a' + 26;
  if (u >= '0' && u <= '9') return u - '0' + 52;
  if (u == '+') return 62;
  if (u == '/') return 63;
  if (u == '=') return kEnd;
  return kSkip;
}

}  // namespace

QString EncodeLine(const QByteArray& block) {
  QString line;
  line.reserve((block.size() + 2) / 3 * 4);
  const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(block.at(i)); };
  qsizetype i = 0;
  for (; i + 2 < block.size(); i += 3) {
    const unsigned v = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
    line += QLatin1Char(kAlphabet[(v >> 18) & 63]);
    line += QLatin1Char(kAlphabet[(v >> 12) & 63]);
    line += QLatin1Char(kAlphabet[(v >> 6) & 63]);
    line += QLatin1Char(kAlphabet[v & 63]);
  }
  const qsizetype rest = block.size() - i;
  if (rest > 0) {
    unsigned v = byteAt(i) << 16;
    if (rest == 2) v |= byteAt(i + 1) << 8;
    line += QLatin1Char(kAlphabet[(v >> 18) & 63]);
    line += QLatin1Char(kAlphabet[(v >> 12) & 63]);
    line += rest == 2 ? QLatin1Char(kAlphabet[(v >> 6) & 63]) : QLatin1Char('=');
    line += QLatin1Char('=');
  }
  return line;
}

QByteArray DecodeLine(const QString& line) {
  const int d = PosOfCharNot(line, QLatin1Char('='));
  const qsizetype wanted = static_cast<qsizetype>(d) * 3 / 4;
  QByteArray bytes;
  bytes.reserve(wanted);
  unsigned bits = 0;
  int bitCount = 0;
  for (const QChar c : line) {
    if (bytes.size() >= wanted) break;
    const int value = DecodeValue(c);
    if (value == kEnd) break;
    if (value == kSkip) continue;
    bits = (bits << 6) | static_cast<unsigned>(value);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.append(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return bytes;
}

int PosOfCharNot(const QString& text, QChar ch, int n) {
  if (n == 0) n = 1;
  const int size = static_cast<int>(text.size());
  if (n > 0) {
    for (int i = 0; i < size; ++i)
      if (text.at(i) != ch && --n == 0) return i + 1;
  } else {
    for (int i = size - 1; i >= 0; --i)
      if (text.at(i) != ch && ++n == 0) return i + 1;
  }
  return 0;
}

QStringList EncodeBytesToLines(const QByteArray& bytes) {
  QStringList lines;
  for (qsizetype i = 0; i < bytes.size(); i += Base64BlockSize) lines << EncodeLine(bytes.mid(i, Base64BlockSize));
  return lines;
}

QStringList EncodeStreamToLines(QIODevice& stream) {
  if (!stream.isOpen() || !stream.isReadable())
    throw EMyException(QStringLiteral("The stream to encode is not open for reading."));
  if (!stream.seek(0)) throw EMyException(QStringLiteral("The stream to encode cannot be rewound."));
  QStringList lines;
  // A device may hand back short reads: gather full blocks, so that every line but the
  // last holds 45 bytes as readers of the format expect.
  QByteArray block;
  for (;;) {
    const QByteArray chunk = stream.read(Base64BlockSize - block.size());
    if (chunk.isEmpty()) break;
    block += chunk;
    if (block.size() == Base64BlockSize) {
      lines << EncodeLine(block);
      block.clear();
    }
  }
  if (!block.isEmpty()) lines << EncodeLine(block);
  return lines;
}

QByteArray DecodeLinesToBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += DecodeLine(line);
  return bytes;
}

std::unique_ptr<QBuffer> DecodeLinesToStream(const QStringList& lines) {
  auto stream = std::make_unique<QBuffer>();
  stream->setData(DecodeLinesToBytes(lines));
  stream->open(QIODevice::ReadWrite);
  stream->seek(stream->size());
  return stream;
}
