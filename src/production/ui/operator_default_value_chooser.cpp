#include "production/ui/operator_default_value_chooser.h"

std::optional<QString> ChooseButtonTableValue(QWidget*, const TDefaultValueSource&, const QList<TColumnDefault>&, int,
                                              bool) {
  return std::nullopt;
}
