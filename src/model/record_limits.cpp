#include "model/record_limits.h"

#include "app/language.h"
#include "model/th_object_model_intf.h"

void AddLimitedValueWarning(QStringList& warnings, const QString& name, long long read, int used) {
  warnings << FillPlaceholders(GetLangText("strValueLimited"), {name, QString::number(read), QString::number(used)});
}

int LimitedClaim(int value, int max, const char* name, QStringList& warnings) {
  if (value <= max) return value;
  AddLimitedValueWarning(warnings, QString::fromLatin1(name), value, max);
  return max;
}

void LimitCommonRecordClaims(IThObjectModel& m, QStringList& warnings) {
  m.SetMaxTextLength(LimitedClaim(m.GetMaxTextLength(), MaxClaimedTextLength, "TextLength", warnings));
  m.SetMinTextLength(LimitedClaim(m.GetMinTextLength(), MaxClaimedTextLength, "MinTextLength", warnings));
  m.SetDecimalDigits(LimitedClaim(m.GetDecimalDigits(), MaxClaimedDecimalDigits, "Digits", warnings));
  const int width = LimitedClaim(m.GetWidthMM(), MaxClaimedSizeMM, "WidthMM", warnings);
  const int height = LimitedClaim(m.GetHeightMM(), MaxClaimedSizeMM, "HeightMM", warnings);
  if (width != m.GetWidthMM() || height != m.GetHeightMM()) m.SetBoundsMM(m.GetLeftMM(), m.GetTopMM(), width, height);
}
