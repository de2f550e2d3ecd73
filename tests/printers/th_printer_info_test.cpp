/*
 * Checks the catalogue of printer models that LoadPrinterModels reads from XML, first as it ships
 * and then with small documents written in the tests. The CatalogueTest cases read one list,
 * filled before the first of them and deleted after the last, so they must leave it unchanged. The
 * Catalogue cases fill lists of their own or check the conversions of speeds and language names.
 * The last case takes the start-up route instead, RegisterPrinterTables and then InitGlobalTables,
 * and looks at the list the whole process shares.
 */
#include "printers/th_printer_info.h"

#include "app/global_tables.h"
#include "app/vlo_string_list.h"
#include "printers/printer_family.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FList = new TVloStringList;
    // Without a second argument the shipped catalogue is read; LoadedCount passes its own XML
    // instead.
    LoadPrinterModels(*FList);
  }
  static void TearDownTestSuite() {
    delete FList;
    FList = nullptr;
  }
  static const TThPrinterInfo& Entry(TPrinters model) {
    const TThPrinterInfo* info = GetPrinterModelInfo(*FList, model);
    // A model without an entry gets the first entry rather than null, so the model number has to
    // be compared too; a null check would let the wrong printer through.
    EXPECT_TRUE(info && info->Model == model) << PrinterModelName(model).toStdString();
    return *info;
  }
  // The option is a position in the entry's list of resolutions, the same index FindModelDPIIndex
  // answers: for pmZeb110Xi4, 0 is 203 dpi, 1 is 300 and 2 is 600.
  static std::vector<TPrintSpeed> Speeds(const TThPrinterInfo& info, int option) {
    return info.DPIandSpeedsList.at(option).PrintSpeeds;
  }

  static TVloStringList* FList;
};
TVloStringList* CatalogueTest::FList = nullptr;

// Loads into a fresh list, so 0 means that the document was refused or held no usable printer.
int LoadedCount(const QByteArray& xml) {
  TVloStringList list;
  LoadPrinterModels(list, xml);
  return list.Count();
}

TEST_F(CatalogueTest, LoadsEveryEntryWithTheShippedFigures) {
  ASSERT_EQ(FList->Count(), 205);
  // The figures are tallied over the whole catalogue, so adding, removing or editing an entry
  // usually means changing the expected totals below as well. The producers and the option counts
  // must each add up to 205, for example 2 + 157 + 33 + 13.
  QMap<QString, int> producers;
  QMap<int, int> optionCounts;
  QSet<double> resolutions;
  QSet<int> heatSteps;
  QSet<int> models;
  for (int i = 0; i < FList->Count(); ++i) {
    const auto* info = FList->ObjectAs<TThPrinterInfo>(i);
    // The list's string and the entry's own name must agree, since code may show the one and read
    // the other.
    EXPECT_EQ(FList->Strings(i), info->Name);
    EXPECT_FALSE(info->Name.isEmpty());
    models.insert(info->Model);
    ++producers[info->Producer];
    ++optionCounts[static_cast<int>(info->DPIandSpeedsList.size())];
    heatSteps.insert(info->TempRange);
    for (const auto& option : info->DPIandSpeedsList) {
      // Resolutions are compared exactly here: 203, 203.2 and 203.3 stay three different values,
      // though a lookup by resolution is more lenient.
      resolutions.insert(option.DPIValue);
      EXPECT_FALSE(option.PrintSpeeds.empty()) << info->Name.toStdString();
    }
    EXPECT_FALSE(info->PrnLanguages.empty()) << info->Name.toStdString();
  }
  EXPECT_EQ(models.size(), 205);  // one entry per model
  // These two models have a number but no entry; ModelWithoutEntryGetsTheFirstEntry relies on that
  // for pmZebMZ220.
  EXPECT_FALSE(models.contains(pmZebMZ220));
  EXPECT_FALSE(models.contains(pmZebMZ320));
  const QMap<QString, int> expectedProducers{{"Zebra", 65},     {"Citizen", 49}, {"TSC", 27},     {"Printronix", 15},
                                             {"Honeywell", 11}, {"Sato", 9},     {"Intermec", 8}, {"Avery", 4},
                                             {"TEC", 4},        {"Epson", 4},    {"Datamax", 3},  {"Astromed", 2},
                                             {"Driver", 2},     {"Godex", 2}};
  EXPECT_EQ(producers, expectedProducers);
  EXPECT_EQ(optionCounts, (QMap<int, int>{{0, 2}, {1, 157}, {2, 33}, {3, 13}}));
  EXPECT_EQ(resolutions, (QSet<double>{203.2, 203, 203.3, 290, 300, 406, 406.4, 600}));
  EXPECT_EQ(heatSteps, (QSet<int>{5, 15, 20, 30, 32, 120}));
}

