#pragma once
// Values for the rows of an object record table that differ from what an object holds.

#include <QString>

#include "model/record_fields.h"

// A value within the row's range that differs from current (texts differ by n too).
template <typename M>
TRecordFieldValue OtherRecordFieldValue(const TRecordField<M>& row, const TRecordFieldValue& current, int n) {
  switch (row.Type) {
    case rtBool:
    case rtWideBool:
      return !std::get<bool>(current);
    case rtInt:
    case rtEnum: {
      const long long min = row.Type == rtEnum ? row.Min : 0;
      const long long count = static_cast<long long>(row.Max) - min + 1;
      return static_cast<int>(min + (std::get<int>(current) - min + 1) % count);
    }
    case rtText:
      return QStringLiteral("%1 %2").arg(QLatin1String(row.Name)).arg(n);
    case rtLines:
      return QStringLiteral("%1 %2\r\nline").arg(QLatin1String(row.Name)).arg(n);
  }
  return current;
}
