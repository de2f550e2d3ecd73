/*
 * Merges a button's panel keys with the values the caller holds, the keys taking precedence.
 */
#include "production/operator/button_ask_settings.h"

#include <algorithm>

#include "app/my_ini_file.h"

TButtonAskSettings ReadButtonAskSettings(const TMyIniFile& panel, const QString& section, bool forced,
                                         const QString& printerName, int copies, int quantity) {
  TButtonAskSettings s;
  // The limit covers the caller's value too: a quantity of 0 from either place becomes 1.
  s.Quantity = std::max(1, panel.ReadInteger(section, QStringLiteral("DefaultLabelQuantity"), quantity));
  s.Copies = std::max(0, panel.ReadInteger(section, QStringLiteral("DefaultLabelCopies"), copies));
  const QString defaultPrinter = panel.ReadString(section, QStringLiteral("DefaultPrinter"), QString());
  s.PrinterName = defaultPrinter.isEmpty() ? printerName : defaultPrinter;
  // When own is false the three Show flags stay false whatever their keys say, yet quantity,
  // copies and printer are still filled in.
  const bool own = forced || !panel.ReadBool(section, QStringLiteral("BaseConfirmPrinting"), false);
  s.ShowQuantity = own && panel.ReadBool(section, QStringLiteral("AskAboutLabelQuantity"), true);
  s.ShowCopies = own && panel.ReadBool(section, QStringLiteral("AskAboutLabelCopies"), false);
  s.ShowPrinter = own && panel.ReadBool(section, QStringLiteral("AskAboutPrinter"), false);
  return s;
}
