#pragma once
// A counter's reset rule as the counter frame and the reset dialog edit it.

#include <QDateTime>
#include <QString>

#include "model/model_types.h"

struct TCounterResetRule {
  bool Active = false;
  QString When;  // "time" or "value"; any other text is kept as it is
  QString How = QStringLiteral("=");
  QString ConditionValue;
  QString Value;
  TCounterResetFlag Flag = rfZero;
  QString LastTime;  // "yyyy-MM-dd hh:mm:ss.zzz" of the last change of the condition
};

// The rule after the user confirmed the reset dialog with these answers: a changed condition
// value stamps the time and marks the rule as edited by the user; an empty "when" (nothing
// chosen) keeps the stored one.
TCounterResetRule ConfirmedResetRule(const TCounterResetRule& before, bool active, const QString& when,
                                     const QString& how, const QString& conditionValue, const QString& value,
                                     const QDateTime& now);
