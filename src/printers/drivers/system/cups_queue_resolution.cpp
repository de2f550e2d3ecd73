#include "printers/drivers/system/cups_queue_resolution.h"

#include <cups/cups.h>

double CupsQueueResolution(const QString& queue) {
  const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
  const QByteArray instance = queue.section(u'/', 1).toUtf8();
  if (name.isEmpty()) return 0;
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return 0;
  double dpi = 0;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0;
      const int x = ippGetResolution(attr, 0, &y, &units);
      if (x > 0) dpi = units == IPP_RES_PER_CM ? x * 2.54 : x;
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return dpi;
}
