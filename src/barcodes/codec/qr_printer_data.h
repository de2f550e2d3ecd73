#pragma once
// QR Code data for printers that encode the symbol themselves: the text cut into mode
// segments for their manual input mode, and the field data of ZPL II and DPL.

#include <QByteArray>
#include <QString>
#include <QStringList>

bool IsQRDigit(int c);
bool IsQRAlphanumeric(int c);  // A-Z, 0-9, space, $ % * + - . / :
bool IsQRByte(int c);          // 0..255
bool IsQRKanji(int c);         // the Shift JIS double-byte ranges

// Each run of one class (digit, alphanumeric, byte, kanji; a character of none takes its
// predecessor's) as one segment: "N" digits, "A" text, "B" and the length as four digits
// then the text, "K" text. An empty text gives no segments.
QStringList SplitQRSegments(const QString& text);

// ZPL II QR field data: the level letter (L, M, Q, H), then by mode: "" manual segments,
// "B" one byte segment, "X" automatic, else that mode letter with the data. Bytes that need
// it go as "_" hexadecimal escapes and "^FH_" is put in front of fieldCommand (once).
QString BuildZebraQRData(const QString& text, const QString& mode, const QString& level, QString& fieldCommand);

// DPL QR data: as BuildZebraQRData without the level letter, the data as raw bytes.
QByteArray BuildCitizenQRData(const QString& text, const QString& mode);
