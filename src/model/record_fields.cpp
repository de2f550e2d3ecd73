/*
 * Appends the translated notice, followed by the field's name, that ReadXmlField logs when a
 * stored ordinal falls outside its row's range.
 */
#include "model/record_fields.h"

#include "app/language.h"

void AddDefaultValueWarning(QStringList& log, const char* name) {
  log << GetLangText("strChangedToDefaultValue") + u' ' + QString::fromLatin1(name);
}
