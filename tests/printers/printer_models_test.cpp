/*
 * Checks the table of printer models: the fixed number and name of each one, the sets that group
 * them by maker and capability, and the driver family chosen for a number. Sets are walked over
 * the whole range of ordinals, and their members are judged by model name, since the names carry
 * the maker's prefix. A model ends in one driver family or in pfNone, and for the latter
 * DriverFamilyOf throws a message meant for the user. Adding or moving a model usually means
 * changing several of the expected counts here.
 */
#include "printers/printer_models.h"

#include "app/language.h"
#include "app/vlo_string_list.h"
#include "base/my_exception.h"
#include "printers/printer_family.h"
#include "printers/th_printer_info.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Walks only the valid ordinals, in ascending order, so a bit set outside the enumeration would
// not show up here.
std::vector<int> Members(const TPrinterSet& set) {
  std::vector<int> members;
  for (int model = 0; model < PrinterModelCount; ++model)
    if (set.Contains(model)) members.push_back(model);
  return members;
}

// The names of the six models that no driver family takes.
const QStringList kWithoutDriver = {"pmSatoM8400RVe",     "pmSatoCL608e", "pmIntermec3400E200",
                                    "pmIntermec3400E400", "pmZebMZ220",   "pmZebMZ320"};

TEST(PrinterModels, FixedOrdinalsAndNamesRoundTrip) {
  // These numbers are what the INI file stores as Model, 39 for pmTecBSX4T for example. Inserting
  // a model in the middle would make stored printers turn into other models.
  EXPECT_EQ(pmCitizen200, 0);
  EXPECT_EQ(pmCLP521, 32);
  EXPECT_EQ(pmCLP621, 33);
  EXPECT_EQ(pmTecBSX4T, 39);
  EXPECT_EQ(pmGodexGPDT4X, 206);
  EXPECT_EQ(PrinterModelName(pmCLP621), "pmCLP621");

  QSet<QString> seen;
  for (int model = 0; model < PrinterModelCount; ++model) {
    // Every ordinal needs a name of its own, because the name has to lead back to the same model;
    // a duplicate would make one of the two unreachable.
    const QString name = PrinterModelName(model);
    ASSERT_TRUE(name.startsWith("pm")) << model;
    EXPECT_FALSE(seen.contains(name)) << name.toStdString();
    seen.insert(name);
    EXPECT_EQ(PrinterModelFromName(name), static_cast<TPrinters>(model)) << name.toStdString();
  }
  // Names are read without regard to case but otherwise exactly: a trailing space or a missing
  // prefix gives no model.
  EXPECT_EQ(PrinterModelFromName(u"PMCLP621"), pmCLP621);
  for (const char* stranger : {"", "pm", "pmGP-RT700", "pmPX4I", "pmCLP621 ", "CLP621"})
    EXPECT_FALSE(PrinterModelFromName(QString::fromLatin1(stranger))) << stranger;
  // The last model is 206, so 207 is the first number outside the range.
  for (int outside : {-1, 207, 255}) EXPECT_TRUE(PrinterModelName(outside).isEmpty()) << outside;
}

TEST(PrinterModels, SetStorageIsTwentySixBytesLeastSignificantBitFirst) {
  // A model's byte is its number divided by 8 and its bit is the remainder. The three models
  // chosen cover the first bit, one in the middle and the last one in use.
  const TPrinterSet set{pmCitizen200, pmCLP621, pmGodexGPDT4X};
  std::array<std::uint8_t, 26> expected{};
  expected[0] = 0x01;   // model 0
  expected[4] = 0x02;   // model 33: byte 4, bit 1
  expected[25] = 0x40;  // model 206: byte 25, bit 6
  EXPECT_EQ(set.Bytes(), expected);
  TPrinterSet all;
  // Include must ignore numbers outside the enumeration: from -5 to 259 only 207 stay. The 26
  // bytes have room for 208 bits, so 207 would fit the storage and has to be refused by range.
  for (int model = -5; model < 260; ++model) all.Include(model);
  EXPECT_EQ(all.Count(), PrinterModelCount);
  for (int outside : {-1, 207, 208, 255, 1000}) EXPECT_FALSE(all.Contains(outside)) << outside;
}

