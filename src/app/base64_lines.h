#pragma once
// Binary data inside XML label files (pictures) as standard Base64 text in lines: every
// 45 bytes of the stream become one line of 60 characters, and only the last line may be
// shorter (padded with "=" to a multiple of 4). Readers split the element text at line
// breaks and hand the lines back here.

#include <QByteArray>
#include <QBuffer>
#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>

class QIODevice;

// Bytes per line; a full line is 60 characters.
constexpr int Base64BlockSize = 45;

// Rewinds the stream and encodes it to its end, one line per block of 45 bytes. An empty
// stream gives an empty list. Throws EMyException when the stream is not open for reading
// or cannot be rewound.
QStringList EncodeStreamToLines(QIODevice& stream);
QStringList EncodeBytesToLines(const QByteArray& bytes);

// Decodes every line in order into a new memory stream, left positioned at its end (rewind
// before reading). Characters outside the alphabet are passed over; "=" ends a line.
std::unique_ptr<QBuffer> DecodeLinesToStream(const QStringList& lines);
QByteArray DecodeLinesToBytes(const QStringList& lines);

// One line: at most 45 bytes in, 4 characters for every 3 bytes out, "=" padding.
QString EncodeLine(const QByteArray& block);
// One line back to bytes: at most (d * 3 / 4) bytes, d being the 1-based position of the
// last character that is not "=", fewer when the line ends early.
QByteArray DecodeLine(const QString& line);

// The 1-based position of the n-th character of text that is not ch, counted from the start
// for n > 0 and from the end for n < 0 (n = 0 counts as 1); 0 when there is no such one.
int PosOfCharNot(const QString& text, QChar ch, int n = -1);
