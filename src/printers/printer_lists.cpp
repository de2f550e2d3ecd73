/*
 * Fills the lists of the printer dialogs from two sources: the constant symbol-set table below and
 * the printer catalogue, whose rows carry TThPrinterInfo objects. Each fill clears its target
 * first, so it can be repeated on the same list. The text picked from the producer list comes back
 * as the filter of the model list, where a leading "<" selects every producer.
 */
#include "printers/printer_lists.h"

#include "app/language.h"
#include "app/vlo_string_list.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"

#include <array>
#include <algorithm>

namespace {

// The position of a row is the code-page number, so the order must not change: 0 is "WE", 21 is
// "PC", 40 is "US". A row too few would still compile and leave null pointers in the last entry.
constexpr std::array<TCitizenCodePageEntry, CitizenCodePageCount> CodePages{{
    {"WE", "Windows 3.1 Latin 2 CP1250"},
    {"CU", "PC866U Ukraina"},
    {"CP", "PC Cyrillic"},
    {"DN", "ISO 60 Danish / Norwegian"},
    {"DT", "DeskTop"},
    {"E1", "ISO 8859/1 Latin 1"},
    {"E2", "ISO 8859/2 Latin 2"},
    {"E5", "ISO 8859/9 Latin 5"},
    {"E6", "ISO 8859/10 Latin 6"},
    {"E7", "ISO 8859/7 Latin/Greek"},
    {"E9", "ISO 8859/15 Latin 9"},
    {"ER", "ISO 8859/5 Latin/Cyrillic"},
    {"FR", "ISO 69: French"},
    {"GR", "ISO 21: German"},
    {"IT", "ISO 15: Italian"},
    {"LG", "Legal"},
    {"M8", "Math-8"},
    {"MC", "Macintosh"},
    {"MS", "Math"},
    {"P9", "PC-858 Multilingual"},
    {"PB", "Microsoft Publishing"},
    {"PC", "PC-8, Code Page 437"},
    {"PD", "PC-8 D/N, Code Page 437N"},
    {"PE", "PC-852 Latin 2"},
    {"PG", "PC-851 Latin/Greek"},
    {"PH", "PC-862 Latin/Hebrew"},
    {"PI", "Pi Font"},
    {"PM", "PC-850 Multilingual"},
    {"PR", "PC-864 Latin/Arabic"},
    {"PT", "PC-8 TK, Code Page 437T"},
    {"PU", "PC-1004"},
    {"PV", "PC-775 Baltic"},
    {"PY", "Non-UGL, Generic Pi Font"},
    {"R8", "Roman-8"},
    {"R9", "Roman-9"},
    {"SP", "ISO 17: Spanish"},
    {"SW", "ISO 11: Swedish"},
    {"SY", "Symbol"},
    {"TS", "PS Text"},
    {"UK", "ISO 4: United Kingdom"},
    {"US", "ISO 6: ASCII"},
}};

// A catalogue entry the model lists never show.
bool Hidden(const TThPrinterInfo& info) {
  return info.Model == pmDriver || info.Model == pmDriver2 || info.MapToNewPrinter;
}

}  // namespace

const TCitizenCodePageEntry& CitizenCodePageEntry(int codePage) {
  // A number such as -1 or 41 falls back to row 0, "WE", so the index never leaves the array.
  return CodePages[codePage >= 0 && codePage < CitizenCodePageCount ? codePage : 0];
}

void FillCitizenCodePageList(TStringList& strings) {
  strings.Clear();
  for (const TCitizenCodePageEntry& entry : CodePages) strings.Add(QString::fromLatin1(entry.Name));
}

QString AllProducersText() { return GetLangText(QStringLiteral("strAllProducers")); }

void FillProducerList(TStringList& strings, const TVloStringList& catalogue) {
  strings.Clear();
  QStringList producers;
  for (int i = 0; i < catalogue.Count(); ++i) {
    const auto* info = catalogue.ObjectAs<TThPrinterInfo>(i);
    if (!info || info->Producer.isEmpty()) continue;
    // The first spelling met is the one shown. Hidden entries count here too, so a producer that
    // has nothing else still gets its row.
    if (!producers.contains(info->Producer, Qt::CaseInsensitive)) producers << info->Producer;
  }
  std::sort(producers.begin(), producers.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // Added after the sort, so that it stays on top whatever the producers are called.
  strings.Add(AllProducersText());
  for (const QString& producer : producers) strings.Add(producer);
}

void FillPrinterModelList(TStringList& strings, const QString& producer, const TVloStringList& catalogue,
                          const QStringList& systemPrinters) {
  strings.Clear();
  if (producer.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
    // Stays null when the catalogue has no pmDriver entry; the queue names are then still listed,
    // with a null object attached.
    TThPrinterInfo* driver = nullptr;
    for (int i = 0; i < catalogue.Count() && !driver; ++i) {
      auto* info = catalogue.ObjectAs<TThPrinterInfo>(i);
      if (info && info->Model == pmDriver) driver = info;
    }
    for (const QString& name : systemPrinters) strings.AddObject(name, driver);
    return;
  }
  const bool every = producer.isEmpty() || producer.startsWith(u'<');
  for (int i = 0; i < catalogue.Count(); ++i) {
    auto* info = catalogue.ObjectAs<TThPrinterInfo>(i);
    if (!info || Hidden(*info)) continue;
    if (every || info->Producer.compare(producer, Qt::CaseInsensitive) == 0) strings.AddObject(info->Name, info);
  }
}