// Each set: its size and a pattern every member's name matches (the family's own prefix),
// so a model that strays into the wrong set, or one that is lost, is caught.
TEST(PrinterModels, EverySetHoldsExactlyItsMembers) {
  struct TCase {
    const char* Name;
    const TPrinterSet& Set;
    int Count;
    const char* Pattern;
  };
  // Count and pattern work together: the pattern exposes a stray member, the count a lost one.
  // Neither would notice one model exchanged for another whose name fits the same pattern.
  const TCase cases[] = {
      {"AstromedModels", AstromedModels, 2, "^pm(Astromed|QLS2001)$"},
      {"AveryEltronModels", AveryEltronModels, 8, "^pm(AveryAP[23]4|Zeb(2746e|LP2844|TLP3842|TLP2844|EM220)|CLS321)$"},
      {"AveryModels", AveryModels, 2, "^pmAveryAP7t(200|300)$"},
      {"CitizenModels", CitizenModels, 31, "^pm(Citizen2[09]0|CL[PSE][0-9]+(e|R|DT)?)$"},
      {"CitizenShortNameModels", CitizenShortNameModels, 3, "^pm(Citizen200|Citizen290|CLP9001)$"},
      {"CitizenLaterModels", CitizenLaterModels, 28, "^pmCL[PSE][0-9]+(e|R|DT)?$"},
      {"CitizenCodePageModels", CitizenCodePageModels, 24, "^pmCL[PSE][0-9]+(e|R|DT)?$"},
      {"CitizenMediaTypeModels", CitizenMediaTypeModels, 20, "^pmCL[PSE][0-9]+(R|DT)?$"},
      {"CitizenEmulationModels", CitizenEmulationModels, 34, "^pmCL[PSE][0-9]+(R|DT)?Z?$"},
      {"CitizenSensorTypeModels", CitizenSensorTypeModels, 10, "^pmCL(P[67][0-9]+e?|S70[03]R?)$"},
      {"CitizenDirectThermalModels", CitizenDirectThermalModels, 8, "^pmCL(P521|S521|S400DT|S700DT)Z?$"},
      {"DatamaxModels", DatamaxModels, 3, "^pmDmax"},
      {"DriverModels", DriverModels, 2, "^pmDriver2?$"},
      {"IntermecModels", IntermecModels, 6, "^pmIntermec3(400[A-D]|440|600)$"},
      {"SatoModels", SatoModels, 7, "^pmSato(CX200|CL4(08|12)e|CL612e|CT4[01]0|M5900RV)$"},
      {"TecModels", TecModels, 4, "^pmTecB"},
      {"TSCOldModels", TSCOldModels, 2, "^pmTSCTTP(243|342)$"},
      {"TSCModels", TSCModels, 27, "^pm(TSC|MH|MX|TTP)"},
      {"ZebraModels as shipped", ZebraModelsAsShipped, 77, "^pm(Zeb|CL[PSE][0-9]+(R|DT)?Z$)"},
      {"ZebraDirectThermalModels", ZebraDirectThermalModels, 4, "^pmCL(P521|S521|S400DT|S700DT)Z$"},
      {"EpsonModels", EpsonModels, 4, "^pmEpsonC"},
      {"PrintronixModels", PrintronixModels, 15, "^pmPTXT"},
      {"HoneywellModels", HoneywellModels, 11, "^pmHoneywellP"},
      {"GodexModels", GodexModels, 2, "^pmGodexGP(RT700|DT4X)$"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Set.Count(), c.Count);
    // Patterns without a closing $ check only the prefix, while those with one must match the name
    // to its end.
    const QRegularExpression pattern(QString::fromLatin1(c.Pattern));
    for (int model : Members(c.Set))
      EXPECT_TRUE(pattern.match(PrinterModelName(model)).hasMatch()) << PrinterModelName(model).toStdString();
  }
  // The Zebra set outside the Citizen "Z" models: every Zebra ZPL II model but the two
  // mobile ones without a driver, and none of the EPL2 ones.
  const QRegularExpression eplZebra("^pmZeb(2746e|LP2844|TLP3842|TLP2844|EM220)$");
  for (int model = 0; model < PrinterModelCount; ++model) {
    const QString name = PrinterModelName(model);
    // Goes by the name rather than by the set, so a Zebra model missing from the set is found too.
    // For example, pmZebZT410 is expected inside, and pmZebLP2844 outside because it is an EPL2
    // model.
    if (!name.startsWith("pmZeb")) continue;
    const bool expected = !eplZebra.match(name).hasMatch() && name != "pmZebMZ220" && name != "pmZebMZ320";
    EXPECT_EQ(ZebraModelsAsShipped.Contains(model), expected) << name.toStdString();
  }
}

