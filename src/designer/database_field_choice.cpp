/*
 * Asks the user to pick one field name from a fixed list, without free typing.
 */
#include "designer/database_field_choice.h"

#include <QInputDialog>
#include <algorithm>

#include "app/language.h"
#include "app/ui/message_box_handler.h"

std::optional<QString> AskDatabaseField(QWidget* parent, const QStringList& fields, const QString& current) {
  if (IsNonInteractive() || fields.isEmpty()) return std::nullopt;
  bool ok = false;
  // A current field missing from the list gives index -1, which is raised to 0 so that the first
  // field is preselected.
  const QString chosen =
      QInputDialog::getItem(parent, GetLangText("strField"), GetLangText("strField") + QStringLiteral(":"), fields,
                            std::max(0, static_cast<int>(fields.indexOf(current))), false, &ok);
  if (!ok) return std::nullopt;
  return chosen;
}
