/*
 * Checks which driver TFactoryPrinters makes for a printer model and when it refuses. The tests
 * register TStandIn makers that note the family they were registered for, then create printers by
 * model and compare that note with PrinterFamilyOf or a fixed table. Drivers have to be registered
 * on the factory before a printer is asked for, and the fixture takes them off again after each
 * test. Refusals are expected as EMyException.
 */
#include "printers/factory_printers.h"

#include <gtest/gtest.h>

#include "printers/support/fake_printer_label.h"
#include "printers/th_printer_info.h"

namespace {

// A driver that remembers the family it was made for.
class TStandIn : public TLanguageDriver {
 public:
  TStandIn(TPrinterFamily family, const TPrinterCreateArgs& a)
      : TLanguageDriver(a.PortNameText, a.ThermalLabel), Family(family) {}
  TPrinterFamily Family;
};

class FactoryPrintersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void TearDown() override {
    // Goes through the whole family range although a test may have registered only pfCitizen, so
    // UnregisterDriver is also called for families without a driver.
    for (int f = pfAstromed; f <= pfZebra; ++f) Factory.UnregisterDriver(TPrinterFamily(f));
  }
  void RegisterStandIns() {
    for (int f = pfAstromed; f <= pfZebra; ++f)
      Factory.RegisterDriver(TPrinterFamily(f), [f](const TPrinterCreateArgs& a) {
        // f is captured by value, since the maker runs only after the loop has ended.
        return std::make_unique<TStandIn>(TPrinterFamily(f), a);
      });
  }

  TFactoryPrinters Factory;
};

TEST_F(FactoryPrintersTest, EveryModelGetsItsFamilysDriverOrAClearRefusal) {
  RegisterStandIns();
  const TPrinterSet noDriver{pmSatoM8400RVe,     pmSatoCL608e, pmIntermec3400E200,
                             pmIntermec3400E400, pmZebMZ220,   pmZebMZ320};
  int made = 0;
  for (int m = 0; m < PrinterModelCount; ++m) {
    const TPrinters model = TPrinters(m);
    if (noDriver.Contains(m)) {
      try {
        Factory.CreateThermalPrinter(model, 1, nullptr);
        ADD_FAILURE() << "no driver expected for " << PrinterModelName(m).toStdString();
      } catch (const EMyException& e) {
        EXPECT_TRUE(e.Message().contains(PrinterModelShownName(m))) << e.Message().toStdString();
      }
      continue;
    }
    std::unique_ptr<TThermalPrinter> printer = Factory.CreateThermalPrinter(model, 1, nullptr);
    auto* standIn = dynamic_cast<TStandIn*>(printer.get());
    // dynamic_cast gives null for another driver type; the assertion stops the test before the
    // null is used.
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->Family, PrinterFamilyOf(m)) << PrinterModelName(m).toStdString();
    EXPECT_EQ(printer->Model(), model);
    ++made;
  }
  EXPECT_EQ(made, PrinterModelCount - 6);
  // A stale model byte from a file.
  EXPECT_THROW(Factory.CreateThermalPrinter(TPrinters(207), 1, nullptr), EMyException);
}

TEST_F(FactoryPrintersTest, FamiliesFromTheTableAndTheFourShapes) {
  RegisterStandIns();
  struct Case {
    TPrinters Model;
    TPrinterFamily Family;
  };
  // Names close to each other can part: pmCLP521 belongs to pfCitizen, pmCLP521Z to pfZebra.
  const Case cases[] = {{pmZebZT410, pfZebra},        {pmCLP521Z, pfZebra},       {pmCLP521, pfCitizen},
                        {pmZebLP2844, pfAveryEltron}, {pmHoneywellPM43, pfZebra}, {pmPTXT8204, pfZebra},
                        {pmEpsonC6000, pfZebra},      {pmGodexGPRT700, pfZebra}};
  for (const Case& c : cases) {
    auto printer = Factory.CreateThermalPrinter(c.Model, QStringLiteral("LPT1"), nullptr);
    // The unchecked cast holds because RegisterStandIns covered the families and nothing has been
    // registered over them yet.
    EXPECT_EQ(static_cast<TStandIn&>(*printer).Family, c.Family) << PrinterModelName(c.Model).toStdString();
  }
  // The arguments reach the driver's constructor of the same shape; the copy keeps the
  // other printer's serial settings and takes its own model.
  Factory.RegisterDriverClass<TLanguageDriver>(pfCitizen);
  auto serial = Factory.CreateThermalPrinter(pmCLP621, 2, dpi300, 9600, 7, 2, nullptr);
  EXPECT_EQ(serial->BaudRate, 9600);
  EXPECT_EQ(serial->ByteSize, 7);
  EXPECT_EQ(serial->ComPort, 2);
  auto copy = Factory.CreateThermalPrinter(pmCLP631, *serial, nullptr);
  EXPECT_EQ(copy->BaudRate, 9600);
  EXPECT_EQ(copy->Model(), pmCLP631);
}

TEST_F(FactoryPrintersTest, FamilyWithoutARegisteredDriverIsRefused) {
  Factory.RegisterDriverClass<TLanguageDriver>(pfCitizen);
  EXPECT_EQ(Factory.CreateThermalPrinter(pmCLP621, 1, nullptr)->Model(), pmCLP621);
  try {
    Factory.CreateThermalPrinter(pmZebZT410, 1, nullptr);
    FAIL() << "made a driver for a family nobody registered";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(PrinterModelShownName(pmZebZT410))) << e.Message().toStdString();
  }
}

}  // namespace
