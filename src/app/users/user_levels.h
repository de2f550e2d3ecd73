#pragma once
// What a user level allows beyond the enabled state of commands.

#include "base/shared_types.h"

// Whether the user now logged in may print: administrators and printing users always,
// designers when their account allows it, every other level never.
constexpr bool UserLevelMayPrint(TUserLevel level, bool designerMayPrint) {
  switch (level) {
    case ulAdmin:
    case ulPrinter:
      return true;
    case ulDesigner:
      return designerMayPrint;
    default:
      return false;
  }
}
