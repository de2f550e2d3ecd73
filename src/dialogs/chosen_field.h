#pragma once
// A database field the user chose in a sub-dialog, and its value in the current record.

#include <QString>
#include <functional>
#include <optional>

struct TChosenField {
  QString Field;
  QString Value;
};

// Chooses a field of the label's open table, the current one given; none when cancelled.
using TSelectFieldFunction = std::function<std::optional<TChosenField>(const QString& field)>;
