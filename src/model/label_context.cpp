#include "model/label_context.h"

#include "app/language.h"
#include "app/program_settings.h"
#include "base/my_exception.h"

QString IModelLabel::ComputeFormula(const QString&) {
  throw EMyException(QStringLiteral("This label evaluates no formulas"));
}

QString IModelLabel::OpenUniqueValuesConnection() {
  throw EMyException(QStringLiteral("This label has no database for unique values"));
}

IModelLabel::TValueUpdateScope::TValueUpdateScope(IModelLabel& label) : FLabel(label) {
  if (FLabel.FValueUpdateDepth >= kMaxValueUpdateDepth)
    throw EMyException(
        FillPlaceholders(GetLangText("strLinkedValuesTooDeep"), {QString::number(kMaxValueUpdateDepth)}));
  ++FLabel.FValueUpdateDepth;
}

IProgramSettings& IModelLabel::Settings() const { return NoProgramSettings(); }
