/*
 * Decodes the embedded PNG resource as PNG without format detection; a failed read gives an empty
 * icon.
 */
#include "app/ui/program_icon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon() {
  QImageReader reader(QStringLiteral(":/icons/program.png"), QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  const QImage picture = reader.read();
  return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}