// Each entry's languages include the one its driver family speaks.
TEST_F(CatalogueTest, LanguagesFitTheDriverFamily) {
  // One of the listed languages is enough, as for pfAveryEltron with EPL2 or EPL. A family missing
  // from this map yields an empty list, so its printers fail the test; a new driver family needs a
  // row here.
  const QMap<TPrinterFamily, QList<TPrintLanguage>> speaks{{pfAstromed, {plASTROMED}}, {pfAveryEltron, {plEPL2, plEPL}},
                                                           {pfAvery, {plEASYPLUG}},    {pfCitizen, {plDPL}},
                                                           {pfDatamax, {plDPL}},       {pfDriver, {plDriver}},
                                                           {pfIntermec, {plIPL}},      {pfSato, {plSATO}},
                                                           {pfTec, {plTEC}},           {pfTSC, {plTSPL}},
                                                           {pfZebra, {plZPL}}};
  for (int i = 0; i < FList->Count(); ++i) {
    const auto* info = FList->ObjectAs<TThPrinterInfo>(i);
    const TPrinterFamily family = PrinterFamilyOf(info->Model);
    // Models without a driver family have no language to be held to.
    if (family == pfNone) continue;
    bool found = false;
    for (TPrintLanguage language : speaks.value(family))
      found = found ||
              std::find(info->PrnLanguages.begin(), info->PrnLanguages.end(), language) != info->PrnLanguages.end();
    EXPECT_TRUE(found) << info->Name.toStdString();
  }
}

