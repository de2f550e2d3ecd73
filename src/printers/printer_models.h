#pragma once
// The printer models (TPrinters) and the model sets that name their families and
// capabilities.
//
// A model set is stored as 26 bytes: bit n of byte n / 8 is the model n, least significant
// bit first; 208 bits, of which the 207 models use 0..206. A value outside 0..206 is never a
// member, so a stale model byte from a file fails every test instead of reading past the set.

#include "base/shared_types.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

enum TPrinters : int {
#define VL_PRINTER(name) name,
#include "printers/printer_models.def"
#undef VL_PRINTER
};

inline constexpr int PrinterModelCount = 207;
static_assert(pmGodexGPDT4X + 1 == PrinterModelCount, "the model table must hold 207 models");
static_assert(pmCitizen200 == 0 && pmCLP521 == 32 && pmCLP621 == 33 && pmTecBSX4T == 39,
              "stored ordinals of the model table moved");

// The enumeration name of a model ("pmCLP621"); empty for a value outside 0..206.
QString PrinterModelName(int model);
// The model of an enumeration name, compared without regard to case; none for a text that
// names no model.
std::optional<TPrinters> PrinterModelFromName(QStringView name);

class TPrinterSet {
 public:
  static constexpr int ByteCount = 26;

  constexpr TPrinterSet() = default;
  constexpr TPrinterSet(std::initializer_list<TPrinters> models) {
    for (TPrinters model : models) Include(model);
  }

  constexpr bool Contains(int model) const {
    return model >= 0 && model < PrinterModelCount && ((FBits[model / 8] >> (model % 8)) & 1u) != 0;
  }
  // Values outside 0..206 are ignored: they can never be members.
  constexpr void Include(int model) {
    if (model >= 0 && model < PrinterModelCount) FBits[model / 8] |= static_cast<std::uint8_t>(1u << (model % 8));
  }
  constexpr int Count() const {
    int count = 0;
    for (int model = 0; model < PrinterModelCount; ++model) count += Contains(model) ? 1 : 0;
    return count;
  }
  constexpr TPrinterSet operator+(const TPrinterSet& other) const {
    TPrinterSet result = *this;
    for (int i = 0; i < ByteCount; ++i) result.FBits[i] |= other.FBits[i];
    return result;
  }
  constexpr TPrinterSet& operator+=(const TPrinterSet& other) { return *this = *this + other; }
  constexpr bool operator==(const TPrinterSet&) const = default;

  // The stored form.
  constexpr const std::array<std::uint8_t, ByteCount>& Bytes() const { return FBits; }

 private:
  std::array<std::uint8_t, ByteCount> FBits{};
};

// The 24 model sets, in their order in memory (ZebraModels, the set the drivers read, follows
// them).
inline constexpr TPrinterSet AstromedModels{pmAstromed, pmQLS2001};
inline constexpr TPrinterSet AveryEltronModels{pmAveryAP24,  pmAveryAP34,  pmZeb2746e, pmZebLP2844,
                                               pmZebTLP3842, pmZebTLP2844, pmZebEM220, pmCLS321};
inline constexpr TPrinterSet AveryModels{pmAveryAP7t200, pmAveryAP7t300};
inline constexpr TPrinterSet CitizenModels{
    pmCitizen200, pmCitizen290, pmCLP1001, pmCLP2001, pmCLP6001,  pmCLP6401,  pmCLP7001, pmCLP7002,
    pmCLP7401,    pmCLP9001,    pmCLP9301, pmCLP8301, pmCLP7201e, pmCLP7202e, pmCLP521,  pmCLP621,
    pmCLP631,     pmCLS700,     pmCLS700R, pmCLS703,  pmCLS703R,  pmCLS621,   pmCLS631,  pmCLS521,
    pmCLS400DT,   pmCLS700DT,   pmCLS6621, pmCLE720,  pmCLE730,   pmCLE300,   pmCLE303};
