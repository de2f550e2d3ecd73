#include "printers/drivers/barcode_text_strip.h"

#include "model/ob_model_barcode_intf.h"

#include <algorithm>

int HumanReadableAllowance(TBarcodes kind, int thinBar) {
  switch (kind) {
    case bc3of9:
    case bc2of5:
    case bc128:
    case bc93:
    case bc2of5Sum:
    case bcQuenvale:
    case bcEAN128Dalkor:
    case bcCodabar:
    case bc2of5Morsk:
      return 20;
    case bcEAN13:
    case bcEAN8:
    case bcUPCA:
    case bcEAN2:
    case bcEAN13Var:
    case bcEAN5:
      return 21;
    case bcITF14:
      switch (thinBar) {
        case 1:
          return 10;
        case 2:
          return 50;
        case 3:
          return 56;
        case 4:
          return 60;
        case 6:
        case 8:
          return 108;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

TBarcodeFieldFrame ReadBarcodeFieldFrame(IObModelBarCode& barcode, const IThObjectModel& model, const TFieldBox& box) {
  barcode.OverrideBarWidth();
  TBarcodeFieldFrame frame;
  frame.Kind = barcode.GetKind();
  frame.Orientation = model.GetOrientation();
  frame.ThinBar = barcode.GetThinBar();
  frame.WideBar = std::min(barcode.GetThickBar(), 24);
  frame.HumanReadable = barcode.GetHumanReadable();
  frame.Allowance = frame.HumanReadable ? HumanReadableAllowance(frame.Kind, frame.ThinBar) : 0;
  frame.Box = box;
  frame.Across = frame.Orientation == fo90 || frame.Orientation == fo270;
  return frame;
}
