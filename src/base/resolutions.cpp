#include "base/resolutions.h"

#include <cstdint>

#include "base/delphi_rtl.h"

namespace {

struct TResolutionClass {
  TDPI Class;
  double Reported;  // what a printer of the class reports
  double Nominal;   // the class's name, by which bar widths scale
  int OtherName;    // a second whole-number resolution that selects the class (0: none)
};

constexpr TResolutionClass kClasses[] = {
    {dpi200, 203, 203, 200}, {dpi290, 290, 290, 0}, {dpi300, 300, 300, 0},
    {dpi400, 406, 400, 400}, {dpi600, 600, 600, 0},
};

const TResolutionClass& ClassOf(TDPI dpi) {
  for (const TResolutionClass& c : kClasses)
    if (c.Class == dpi) return c;
  return kClasses[0];
}

}  // namespace

double DPIOfClass(TDPI dpi) { return ClassOf(dpi).Reported; }

double NominalDPIOfClass(TDPI dpi) { return ClassOf(dpi).Nominal; }

TDPI DPIClassOfResolution(double dpi, TDPI fallback) {
  const int64_t rounded = Delphi::Round(dpi);
  for (const TResolutionClass& c : kClasses)
    if (rounded == int64_t(c.Reported) || (c.OtherName != 0 && rounded == c.OtherName)) return c.Class;
  return fallback;
}