TEST(PrinterModels, CapabilitySetsFitTheirFamilies) {
  // The later Citizen models are the family without the three with short names.
  for (int model = 0; model < PrinterModelCount; ++model) {
    // Compared model by model in both directions, which also agrees with the sizes: 31 Citizen
    // models less 3 with short names leave 28.
    EXPECT_EQ(CitizenLaterModels.Contains(model),
              CitizenModels.Contains(model) && !CitizenShortNameModels.Contains(model))
        << PrinterModelName(model).toStdString();
    // Every emulation model comes as a plain Citizen model and as its "Z" twin for ZPL II.
    if (CitizenEmulationModels.Contains(model)) {
      const QString name = PrinterModelName(model);
      // Both names are derived from either twin: pmCLP521Z loses its Z to give pmCLP521, and
      // adding Z again gives the twin. Starting from pmCLP521 leads to the same pair, so every
      // pair is examined from both ends.
      const QString plain = name.endsWith('Z') ? name.chopped(1) : name;
      const auto plainModel = PrinterModelFromName(plain);
      const auto zModel = PrinterModelFromName(plain + 'Z');
      // Both lookups return optionals; the test stops here if either is empty, because the lines
      // below dereference them.
      ASSERT_TRUE(plainModel && zModel) << name.toStdString();
      EXPECT_TRUE(CitizenModels.Contains(*plainModel) && CitizenEmulationModels.Contains(*plainModel));
      EXPECT_TRUE(ZebraModelsAsShipped.Contains(*zModel) && CitizenEmulationModels.Contains(*zModel));
      // Twins must agree on being direct thermal, and the Zebra version of that set must hold the
      // same Z models. Otherwise the same printer would change its abilities with its emulation.
      EXPECT_EQ(CitizenDirectThermalModels.Contains(*plainModel), CitizenDirectThermalModels.Contains(*zModel));
      EXPECT_EQ(CitizenDirectThermalModels.Contains(*plainModel), ZebraDirectThermalModels.Contains(*zModel));
    }
  }
  for (const TPrinterSet* subset : {&CitizenCodePageModels, &CitizenMediaTypeModels, &CitizenSensorTypeModels})
    for (int model : Members(*subset))
      EXPECT_TRUE(CitizenModels.Contains(model)) << PrinterModelName(model).toStdString();
  for (int model : Members(TSCOldModels)) EXPECT_TRUE(TSCModels.Contains(model));
}

