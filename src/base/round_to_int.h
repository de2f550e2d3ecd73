#pragma once
// Round for values known to fit an int (pixel, dot and font sizes). Kept apart from
// delphi_rtl.h so the many files that include that header do not depend on it.

#include "base/delphi_rtl.h"

namespace Delphi {

inline int RoundToInt(double value) { return static_cast<int>(Round(value)); }

}  // namespace Delphi
