#pragma once
// Reading a page of our PDF back with poppler's pdfimages: the sheet's own dots as stored,
// not resampled. Header-only: the test programs compile *_test.cpp files only.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// The picture of a page (1-based) of pdf; a null image when pdfimages wrote none.
inline QImage PdfPagePicture(const QString& pdf, int page) {
  const QString base = pdf + QStringLiteral(".%1").arg(page);
  QProcess p;
  p.start(QStringLiteral("pdfimages"),
          {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, base});
  p.waitForFinished(60000);
  for (const char* extension : {"pbm", "pgm", "ppm"})
    if (const QString file = base + QStringLiteral("-000.") + QLatin1String(extension); QFile::exists(file))
      return QImage(file).convertToFormat(QImage::Format_RGB32);
  return QImage();
}
