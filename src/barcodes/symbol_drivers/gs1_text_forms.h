#pragma once
// The forms the encoders take for the internal FNC1 marker "&G", and Data Matrix size codes.

#include <QString>

QString FNC1ToHash(const QString& text);        // DataBar: a leading "&G" dropped, others "#"
QString FNC1ToTildeD029(const QString& text);   // QR Code: a leading "&G" dropped, others "~d029"
QString FNC1ToTilde1(const QString& text);      // Data Matrix: every "&G" "~1", and "~1" in front
QString RemoveFNCMarkers(const QString& text);  // drops "&G", "&F", "&E", "&D" in either case

// Data Matrix format codes 1..30 of the label (squares 10..144, then the six rectangles).
int DatamatrixFormatRows(int code);
int DatamatrixFormatColumns(int code);
int DatamatrixFormatFromSize(int rows, int columns);
