// Whole Datamax DPL jobs, captured byte for byte from a file port and a TCP listener, in both
// command sets, and the records where these printers differ from the Citizen ones.

#include <gtest/gtest.h>

#include "dpl_test_support.h"
#include "model/barcode_model.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/factory_printers.h"
#include "printers/print_speed_code.h"
#include "printers/support/driver_test_folder.h"

namespace DplTest {

namespace {

using TDatamaxRig = TRigOf<TDatamaxesPrinters>;

QByteArray StxLine(const QByteArray& text) { return QByteArray(1, 2) + text + "\r\n"; }
QByteArray PlainLine(const QByteArray& text) { return text + "\r\n"; }

// The same bytes with the AS400 command characters.
QByteArray AS400(QByteArray job) { return job.replace('\x02', '~').replace('\x01', '^'); }

TRectangleModel& AddBox(TDatamaxRig& rig, int lineSize) {
  TRectangleModel& box = rig.Label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(100, 100, 200, 100);
  box.SetLineSizeMM(lineSize);
  return box;
}

class DatamaxJobTest : public DriverTest::TDriverFolderTest {
 protected:
  // The records of column 1, copy 1 of 1 on a Titan.
  QByteArray Records(const std::function<void(TDatamaxRig&)>& setup, QString* bitmapName = nullptr) {
    const QString file = Folder + QStringLiteral("/r%1.prn").arg(++Runs);
    TDatamaxRig rig(file, pmDmaxTitan);
    rig.Driver.ChangeCommandSet(false);
    setup(rig);
    rig.Driver.OpenPort();
    rig.Driver.SendLabelElements(1, 1, 1, 32767);
    rig.Driver.ClosePort();
    if (bitmapName) *bitmapName = rig.Driver.GetPrinterBitmapName(1, *rig.Label.GetModelAt(0));
    return ReadFile(file);
  }
  int Runs = 0;
};

TEST_F(DatamaxJobTest, RegisteredForTheDatamaxModels) {
  RegisterPrinterDrivers();
  TFakePrinterLabel label;
  for (TPrinters model : {pmDmaxTitan, pmDmaxProdigyPlus, pmDmaxProdigyMax300}) {
    auto driver = FactoryPrinters().CreateThermalPrinter(model, Folder + "/x.prn", &label);
    ASSERT_NE(dynamic_cast<TDatamaxesPrinters*>(driver.get()), nullptr);
    EXPECT_EQ(driver->Model(), model);
    EXPECT_EQ(driver->DefaultPrintOutOffset(), 279);
    EXPECT_EQ(driver->DefaultCutterOffset(), 560);
  }
}

// Each job: the system-level header, the format with one record per object, and the end of
// the label with the quantity and "E" (the format is stored and recalled first).
TEST_F(DatamaxJobTest, GoldenJobsFromAFilePortAndATcpListenerInBothCommandSets) {
  struct TCase {
    const char* Name;
    TPrinters Model;
    std::function<void(TDatamaxRig&)> Setup;
    TJob Job;
    QByteArray Expected;
  };
  const QByteArray speed = PrintSpeedCode(spd3in, pmDmaxTitan).toLatin1();
  const QByteArray box = PlainLine("1X1100000390039b0079004000000000");  // a thickness below one dot stays 0
  const auto end = [&](const QByteArray& module, const QByteArray& quantity) {
    return PlainLine("s" + module + "BOX") + PlainLine("X") + StxLine("L") + PlainLine("rBOX") + PlainLine("D11") +
           PlainLine("A2") + PlainLine("H15") + PlainLine("P" + speed) + PlainLine("S" + speed) +
           PlainLine("p" + speed) + quantity + "\r\n" + PlainLine("E") + "\r\n";
  };
  const QByteArray format = StxLine("L") + PlainLine("D11") + PlainLine("A2") + box;
  // The same box on a label 1000 high: its row counts from the bottom edge.
  const QByteArray tallFormat =
      StxLine("L") + PlainLine("D11") + PlainLine("A2") + PlainLine("1X1100003150039b0079004000000000");
  const std::vector<TCase> cases = {
      {"TitanGapLabel",
       pmDmaxTitan,
       [](TDatamaxRig&) {},
       {},
       StxLine("XB") + StxLine("qC") +
           "\x01"
           "D" +
           StxLine("n") + StxLine("c0000") + StxLine("e") + StxLine("M0548") + StxLine("S" + speed) + format +
           end("B", PlainLine("Q0001"))},
      {"ProdigyPlusContinuousFiveTimesTwo",
       pmDmaxProdigyPlus,
       [](TDatamaxRig& r) {
         r.Label.Height = 1000;
         r.Label.Paper = 1;
       },
       {5, 2},
       StxLine("XA") + PlainLine("\x02qA\x02qB") +
           "\x01"
           "D" +
           StxLine("n") + StxLine("c0394") + StxLine("M0591") + StxLine("S" + speed) + tallFormat +
           PlainLine("1X1100003150039b0079004000000000") + end("A", PlainLine("Q0010") + PlainLine("^02"))},
      {"ProdigyMax300BlackMark",
       pmDmaxProdigyMax300,
       [](TDatamaxRig& r) { r.Label.Paper = 2; },
       {},
       StxLine("XA") + StxLine("qA") +
           "\x01"
           "D" +
           StxLine("n") + StxLine("r") + StxLine("M0548") + StxLine("S" + speed) + format +
           end("A", PlainLine("Q0001"))},
      // No peel-off wait (a wait that would give up is never asked) and the printer's own texts
      // around the job; the memory is kept as the print dialog asked.
      {"TitanKeepsMemoryAndSendsItsTexts",
       pmDmaxTitan,
       [](TDatamaxRig& r) {
         r.Label.PeelOff = true;
         r.Driver.JobOptions().DontClearPrinterMemory = true;
         r.Driver.SendBeforePrint = QStringLiteral("BEFORE");
         r.Driver.SendAfterPrint = QStringLiteral("AFTER");
       },
       {},
       PlainLine("BEFORE") + StxLine("XB") +
           "\x01"
           "D" +
           StxLine("n") + StxLine("c0000") + StxLine("e") + StxLine("M0548") + StxLine("S" + speed) + format +
           end("B", PlainLine("Q0001")).chopped(2) + PlainLine("AFTER")},
  };
  bool waited = false;
  const TPeelOffWaitHandler previous = SetPeelOffWaitHandler([&](TThermalPrinter&, int) {
    waited = true;
    return false;
  });
  for (const bool as400 : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (as400 ? " AS400" : ""));
      const QByteArray expected = as400 ? AS400(c.Expected) : c.Expected;
      const auto run = [&](const QString& port) {
        TDatamaxRig rig(port, c.Model);
        rig.Driver.ChangeCommandSet(as400);
        AddBox(rig, 1);
        c.Setup(rig);
        RunJob(rig.Driver, rig.Label, c.Job);
      };
      const QString file = Folder + "/" + c.Name + (as400 ? "-as400" : "") + ".prn";
      run(file);
      EXPECT_EQ(ReadFile(file), expected);
      TcpCapture listener;
      run(listener.PortName());
      const QList<QByteArray> connections = listener.Connections(1);
      ASSERT_EQ(connections.size(), 1);
      EXPECT_EQ(connections[0], expected);
    }
  }
  SetPeelOffWaitHandler(previous);
  EXPECT_FALSE(waited);
}

