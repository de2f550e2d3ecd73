#pragma once
// The barcode kinds of label objects, stored by ordinal in label files: never reorder.
// app/shared_types.h declares TBarcodes opaquely; this is its one enumerator list, kept
// with the painters because the width rules and painter choice are per kind. The barcode
// model includes this header rather than declaring the values again.

#include "base/shared_types.h"

enum TBarcodes : int {
  bc3of9,
  bc2of5,
  bc128,
  bcEAN13,
  bcEAN8,
  bcUPCA,
  bcEAN2,
  bcPDF417,
  bcEAN128,
  bc93,
  bc2of5Sum,
  bcEAN13Var,
  bcQuenvale,
  bcEAN128Dalkor,
  bcCodabar,
  bcITF14,
  bc2of5Morsk,
  bcDatamatrix,
  bcHIBC,
  bcRFID,
  bcEAN5,
  bc2of5Industrial,
  bc2of5IndustrialSum,
  bcQRCode,
  bcDatabar,
  bcUPCE
};
