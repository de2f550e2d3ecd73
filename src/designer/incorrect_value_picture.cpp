/*
 * Writes the words into a bitmap of the requested size and scales that bitmap onto a painter.
 */
#include "designer/incorrect_value_picture.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

QImage IncorrectValuePicture(QSize size) {
  // One unusable side replaces both: 0 by 300 becomes 120 by 40.
  if (size.width() <= 0 || size.height() <= 0) size = QSize(120, 40);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  QFont font(QStringLiteral("Arial"));
  // A quarter of the height, within 8 to 24 pixels: 60 gives 15, 200 gives 24.
  font.setPixelSize(std::clamp(size.height() / 4, 8, 24));
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("Incorrect value"));
  return image;
}

void DrawIncorrectValuePicture(QPainter& painter, const QRect& target, QSize dots) {
  if (target.isEmpty()) return;
  // Without a dot size the picture is made at the target's size, so nothing is stretched.
  if (dots.width() <= 0 || dots.height() <= 0) dots = target.size();
  painter.drawImage(target, IncorrectValuePicture(dots));
}
