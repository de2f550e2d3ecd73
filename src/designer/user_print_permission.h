#pragma once
// The print permission of the logged-in user, read from the settings object at every ask, so a
// logout or a new login counts at once.

#include "designer/print_permission.h"

class TMyApplication;

class TUserPrintPermission : public IPrintPermission {
 public:
  // settings is not owned; null allows nothing.
  explicit TUserPrintPermission(const TMyApplication* settings) : FSettings(settings) {}
  bool MayPrint() const override;

 private:
  const TMyApplication* FSettings;
};