TEST_F(CatalogueTest, EntriesCarryTheirSpeedsAndHeatSteps) {
  const TThPrinterInfo& citizen = Entry(pmCitizen200);
  EXPECT_EQ(citizen.Name, "Citizen CLP 4081 (200 dpi)");
  EXPECT_EQ(citizen.Producer, "Citizen");
  EXPECT_EQ(citizen.TempRange, 20);
  EXPECT_DOUBLE_EQ(citizen.DPI, 203.2);
  EXPECT_EQ(Speeds(citizen, 0), (std::vector<TPrintSpeed>{spd2in, spd3in, spd4in, spd5in, spd6in, spd7in, spd8in}));
  EXPECT_EQ(citizen.PrnLanguages, std::vector<TPrintLanguage>{plDPL});

  const TThPrinterInfo& tsc = Entry(pmTSCTTP243);
  EXPECT_EQ(tsc.TempRange, 15);
  EXPECT_EQ(Speeds(tsc, 0), (std::vector<TPrintSpeed>{spd1_5in, spd2in, spd3in, spd4in}));
  EXPECT_EQ(tsc.PrnLanguages, std::vector<TPrintLanguage>{plTSPL});

  const TThPrinterInfo& tec = Entry(pmTecBSX4T);
  EXPECT_EQ(tec.Name, "Tec B-SX4T (200 dpi)");
  EXPECT_EQ(Speeds(tec, 0), (std::vector<TPrintSpeed>{spd3in, spd6in, spd10in}));

  const TThPrinterInfo& avery = Entry(pmAveryAP7t200);
  EXPECT_EQ(avery.TempRange, 120);
  EXPECT_EQ(avery.PrnLanguages, std::vector<TPrintLanguage>{plEASYPLUG});

  const TThPrinterInfo& zebra = Entry(pmZeb110Xi4);
  ASSERT_EQ(zebra.DPIandSpeedsList.size(), 3u);
  EXPECT_EQ(Speeds(zebra, 0).front(), spd1in);
  EXPECT_EQ(Speeds(zebra, 0).back(), spd14in);
  EXPECT_EQ(Speeds(zebra, 1).back(), spd12in);
  EXPECT_EQ(Speeds(zebra, 2), (std::vector<TPrintSpeed>{spd2in, spd3in, spd4in, spd5in, spd6in}));
  EXPECT_EQ(zebra.PrnLanguages, (std::vector<TPrintLanguage>{plZPL, plXML}));
  struct TDpiCase {
    double Dpi;
    int Index;
  };
  // The lookup tolerates small differences, as 203 and 203.2 both find option 0, but it does not
  // settle for the nearest option: 406.4 and 0 lie too far from 203, 300 and 600 and give -1.
  for (const TDpiCase& c : {TDpiCase{203, 0}, {203.2, 0}, {300, 1}, {600, 2}, {406.4, -1}, {0, -1}})
    EXPECT_EQ(FindModelDPIIndex(zebra, c.Dpi), c.Index) << c.Dpi;

  // The entry for printing through a driver has no resolutions of its own, so its DPI stays 0 and
  // callers cannot count on an option at index 0.
  const TThPrinterInfo& driver = Entry(pmDriver);
  EXPECT_EQ(driver.Producer, "Driver");
  EXPECT_DOUBLE_EQ(driver.DPI, 0.0);
  EXPECT_TRUE(driver.DPIandSpeedsList.empty());
  EXPECT_EQ(driver.PrnLanguages, std::vector<TPrintLanguage>{plDriver});

  // The Honeywell and Godex models load under their own names.
  EXPECT_EQ(Entry(pmHoneywellPX940).Producer, "Honeywell");
  EXPECT_EQ(Entry(pmGodexGPDT4X).Producer, "Godex");
  // Printronix lists its own language beside ZPL II; an unknown name reads as DPL.
  EXPECT_EQ(Entry(pmPTXT8204).PrnLanguages, (std::vector<TPrintLanguage>{plZPL, plDPL}));
}

TEST_F(CatalogueTest, ReplacedModelsPointToTheirSuccessors) {
  struct TCase {
    TPrinters Old;
    TPrinters New;
    double Dpi;
  };
  const TCase cases[] = {{pmZeb105SL200, pmZeb105SL, 203.2},     {pmZebZ4MPlus, pmZebZ4MPlusNew, 203.2},
                         {pmZebZ6MPlus, pmZebZ6MPlusNew, 203.2}, {pmZeb170XiIIIPlus300, pmZeb170XiIIIPlus, 300},
                         {pmZebS4M200, pmZebS4M, 203.2},         {pmZebS4M300, pmZebS4M, 300}};
  int mapped = 0;
  // Counting the mapped entries shows that no model outside the table below is replaced.
  for (int i = 0; i < FList->Count(); ++i) mapped += FList->ObjectAs<TThPrinterInfo>(i)->MapToNewPrinter ? 1 : 0;
  EXPECT_EQ(mapped, 6);
  for (const TCase& c : cases) {
    const TThPrinterInfo& old = Entry(c.Old);
    EXPECT_TRUE(old.MapToNewPrinter);
    EXPECT_EQ(old.MapToModel, c.New);
    // The resolution must travel with the mapping, because two old models can share a successor:
    // pmZebS4M200 and pmZebS4M300 both become pmZebS4M, at 203.2 and 300 dpi.
    EXPECT_DOUBLE_EQ(old.MapToDPI, c.Dpi);
    EXPECT_EQ(old.MapToLanguage, plZPL);
    // A successor is not replaced in turn, so following the mapping once is enough.
    EXPECT_FALSE(Entry(c.New).MapToNewPrinter);
  }
}

TEST_F(CatalogueTest, ModelWithoutEntryGetsTheFirstEntry) {
  EXPECT_EQ(GetPrinterModelInfo(*FList, pmZebMZ220)->Model, pmCitizen200);
  EXPECT_EQ(GetPrinterModelInfo(*FList, 250)->Model, pmCitizen200);
  TVloStringList empty;
  // With an empty list there is no first entry to fall back on, and the result is null.
  EXPECT_EQ(GetPrinterModelInfo(empty, pmCitizen200), nullptr);
}

