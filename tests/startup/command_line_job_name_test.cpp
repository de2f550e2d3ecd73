// A label printed from a parameter record names its job and picks the printer memory the way
// the designer's print does, so graphics and formats stored by either go under the same name.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "designer/support/designer_test_env.h"
#include "document/parameter_record.h"
#include "document/print_run/parameter_print.h"
#include "document/thermal_label.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/thermal_printer.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

QByteArray JobNameLabelXml(int printer) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>%1</Printer><DPI>0</DPI><WidthMM>500</WidthMM>"
             "<HeightMM>300</HeightMM><Columns>1</Columns><Native>0</Native><Components><Count>2</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "<Component><Type>2</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>80</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>60</HeightMM><ObjectName>Offer</ObjectName><Text>9,99</Text>"
             "<Font><Name>Arial</Name><Size>10</Size><Charset>238</Charset></Font></Component>"
             "</Components></Verolant>")
      .arg(printer)
      .toUtf8();
}

TParameterRecord PrintOnce() {
  TParameterRecord record;
  record.Print = true;
  record.Quantity = 1;
  return record;
}

TEST(CommandLineJobName, ARecordPrintNamesItsJobAndMemoryAsTheDesignerDoes) {
  EnsureDesignerModules();
  RegisterTextTTModelKind();
  const QString folder = TestEnv::FreshFolder(QStringLiteral("cmdline-jobname"));
  // The variable TrueType text "Offer" (object 1, column 1) goes as a graphic named 0011 and the
  // label file's name, cut for the printer's memory.
  const struct {
    const char* Case;
    int Printer;
    QByteArray Graphic;
  } cases[] = {
      {"ZPL II", 7, "0011shel.GRF"},
      {"DPL", 33, "0011shelf_label_"},
      {"an oldest DPL model", 0, "0011shel\r"},
  };
  const QString port = folder + QStringLiteral("/job.prn");
  ScopedEnv env;
  env.Set("VLOPORTNAME", port);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QFile::remove(port);
    const QString file = folder + QStringLiteral("/%1/shelf_label_2026.xml").arg(c.Printer);
    WriteAll(file, JobNameLabelXml(c.Printer));
    TParameterPrint print(file, nullptr, nullptr, QStringLiteral("tester"));
    print.Open();
    TThermalPrinter* printer = print.Label().ThPrinter();
    ASSERT_NE(printer, nullptr);
    // Modules left from another label, which the print must replace.
    printer->DefGraphicsModule = printer->DefTmpLabelModule = QStringLiteral("X");
    ASSERT_TRUE(print.PrintRecord(PrintOnce()));
    const QByteArray job = ReadAll(port);
    EXPECT_GE(job.count(c.Graphic), 2) << job.toStdString();  // uploaded, then recalled
    if (c.Printer != 7) {
      // Not native fonts, nothing to flash: every module is the second one.
      EXPECT_EQ(printer->DefGraphicsModule, QStringLiteral("B"));
      EXPECT_EQ(printer->DefTmpLabelModule, QStringLiteral("B"));
    }
  }
}

}  // namespace