inline constexpr TPrinterSet CitizenShortNameModels{pmCitizen200, pmCitizen290, pmCLP9001};
inline constexpr TPrinterSet CitizenLaterModels{
    pmCLP1001,  pmCLP2001,  pmCLP6001,  pmCLP6401, pmCLP7001, pmCLP7002, pmCLP7401, pmCLP9301, pmCLP8301, pmCLP7201e,
    pmCLP7202e, pmCLP521,   pmCLP621,   pmCLP631,  pmCLS700,  pmCLS700R, pmCLS703,  pmCLS703R, pmCLS621,  pmCLS631,
    pmCLS521,   pmCLS400DT, pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE730,  pmCLE300,  pmCLE303};
inline constexpr TPrinterSet CitizenCodePageModels{pmCLP7001,  pmCLP7002, pmCLP7401, pmCLP9301, pmCLP8301, pmCLP7201e,
                                                   pmCLP7202e, pmCLP521,  pmCLP621,  pmCLP631,  pmCLS700,  pmCLS700R,
                                                   pmCLS703,   pmCLS703R, pmCLS621,  pmCLS631,  pmCLS521,  pmCLS400DT,
                                                   pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE730,  pmCLE300,  pmCLE303};
inline constexpr TPrinterSet CitizenMediaTypeModels{
    pmCLP9001, pmCLP9301, pmCLP8301, pmCLP521,   pmCLP621,   pmCLP631,  pmCLS700, pmCLS700R, pmCLS703, pmCLS703R,
    pmCLS621,  pmCLS631,  pmCLS521,  pmCLS400DT, pmCLS700DT, pmCLS6621, pmCLE720, pmCLE730,  pmCLE300, pmCLE303};
inline constexpr TPrinterSet CitizenEmulationModels{
    pmCLP521,  pmCLP621,  pmCLP631,   pmCLS700,    pmCLP521Z,  pmCLP621Z,   pmCLP631Z, pmCLS700R,  pmCLS703,
    pmCLS703R, pmCLS700Z, pmCLS700RZ, pmCLS703Z,   pmCLS703RZ, pmCLS621,    pmCLS621Z, pmCLS631,   pmCLS631Z,
    pmCLS521,  pmCLS521Z, pmCLS400DT, pmCLS400DTZ, pmCLS700DT, pmCLS700DTZ, pmCLS6621, pmCLS6621Z, pmCLE720Z,
    pmCLE720,  pmCLE730Z, pmCLE730,   pmCLE300Z,   pmCLE300,   pmCLE303Z,   pmCLE303};
inline constexpr TPrinterSet CitizenSensorTypeModels{pmCLP6001,  pmCLP7001, pmCLP7002, pmCLP7401, pmCLP7201e,
                                                     pmCLP7202e, pmCLS700,  pmCLS700R, pmCLS703,  pmCLS703R};
inline constexpr TPrinterSet CitizenDirectThermalModels{pmCLP521,   pmCLP521Z,   pmCLS521,   pmCLS521Z,
                                                        pmCLS400DT, pmCLS400DTZ, pmCLS700DT, pmCLS700DTZ};
inline constexpr TPrinterSet DatamaxModels{pmDmaxTitan, pmDmaxProdigyPlus, pmDmaxProdigyMax300};
inline constexpr TPrinterSet DriverModels{pmDriver, pmDriver2};
inline constexpr TPrinterSet IntermecModels{pmIntermec3400A, pmIntermec3400B, pmIntermec3400C,
                                            pmIntermec3400D, pmIntermec3440,  pmIntermec3600};
inline constexpr TPrinterSet SatoModels{pmSatoCX200, pmSatoCL408e, pmSatoCL412e, pmSatoCL612e,
                                        pmSatoCT400, pmSatoCT410,  pmSatoM5900RV};
inline constexpr TPrinterSet TecModels{pmTecBSX4T, pmTecBSX5T, pmTecBEX4T1, pmTecBEX4T2};
inline constexpr TPrinterSet TSCOldModels{pmTSCTTP243, pmTSCTTP342};
inline constexpr TPrinterSet TSCModels{
    pmTSCTTP243, pmTSCTTP342,  pmMH240,     pmMH340,    pmMH640,    pmMX240P,   pmMX340P,   pmMX640P,   pmTTP2410MT,
    pmTTP346MT,  pmTTP644MT,   pmTTP2610MT, pmTTP368MT, pmTTP286MT, pmTTP384MT, pmTSCMB240, pmTSCMB340, pmTSCML240,
    pmTSCML340,  pmTSCPEX1000, pmTSCMH261,  pmTSCMH361, pmTSCTE210, pmTSCTE310, pmTSCTX200, pmTSCTX300, pmTSCTX600};
