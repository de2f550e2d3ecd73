#pragma once
// What the printer status monitor shows for one poll of a DPL printer: its eight-character
// status reply (SOH "A") read as flags, or why there was none.

#include <QByteArray>
#include <QString>

enum class TMonitorPoll {
  Replied,         // something came back (maybe too short)
  CannotOpenPort,  // the port did not open
  NothingSent      // the request could not be written
};

// The status line: "Y" in position 2 out of labels, else 3 out of ribbon, else 6 paused, else
// in 1, 4 or 5 printing, else ready; a reply shorter than 8 characters is incomplete. Each
// text ends with CR LF except the ready one; texts in the current language.
QString MonitorStatusText(TMonitorPoll poll, const QByteArray& reply = {});