TEST_F(DatamaxJobTest, RecordsWhereTheDatamaxDiffers) {
  struct TCase {
    const char* Name;
    std::function<void(TDatamaxRig&)> Setup;
    QByteArray Expected;
  };
  const std::vector<TCase> cases = {
      {"Code39TextHeight", [](TDatamaxRig& r) { AddBarcode(r, bc3of9, QStringLiteral("CODE39")); },
       PlainLine("1A6205500200039CODE39")},
      {"Code128SubsetC", [](TDatamaxRig& r) { AddBarcode(r, bc128, QStringLiteral("123456")).SetSubset128(ssC); },
       PlainLine("1E6205200200039C123456")},
      {"CodabarIsNotFramed", [](TDatamaxRig& r) { AddBarcode(r, bcCodabar, QStringLiteral("12345")); },
       PlainLine("1I6205500200039"
                 "12345")},
      {"CountingBarcodeWithoutFillingSendsABlank",
       [](TDatamaxRig& r) {
         TBarcodeModel& m = AddBarcode(r, bc128, QStringLiteral("0007"));
         m.SetSubset128(ssB);
         m.SetIsCounter(true);
         m.SetStep(1);
         m.SetFillingZero(QString());
       },
       PlainLine("1E6205200200039B0007") + PlainLine("+ 1")},
      {"FullAlphabetCounterCountsWithMinus",
       [](TDatamaxRig& r) {
         TNumeratorModel& m = r.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
         m.SetBoundsMM(100, 50, 300, 40);
         m.SetPrinterFont(pf0);
         m.SetText(QStringLiteral("0009"));
         m.SetIsCounter(true);
         m.SetStep(-1);
         m.SetFullASCIICounter(true);
         m.SetFillingZero(QStringLiteral("0"));
       },
       PlainLine("101100000940039"
                 "0009") +
           PlainLine("-01")},
  };
  for (const TCase& c : cases) EXPECT_EQ(Records(c.Setup), c.Expected) << c.Name;

  // A Data Matrix is one record, without the terminator line.
  const QByteArray dm = Records([](TDatamaxRig& r) { AddBarcode(r, bcDatamatrix, QStringLiteral("DM")); });
  EXPECT_TRUE(dm.startsWith("1W1c22000")) << dm.toStdString();
  EXPECT_TRUE(dm.endsWith("DM\r\n"));
  EXPECT_FALSE(dm.contains("T03"));
  EXPECT_FALSE(dm.contains('\x03'));
}

// Kinds these printers have no record for go as graphics and are placed as images: never a
// record with an empty identifier.
TEST_F(DatamaxJobTest, KindsWithoutARecordReferTheirGraphic) {
  for (TBarcodes kind : {bcUPCE, bcQRCode, bcDatabar}) {
    SCOPED_TRACE(int(kind));
    QString name;
    const QByteArray record = Records(
        [&](TDatamaxRig& r) {
          TBarcodeModel& m = AddBarcode(r, kind, QStringLiteral("0123456"));
          EXPECT_TRUE(m.ShouldBeSentAsBitmap());
        },
        &name);
    EXPECT_EQ(record, PlainLine("1Y1100000200039" + name.toLatin1()));
  }
}

// The end of a label logs it as printed only when it carried an object record.
TEST_F(DatamaxJobTest, AJobWithoutRecordsIsNotLoggedAsPrinted) {
  for (const bool withBox : {false, true}) {
    TDatamaxRig rig(Folder + QStringLiteral("/log%1.prn").arg(withBox), pmDmaxTitan);
    rig.Label.LogEnabled = true;
    if (withBox) AddBox(rig, 2);
    RunJob(rig.Driver, rig.Label, {});
    EXPECT_EQ(rig.Label.Logged, QStringList{withBox ? "LogPrintResult=1" : "LogPrintResult=0"});
  }
}

}  // namespace

}  // namespace DplTest
