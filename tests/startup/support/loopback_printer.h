#pragma once
// A TCP printer on the loopback interface for the command-line print tests. Header-only.

#include <QByteArray>
#include <QString>

#include "support/loopback_listener.h"

// A TCP printer on the loopback interface that keeps what every connection sends; Take waits
// until the connections that ended hold `formats` quantities, as many as Receive asked for.
class TLoopbackPrinter {
 public:
  void Receive(int formats) { FFormats = formats; }
  // What came up to the connection that brought the last format asked for; without Receive,
  // all that came once no connection is open.
  QByteArray Take() {
    if (FFormats <= 0) return FListener.Received();
    QByteArray job;
    const int formats = FFormats;
    for (const QByteArray& connection : FListener.WaitFor([formats](const QList<QByteArray>& ended) {
           qsizetype quantities = 0;
           for (const QByteArray& c : ended) quantities += c.count("^PQ");
           return quantities >= formats;
         }))
      job += connection;
    return job;
  }

 private:
  int FFormats = 0;
  TestEnv::TLoopbackListener FListener{{.HangGuardMs = 15000}};

 public:
  QString Port = FListener.Listening() ? FListener.PortName() : QString();  // empty when no listener could be made
};