TEST(Catalogue, DocumentRules) {
  const QByteArray one = R"(<printer model="pmCLP621"><name>A</name></printer>)";
  auto doc = [&](const QByteArray& root) { return "<?xml version=\"1.0\"?>" + root; };
  // The single printer makes the count a yes or no: 1 when the root element is accepted, 0 when it
  // is not. Version 2.99 is the lowest accepted here; 2.98, a missing version and a root name in
  // other letter case are refused.
  EXPECT_EQ(LoadedCount(doc("<printermodels version=\"2.99\">" + one + "</printermodels>")), 1);
  EXPECT_EQ(LoadedCount(doc("<printermodels version=\"3\">" + one + "</printermodels>")), 1);
  EXPECT_EQ(LoadedCount(doc("<printermodels version=\"2.98\">" + one + "</printermodels>")), 0);
  // A decimal comma is refused in the version, although the figures inside an entry may use one,
  // as 203,2 does below.
  EXPECT_EQ(LoadedCount(doc("<printermodels version=\"2,99\">" + one + "</printermodels>")), 0);
  EXPECT_EQ(LoadedCount(doc("<printermodels>" + one + "</printermodels>")), 0);
  EXPECT_EQ(LoadedCount(doc("<PrinterModels version=\"2.99\">" + one + "</PrinterModels>")), 0);
  // The printer element is complete before the document breaks off, yet it must not stay in the
  // list: a malformed document loads nothing at all.
  EXPECT_EQ(LoadedCount("<printermodels version=\"2.99\">" + one), 0);  // not well-formed
  EXPECT_EQ(LoadedCount(""), 0);

  TVloStringList list;
  // The pmPX4I entry is left out without stopping the load, so Fixture comes first in the list.
  // The unknown element inside Fixture is passed over in the same way.
  LoadPrinterModels(list, doc(R"(<printermodels version="2.99">
    <printer model="pmPX4I"><name>skipped</name></printer>
    <printer model="pmCLP621">
      <name>Fixture</name><producer>P</producer><temprange>12.5</temprange><unknown/>
      <printerdpiandspeeds>
        <dpioption><dpivalue>0</dpivalue><printspeeds><speedval>50.8</speedval></printspeeds></dpioption>
        <dpioption><printspeeds><speedval>50.8</speedval></printspeeds></dpioption>
        <dpioption><dpivalue>203,2</dpivalue><printspeeds><speedval>76,2</speedval><speedval>x</speedval></printspeeds></dpioption>
      </printerdpiandspeeds>
      <printlanguage><value>zpl</value><value>PTX</value><value>Driver</value></printlanguage>
      <oldprintermapping><mapmodel>pmCLP631</mapmodel></oldprintermapping>
    </printer>
    <printer model="pmCLP631"><temprange>15</temprange><oldprintermapping><mapmodel>nothing</mapmodel><mapdpi>300</mapdpi></oldprintermapping></printer>
  </printermodels>)"));
  ASSERT_EQ(list.Count(), 2);
  const auto* fixture = list.ObjectAs<TThPrinterInfo>(0);
  EXPECT_EQ(list.Strings(0), "Fixture");
  // The value is neither cut to 12 nor rounded to 13; the entry gets 30 instead.
  EXPECT_EQ(fixture->TempRange, 30);                // not a whole number
  ASSERT_EQ(fixture->DPIandSpeedsList.size(), 1u);  // options without a resolution are dropped
  EXPECT_DOUBLE_EQ(fixture->DPI, 203.2);
  // A speed that is no number stays in the list as spd0in, so "76,2" and "x" give two speeds: 76.2
  // / 25.4 = 3 inches, then spd0in.
  EXPECT_EQ(fixture->DPIandSpeedsList[0].PrintSpeeds, (std::vector<TPrintSpeed>{spd3in, spd0in}));
  // Language names are read in any letter case, and the unknown PTX becomes DPL without being
  // dropped.
  EXPECT_EQ(fixture->PrnLanguages, (std::vector<TPrintLanguage>{plZPL, plDPL, plDriver}));
  EXPECT_TRUE(fixture->MapToNewPrinter);
  EXPECT_EQ(fixture->MapToModel, pmCLP631);
  // The mapping names a model alone, so the resolution and the language are filled in with 203.2
  // and DPL.
  EXPECT_DOUBLE_EQ(fixture->MapToDPI, 203.2);
  EXPECT_EQ(fixture->MapToLanguage, plDPL);
  const auto* second = list.ObjectAs<TThPrinterInfo>(1);
  EXPECT_FALSE(second->MapToNewPrinter);  // the mapped model names no model
  // The resolution of the mapping is kept even though the mapping itself is not in force, so
  // MapToNewPrinter has to be tested before the other mapping fields are used.
  EXPECT_DOUBLE_EQ(second->MapToDPI, 300);
  EXPECT_EQ(second->TempRange, 15);
  EXPECT_DOUBLE_EQ(second->DPI, 0.0);
}

TEST(Catalogue, SpeedsFromMillimetresPerSecond) {
  struct TCase {
    double MMPerSec;
    TPrintSpeed Speed;
  };
  // Speeds near a step are matched to it: 37.6 / 25.4 = 1.48 inches gives spd1_5in. This is not
  // plain rounding to the nearest inch value, as 141 lies slightly closer to 5.6 inches (142.24)
  // than to 5.5 (139.7) and still gives spd5_5in. Negative speeds and those far off any step give
  // spd0in.
  const TCase cases[] = {{37.6, spd1_5in}, {38, spd1_5in},   {50.8, spd2in},    {0, spd0in},
                         {1000, spd0in},   {-3, spd0in},     {4.9, spd0in},     {141, spd5_5in},
                         {12.7, spd0_5in}, {63.5, spd2_5in}, {142.2, spd5_6in}, {172.7, spd6_8in},
                         {431.8, spd17in}, {457.2, spd18in}, {406.4, spd16in},  {393.7, spd15_5in}};
  for (const TCase& c : cases) EXPECT_EQ(PrintSpeedFromMMPerSec(c.MMPerSec), c.Speed) << c.MMPerSec;
  // Every speed finds itself back.
  for (int speed = spd0in; speed <= spd18in; ++speed)
    EXPECT_EQ(PrintSpeedFromMMPerSec(PrintSpeedMMPerSec(static_cast<TPrintSpeed>(speed))), speed) << speed;
}

TEST(Catalogue, LanguageNames) {
  struct TCase {
    const char* Text;
    TPrintLanguage Language;
  };
  // The whole name has to match, in any letter case: TSPL2 is not taken for TSPL but falls back to
  // DPL, as empty text does.
  const TCase cases[] = {
      {"DPL", plDPL},           {"EPL2", plEPL2}, {"epl", plEPL},       {"ZPL", plZPL},   {"XML", plXML},
      {"IPL", plIPL},           {"TSPL", plTSPL}, {"TEC", plTEC},       {"Sato", plSATO}, {"EASYPLUG", plEASYPLUG},
      {"ASTROMED", plASTROMED}, {"CPCL", plCPCL}, {"DRIVER", plDriver}, {"TSPL2", plDPL}, {"", plDPL}};
  for (const TCase& c : cases) EXPECT_EQ(PrintLanguageFromText(QString::fromLatin1(c.Text)), c.Language) << c.Text;
}

// Start-up: the registered loader fills the shared catalogue.
TEST(Catalogue, StartUpFillsTheSharedList) {
  // Once per process, as the start-up does (a test run again in the same process must not
  // read the catalogue into the list a second time).
  static const bool started = [] {
    RegisterPrinterTables();
    InitGlobalTables();
    return true;
  }();
  ASSERT_TRUE(started);
  EXPECT_EQ(PrinterModelList().Count(), 205);
  // Called without a list, the lookup goes to the shared one that the start-up filled.
  EXPECT_EQ(GetPrinterModelInfo(pmCLS621Z)->Name, "Citizen CL-S621 (ZPL)");
}

}  // namespace
