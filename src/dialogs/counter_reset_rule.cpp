#include "dialogs/counter_reset_rule.h"

#include "base/format_date_time.h"

TCounterResetRule ConfirmedResetRule(const TCounterResetRule& before, bool active, const QString& when,
                                     const QString& how, const QString& conditionValue, const QString& value,
                                     const QDateTime& now) {
  TCounterResetRule rule = before;
  rule.Active = active;
  if (!when.isEmpty()) rule.When = when;
  rule.How = how;
  rule.ConditionValue = conditionValue;
  if (conditionValue != before.ConditionValue) {
    rule.LastTime = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), now);
    rule.Flag = rfAfterUserEdit;
  }
  rule.Value = value;
  return rule;
}
