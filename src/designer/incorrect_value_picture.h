#pragma once
// The picture an object shows when its model cannot draw it (a value that cannot be
// encoded, an empty barcode value, a kind whose rendering is missing).

#include <QImage>
#include <QSize>

class QPainter;
class QRect;

// "Incorrect value" in Arial, broken into lines, on white, in a picture of this size
// (an empty size gives the smallest picture the text fits in).
QImage IncorrectValuePicture(QSize size);
// The picture drawn at the printer's size (dots), stretched over the target rectangle.
void DrawIncorrectValuePicture(QPainter& painter, const QRect& target, QSize dots);
