// A printer that takes every graphic inline with its field (SBPL) needs no graphics pass: the
// run neither asks for one per label nor sends anything ahead of the fields, and the graphic
// still goes once, right after its own placement.

#include "print_run_support.h"

#include "printers/drivers/sbpl/sato_printer.h"
#include "printers/sbpl/sbpl_test_support.h"
#include "printers/support/whole_label_fixture.h"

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

// A counting barcode that goes as a graphic is drawn anew for every label: the run prints the
// labels one by one and each shows the next number, one step on, however many parties count.
TEST_F(PrintRunFixture, AnSbplGraphicCounterStepsOncePerLabel) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  auto label = Open(LabelXml({QStringLiteral(
      "<Component><Type>5</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
      "<HeightMM>120</HeightMM><ObjectName>Serial</ObjectName><Kind>9</Kind><Text>0001</Text><ThinBar>2</ThinBar>"
      "<IsCounter>1</IsCounter><Step>1</Step></Component>")}));
  label->FPrinter = pmSatoCX200;
  auto driver = std::make_unique<TSatosPrinters>(Port, label.get());
  driver->SetModel(pmSatoCX200);
  label->SetThPrinter(std::move(driver));
  EXPECT_EQ(Print(*label, Request(3)), prDone);
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(job.count("\x1bQ1\x1bZ"), 3) << "one label per job";
  QStringList printed;
  for (const SbplTest::TSbplCommand& command : SbplTest::SplitJob(job))
    if (command.Text.startsWith("GP")) printed << DriverTest::ScanGraphic(DriverTest::Pcxtoppm(command.Pcx));
  EXPECT_EQ(printed, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
}

}  // namespace
}  // namespace PrintRunTest
