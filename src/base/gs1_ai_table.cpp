/*
 * Builds the identifier list once, then derives from it, by position, the flags telling which
 * identifiers need a separator. Both tables are function-local statics, so the first call fills
 * them, and index i means the same identifier in both.
 */
#include "base/gs1_ai_table.h"

namespace {
void AddRange(QStringList& list, int first, int last) {
  for (int i = first; i <= last; ++i) list << QString::number(i);
}

QStringList BuildAIList() {
  QStringList ai{"00", "01", "02", "10", "11",  "12",  "13",  "15", "17",
                 "20", "21", "22", "23", "240", "241", "250", "30"};
  AddRange(ai, 310, 316);
  AddRange(ai, 320, 336);
  AddRange(ai, 340, 357);
  AddRange(ai, 360, 369);
  ai << "37"
     << "390"
     << "391"
     << "400"
     << "401"
     << "402"
     << "403";
  AddRange(ai, 410, 415);
  ai << "420"
     << "421"
     << "422"
     << "7001";
  AddRange(ai, 8001, 8007);
  ai << "8018"
     << "8020"
     << "8026";
  AddRange(ai, 90, 99);
  // Position is the ordinal, so these three stand at 106 to 108 rather than in numeric place; the
  // entries must total AICount.
  ai << "243"
     << "251"
     << "416";
  return ai;
}
}  // namespace

const QStringList& AIList() {
  static const QStringList list = BuildAIList();
  return list;
}

const std::array<bool, AICount>& AIVariableLength() {
  // The separator rule of GS1-128: every element whose length GS1 does not predefine is
  // followed by FNC1 unless it is the last one.
  static const std::array<bool, AICount> table = [] {
    std::array<bool, AICount> variable{};
    for (int i = 0; i < AICount; ++i) variable[size_t(i)] = !IsAIPredefinedLength(AIList().value(i));
    return variable;
  }();
  return table;
}

bool IsAIPredefinedLength(const QString& ai) {
  if (ai.size() < 2) return false;
  bool ok = false;
  const int prefix = ai.left(2).toInt(&ok);
  if (!ok) return false;
  // Two digits decide: "416" gives 41, predefined, while "8001" gives 80 and needs a separator.
  return (prefix >= 0 && prefix <= 4) || (prefix >= 11 && prefix <= 20) || (prefix >= 31 && prefix <= 36) ||
         prefix == 41;
}
