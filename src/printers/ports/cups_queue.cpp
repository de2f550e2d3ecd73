#include "printers/ports/cups_queue.h"

#include "printers/ports/cups_library.h"

#include <QStringList>
#include <algorithm>

namespace {

http_t* Connect() {
  return VL_CUPS(httpConnect2)(VL_CUPS(cupsServer)(), VL_CUPS(ippPort)(), nullptr, AF_UNSPEC, VL_CUPS(cupsEncryption)(),
                               1, 30000, nullptr);
}

bool IsNetworkUri(const QString& uri) {
  static const QStringList local = {QStringLiteral("usb:"), QStringLiteral("serial:"), QStringLiteral("parallel:"),
                                    QStringLiteral("file:"), QStringLiteral("cups-pdf:")};
  if (uri.isEmpty()) return true;  // the server keeps the device of a remote queue to itself
  for (const QString& l : local) {
    if (uri.startsWith(l)) return false;
  }
  // Backends of our own or unknown ones: anything naming a host is network.
  return uri.contains(QStringLiteral("://"));
}

}  // namespace

QList<TCupsQueueInfo> ListCupsQueues() {
  QList<TCupsQueueInfo> result;
  http_t* http = Connect();
  if (!http) return result;
  cups_dest_t* dests = nullptr;
  const int count = VL_CUPS(cupsGetDests2)(http, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    TCupsQueueInfo info;
    info.Name = QString::fromUtf8(d.name);
    if (d.instance) info.Name += "/" + QString::fromUtf8(d.instance);
    info.DeviceUri = QString::fromUtf8(VL_CUPS(cupsGetOption)("device-uri", d.num_options, d.options));
    const char* type = VL_CUPS(cupsGetOption)("printer-type", d.num_options, d.options);
    const bool remote = type && (QByteArray(type).toLongLong() & CUPS_PRINTER_REMOTE);
    info.Network = remote || IsNetworkUri(info.DeviceUri);
    result.append(info);
  }
  VL_CUPS(cupsFreeDests)(count, dests);
  VL_CUPS(httpClose)(http);
  return result;
}

bool CupsQueueExists(const QString& name) {
  if (name.isEmpty()) return false;
  http_t* http = Connect();
  if (!http) return false;
  const QByteArray n = name.section('/', 0, 0).toUtf8();
  const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
  cups_dest_t* dest =
      VL_CUPS(cupsGetNamedDest)(http, n.constData(), instance.isEmpty() ? nullptr : instance.constData());
  const bool found = dest != nullptr;
  if (dest) VL_CUPS(cupsFreeDests)(1, dest);
  VL_CUPS(httpClose)(http);
  return found;
}

QString CupsQueueForDevice(const QList<TCupsQueueInfo>& queues, const QString& deviceUri) {
  if (deviceUri.isEmpty()) return QString();
  for (const TCupsQueueInfo& queue : queues)
    if (queue.DeviceUri == deviceUri) return queue.Name;
  return QString();
}

QString CupsQueueForDevice(const QString& deviceUri) {
  return deviceUri.isEmpty() ? QString() : CupsQueueForDevice(ListCupsQueues(), deviceUri);
}

TCupsRawJob::~TCupsRawJob() { Cancel(); }

void TCupsRawJob::NoteError() {
  FLastError = VL_CUPS(cupsLastError)();
  FLastErrorText = QString::fromUtf8(VL_CUPS(cupsLastErrorString)());
}

void TCupsRawJob::Disconnect() {
  if (FHttp) VL_CUPS(httpClose)(static_cast<http_t*>(FHttp));
  FHttp = nullptr;
}

bool TCupsRawJob::Start(const QString& queue, const QString& title, const char* format) {
  Cancel();
  FLastError = 0;
  FLastErrorText.clear();
  http_t* http = Connect();
  if (!http) {
    NoteError();
    return false;
  }
  FHttp = http;
  FQueue = queue.section('/', 0, 0);
  const QByteArray q = FQueue.toUtf8();
  const QByteArray t = title.toUtf8();
  FJobId = VL_CUPS(cupsCreateJob)(http, q.constData(), t.constData(), 0, nullptr);
  if (FJobId <= 0) {
    NoteError();
    FJobId = 0;
    Disconnect();
    return false;
  }
  if (VL_CUPS(cupsStartDocument)(http, q.constData(), FJobId, t.constData(), format ? format : CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    NoteError();
    Cancel();
    return false;
  }
  return true;
}

std::int64_t TCupsRawJob::Write(const char* data, std::int64_t len) {
  if (!FHttp) return 0;
  std::int64_t written = 0;
  // libcups takes a size_t, but stays in pieces a slow server handles well.
  const std::int64_t piece = 1 << 20;
  while (written < len) {
    const std::int64_t n = std::min(piece, len - written);
    if (VL_CUPS(cupsWriteRequestData)(static_cast<http_t*>(FHttp), data + written, static_cast<size_t>(n)) !=
        HTTP_STATUS_CONTINUE) {
      NoteError();
      return written;
    }
    written += n;
  }
  return written;
}

bool TCupsRawJob::Finish() {
  if (!FHttp) return false;
  const QByteArray q = FQueue.toUtf8();
  const ipp_status_t status = VL_CUPS(cupsFinishDocument)(static_cast<http_t*>(FHttp), q.constData());
  const bool ok = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!ok) {
    NoteError();
    Cancel();
    return false;
  }
  FJobId = 0;
  Disconnect();
  return true;
}

void TCupsRawJob::Cancel() {
  if (FJobId > 0) {
    const QByteArray q = FQueue.toUtf8();
    // A fresh connection: the job's own may be in the middle of a request.
    if (http_t* http = Connect()) {
      VL_CUPS(cupsCancelJob2)(http, q.constData(), FJobId, 0);
      VL_CUPS(httpClose)(http);
    }
  }
  FJobId = 0;
  Disconnect();
}
