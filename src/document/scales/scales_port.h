#pragma once
// The scale port of one weighing command: opened, sent the weighing command, read once and
// closed within the command (the scale thread keeps its own port open instead).
//
// The port is "COMn" (the device the port mapping gives, as for printers) or a device path.
// The line comes from [Scales] BaudRate (9600), ByteSize (8), Parity (0), StopBits (0) and
// Flags (1); the time-outs are fixed: read interval 100 ms, read total 50 ms a byte + 200 ms,
// write total 60 ms a byte + 300 ms; queues of 128 bytes in and 4096 out.

#include <QByteArray>
#include <QString>

#include "printers/ports/comm.h"

class TMyIniFile;

// The longest answer one read takes.
inline constexpr int ScalesAnswerMaxBytes = 110;

// Opens port with the [Scales] line of ini (null: the defaults). An empty handle when the
// device cannot be opened; error (when given) then holds its errno.
TPortHandle OpenScalesPort(const QString& port, const TMyIniFile* ini, int* error = nullptr);

// Closes the port and waits settleMs so the device settles before the next open (nothing when
// the handle is empty). Termios keeps no time-outs between opens, so nothing is put back.
void CloseScalesPort(TPortHandle& handle, int settleMs = 400);

// Writes the command; raises EMyException "strNoScalesConnection" when the port is not open or
// took fewer bytes than the command has.
void SendScalesCommand(TCommDevice* port, const QByteArray& command);

// One read of at most ScalesAnswerMaxBytes under the port's time-outs; empty when nothing came.
QByteArray GetScalesString(TCommDevice& port);
