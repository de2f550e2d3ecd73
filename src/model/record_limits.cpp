/*
 * Lowers lengths and sizes just read from a label file to the MaxClaimed bounds and collects a
 * warning for each one lowered. Both record functions take the model's values through
 * LimitedClaim, which has AddLimitedValueWarning word the message, and put the result back through
 * the model's own setters. A value at or below its bound, negative ones included, passes unchanged
 * and unreported.
 */
#include "model/record_limits.h"

#include "app/language.h"
#include "model/ob_model_text_intf.h"
#include "model/th_object_model_intf.h"

void AddLimitedValueWarning(QStringList& warnings, const QString& name, long long read, int used) {
  warnings << FillPlaceholders(GetLangText("strValueLimited"), {name, QString::number(read), QString::number(used)});
}

// A TextLength of 70000 against 65535 returns 65535 and logs both numbers; 65535 itself passes
// silently.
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
  // Width and height share one setter, so the position is handed back as it stands, and the call
  // is made only when one of the two was lowered.
  if (width != m.GetWidthMM() || height != m.GetHeightMM()) m.SetBoundsMM(m.GetLeftMM(), m.GetTopMM(), width, height);
}

void LimitTextRecordClaims(IObModelText& t, QStringList& warnings) {
  // Each setter runs only for a value that changes: some of them measure the text again.
  auto limit = [&](int value, int max, const char* name, auto set) {
    if (value > max) set(LimitedClaim(value, max, name, warnings));
  };
  limit(t.GetFontHeight(), MaxClaimedFontSize, "FontHeight", [&](int v) { t.SetFontHeight(v); });
  limit(t.GetFontWidth(), MaxClaimedFontSize, "FontWidth", [&](int v) { t.SetFontWidth(v); });
  limit(t.GetGap(), MaxClaimedFontSize, "Gap", [&](int v) { t.SetGap(v); });
  limit(t.GetVerticalMagnification(), MaxClaimedMagnification, "VerticalMagnification",
        [&](int v) { t.SetVerticalMagnification(v); });
  limit(t.GetHorizontalMagnification(), MaxClaimedMagnification, "HorizontalMagnification",
        [&](int v) { t.SetHorizontalMagnification(v); });
}
