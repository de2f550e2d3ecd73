#include "printers/ports/communication_port_info.h"

#include "platform/parallel_port.h"
#include "platform/serial_port.h"

#include <QRegularExpression>

namespace {

void AddDriver(TCommunicationPortInfo& info, const QString& queue) {
  if (!info.DriverName.isEmpty()) info.DriverName += "; ";
  info.DriverName += queue;
  info.FListOfDrivers << queue;
}

// The device path of a local device URI (serial:/dev/ttyS0?baud=9600, parallel:/dev/lp0).
QString DevicePathOfUri(const QString& uri) {
  static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9+.-]*:(/dev/[^?#]+)"));
  const QRegularExpressionMatch m = re.match(uri);
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString TCommunicationPortInfo::GetPortCaption() const {
  return DriverName.isEmpty() ? PortName : PortName + " (" + DriverName + ")";
}

void TCommunicationPortInfo::FillPortList(TPortInfoList& portList) {
  FillPortList(portList, QStringLiteral("/dev"), ListCupsQueues());
}

void TCommunicationPortInfo::FillPortList(TPortInfoList& portList, const QString& devRoot,
                                          const QList<TCupsQueueInfo>& queues) {
  portList.clear();
  auto add = [&](const QString& name) {
    if (IndexOfPortName(portList, name) >= 0) return;
    auto info = std::make_unique<TCommunicationPortInfo>();
    info->PortName = name;
    portList.push_back(std::move(info));
  };
  for (const QString& d : ListParallelDevices(devRoot)) add(d);
  for (const QString& d : ListSerialDevices(devRoot)) add(d);
  for (const TCupsQueueInfo& q : queues) {
    const QString device = DevicePathOfUri(q.DeviceUri);
    if (!q.Network && !device.isEmpty()) {
      // The URI names the real device; the list may hold it under another root in tests.
      QString listed = device;
      if (devRoot != QLatin1String("/dev")) listed = devRoot + device.mid(4);
      const int i = IndexOfPortName(portList, listed);
      if (i >= 0) AddDriver(*portList[size_t(i)], q.Name);
    }
    if (IndexOfPortName(portList, q.Name) >= 0) continue;
    auto own = std::make_unique<TCommunicationPortInfo>();
    own->PortName = q.Name;
    own->FListOfDrivers << q.Name;
    portList.push_back(std::move(own));
  }
}

int IndexOfPortName(const TPortInfoList& list, const QString& name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->PortName == name) return int(i);
  }
  return -1;
}

int IndexOfPortContaining(const TPortInfoList& list, const QString& text) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->PortName.contains(text)) return int(i);
  }
  return -1;
}

int ComparePortNumbers(const QString& a, const QString& b) {
  static const QRegularExpression digits(QStringLiteral("[0-9]+"));
  const QRegularExpressionMatch ma = digits.match(a);
  const QRegularExpressionMatch mb = digits.match(b);
  if (!ma.hasMatch() || !mb.hasMatch()) return 0;
  bool okA = false, okB = false;
  const qulonglong na = ma.captured().toULongLong(&okA);
  const qulonglong nb = mb.captured().toULongLong(&okB);
  if (!okA || !okB) return 0;
  return na < nb ? -1 : na > nb ? 1 : 0;
}
