#include "designer/tec_print_order.h"

#include <algorithm>

#include "designer/barcode_object.h"
#include "designer/bitmap_picture_object.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object_kinds.h"

namespace {

int TecGroup(const TThermalObject* object) {
  if (qobject_cast<const TTextTT*>(object) || qobject_cast<const TBitmapPicture*>(object)) return 1;
  // TLine is a kind of TRectangle. A printer-font text read from a file is a TNumerator too:
  // only one that counts goes with the counters.
  if (qobject_cast<const TRectangle*>(object)) return 2;
  if (qobject_cast<const TNumerator*>(object) && object->GetIsCounter()) return 2;
  if (qobject_cast<const TBarCode*>(object)) return 3;
  return 0;
}

}  // namespace

std::vector<TThermalObject*> TecPrintOrder(const std::vector<TThermalObject*>& objects) {
  std::vector<TThermalObject*> order = objects;
  std::stable_sort(order.begin(), order.end(),
                   [](const TThermalObject* a, const TThermalObject* b) { return TecGroup(a) < TecGroup(b); });
  return order;
}

void ReorderObjectsForTEC(TMDIChild& window) { window.SetObjectOrder(TecPrintOrder(window.Objects())); }
