#pragma once
// Saved labels read back by Python's zlib and XML parser, a reader we did not write.
// Header-only: the test programs compile *_test.cpp files only.

#include <QProcess>
#include <QString>
#include <QStringList>
#include "support/python.h"

// What each saved file says of one component, a line per file: "LeftMM TopMM WidthMM
// HeightMM" (empty when the file has no such component); Python's error alone when it fails.
inline QStringList SavedBoundsOfEach(const QStringList& files, const QString& name) {
  QProcess python;
  python.start(TestEnv::Python(),
               QStringList{"-c",
                           "import sys,zlib,xml.etree.ElementTree as E\n"
                           "for f in sys.argv[2:]:\n"
                           "  root=E.fromstring(zlib.decompress(open(f,'rb').read()))\n"
                           "  print(' '.join(' '.join(c.findtext(k) for k in "
                           "('LeftMM','TopMM','WidthMM','HeightMM')) for c in root.iter('Component') "
                           "if c.findtext('ObjectName')==sys.argv[1]))\n",
                           name} +
                   files);
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return {QString::fromUtf8(python.readAllStandardError())};
  QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

inline QString SavedBounds(const QString& file, const QString& name) {
  return SavedBoundsOfEach({file}, name).join(QLatin1Char('\n'));
}
