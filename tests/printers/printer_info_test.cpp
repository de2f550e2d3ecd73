/*
 * Checks how printer definitions travel between TPrinterInfo objects and numbered PrinterOptions
 * sections of an INI file, and how lists of them are searched, named and marked for deletion. The
 * fixture loads the English texts and collects message boxes in FBoxes, so a test can tell a
 * silent default from a reported one. Most INI tests work on strings held in memory; the round
 * trip uses a real file, which Python's configparser also reads when it is installed.
 * SamplePrinters supplies the data and ExpectSameStored compares it property by property.
 */
#include "app/printer_info.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "printers/printer_models.h"
#include "support/python.h"
#include "support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class PrinterInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    // Messages are recorded and answered with their default result, so no box waits for a user.
    // The handler captures this fixture, which is why TearDown must put the previous one back
    // before the fixture is destroyed.
    FPrevious = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
      FBoxes.push_back(r.Text);
      return r.DefaultResult;
    });
  }
  void TearDown() override { SetMessageBoxHandler(FPrevious); }

  // Builds an INI object from lines alone. With an empty path and automatic saving off, the tests
  // that use it need no file on disk.
  static std::unique_ptr<TMyIniFile> IniFrom(const QStringList& lines) {
    auto ini = std::make_unique<TMyIniFile>(QString());
    ini->SetAutoSave(false);
    ini->SetStrings(lines);
    return ini;
  }

  QStringList FBoxes;
  TMessageBoxHandler FPrevious;
};

// Two printers that differ from the defaults in every stored property.
TPrinterInfoList SamplePrinters() {
  // Most flags are set in only one of the two printers, so two keys swapped in reading or writing
  // give a visible difference instead of cancelling out.
  TPrinterInfoList list;
  auto a = std::make_unique<TPrinterInfo>();
  // The dash is not ASCII, so the name survives only if writer and readers agree on UTF-8.
  a->PrinterName = "Linia 2 – Zebra";
  a->Model = pmZebZT410;
  a->TearOffOffsetValue = -15;
  a->TearOffOffsetDontSend = true;
  a->CutterOffsetValue = 120;
  a->PeelerOffsetValue = -7;
  a->PeelerOffsetDontSend = true;
  a->ApplicatorOffsetValue = 33;
  a->PrintOutOffsetValue = -250;
  a->CurrentAddOnOffset = addApplicator;
  a->FlashMemoryCard = true;
  a->PortName = "TCP_192.168.1.20";
  a->PortBaudRate = 115200;
  a->PortByteSize = 7;
  a->PortParity = 2;
  a->PrinterDPI = 203.2;
  a->SensorType = stRear;
  a->IsGlobal = true;
  a->PrintMode = pmDirectThermal;
  a->RibbonSaver = true;
  a->SendBeforePrint = "^XA^MMT^XZ";
  // The value holds an equals sign, a semicolon and a space; a reader that split at the last
  // equals sign or took the semicolon for a comment would damage it.
  a->SendAfterLabel = "a=b; <#ESC>";
  list.push_back(std::move(a));

  auto b = std::make_unique<TPrinterInfo>();
  b->PrinterName = "Tec";
  b->Model = pmTecBSX4T;
  b->CutterOffsetDontSend = true;
  b->ApplicatorOffsetDontSend = true;
  b->PrintOutOffsetDontSend = true;
  b->RTC = true;
  b->BarcodeVerifier = true;
  b->UseAS400 = true;
  b->PortName = "/dev/ttyUSB0";
  b->PrinterDriver = "Office laser";
  b->PrinterDPI = 300.0;
  b->DoubleHeat = true;
  b->PrintMode = pmThermalTransfer;
  b->SendBeforeLabel = "x";
  b->SendAfterPrint = "end";
  list.push_back(std::move(b));
  return list;
}

