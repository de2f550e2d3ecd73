// A printer that takes every graphic inline with its field (SBPL) needs no graphics pass: the
// run neither asks for one per label nor sends anything ahead of the fields, and the graphic
// still goes once, right after its own placement.

#include "print_run_support.h"

#include "printers/drivers/sbpl/sato_printer.h"

namespace PrintRunTest {
namespace {

TEST_F(PrintRunFixture, AnSbplLabelSendsItsGraphicsInlineWithoutAGraphicsPass) {
  auto label = Open(LabelXml(
      {Text(0, "Name", "A"), QStringLiteral("<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM>"
                                            "<WidthMM>300</WidthMM><HeightMM>120</HeightMM><ObjectName>Upc</ObjectName>"
                                            "<Kind>25</Kind><Text>0123456</Text><ThinBar>2</ThinBar></Component>")},
      1));
  label->FPrinter = pmSatoCX200;
  auto driver = std::make_unique<TSatosPrinters>(Port, label.get());
  driver->SetModel(pmSatoCX200);
  label->SetThPrinter(std::move(driver));
  TPrintRun run(*label);
  run.CheckSomeThings();
  EXPECT_FALSE(run.SendGraphicsPerLabel());  // UPC-E has no SBPL symbology, yet goes inline
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(job.count("\x1bGP"), 1);
  const qsizetype gp = job.indexOf("\x1bGP");
  EXPECT_TRUE(job.left(gp).contains("\x1b%0\x1bV")) << "the graphic follows its placement";
  EXPECT_TRUE(job.contains("\x1bQ2\x1bZ"));
}

}  // namespace
}  // namespace PrintRunTest
