#pragma once
// Parallel printer ports: LPTn is a printer device file. USB printers of the printer class
// appear as /dev/usb/lpN, old parallel ports as /dev/lpN; both are written like a file and
// opened through TCommDevice (platform/serial_port.h), which polls them with timeouts.

#include <QString>
#include <QStringList>

// The device of LPTn (n from 1): devRoot + "/usb/lp{n-1}" when that exists, else
// devRoot + "/lp{n-1}". Empty for n < 1.
QString ParallelDevicePath(int portNumber, const QString& devRoot = QStringLiteral("/dev"));

// The printer devices present: devRoot/usb/lp* then devRoot/lp*, each group by number.
QStringList ListParallelDevices(const QString& devRoot = QStringLiteral("/dev"));