// Compares only what is stored in the INI file. IsChanged, MainIndexNum and the operator offsets
// are left out, so tests that care about them check them separately. Every check is an EXPECT, so
// one run reports all the properties that differ.
void ExpectSameStored(const TPrinterInfo& a, const TPrinterInfo& b) {
  EXPECT_EQ(a.PrinterName, b.PrinterName);
  EXPECT_EQ(a.Model, b.Model);
  EXPECT_EQ(a.TearOffOffsetValue, b.TearOffOffsetValue);
  EXPECT_EQ(a.TearOffOffsetDontSend, b.TearOffOffsetDontSend);
  EXPECT_EQ(a.CutterOffsetValue, b.CutterOffsetValue);
  EXPECT_EQ(a.CutterOffsetDontSend, b.CutterOffsetDontSend);
  EXPECT_EQ(a.PeelerOffsetValue, b.PeelerOffsetValue);
  EXPECT_EQ(a.PeelerOffsetDontSend, b.PeelerOffsetDontSend);
  EXPECT_EQ(a.ApplicatorOffsetValue, b.ApplicatorOffsetValue);
  EXPECT_EQ(a.ApplicatorOffsetDontSend, b.ApplicatorOffsetDontSend);
  EXPECT_EQ(a.PrintOutOffsetValue, b.PrintOutOffsetValue);
  EXPECT_EQ(a.PrintOutOffsetDontSend, b.PrintOutOffsetDontSend);
  EXPECT_EQ(a.CurrentAddOnOffset, b.CurrentAddOnOffset);
  EXPECT_EQ(a.FlashMemoryCard, b.FlashMemoryCard);
  EXPECT_EQ(a.RTC, b.RTC);
  EXPECT_EQ(a.BarcodeVerifier, b.BarcodeVerifier);
  EXPECT_EQ(a.PortName, b.PortName);
  EXPECT_EQ(a.PortBaudRate, b.PortBaudRate);
  EXPECT_EQ(a.PortByteSize, b.PortByteSize);
  EXPECT_EQ(a.PortParity, b.PortParity);
  EXPECT_EQ(a.PrinterDriver, b.PrinterDriver);
  EXPECT_DOUBLE_EQ(a.PrinterDPI, b.PrinterDPI);
  EXPECT_EQ(a.UseAS400, b.UseAS400);
  EXPECT_EQ(a.SensorType, b.SensorType);
  EXPECT_EQ(a.IsGlobal, b.IsGlobal);
  EXPECT_EQ(a.DoubleHeat, b.DoubleHeat);
  EXPECT_EQ(a.PrintMode, b.PrintMode);
  EXPECT_EQ(a.RibbonSaver, b.RibbonSaver);
  EXPECT_EQ(a.SendBeforePrint, b.SendBeforePrint);
  EXPECT_EQ(a.SendBeforeLabel, b.SendBeforeLabel);
  EXPECT_EQ(a.SendAfterLabel, b.SendAfterLabel);
  EXPECT_EQ(a.SendAfterPrint, b.SendAfterPrint);
}

TEST_F(PrinterInfoTest, WrittenPrintersReadBackAndAnotherIniReaderAgrees) {
  const QString path = TestEnv::FreshFolder("printers_roundtrip") + "/Verolant.ini";
  TPrinterInfoList written = SamplePrinters();
  auto temporary = std::make_unique<TPrinterInfo>();
  temporary->PrinterName = "~Zebra ZT410";
  temporary->IsChanged = true;
  // The unapplied temporary printer goes between the two real ones: written is now real,
  // temporary, real. Skipping it must not leave a gap in the section numbers, and read[1]
  // therefore corresponds to written[2] below.
  written.insert(written.begin() + 1, std::move(temporary));
  {
    TMyIniFile ini(path);
    ini.WriteString("PrinterOptions_007", "Name", "stale");  // erased by the rewrite
    SaveDefinedPrintersToINI(written, ini);
    // The text must be on disk before the second reader, and later the Python process, open the
    // same path.
    ini.UpdateFile();
  }
  TMyIniFile reread(path);
  EXPECT_EQ(reread.ReadSections(), QStringList({"PrinterOptions_001", "PrinterOptions_002"}));
  // Thirty-two keys, as many as ExpectSameStored compares. A newly stored property needs this
  // number, the samples and that function extended together.
  EXPECT_EQ(reread.ReadSection("PrinterOptions_001").size(), 32);
  const TPrinterInfoList read = ReadDefinedPrintersFromINI(reread);
  ASSERT_EQ(read.size(), 2u);
  ExpectSameStored(*read[0], *written[0]);
  ExpectSameStored(*read[1], *written[2]);
  EXPECT_TRUE(FBoxes.isEmpty());

  // The skip comes after the C++ checks, so they have already run on a machine without Python;
  // only the comparison with the foreign reader is left out.
  if (QStandardPaths::findExecutable("python3").isEmpty())
    GTEST_SKIP() << "python3 is not installed: the file was not checked by configparser";
  // Interpolation is off so that a percent sign in a value is taken literally, and optionxform is
  // replaced because configparser otherwise turns key names into lower case.
  const char* script = R"py(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8")
