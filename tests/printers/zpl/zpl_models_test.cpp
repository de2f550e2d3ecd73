// The printers of other makers that speak ZPL II (Printronix, Honeywell, Godex) are driven as
// ZPL II printers in every process: the set the drivers read is fixed when the program is built,
// so a test or a second document sees it without the program's start-up.
#include <gtest/gtest.h>

#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/factory_printers.h"
#include "printers/peel_off/printer_status_answers.h"
#include "printers/print_name.h"

namespace {

TEST(ZplModels, OtherMakersZplPrintersAreDrivenAsZplWithoutStartUp) {
  RegisterPrinterDrivers();
  for (const TPrinters model : {pmPTXT830, pmHoneywellPX940, pmGodexGPDT4X}) {
    SCOPED_TRACE(PrinterModelName(model).toStdString());
    const std::unique_ptr<TThermalPrinter> printer =
        FactoryPrinters().CreateThermalPrinter(model, QStringLiteral("/dev/null"), nullptr);
    ASSERT_NE(dynamic_cast<TZebraPrinter*>(printer.get()), nullptr);
    EXPECT_TRUE(printer->IsZebraFamily());
    EXPECT_EQ(StatusLanguageOf(model), TStatusLanguage::ZplHostStatus);
    EXPECT_EQ(PrintNameOf(model, QStringLiteral("shelf_label_2026")), QStringLiteral("shel"));
  }
  // The models of no ZPL II family stay out.
  EXPECT_FALSE(ZebraModels.Contains(pmEpsonC6000));
  EXPECT_FALSE(ZebraModels.Contains(pmCLP621));
}

}  // namespace
