#include "printers/drivers/system/cups_queue_resolution.h"

#include "printers/ports/cups_library.h"

double CupsQueueResolution(const QString& queue) {
  const QByteArray name = queue.section(u'/', 0, 0).toUtf8();
  const QByteArray instance = queue.section(u'/', 1).toUtf8();
  if (name.isEmpty()) return 0;
  cups_dest_t* dest = VL_CUPS(cupsGetNamedDest)(CUPS_HTTP_DEFAULT, name.constData(),
                                                instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return 0;
  double dpi = 0;
  if (cups_dinfo_t* info = VL_CUPS(cupsCopyDestInfo)(CUPS_HTTP_DEFAULT, dest)) {
    if (ipp_attribute_t* attr = VL_CUPS(cupsFindDestDefault)(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int y = 0;
      const int x = VL_CUPS(ippGetResolution)(attr, 0, &y, &units);
      if (x > 0) dpi = units == IPP_RES_PER_CM ? x * 2.54 : x;
    }
    VL_CUPS(cupsFreeDestInfo)(info);
  }
  VL_CUPS(cupsFreeDests)(1, dest);
  return dpi;
}
