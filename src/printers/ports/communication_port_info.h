#pragma once
// The ports of this computer a printer can be reached through, and the spooler queues
// installed on each: printer devices (/dev/usb/lp*, /dev/lp*), serial devices (/dev/ttyS*,
// ttyUSB*, ttyACM*, /dev/serial/by-id/*) and the CUPS queues. Every queue is a port of its
// own (its name prints through the spooler as a raw job); a queue whose device is one of
// the listed devices is also named on that device's entry.

#include "printers/ports/cups_queue.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TCommunicationPortInfo;
using TPortInfoList = std::vector<std::unique_ptr<TCommunicationPortInfo>>;

class TCommunicationPortInfo {
 public:
  QStringList FListOfDrivers;  // the queues on this port, in the order found
  QString PortName;            // a device path, or a queue name
  QString DriverName;          // FListOfDrivers joined by "; " (empty for a queue's own entry)

  // PortName, then " (" DriverName ")" when there is one.
  QString GetPortCaption() const;

  // Empties the list and fills it from /dev and the CUPS server.
  static void FillPortList(TPortInfoList& portList);
  // The same from a device folder and a list of queues.
  static void FillPortList(TPortInfoList& portList, const QString& devRoot, const QList<TCupsQueueInfo>& queues);
};

// Position of the first entry whose PortName is name (exactly) or contains text; -1 when none.
int IndexOfPortName(const TPortInfoList& list, const QString& name);
int IndexOfPortContaining(const TPortInfoList& list, const QString& text);

// Orders port names by the first run of digits in them (COM2: before COM10:): negative,
// zero or positive; names without a number compare equal.
int ComparePortNumbers(const QString& a, const QString& b);
