#pragma once
// A one-bit bitmap as a Windows BMP file, written straight from its packed rows: the file the
// image writer makes of a Format_Mono image (a 14-byte file header, a 40-byte info header, the
// colour table, the rows from the bottom up, each padded to four bytes), without its plug-in
// lookup and small device writes, which cost more than the rows themselves on every label.

#include <QByteArray>
#include <QImage>

// The BMP file of a Format_Mono image; its rows' padding bits are sent as they are stored.
QByteArray MonoBmpFile(const QImage& mono);
