#pragma once
// What a user level allows beyond the enabled state of commands.

#include "base/shared_types.h"

// Whether the user now logged in may print: a designer when the account allows it, a blocked
// user never, every other level always (the read-only and full-access levels leave printing
// as it is for everyone).
constexpr bool UserLevelMayPrint(TUserLevel level, bool designerMayPrint) {
  switch (level) {
    case ulDesigner:
      return designerMayPrint;
    case ulBlocked:
      return false;
    default:
      return true;
  }
}