// The ZPL II models as written, before the other makers' ZPL II speakers join them.
inline constexpr TPrinterSet ZebraModelsAsShipped{
    pmZeb105SL200,     pmZebZ4MPlus,         pmZeb140XiIIIPlus, pmCLP521Z,         pmCLP621Z,     pmCLP631Z,
    pmZebZ6MPlus,      pmZeb170XiIIIPlus300, pmZebS4M200,       pmZebS4M300,       pmCLS700Z,     pmCLS700RZ,
    pmCLS703Z,         pmCLS703RZ,           pmZeb110Xi4,       pmZeb110XiIIIPlus, pmZeb140Xi4,   pmZeb170Xi4,
    pmZeb170XiIIIPlus, pmZeb220Xi4,          pmZeb220XiIIIPlus, pmZebZM400,        pmZebZM600,    pmZeb105SL,
    pmZebS4M,          pmZebHC100,           pmZebGX420t,       pmZebGX420d,       pmZebGX430t,   pmZebGK420t,
    pmZebGK420d,       pmZebLP2824Plus,      pmZebTLP2824Plus,  pmZebLP2844Z,      pmZebTLP2844Z, pmZebTLP3844Z,
    pmZebP4T,          pmZebQL220Plus,       pmZebQL320Plus,    pmZebQL420Plus,    pmZebRW220,    pmZebRW420,
    pmZebR110Xi,       pmZebR110XiHF,        pmZebR170Xi,       pmZebRZ400,        pmZebRZ600,    pmZebR2844Z,
    pmZebRP4T,         pmZebR110PAX4,        pmZebZ4MPlusNew,   pmZebZ6MPlusNew,   pmCLS621Z,     pmCLS631Z,
    pmCLS521Z,         pmCLS400DTZ,          pmCLS700DTZ,       pmCLS6621Z,        pmCLE720Z,     pmCLE730Z,
    pmZebZT230,        pmZebZT410,           pmZebZT420,        pmZebZD500,        pmCLE300Z,     pmCLE303Z,
    pmZebZT510,        pmZebZT610,           pmZebZT620,        pmZebGT800,        pmZebZD220,    pmZebZD410,
    pmZebZD620,        pmZebZT231,           pmZebZT111,        pmZebZE511,        pmZebZE521};
inline constexpr TPrinterSet ZebraDirectThermalModels{pmCLP521Z, pmCLS521Z, pmCLS400DTZ, pmCLS700DTZ};
inline constexpr TPrinterSet EpsonModels{pmEpsonC7500G, pmEpsonC4000, pmEpsonC6000, pmEpsonC6500};
inline constexpr TPrinterSet PrintronixModels{pmPTXT8204,  pmPTXT8304,  pmPTXT8206,  pmPTXT8306,  pmPTXT8208,
                                              pmPTXT8308,  pmPTXT6204e, pmPTXT6304e, pmPTXT6604e, pmPTXT6206e,
                                              pmPTXT6306e, pmPTXT4204,  pmPTXT4304,  pmPTXT820,   pmPTXT830};
inline constexpr TPrinterSet HoneywellModels{pmHoneywellPX4I,  pmHoneywellPX4IE, pmHoneywellPX45, pmHoneywellPX6I,
                                             pmHoneywellPX6IE, pmHoneywellPX65,  pmHoneywellPD43, pmHoneywellPM42,
                                             pmHoneywellPM43,  pmHoneywellPM45,  pmHoneywellPX940};
inline constexpr TPrinterSet GodexModels{pmGodexGPRT700, pmGodexGPDT4X};

// The models driven by the ZPL II driver: the models as written and the Printronix, Honeywell
// and Godex sets, whose printers speak ZPL II too. A constant, so every document and every
// test sees the same set whether start-up ran or not.
inline constexpr TPrinterSet ZebraModels = ZebraModelsAsShipped + PrintronixModels + HoneywellModels + GodexModels;
