#pragma once
// The lists the printer dialogs offer: the DPL symbol sets, the producers and the models of
// the printer-model catalogue.

#include <QString>
#include <QStringList>

class TStringList;
class TVloStringList;

// One DPL symbol set: its two-letter code in the "yS" command and its name for the user.
struct TCitizenCodePageEntry {
  const char* Code;
  const char* Name;
};
// The 41 symbol sets in the order of the label's stored code-page number.
inline constexpr int CitizenCodePageCount = 41;
const TCitizenCodePageEntry& CitizenCodePageEntry(int codePage);  // 0 for a number outside the table

// Clears the list and adds the names of the symbol sets in order.
void FillCitizenCodePageList(TStringList& strings);

// The word that stands for every producer, first in the producer list; it begins with "<" in
// every language, which is how the model list knows it.
QString AllProducersText();
// Clears the list, adds AllProducersText() and then each producer of the catalogue once
// (compared without case), sorted.
void FillProducerList(TStringList& strings, const TVloStringList& catalogue);
// Clears the list and adds the catalogue's models with their entries attached: those of the
// producer (any case), or all for an empty producer or one starting with "<", leaving out
// the two system-printer models and the entries that map an old model to a newer one. For
// the producer "DRIVER" (any case) the list holds the system's printer queues instead, each
// attached to the system-printer entry.
void FillPrinterModelList(TStringList& strings, const QString& producer, const TVloStringList& catalogue,
                          const QStringList& systemPrinters);