for s in c.sections():
    print(s, c[s]["Name"], c[s]["Model"], c[s]["DPI"], c[s]["PortSpeed"], c[s]["PrintOffVal"], sep="|")
)py";
  QProcess process;
  process.start(TestEnv::Python(), {"-c", script, path});
  // A process that hangs or does not start fails here, before its exit code is read.
  ASSERT_TRUE(process.waitForFinished(TestEnv::HangGuardMs));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  // The resolution is written with a point and without needless decimals: 203.2 stays 203.2 and
  // 300.0 becomes 300. The second printer sets neither speed nor print offset, so its 9600 and 0
  // are defaults that were written out.
  EXPECT_EQ(out, QString("PrinterOptions_001|Linia 2 – Zebra|%1|203.2|115200|-250\n"
                         "PrinterOptions_002|Tec|39|300|9600|0\n")
                     .arg(int(pmZebZT410)));
}

TEST_F(PrinterInfoTest, MissingKeysGiveTheirDefaults) {
  // The first section gives a name and a model, the second a name only, so the two differ in
  // whether the model itself has to be defaulted.
  auto ini = IniFrom({"[PrinterOptions_001]", "Name=Tec", "Model=39", "[PrinterOptions_002]", "Name=Other"});
  TPrinterInfo tec;
  tec.ReadFromINI(*ini, "PrinterOptions_001");
  EXPECT_EQ(tec.Model, pmTecBSX4T);
  // The default print mode depends on the model: this one gives thermal transfer, while the
  // default model pmCLP521 below gives the printer's own setting.
  EXPECT_EQ(tec.PrintMode, pmThermalTransfer);
  EXPECT_EQ(tec.PortName, "LPT1:");
  EXPECT_EQ(tec.PortBaudRate, 9600u);
  EXPECT_EQ(tec.PortByteSize, 8);
  EXPECT_EQ(tec.PortParity, 0);
  EXPECT_DOUBLE_EQ(tec.PrinterDPI, 203.0);
  EXPECT_EQ(tec.CurrentAddOnOffset, addNone);

  TPrinterInfo other;
  other.ReadFromINI(*ini, "PrinterOptions_002");
  EXPECT_EQ(other.Model, pmCLP521);
  EXPECT_EQ(other.PrintMode, pmSetInPrinter);

  // Reading a section that does not exist is allowed: the object gets the default name, and like
  // the other missing keys this raises no message.
  TPrinterInfo unnamed;
  unnamed.ReadFromINI(*ini, "PrinterOptions_009");
  EXPECT_EQ(unnamed.PrinterName, "Drukarka domyślna");
  EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PrinterInfoTest, BadStoredValuesFallBack) {
  // Each value is wrong in its own way: 250 lies past the last model, the resolution has a decimal
  // comma, the two port values exceed a byte, and 9 is no sensor type.
  auto ini = IniFrom({"[PrinterOptions_001]", "Model=250", "DPI=203,2", "PortSize=263", "PortParity=258",
                      "SensorType=9", "[PrinterOptions_002]", "DPI=two hundred"});
  TPrinterInfo printer;
  printer.ReadFromINI(*ini, "PrinterOptions_001");
  EXPECT_EQ(printer.Model, pmCLP521);
  EXPECT_DOUBLE_EQ(printer.PrinterDPI, 203.2);  // a file written under a comma locale still reads
  // 263 is 256 + 7, so keeping one byte leaves 7; in the same way the parity 258 leaves 2.
  EXPECT_EQ(printer.PortByteSize, 7);           // low byte of 263
  EXPECT_EQ(printer.PortParity, 2);
  EXPECT_EQ(printer.SensorType, stDefault);
  // Only the two enumerated values, model and sensor type, are reported. The comma and the cut
  // port values pass without a message. The first box names the TPrinters type, so the model is
  // handled before the sensor.
  ASSERT_EQ(FBoxes.size(), 2);
  EXPECT_TRUE(FBoxes[0].startsWith(GetLangText("strChangedToDefaultValue")));
  EXPECT_TRUE(FBoxes[0].contains("TPrinters"));

  TPrinterInfo unreadable;
  unreadable.ReadFromINI(*ini, "PrinterOptions_002");
  EXPECT_DOUBLE_EQ(unreadable.PrinterDPI, 203.0);
}

