#include "designer/user_print_permission.h"

#include "app/my_application.h"
#include "app/users/user_levels.h"

bool TUserPrintPermission::MayPrint() const {
  return FSettings && UserLevelMayPrint(FSettings->UserLevel, FSettings->DesignerMayPrint);
}
