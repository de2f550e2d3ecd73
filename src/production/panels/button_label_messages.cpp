#include "production/panels/button_label_messages.h"

#include "app/language.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_values.h"

QString ButtonNameForMessages(const TMyIniFile& panel, const QString& section) {
  QString caption = ExpandCaptionKeys(ReadPanelButton(panel, section).Caption, panel, section);
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\r'), QLatin1Char(' '));
  caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
  caption = caption.simplified();
  return caption.isEmpty() ? section : caption;
}

QString MissingButtonLabelText(const QString& buttonName, const QString& labelName) {
  if (labelName.trimmed().isEmpty())
    return FillPlaceholders(GetLangText(QStringLiteral("strButtonNamesNoLabel")), {buttonName});
  return FillPlaceholders(GetLangText(QStringLiteral("strButtonLabelNotFound")), {buttonName, labelName});
}
