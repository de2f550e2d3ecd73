#pragma once
// The resident printer fonts a printer-font text can choose. The ordinals are stored in
// label files (0..35): never reorder. Printer drivers include this header for the values.

#include "base/shared_types.h"

enum TPrinterFonts : int {
  pf0,
  pf1,
  pf2,
  pf3,
  pf4,
  pf5,
  pf6,
  pfSansSerif,
  pfSerif,
  pfTrueType,
  pf10,
  pf11,
  pf12,
  pf13,
  pf14,
  pf15,
  pfFixed100,
  pfFixed101,
  pfFixed102,
  pfFixed103,
  pfFixed104,
  pfFixed105,
  pfFixed106,
  pfFixed107,
  pfFixed108,
  pfFixed109,
  pfFixed110,
  pfFixed111,
  pfFixed112,
  pfFixed113,
  pfFixed114,
  pfFixed115,
  pfFixed116,
  pfScalable100,
  pfScalable101,
  pfScalable102
};