TEST_F(PrinterInfoTest, ListReadingKeepsOrderGapsAndOneGlobalPrinter) {
  // Section 005 stands before 002 in the text, yet the list must come out in number order. Section
  // 100 is beyond the numbers that are scanned and is ignored.
  auto ini = IniFrom({"[PrinterOptions_005]", "Name=Five", "IsGlobal=1", "[PrinterOptions_002]", "Name=Two",
                      "IsGlobal=1", "[PrinterOptions_100]", "Name=Beyond"});
  TPrinterInfoList list = ReadDefinedPrintersFromINI(*ini);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->PrinterName, "Two");
  EXPECT_TRUE(list[0]->IsGlobal);
  EXPECT_EQ(list[1]->PrinterName, "Five");
  // Both sections claim to be global; the first in number order keeps the flag and the later one
  // loses it.
  EXPECT_FALSE(list[1]->IsGlobal);

  // Saving numbers the sections afresh from the list: 002 becomes 001 and 005 becomes 002, so the
  // old 005 has to disappear or its printer would be read twice.
  SaveDefinedPrintersToINI(list, *ini);
  EXPECT_EQ(ini->ReadString("PrinterOptions_001", "Name", ""), "Two");
  EXPECT_EQ(ini->ReadString("PrinterOptions_002", "Name", ""), "Five");
  EXPECT_FALSE(ini->SectionExists("PrinterOptions_005"));
}

// A leading tilde marks a temporary printer. While IsChanged is set, saving skips it and leaves
// its name alone; once the flag is cleared, it is stored as an ordinary printer.
TEST_F(PrinterInfoTest, AppliedTemporaryPrinterIsStoredWithoutTilde) {
  TPrinterInfoList list;
  list.push_back(std::make_unique<TPrinterInfo>());
  list[0]->PrinterName = "~Zebra ZT410";
  list[0]->IsChanged = true;
  auto ini = IniFrom({});
  SaveDefinedPrintersToINI(list, *ini);
  EXPECT_FALSE(ini->SectionExists("PrinterOptions_001"));
  EXPECT_EQ(list[0]->PrinterName, "~Zebra ZT410");

  list[0]->IsChanged = false;  // applied in the dialog
  SaveDefinedPrintersToINI(list, *ini);
  EXPECT_EQ(ini->ReadString("PrinterOptions_001", "Name", ""), "Zebra ZT410");
  // Saving also changes the list it is given: the tilde is removed from the object in memory, not
  // just from the stored text.
  EXPECT_EQ(list[0]->PrinterName, "Zebra ZT410");
}

TEST(PrinterInfo, AssignCopiesAllButTheOperatorOffsets) {
  TPrinterInfoList source = SamplePrinters();
  source[0]->OpePrintOutOffset = 5;
  source[0]->OpeColumnOffset = 6;
  source[0]->IsChanged = true;
  source[0]->MainIndexNum = 3;
  TPrinterInfo target;
  // Set on the target only, so the last check shows that Assign leaves the target's own operator
  // settings in place and does not reset them.
  target.OpeDontSendColumnOffset = true;
  target.Assign(*source[0]);
  ExpectSameStored(target, *source[0]);
  EXPECT_TRUE(target.IsChanged);
  EXPECT_EQ(target.MainIndexNum, 3);
  EXPECT_EQ(target.OpePrintOutOffset, 0);
  EXPECT_EQ(target.OpeColumnOffset, 0);
  EXPECT_TRUE(target.OpeDontSendColumnOffset);
}

