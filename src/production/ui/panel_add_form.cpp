#include "production/ui/panel_add_form.h"

std::optional<QString> ShowPanelAddForm(QWidget*, TPanelAddMode, const QString&, TMyIniFile*, const QString&,
                                        const QString&) {
  return std::nullopt;
}
