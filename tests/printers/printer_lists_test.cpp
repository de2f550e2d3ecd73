/*
 * Checks the lists a user picks from: producers, the models of one producer, and the Citizen
 * symbol sets. TCatalogue builds a small printer catalogue, the fill functions turn it into list
 * entries, and Lines reads the texts back for comparison. In the model list each entry also
 * carries its printer object, so the tests check which model a line of text leads to. Lists are
 * filled beforehand to show that old contents are dropped.
 */
#include "printers/printer_lists.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/vlo_string_list.h"
#include "printers/support/fake_printer_label.h"
#include "printers/th_printer_info.h"

namespace {

// A small catalogue: producers in mixed case, the two system-printer entries and a replaced
// model that maps to a newer one.
struct TCatalogue {
  TCatalogue() {
    add(pmCLP621, "CLP-621", "Citizen");
    add(pmDmaxTitan, "Titan", "Datamax");
    add(pmCLS621, "CL-S621", "CITIZEN");
    add(pmDriver, "System printer", "DRIVER");
    add(pmDriver2, "System printer 2", "DRIVER");
    // The reference returned by add lets this one entry be flagged after it is already in the
    // list.
    add(pmCitizen200, "Citizen 200 (old)", "citizen").MapToNewPrinter = true;
    add(pmZebZ4MPlus, "Z4M Plus", "Zebra");
  }
  // The list stores the object as a shared pointer to void, so ObjectAs must name TThPrinterInfo
  // to get it back. The returned reference is usable only as long as the list keeps the object.
  TThPrinterInfo& add(TPrinters model, const char* name, const char* producer) {
    auto info = std::make_shared<TThPrinterInfo>();
    info->Model = model;
    info->Name = QString::fromLatin1(name);
    info->Producer = QString::fromLatin1(producer);
    List.AddObject(info->Name, std::static_pointer_cast<void>(info));
    return *info;
  }
  TVloStringList List;
};

QStringList Lines(const TStringList& list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) lines << list.Get(i);
  return lines;
}

TEST(PrinterLists, ProducersOnceEachSortedAfterTheAllEntry) {
  LoadEnglishTexts();
  TCatalogue catalogue;
  TStringList list;
  list.Add(QStringLiteral("stale"));
  FillProducerList(list, catalogue.List);
  // "Citizen" and "CITIZEN" once, as first met; ordered without regard to case.
  EXPECT_EQ(Lines(list), QStringList({AllProducersText(), "Citizen", "Datamax", "DRIVER", "Zebra"}));
  EXPECT_TRUE(AllProducersText().startsWith(u'<'));
}

TEST(PrinterLists, ModelsOfAProducerOrAllLeaveOutSystemAndReplacedEntries) {
  LoadEnglishTexts();
  TCatalogue catalogue;
  TStringList list;
  // The producer is matched without regard to case. Citizen 200 has the right producer too, but is
  // left out because it maps to a newer model.
  FillPrinterModelList(list, QStringLiteral("citizen"), catalogue.List, {});
  EXPECT_EQ(Lines(list), QStringList({"CLP-621", "CL-S621"}));
  EXPECT_EQ(list.ObjectAs<TThPrinterInfo>(1)->Model, pmCLS621);
  // An empty producer and the "all" entry mean the same thing, and the models keep their catalogue
  // order.
  for (const QString& every : {QString(), AllProducersText()}) {
    FillPrinterModelList(list, every, catalogue.List, {});
    EXPECT_EQ(Lines(list), QStringList({"CLP-621", "Titan", "CL-S621", "Z4M Plus"}));
  }
  // The system's queues, each on the system-printer entry.
  FillPrinterModelList(list, QStringLiteral("Driver"), catalogue.List, {"Office", "Labels"});
  // The lines are the queue names passed in, not catalogue names, and both queues lead to
  // pmDriver; the second system entry adds no line.
  EXPECT_EQ(Lines(list), QStringList({"Office", "Labels"}));
  EXPECT_EQ(list.ObjectAs<TThPrinterInfo>(0)->Model, pmDriver);
  EXPECT_EQ(list.ObjectAs<TThPrinterInfo>(1)->Model, pmDriver);
}

TEST(PrinterLists, CitizenSymbolSetsInStoredOrder) {
  TStringList list;
  list.Add(QStringLiteral("stale"));
  FillCitizenCodePageList(list);
  // Checked first and fatally, because the places read below must exist.
  ASSERT_EQ(list.Count(), CitizenCodePageCount);
  EXPECT_EQ(list.Get(0), "Windows 3.1 Latin 2 CP1250");
  EXPECT_EQ(list.Get(27), "PC-850 Multilingual");
  EXPECT_EQ(list.Get(40), "ISO 6: ASCII");
  EXPECT_STREQ(CitizenCodePageEntry(0).Code, "WE");
  EXPECT_STREQ(CitizenCodePageEntry(27).Code, "PM");
  EXPECT_STREQ(CitizenCodePageEntry(40).Code, "US");
  // Entry 40 is the last one, so 41 falls back to the code of entry 0.
  EXPECT_STREQ(CitizenCodePageEntry(41).Code, "WE");  // a stored number outside the table
}

}  // namespace
