#pragma once
// What a printer's port name means. Anchored patterns, tested in this order:
//
//   COMn, COMn:          serial port n: the device the registry maps to COMn under
//                        HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, else /dev/ttyS{n-1}
//   LPTn, LPTn:          parallel port n: /dev/usb/lp{n-1} when present, else /dev/lp{n-1}
//   TCP_host[:port]      a network printer (port 9100 unless given; "TCP_" in capitals)
//   \\server\printer     a spooler printer (a share name)
//   scheme://... or scheme:/...   a device URI (usb://Maker/Model?serial=1, socket://host):
//                        printed through the CUPS queue whose device it is
//   /dev/tty..., /dev/serial/...     a serial device
//   /dev/lpN, /dev/usb/lpN           a printer device
//                        (an absolute path that is a symbolic link to one of these devices
//                        is that device, opened by the link's name)
//   a known CUPS queue   a raw spooler job
//   a name without "/" that names no file or folder here: a CUPS queue (known or not; the
//                        open says what the spooler answers), never a file made in the
//                        folder the program runs in
//   a name without "/" that names something here, and the spooler could not be asked
//                        about it (its server unreachable or silent): a file path marked
//                        QueueUnasked, which the open refuses: it may be either
//   a name without "/" that names something here, and the spooler has no such queue: a file
//                        path marked BareName, which the open writes only where a regular file
//                        stands (or a link to one), never creating one: a link to nothing, a
//                        pipe, a device or a folder there is no file, and the open refuses it
//                        naming what it is
//   anything else        a file path
//
// COM and LPT match without regard to case. A name that merely contains "COM" and a colon
// (/srv/Company:1/out.prn) is a file path, not a serial port.

#include <QString>
#include <QStringList>
#include <functional>

enum class TPortKind { None, Serial, Parallel, Tcp, Spooler, File };

struct TPortAddress {
  TPortKind Kind = TPortKind::None;
  int Number = 0;      // n of COMn / LPTn; 0 for a device path
  QString Path;        // Serial, Parallel: the device; File: the file
  QString Host;        // Tcp
  int TcpPort = 9100;  // Tcp; 0 when the name gave a port outside 1..65535
  QString Queue;       // Spooler: the queue the name gives; empty for a device URI
  QString DeviceUri;   // Spooler: the device URI the name is
  // File: the name is also a bare queue name, and the spooler could not be asked whether it has
  // that queue; the name cannot be told apart until it can.
  bool QueueUnasked = false;
  // File: the name has no folder, and it is a file only where a file stands (see above).
  bool BareName = false;
};

// What stands at a name in the file system, looked at without opening it: a link is what it
// points to, or a link to nothing.
enum class TNameHere { Nothing, File, Folder, Pipe, Device, LinkToNothing, Other };
TNameHere NameHere(const QString& path);

// What the spooler says of a queue name: it knows it, it answered that it does not, or it could
// not be asked (its server unreachable or silent, or the stop ended the question).
enum class TQueueVerdict { Unknown, Known, Unasked };

// Tells what the spooler says of a queue name.
using TQueueExists = std::function<TQueueVerdict(const QString&)>;

struct TCupsQueueAnswer;
// The verdict of CUPS's answer (cups_queue.h).
TQueueVerdict QueueVerdictOf(const TCupsQueueAnswer& answer);

// Tells which spooler queue prints to a device URI; empty when none does.
using TQueueForDevice = std::function<QString(const QString&)>;

// queueExists defaults to asking CUPS; devRoot is the device folder (tests use a fake one).
TPortAddress ClassifyPortName(const QString& name, const TQueueExists& queueExists = {},
                              const QString& devRoot = QStringLiteral("/dev"));

// The device of COMn (n from 1), see above.
QString SerialDeviceForComPort(int portNumber, const QString& devRoot = QStringLiteral("/dev"));

// True when a person may choose the name as a printer's port: a COM or LPT name, a device, a
// queue or device URI, TCP_host with a port in 1..65535 when one is given, or an absolute
// file path that is not a folder. A relative path or a malformed TCP_ name is refused, so
// a typing slip never becomes a file beside the program.
bool IsChoosablePortName(const QString& name, const TQueueExists& queueExists = {});

// True when the name is a file path by the rules above (the kind that creates files).
bool IsFilePortName(const QString& name, const TQueueExists& queueExists = {});

// The COM names the mapping above knows: each COMn the registry's SERIALCOMM values name,
// and COM(n+1) for each devRoot/ttySn; sorted as text (COM10 before COM2), each once.
QStringList KnownComPortNames(const QString& devRoot = QStringLiteral("/dev"));