TEST(PrinterInfo, SearchesMatchExactlyAndResolutionByWholeDots) {
  TPrinterInfoList list = SamplePrinters();  // ZT410 on TCP at 203.2 direct thermal, Tec on ttyUSB0 at 300
  // Without a resolution and a print mode the search goes by model and port alone. The port is
  // compared with regard to case, so ttyusb0 finds nothing.
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, pmTecBSX4T, "/dev/ttyUSB0"), list[1].get());
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, pmTecBSX4T, "/dev/ttyusb0"), nullptr);
  // 203.0 finds the printer stored with 203.2 because both are 203 whole dots, while 300 does not
  // match.
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, pmZebZT410, "TCP_192.168.1.20", 203.0, pmDirectThermal),
            list[0].get());
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, pmZebZT410, "TCP_192.168.1.20", 300.0, pmDirectThermal), nullptr);
  // pmSetInPrinter is no wildcard: it does not match a printer stored as direct thermal.
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, pmZebZT410, "TCP_192.168.1.20", 203.2, pmSetInPrinter), nullptr);
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, "Tec"), list[1].get());
  EXPECT_EQ(TPrinterInfo::SearchForPrinter(list, "tec"), nullptr);
}

TEST(PrinterInfo, NewNamesAvoidTakenOnes) {
  auto listOf = [](const QStringList& names) {
    TPrinterInfoList list;
    for (const QString& name : names) {
      list.push_back(std::make_unique<TPrinterInfo>());
      list.back()->PrinterName = name;
    }
    return list;
  };
  struct TCase {
    QStringList Taken;
    QString OldName;
    QString Expected;
  };
  // A number after the last underscore is counted on until a free name is found: with Printer_3
  // and Printer_4 taken, the result is Printer_5. Any other ending gets a new suffix from _1, and
  // that covers a word, nothing at all or a negative number: "abc_" becomes "abc__1" and "Line_-2"
  // becomes "Line_-2_1". A name that is free is returned unchanged.
  const TCase cases[] = {
      {{}, "New", "New"},
      {{"New"}, "New", "New_1"},
      {{"New", "New_1", "New_2"}, "New", "New_3"},
      {{"Printer_3"}, "Printer_3", "Printer_4"},
      {{"Printer_3", "Printer_4"}, "Printer_3", "Printer_5"},
      {{"My_Printer"}, "My_Printer", "My_Printer_1"},
      {{"abc_"}, "abc_", "abc__1"},
      {{"Line_-2"}, "Line_-2", "Line_-2_1"},
      // A stored number past the loop's bound: the next candidate is returned untested.
      {{"P_20000"}, "P_20000", "P_20001"},
  };
  for (const TCase& c : cases) {
    const TPrinterInfoList list = listOf(c.Taken);
    EXPECT_EQ(TPrinterInfo::GenerateNewPrnName(list, c.OldName), c.Expected) << c.OldName.toStdString();
  }
}

TEST(PrinterInfo, DeleteLastPrinterMarksTheFirstTemporaryOne) {
  TPrinterInfoList list = SamplePrinters();
  list.push_back(std::make_unique<TPrinterInfo>());
  list.back()->PrinterName = "~a";
  list.push_back(std::make_unique<TPrinterInfo>());
  list.back()->PrinterName = "~b";
  // The list is now two stored printers, then ~a at place 2 and ~b at place 3. Only ~a gets the
  // mark, and nothing is removed, so pointers into the list stay valid.
  TPrinterInfo::DeleteLastPrinter(list);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_FALSE(list[1]->IsDeleted);
  EXPECT_TRUE(list[2]->IsDeleted);
  EXPECT_FALSE(list[3]->IsDeleted);
}

}  // namespace
