#include "production/panels/panel_naming.h"

#include "base/my_exception.h"

QString ForbiddenPanelNameText(const QString&) { return QString(); }
TPanelNameProblem CheckPanelName(const QString&, const QString&, const QString&, const QString&) {
  return TPanelNameProblem::None;
}
QString PanelNameProblemText(TPanelNameProblem, const QString&) { return QString(); }
void CreatePanelFile(const QString&, const QString&, const QString&, const QString&) {}
void RenamePanelFile(const QString&, const QString&, const QString&, const QString&) {}