TEST(PrinterFamily, EachModelGoesToOneFamilyAndSixToNone) {
  struct TCase {
    TPrinters Model;
    TPrinterFamily Family;
  };
  // The family follows the command language, not the brand: pmCLP521 goes to pfCitizen but
  // pmCLP521Z to pfZebra, and pmZebLP2844 goes to pfAveryEltron. Honeywell, Printronix, Epson and
  // Godex models all use pfZebra.
  const TCase cases[] = {
      {pmZebZT410, pfZebra},     {pmCLP521Z, pfZebra},         {pmCLP521, pfCitizen},     {pmZebLP2844, pfAveryEltron},
      {pmCLS321, pfAveryEltron}, {pmHoneywellPM43, pfZebra},   {pmPTXT8204, pfZebra},     {pmEpsonC6000, pfZebra},
      {pmGodexGPRT700, pfZebra}, {pmSatoCL608e, pfNone},       {pmAveryAP7t300, pfAvery}, {pmDmaxTitan, pfDatamax},
      {pmDriver2, pfDriver},     {pmIntermec3600, pfIntermec}, {pmSatoCT410, pfSato},     {pmTecBEX4T2, pfTec},
      {pmTSCTX600, pfTSC},       {pmQLS2001, pfAstromed},
  };
  for (const TCase& c : cases) EXPECT_EQ(PrinterFamilyOf(c.Model), c.Family) << PrinterModelName(c.Model).toStdString();

  // Sets of models that must not overlap. By the sizes checked above they hold 201 models
  // together, which with the six that have no driver makes the full 207.
  const TPrinterSet* tested[] = {
      &AstromedModels,   &AveryEltronModels,    &AveryModels, &CitizenModels, &DatamaxModels, &DriverModels,
      &IntermecModels,   &SatoModels,           &TecModels,   &TSCModels,     &GodexModels,   &HoneywellModels,
      &PrintronixModels, &ZebraModelsAsShipped, &EpsonModels};
  QStringList withoutDriver;
  for (int model = 0; model < PrinterModelCount; ++model) {
    int sets = 0;
    for (const TPrinterSet* set : tested) sets += set->Contains(model) ? 1 : 0;
    // At most one, not exactly one, because the models without a driver are in none of these sets.
    EXPECT_LE(sets, 1) << PrinterModelName(model).toStdString();  // no model is in two tested sets
    if (PrinterFamilyOf(model) == pfNone) withoutDriver << PrinterModelName(model);
  }
  // Compared as sets, so the order of the names in kWithoutDriver does not matter.
  EXPECT_EQ(QSet<QString>(withoutDriver.begin(), withoutDriver.end()),
            QSet<QString>(kWithoutDriver.begin(), kWithoutDriver.end()));
  for (int outside : {-1, 207, 255}) EXPECT_EQ(PrinterFamilyOf(outside), pfNone);
}

TEST(PrinterFamily, ModelWithoutDriverIsRefusedByTheNameTheUserKnows) {
  // The refusal is compared word for word below, so the English texts must be loaded first.
  InitLanguageLists();
  LoadLanguage("EN");
  EXPECT_EQ(DriverFamilyOf(pmCLS700), pfCitizen);
  // The catalogue's name; only a model the catalogue lacks (the two MZ models) keeps its own.
  TVloStringList catalogue;
  LoadPrinterModels(catalogue);
  EXPECT_EQ(PrinterModelShownName(catalogue, pmSatoM8400RVe), "Sato M-8400RVe");
  EXPECT_EQ(PrinterModelShownName(catalogue, pmZebMZ220), "pmZebMZ220");
  // A number past the enumeration has neither a catalogue entry nor a model name, so its digits
  // are shown.
  EXPECT_EQ(PrinterModelShownName(catalogue, 207), "207");
  for (const QString& name : kWithoutDriver) {
    // Dereferenced without a check: every name in kWithoutDriver must be a real model name.
    const TPrinters model = *PrinterModelFromName(name);
    try {
      DriverFamilyOf(model);
      // Reached only when DriverFamilyOf returns normally; a throw jumps past it to the message
      // check.
      ADD_FAILURE() << "no refusal for " << name.toStdString();
    } catch (const EMyException& e) {
      EXPECT_EQ(e.Message(), "The printer model " + PrinterModelShownName(model) +
                                 " has no printer driver. Choose another model for this printer.");
    }
  }
  // A stored byte beyond the enumeration is refused the same way, never read as a model.
  EXPECT_THROW(DriverFamilyOf(207), EMyException);
}

TEST(PrinterModels, TheZplSetHoldsTheOtherMakersZplPrinters) {
  // The plus sign joins sets. The separate count below, 77 + 15 + 11 + 2 = 105, holds only if the
  // four share no model, since a shared one would be counted once in the union.
  EXPECT_EQ(ZebraModels, ZebraModelsAsShipped + PrintronixModels + HoneywellModels + GodexModels);
  EXPECT_EQ(ZebraModels.Count(), 77 + 15 + 11 + 2);
  // Epson models are not in this set even though PrinterFamilyOf sends them to pfZebra, so
  // membership in ZebraModels cannot stand in for the family.
  EXPECT_FALSE(ZebraModels.Contains(pmEpsonC6000));
}

}  // namespace
