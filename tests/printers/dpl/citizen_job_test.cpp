// Whole Citizen DPL jobs and single records, captured byte for byte from a file port and a
// TCP listener.

#include <gtest/gtest.h>

#include <optional>

#include "base/my_exception.h"
#include "dpl_test_support.h"
#include "model/barcode_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "printers/factory_printers.h"
#include "printers/pcx/pcx_image.h"
#include "printers/print_speed_code.h"
#include "printers/support/driver_test_folder.h"

namespace DplTest {

namespace {

// Frames one expected command: S puts the STX byte in front, L below doesn't, and both add CR LF,
// so S("L") is the four bytes 02 4C 0D 0A. The text is read up to its first NUL, so these helpers
// can't build records with a zero byte inside.
QByteArray S(const char* text) { return QByteArray(1, 2) + text + "\r\n"; }
QByteArray L(const char* text) { return QByteArray(text) + "\r\n"; }

// Bounds are tenths of a millimetre and records carry hundredths of an inch: left edge 100 is 10
// mm, 100 / 2.54 = 39.37, hence the column 0039 that ends the position in the expected records.
// The returned model belongs to the rig's label, so use it only while the rig lives.
TNumeratorModel& AddText(TCitizenRig& rig, const QString& text) {
  TNumeratorModel& m = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
  m.SetBoundsMM(100, 50, 300, 40);
  m.SetPrinterFont(pf0);
  m.SetText(text);
  return m;
}

class CitizenJobTest : public DriverTest::TDriverFolderTest {
 protected:
  // The records of column 1, copy 1 of 1.
  QByteArray Records(TPrinters model, const std::function<void(TCitizenRig&)>& setup) {
    // A new number for each call, so several captures within one test never share a file.
    const QString file = Folder + QStringLiteral("/r%1.prn").arg(++Runs);
    TCitizenRig rig(file, model);
    // Selected before setup and sending, so the records are captured in the STX command set
    // whatever the driver starts with.
    rig.Driver.ChangeCommandSet(false);
    setup(rig);
    rig.Driver.OpenPort();
    // Sends the object records alone, without the job header or the label end, which is why the
    // expected values hold nothing else. The port is closed before the file is read so that all
    // the output has reached it. An exception from the driver passes through to the caller, which
    // the refusal test relies on.
    rig.Driver.SendLabelElements(1, 1, 1, 32767);
    rig.Driver.ClosePort();
    return ReadFile(file);
  }
  int Runs = 0;
};

TEST_F(CitizenJobTest, RegisteredForTheCitizenModels) {
  // Must run before the factory is asked for a driver, since the creators are registered here.
  RegisterPrinterDrivers();
  TFakePrinterLabel label;
  auto driver = FactoryPrinters().CreateThermalPrinter(pmCLP621, Folder + "/x.prn", &label);
  ASSERT_NE(dynamic_cast<TCitizenPrinter*>(driver.get()), nullptr);
  EXPECT_EQ(driver->Model(), pmCLP621);
}

TEST_F(CitizenJobTest, GoldenJobFramesFromAFilePortAndATcpListener) {
  struct TCase {
    const char* Name;
    TPrinters Model;
    std::function<void(TCitizenRig&)> Setup;
    TJob Job;
    QByteArray Expected;
  };
  // Taken from the driver's own speed table, so the golden jobs pin where the code appears and not
  // which code a speed has.
  const QByteArray speed200 = PrintSpeedCode(spd3in, pmCitizen200).toLatin1();
  const QByteArray speed621 = PrintSpeedCode(spd3in, pmCLP621).toLatin1();
  const QByteArray speed7001 = PrintSpeedCode(spd3in, pmCLP7001).toLatin1();
  // Builds the tail of a job: the format is stored as BOX, then a new format recalls it and sets
  // the speed three times. The add-on goes between those two parts. The quantity arrives with its
  // own line end, so the extra CR LF after it makes an empty line, as does the one after E.
  const auto end = [](const QByteArray& module, const QByteArray& speed, const QByteArray& quantity,
                      const QByteArray& addOn = QByteArray()) {
    return L("s" + module + "BOX") + L("X") + addOn + S("L") + L("rBOX") + L("D11") + L("A2") + L("H15") +
           L("P" + speed) + L("S" + speed) + L("p" + speed) + quantity + "\r\n" + L("E") + "\r\n";
  };
  const std::vector<TCase> cases = {
      {"Citizen200GapLabel",
       pmCitizen200,
       [](TCitizenRig&) {},
       {},
       S("XB") + S("qB") + S("n") + S("c0000") + S("e") + S("M0548") + S("S" + speed200) + S("L") + L("D11") + L("A2") +
           end("B", speed200, L("Q0001"))},
      {"CLP621ContinuousFiveTimesTwo",
       pmCLP621,
       [](TCitizenRig& r) {
         // Height 1000 is 100 mm, 1000 / 2.54 = 393.7, sent as c0394. With this paper the e
         // command of the gap label is absent. The job of {5, 2} ends in Q0010, 5 times 2,
         // followed by ^02.
         r.Label.Height = 1000;
         r.Label.Paper = 1;
       },
       {5, 2},
       "\x02\x1bG1\r\n" + S("XB") + S("qC") + S("n") + S("c0394") + S("M0591") + S("S" + speed621) + S("L") + L("D11") +
           L("A2") + end("B", speed621, L("Q0010") + L("^02"), S("V0"))},
      {"CLP7001FrontSensorAndSymbolSet",
       pmCLP7001,
       [](TCitizenRig& r) {
         // The front sensor adds the ESC p0 command after e. The code page adds ySPM to the first
         // format only; the format that recalls BOX doesn't repeat it.
         r.Label.Sensor = stFront;
         r.Label.CodePage = 27;  // PC-850 Multilingual
       },
       {},
       S("XB") + S("qC") + S("n") + S("c0000") + S("e") + "\x02\x1bp0\r\n" + S("M0548") + S("S" + speed7001) + S("L") +
           L("D11") + L("A2") + L("ySPM") + end("B", speed7001, L("Q0001"))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Folder + "/" + c.Name + ".prn";
    {
      // The inner scope destroys the rig before its file is read. The TCP run below builds a fresh
      // rig and label from the same setup, so one expected value serves both ports.
      TCitizenRig rig(file, c.Model);
      rig.Driver.ChangeCommandSet(false);
      c.Setup(rig);
      RunJob(rig.Driver, rig.Label, c.Job);
    }
    EXPECT_EQ(ReadFile(file), c.Expected);
    TcpCapture listener;
    {
      TCitizenRig rig(listener.PortName(), c.Model);
      rig.Driver.ChangeCommandSet(false);
      c.Setup(rig);
      RunJob(rig.Driver, rig.Label, c.Job);
    }
    const QList<QByteArray> connections = listener.Connections(1);
    // Asserted before indexing; it also shows that the whole job went over a single connection.
    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections[0], c.Expected);
  }
}

TEST_F(CitizenJobTest, AS400CommandSetUsesTildeAndCaret) {
  const QString file = Folder + "/as400.prn";
  {
    TCitizenRig rig(file, pmCitizen200);
    rig.Driver.ChangeCommandSet(true);
    // Entry 1 is the character that is SOH in the other command set; the tilde checked below
    // stands in for STX.
    EXPECT_TRUE(rig.Driver.DPLCommands()[1].startsWith('^'));
    RunJob(rig.Driver, rig.Label, {});
  }
  const QByteArray job = ReadFile(file);
  EXPECT_TRUE(job.startsWith("~XB\r\n~qB\r\n~n\r\n")) << job.toStdString();
  EXPECT_FALSE(job.contains('\x02'));
}

TEST_F(CitizenJobTest, FieldRecords) {
  struct TCase {
    const char* Name;
    TPrinters Model;
    std::function<void(TCitizenRig&)> Setup;
    QByteArray Expected;
  };
  // PlusMinusOnce expects the first ± as F1 and the second as its Latin-1 byte B1. Its literal is
  // split after \xF1 because a hex escape swallows all hex digits that follow, and the 5 would
  // join it. Codabar data without start and stop letters is framed with A, while B123C keeps its
  // own.
  const std::vector<TCase> cases = {
      {"Text", pmCLP621, [](TCitizenRig& r) { AddText(r, QStringLiteral("Hello")); }, L("101100000940039Hello")},
      {"PlusMinusOnce", pmCLP621, [](TCitizenRig& r) { AddText(r, QString::fromUtf8("±5 V±")); },
       "101100000940039\xF1"
       "5 V" +
           QByteArray("\xB1") + "\r\n"},
      {"CounterDownFullAscii", pmCLP621,
       [](TCitizenRig& r) {
         // Expected as a text record followed by the count line <01: < for counting down through
         // the full alphabet, 0 for the filling character, 1 for the size of the step.
         TNumeratorModel& m = AddText(r, QStringLiteral("0009"));
         m.SetIsCounter(true);
         m.SetStep(-1);
         m.SetFullASCIICounter(true);
         m.SetFillingZero(QStringLiteral("0"));
       },
       L("101100000940039"
         "0009") +
           L("<01")},
      {"Box", pmCLP621,
       [](TCitizenRig& r) {
         // Width 200 / 2.54 = 78.7 gives 0079 after the b, and a line size of 2 gives 0.79,
         // rounded to 0001 for both thicknesses. The Line case works alike: 500 becomes 0197 and 4
         // becomes 0002.
         TRectangleModel& box = r.Label.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(100, 100, 200, 100);
         box.SetLineSizeMM(2);
       },
       L("1X1100000390039b0079004000010001")},
      {"ColouredBoxIsSkipped", pmCLP621,
       [](TCitizenRig& r) {
         TRectangleModel& box = r.Label.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(100, 100, 200, 100);
         // The colour is the only reason nothing is sent: the same bounds without it give the
         // record of the case above.
         box.SetColor(0xFF);
       },
       ""},
      {"Line", pmCLP621,
       [](TCitizenRig& r) { r.Label.Add<TLineModel>(QStringLiteral("Line")).SetBoundsMM(100, 200, 500, 4); },
       L("1X1100000380039l01970002")},
      {"Code39", pmCLS621, [](TCitizenRig& r) { AddBarcode(r, bc3of9, QStringLiteral("CODE39")); },
       L("1A6205100200039CODE39")},
      {"CodabarFramed", pmCLS621, [](TCitizenRig& r) { AddBarcode(r, bcCodabar, QStringLiteral("12345")); },
       L("1I6205100200039A12345A")},
      {"CodabarKeepsItsStart", pmCLS621, [](TCitizenRig& r) { AddBarcode(r, bcCodabar, QStringLiteral("B123C")); },
       L("1I6205100200039B123C")},
      {"Code128SubsetC", pmCLS621,
       [](TCitizenRig& r) { AddBarcode(r, bc128, QStringLiteral("123456")).SetSubset128(ssC); },
       L("1E6205100200039C123456")},
      {"EmptyBarcodeSendsNothing", pmCLS621, [](TCitizenRig& r) { AddBarcode(r, bc3of9, QString()); }, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Records(c.Model, c.Setup), c.Expected) << c.Name;
}

TEST_F(CitizenJobTest, QRAndDataMatrixRecords) {
  const QByteArray qr = Records(pmCLS621, [](TCitizenRig& r) {
    TBarcodeModel& m = AddBarcode(r, bcQRCode, QStringLiteral("HELLO"));
    m.SetQRCodeMaskNo(9);
  });
  EXPECT_TRUE(qr.startsWith("T03\r\n1W1D")) << qr.toStdString();
  EXPECT_TRUE(qr.endsWith("\x03\r\n"));
  // The two models differ in how the value ends. The CLP7001 record has a lower-case c and, like
  // the QR one, follows a T03 line and closes with ETX; the CLS621 record has a capital C and ends
  // at its line end.
  const QByteArray dmOld = Records(pmCLP7001, [](TCitizenRig& r) { AddBarcode(r, bcDatamatrix, "DM"); });
  EXPECT_TRUE(dmOld.startsWith("T03\r\n1W1c")) << dmOld.toStdString();
  EXPECT_TRUE(dmOld.endsWith("DM\x03\r\n"));
  const QByteArray dmNew = Records(pmCLS621, [](TCitizenRig& r) { AddBarcode(r, bcDatamatrix, "DM"); });
  EXPECT_TRUE(dmNew.startsWith("1W1C")) << dmNew.toStdString();
  EXPECT_TRUE(dmNew.endsWith("DM\r\n"));
}

// What a DPL record cannot carry is refused naming the object before the record goes out: a
// line end or a command character in the records that end at their line end (a CR would end
// the record and make the rest of the value records of its own), ETX in the T03 records of
// QR Code and Data Matrix, which carry line ends; the counted Data Matrix record carries any
// byte. Ordinary values go as they always went.
TEST_F(CitizenJobTest, ValuesARecordCannotCarryAreRefusedNamingTheObject) {
  struct TCase {
    const char* Name;
    TPrinters Model;
    std::optional<TBarcodes> Kind;  // none: a printer-font text
    QString Value;
    const char* Refused;  // the character the refusal shows; empty when the value goes out
  };
  // The ~d013 and ~d003 cases show that the check sees the decoded value, so an escaped CR or ETX
  // is refused like a literal one.
  const TCase cases[] = {
      {"TextWithCR", pmCLP621, std::nullopt, QStringLiteral("abc\rE\rL\rD11\r1911A1000100010FORGED\rE\r"), "<#CR>"},
      {"TextWithLF", pmCLP621, std::nullopt, QStringLiteral("abc\nE"), "<#LF>"},
      {"TextWithSTX", pmCLP621, std::nullopt, QStringLiteral("abc\x02L"), "<#STX>"},
      {"TextWithSOH", pmCLP621, std::nullopt, QStringLiteral("abc\x01#"), "<#SOH>"},
      {"OrdinaryText", pmCLP621, std::nullopt, QStringLiteral("Plain, text: 42%"), ""},
      {"Code128WithCR", pmCLP621, bc128, QStringLiteral("AB\rE"), "<#CR>"},
      {"PDF417WithCR", pmCLP621, bcPDF417, QStringLiteral("AB\rE"), "<#CR>"},
      {"PDF417WithCREscaped", pmCLP621, bcPDF417, QStringLiteral("AB~d013E"), "<#CR>"},
      {"QRCarriesALineEnd", pmCLS621, bcQRCode, QStringLiteral("AB\r\nCD"), ""},
      {"QRWithETX", pmCLS621, bcQRCode, QStringLiteral("AB\x03\r\nE"), "<#ETX>"},
      {"DataMatrixT03WithETX", pmCLP7001, bcDatamatrix, QStringLiteral("AB~d003E"), "<#ETX>"},
      {"CountedDataMatrixCarriesALineEnd", pmCLS621, bcDatamatrix, QStringLiteral("AB\rE"), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    QByteArray records;
    try {
      // When the driver refuses, the exception skips this assignment, so records stays empty and
      // only error is filled.
      records = Records(c.Model, [&](TCitizenRig& r) {
        if (c.Kind)
          AddBarcode(r, *c.Kind, c.Value);
        else
          AddText(r, c.Value);
      });
    } catch (const EMyException& e) {
      error = e.Message();
    }
    // Tests the first character: an empty string means the value must go out.
    if (*c.Refused) {
      EXPECT_TRUE(error.contains(c.Kind ? QLatin1String("Code") : QLatin1String("Text"))) << error.toStdString();
      EXPECT_TRUE(error.contains(QLatin1String(c.Refused))) << error.toStdString() << records.toStdString();
    } else {
      EXPECT_TRUE(error.isEmpty()) << error.toStdString();
      // No error alone wouldn't do, since an object can also be skipped silently, as the empty
      // barcode in FieldRecords is.
      EXPECT_FALSE(records.isEmpty());
    }
  }
}

// Kinds DPL has no record for go as graphics, placed as images: never a record with an
// empty identifier.
TEST_F(CitizenJobTest, KindsWithoutARecordReferTheirGraphic) {
  for (TBarcodes kind : {bc2of5Industrial, bc2of5IndustrialSum}) {
    SCOPED_TRACE(int(kind));
    QString name;
    const QByteArray record = Records(pmCLS621, [&](TCitizenRig& r) {
      TBarcodeModel& m = AddBarcode(r, kind, QStringLiteral("123456"));
      EXPECT_TRUE(m.ShouldBeSentAsBitmap());
      // Asked for inside the setup because the rig exists only during the Records call; the name
      // is filled by the time the record is compared. It follows the position 0020, 0039 in the
      // 1Y11 record.
      name = r.Driver.GetPrinterBitmapName(1, m);
    });
    EXPECT_EQ(record, L(("1Y1100000200039" + name).toLatin1().constData()));
  }
}

TEST_F(CitizenJobTest, GraphicsGoAsPCXUploadsThatNetpbmDecodes) {
  const QString file = Folder + "/graphic.prn";
  // A width of 37 is no multiple of 8, so each row ends in a partly used byte. The loop draws one
  // black dot per column on a diagonal that wraps after 23 rows: column 23 is back at row 0 and
  // column 36 ends at row 13.
  QImage picture(37, 23, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int x = 0; x < 37; ++x) picture.setPixel(x, x % 23, qRgb(0, 0, 0));
  {
    TCitizenRig rig(file, pmCLP621);
    rig.Driver.ChangeCommandSet(false);
    rig.Driver.OpenPort();
    rig.Driver.Bitmap(TBitmap32Target{picture}, QStringLiteral("LOGO"), 1, 1, false, false, false, pmtDefault, false);
    rig.Driver.ClosePort();
    // Counts the PCX bytes alone, without the upload command before them or the line end after
    // them.
    EXPECT_EQ(rig.Driver.GraphicsBytesSent(), Bitmap32ToPCXData(picture).size());
  }
  const QByteArray job = ReadFile(file);
  // This command ends in a bare CR, so S() can't build it. The head is 9 bytes: STX, the seven
  // letters and CR.
  const QByteArray head = QByteArray(1, 2) + "ICPLOGO\r";
  ASSERT_TRUE(job.startsWith(head)) << job.toStdString();
  ASSERT_TRUE(job.endsWith("\r\n"));
  // Removes the head and the closing CR LF; both were asserted first, so the cut can't run past a
  // short job.
  const QByteArray pcx = job.mid(head.size(), job.size() - head.size() - 2);
  EXPECT_EQ(pcx, Bitmap32ToPCXData(picture));
  // QImage equality also compares the format, so the decoded picture is brought to the format of
  // the source.
  const QImage decoded = LoadPCXImage(pcx).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(decoded, picture);
}

}  // namespace

}  // namespace DplTest
