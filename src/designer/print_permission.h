#pragma once

// Whether the user now logged in may print. Every printing command asks it itself, not only the
// enabled state of menu items, so a shortcut cannot print for a user whose level forbids it.
class IPrintPermission {
 public:
  virtual ~IPrintPermission() = default;
  virtual bool MayPrint() const = 0;
};
