// Label files: the fixtures open with every value in place, saves round-trip, bad files
// are refused without touching anything, and the safe save keeps the old file whole.
#include "label_test_support.h"

#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

#include "base/my_exception.h"
#include "model/ob_model_text_intf.h"
#include "platform/folders.h"
#include "support/python.h"

namespace {
QString Fixture(const char* name) { return TestEnv::Fixture(QStringLiteral("labels/") + name); }

// Runs fn in a child process as "nobody" when the tests run as root (root ignores file
// permissions), with an optional file-size limit; returns fn's exit code.
int RunRestricted(const std::function<int()>& fn, rlim_t fileSizeLimit = RLIM_INFINITY) {
  // The child works on a copy of the parent's memory, so whatever fn changes in a label stays
  // there and only the exit code comes back. The result is -1 when the fork fails or a signal ends
  // the child.
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group. Codes 90 and 91 lie outside the 0 to 3 that the test's fn returns, so a
    // failed set-up is not taken for a result.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    if (fileSizeLimit != RLIM_INFINITY) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(91);
    }
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
    // child does not run the end of the test program a second time.
    _exit(fn());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test an emptied folder named after it, so tests can write files under fixed names
// without meeting each other's. The usual path through a test is CopyFixture, Open, a change,
// PerformSaving, and then a look at the bytes or a second Open.
class LabelFilesTest : public LabelTest {
 protected:
  void SetUp() override {
    // The name of a parameterised test holds a "/", which would otherwise make a nested folder.
    FFolder = TestEnv::FreshFolder(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_'));
  }
  QString Path(const QString& name) const { return FFolder + "/" + name; }

  // Copies a fixture into the test's folder under another name.
  QString CopyFixture(const char* fixture, const QString& name) {
    const QString path = Path(name);
    // Tests save over this copy, so the fixture itself keeps its bytes for the other tests.
    WriteAll(path, ReadAll(Fixture(fixture)));
    return path;
  }

  // EXPECT is used because ASSERT needs a function that returns nothing. The label is therefore
  // handed back even when LoadLabel returns false, while an exception from it passes on to the
  // test.
  std::unique_ptr<TThermalLabel> Open(const QString& path) {
    auto label = NewLabel();
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }

  QString FFolder;
};

// The one list of expected values for both full.xml and full.vlx, used on the fixtures and again
// on a saved and reopened copy. A value belongs here only if it survives a save; the save number
// does not, so its check stands in the test that opens the fixtures. An ASSERT that fails here
// leaves this function only, and the caller goes on.
void ExpectFixtureValues(TThermalLabel& l) {
  EXPECT_EQ(l.FDPI, dpi300);
  EXPECT_EQ(l.FPrintMode, pmThermalTransfer);
  EXPECT_EQ(l.FWidthMM, 1016);
  EXPECT_EQ(l.FHeightMM, 508);
  EXPECT_DOUBLE_EQ(l.FZoom, 1.5);
  EXPECT_EQ(l.FHeadHeat, 12);
  EXPECT_TRUE(l.FDontSendHeadHeat);
  EXPECT_EQ(l.FPrintSpeed, spd5in);
  EXPECT_TRUE(l.FDontSendPrintSpeed);
  EXPECT_EQ(l.FPrintCopies, 3);
  EXPECT_EQ(l.FPaperKind, -1);
  EXPECT_EQ(l.FSensorType, stRear);
  EXPECT_EQ(static_cast<int>(l.FCodePage), 7);
  EXPECT_EQ(l.FOffsetY, 40);
  EXPECT_EQ(l.PrintOutOffset().Value, 40);
  EXPECT_EQ(l.ColumnOffset().Value, -12);
  EXPECT_TRUE(l.ColumnOffset().DontSend);
  EXPECT_EQ(l.CutterOffset().Value, 15);
  EXPECT_EQ(l.CutterOffset().WhenToCut, cutAfterLabels);
  EXPECT_EQ(l.CutterOffset().CutNumber, 4);
  EXPECT_EQ(l.PeelerOffsetFromLabel().Value, 22);
  EXPECT_EQ(l.TearOffOffset().Value, -5);
  EXPECT_TRUE(l.ApplicatorOffset().DontSend);
  EXPECT_EQ(l.FAddOnFromLabel, addCutter);
  // The addresses are compared, so the active offset must be the cutter's own object and not a
  // copy with equal values. It goes with the cutter being the label's add-on.
  EXPECT_EQ(&l.ActivePrinterOffset(), &l.CutterOffset());
  EXPECT_TRUE(l.FDontSendAfterPrintSettings);
  EXPECT_TRUE(l.FFastFrames);
  EXPECT_EQ(l.FPaintMode, pmXOR);
  EXPECT_EQ(l.FColumns, 2);
  EXPECT_EQ(l.FColumnGap, 30);
  EXPECT_EQ(l.FColumnYShift, 5);
  EXPECT_EQ(l.FRows, 4);
  EXPECT_EQ(l.FRowGap, 20);
  EXPECT_EQ(l.FPrintDirection, pdDownTop);
  EXPECT_FALSE(l.FPrinterShift);
  EXPECT_EQ(l.FFullDatabaseName, "/data/towary.db");
  EXPECT_EQ(l.FADOConnectionString, "Provider=SQLite;Data Source=/data/towary.db");
  EXPECT_EQ(l.FDatabaseTableName, "Towary");
  EXPECT_TRUE(l.FQuantityFromDatabase);
  EXPECT_EQ(l.FQuantityField, "Ilosc");
  EXPECT_TRUE(l.FLabelCopiesFromDatabase);
  EXPECT_EQ(l.FLabelCopiesField, "Kopie");
  EXPECT_TRUE(l.FColumnNamesInFirstRow);
  EXPECT_EQ(l.FQuery, "SELECT * FROM Towary WHERE Cena > 10");
  EXPECT_TRUE(l.FIsQuery);
  EXPECT_TRUE(l.FWriteToExcelEnabled);
  EXPECT_EQ(static_cast<int>(l.FPrinter), 72);
  EXPECT_EQ(l.FPortName, "TCP_192.0.2.7:9100");
  EXPECT_EQ(l.FPrinterName, "Packing line");
  EXPECT_TRUE(l.FReadOnly);
  EXPECT_TRUE(l.FWaitForPeelOff);
  EXPECT_TRUE(l.FActiveKit);
  EXPECT_EQ(l.FKitSwapFileName, "kit.swp");
  EXPECT_EQ(l.FKitSummaryLabelName, "summary.vlx");
  EXPECT_EQ(l.FNoOfItemsInKit, 6);
  EXPECT_EQ(l.FKitSummaryLabelCopies, 2);
  EXPECT_TRUE(l.FKitPrint && l.FPrintIncompleteKit && l.FConfirmKitPrint);
  const TWeighingConfig& w = l.FWeighingConfig;
  EXPECT_TRUE(w.FWeighing);
  EXPECT_EQ(l.FScalesPort, 3);
  EXPECT_TRUE(w.FWeightToFile);
  EXPECT_FALSE(w.FFilenameAuto);
  EXPECT_EQ(w.FWeightFilename, "weights.dat");
  EXPECT_TRUE(w.FCheckThresholds);
  EXPECT_DOUBLE_EQ(w.FUpperThreshold, 12.75);  // "," in the file
  EXPECT_DOUBLE_EQ(w.FLowerThreshold, 0.25);   // "." in the file
  EXPECT_TRUE(w.FPrintAfterCheck);
  EXPECT_EQ(l.FHDotSize, 2);
  EXPECT_EQ(l.FVDotSize, 3);
  EXPECT_FALSE(l.FNative);
  // In memory the lines end in "\r\n", though a saved file holds "\n" alone, so reading has to put
  // the "\r" back.
  EXPECT_EQ(l.FValueDefinition, "A:=1;\r\nB:=A+1");
  EXPECT_TRUE(l.FParser && l.FSendAndDontPrint && l.FSaveToGraphics);
  EXPECT_TRUE(l.FBackgroundActive && l.FBackgroundStretch && l.FBackgroundSaveInLabel);
  EXPECT_EQ(l.FBackgroundFileName, "back.png");
  EXPECT_EQ(l.FBackgroundImage.Kind, "PNG");
  EXPECT_EQ(l.FBackgroundImage.Image.size(), QSize(2, 2));
  // Column 0, row 1: the lower left of the four pixels. Its blue also shows that red and blue are
  // not swapped.
  EXPECT_EQ(l.FBackgroundImage.Image.pixel(0, 1), qRgb(0, 0, 255));
  const TSaveToLogSettings& s = l.FSaveToLogSettings;
  EXPECT_TRUE(s.FSaveToLogEnabled && s.FLogToTextEnabled && s.FLogUseGlobalFilename && s.FAutoLogFilename);
  EXPECT_EQ(s.FLogFilename, "print.log");
  EXPECT_EQ(s.FLogFilenameFormat, "yyyymmdd");
  EXPECT_EQ(s.FLogDividingChar, "\t");
  EXPECT_EQ(s.FLogDelimitingChar, "\"");
  EXPECT_TRUE(s.FLogWriteColumnHeader && s.FLogToDatabase && s.FUseGlobalArchive);
  EXPECT_FALSE(s.FUseGlobalSettings);
  EXPECT_EQ(s.FLogTableName, "PrintLog");
  // ASSERT, because the lines below index entries 0 and 1 and a shorter list would be read past
  // its end.
  ASSERT_EQ(s.FSaveToLogList.size(), 2u);
  EXPECT_EQ(s.FSaveToLogList[1].ID, 10001);
  EXPECT_EQ(s.FSaveToLogList[0].FieldName, "Serial");
  const TBarcodeVerifyingSettings& v = l.FBarcodeVerifyingSettings;
  EXPECT_TRUE(v.Enabled && v.FullPageMode && v.PrintPatternInCaseOfError);
  EXPECT_EQ(v.VerifyTrigger, "T");
  EXPECT_EQ(v.NumberOfCodesToVerify, 2);
  EXPECT_DOUBLE_EQ(l.FLoadedVersion, 1.35);

  // A wrong count stops here, before models are fetched by name and used through the pointer
  // without a null check.
  ASSERT_EQ(l.ObjectCount(), 4);
  // The counter's text is compared as a string, so its leading zeros must survive; read as a
  // number it would become 123.
  EXPECT_EQ(l.GetModel("Serial")->GetText(), "000123");
  EXPECT_TRUE(l.GetModel("Serial")->GetIsCounter());
  EXPECT_EQ(l.GetModel("Serial")->GetStep(), 2);
  EXPECT_TRUE(l.GetModel("Packed")->GetIsDate());
  EXPECT_EQ(l.GetModel("Frame")->GetWidthMM(), 996);
  EXPECT_EQ(l.GetModel("Rule")->GetObjType(), otLine);
  EXPECT_TRUE(l.FLoaded);
  EXPECT_EQ(l.FName.isEmpty(), false);
}

TEST_F(LabelFilesTest, FixturesOpenWithEveryValueWhereItBelongs) {
  for (const char* name : {"full.xml", "full.vlx"}) {
    SCOPED_TRACE(name);
    // Warnings gathers over the whole test, so without this the second file would answer for those
    // of the first.
    Warnings.clear();
    auto label = Open(Fixture(name));
    ExpectFixtureValues(*label);
    EXPECT_EQ(label->FLabelSaveNumber, 9);  // read, never written
    EXPECT_EQ(label->GetModel("Packed")->GetText(), "2024-05-17");
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join('\n').toStdString();
  }
}

// The comparison is between the first save and the second, not with the fixture, whose layout may
// differ from what the writer makes. What must hold is that a file the program wrote comes back
// byte for byte when it is opened and saved again.
TEST_F(LabelFilesTest, SaveReopenSaveGivesTheSameXml) {
  for (const char* fixture : {"full.xml", "full.vlx"}) {
    SCOPED_TRACE(fixture);
    // Takes the part after the last dot, "full.vlx" giving "vlx". The copy must keep the extension
    // because it decides the format: ".vlx" is compressed, ".xml" is plain text.
    const QString ext = QString::fromLatin1(fixture).section('.', -1);
    const QString path = CopyFixture(fixture, "round." + ext);
    auto first = Open(path);
    // Set by hand so that the false found after the save can only be the save's doing.
    first->FModified = true;
    ASSERT_TRUE(PerformSaving(*first));
    EXPECT_FALSE(first->GetModified());
    const QByteArray once = ReadAll(path);
    auto second = Open(path);
    ExpectFixtureValues(*second);
    ASSERT_TRUE(PerformSaving(*second));
    EXPECT_EQ(ReadAll(path), once);
    // Looks for any name with a "~" in it, as a temporary file left by a save would have. Hidden
    // is asked for because a listing otherwise leaves out names that start with a dot.
    EXPECT_TRUE(QDir(FFolder).entryList({"*~*"}, QDir::Files | QDir::Hidden).isEmpty());
  }
}

// A label stores what its user set. The weight file's default lies in the program's folder
// and is worked out when needed, so a label saved elsewhere does not carry that folder.
TEST_F(LabelFilesTest, ASavedLabelHoldsNoPathOfTheProgramFolder) {
  auto label = NewLabel();
  label->FName = Path("new.xml");
  ASSERT_TRUE(PerformSaving(*label));
  // absolutePath gives the folder without a slash at its end, so the search also finds it where no
  // slash follows.
  const QString programFolder = QDir(Folders::ProgramFolder()).absolutePath();
  const QString text = QString::fromUtf8(ReadAll(label->FName));
  EXPECT_FALSE(text.contains(programFolder)) << text.toStdString();
  // The name was never set, so WeightFileOf works out the default at the moment of asking; the
  // saved text above shows that this default did not leak into the file.
  EXPECT_EQ(WeightFileOf(label->FWeighingConfig), Folders::ProgramFolder() + "wagi.dat");

  // A file the user set is kept as set.
  label->FWeighingConfig.FWeightFilename = Path("scale.dat");
  ASSERT_TRUE(PerformSaving(*label));
  auto reopened = Open(label->FName);
  EXPECT_EQ(WeightFileOf(reopened->FWeighingConfig), Path("scale.dat"));
}

// A save to a name where a named pipe, a folder or a device stands writes nothing there and
// says what stands there, rather than the system's bare "Invalid argument".
TEST_F(LabelFilesTest, ASaveWhereNoFileStandsSaysWhatStandsThere) {
  // Opening a pipe for writing waits until someone reads from it, so a save that simply opened
  // this name would hang rather than fail.
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.xml")).constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkpath(Path("folder.xml")));
  // The name is a link to the device. The save has to look at what the link leads to, yet the
  // message is expected to give the link's own path.
  ASSERT_TRUE(QFile::link("/dev/null", Path("device.xml")));
  const struct {
    const char* Name;
    const char* Told;
  } cases[] = {{"pipe.xml", " is a named pipe, not a file, so nothing was written into it"},
               {"folder.xml", " is a folder, not a file, so nothing was written into it"},
               {"device.xml", " is a device, not a file, so nothing was written into it"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto label = NewLabel();
    label->FName = Path(c.Name);
    QString error;
    EXPECT_FALSE(PerformSaving(*label, &error));
    // The path must be followed directly by the words about its kind, so a message that names the
    // wrong kind for a path fails too.
    EXPECT_TRUE(error.startsWith(GetLangText("strLabelSaveFailed")) && error.contains(Path(c.Name) + c.Told))
        << error.toStdString();
  }
}

TEST_F(LabelFilesTest, SavedVlxIsOneZlibStreamOfWellFormedLabelXml) {
  const QString path = CopyFixture("full.vlx", "check.vlx");
  auto label = Open(path);
  ASSERT_TRUE(PerformSaving(*label));
  // Inflated by Python's zlib and checked by xmllint, neither of which we wrote.
  const QString xml = Path("check.xmlout");
  QProcess python;
  // With -c, argv[1] is the saved label and argv[2] the file for the inflated text. A stream that
  // is damaged or ends early raises an error in Python, which shows as a non-zero exit code.
  python.start(TestEnv::Python(),
               {"-c", "import sys,zlib; open(sys.argv[2],'wb').write(zlib.decompress(open(sys.argv[1],'rb').read()))",
                path, xml});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QProcess lint;
  lint.start("xmllint", {"--noout", xml});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  struct Check {
    const char* XPath;
    const char* Expected;
  };
  // XPath counts from 1, so Element[2] is entry 1 of the log list, with ID 10001. The threshold
  // that was read with a comma has to be written as 12.75 with a point, and a count of 0 shows
  // that SaveNumber is left out of the file.
  for (const Check& c :
       {Check{"string(/Verolant/Zoom)", "1.5"}, Check{"string(/Verolant/UpperThreshold)", "12.75"},
        Check{"string(/Verolant/Components/Count)", "4"}, Check{"string(/Verolant/Components/Component[4]/Type)", "1"},
        Check{"string(/Verolant/CutterOffsetExt/CutNumber)", "4"},
        Check{"string(/Verolant/SaveToLog/Elements/Element[2]/@ID)", "10001"},
        Check{"count(/Verolant/SaveNumber)", "0"}}) {
    QProcess query;
    query.start("xmllint", {"--xpath", c.XPath, xml});
    ASSERT_TRUE(query.waitForFinished(30000));
    // xmllint ends its answer with a line break, which trimmed takes off before the comparison.
    EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), c.Expected) << c.XPath;
  }
}

TEST_F(LabelFilesTest, BadFilesAreRefusedAndLeftAsTheyAre) {
  const QByteArray compressed = ReadAll(Fixture("full.vlx"));
  const QByteArray xml = ReadAll(Fixture("full.xml"));
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Key;
  };
  // Each row gives a file name, its bytes and the key of the expected message. The extension picks
  // the reader: the same kind of damage is reported as bad data in a ".vlx" and as bad XML in a
  // ".xml". Cutting 40 bytes off the XML takes away the end of the root element, and an empty
  // ".vlx" counts as damaged data, not as an empty label.
  const Case cases[] = {
      {"cut.vlx", compressed.left(compressed.size() / 2), "strLabelDataDamaged"},
      {"noise.vlx", QByteArray("not zlib data at all"), "strLabelDataDamaged"},
      {"broken.xml", xml.left(xml.size() - 40), "strLabelXmlInvalid"},
      {"other.xml", QByteArray("<?xml version=\"1.0\"?><Invoice><Total>1</Total></Invoice>"), "strLabelNotALabelFile"},
      {"empty.vlx", QByteArray(), "strLabelDataDamaged"},
      {"old.vlt", QByteArray("\x01\x02\x03", 3), "strLabelFileTruncated"},
      {"badtype.xml", QByteArray("<Verolant><Components><Component><Type>x</Type></Component></Components></Verolant>"),
       "strLabelObjectTypeInvalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Path(c.Name);
    WriteAll(path, c.Bytes);
    auto label = NewLabel();
    try {
      LoadLabel(*label, path, TLoadOptions{});
      // Reached whenever LoadLabel does not throw, so a plain false returned for a bad file fails
      // the test as well.
      ADD_FAILURE() << "opened";
    } catch (const EMyException& e) {
      // The text is looked up by key, so the check holds in whichever language the messages are
      // loaded.
      EXPECT_TRUE(e.Message().startsWith(GetLangText(c.Key))) << e.Message().toStdString();
    }
    EXPECT_FALSE(label->FLoaded);
    EXPECT_EQ(ReadAll(path), c.Bytes);
  }
  // A missing file is refused the same way.
  auto label = NewLabel();
  EXPECT_THROW(LoadLabel(*label, Path("absent.vlx"), TLoadOptions{}), EMyException);
  // A label whose load failed must not take on the file's name, or a later save would go there.
  EXPECT_TRUE(label->FName.isEmpty());
}

TEST_F(LabelFilesTest, OpenErrorsNameTheFileAndSayWhereAndWhat) {
  const QByteArray compressed = ReadAll(Fixture("full.vlx"));
  struct Case {
    const char* Name;
    QByteArray Bytes;
    QStringList Says;  // besides the file's name
  };
  // The column counts characters ("żółw" is four of them in eight bytes) and points at the
  // name of the end tag that does not match.
  const QByteArray mismatched =
      "<?xml version=\"1.0\"?>\n<Verolant>\n  <WidthMM>500</WidthMM>\n"
      "  <Text>\xC5\xBC\xC3\xB3\xC5\x82w</Text><HeightMM>300</WidthMM>\n</Verolant>\n";
  const QString position = FillPlaceholders(GetLangText("strLineAndColumn"), {"4", "35"});
  // The UTF-16 row holds the same text behind its byte order mark and must give the same position,
  // so columns do not depend on the encoding. In "bom.xml" the mark is not counted: "<Verolant>"
  // fills columns 1 to 10, "<A>" 11 to 13 and "</" 14 and 15, which puts "B" at 16.
  const Case cases[] = {
      {"cut.vlx", compressed.left(compressed.size() / 2), {GetLangText("strLabelDataDamaged")}},
      {"mismatched.xml", mismatched, {GetLangText("strLabelXmlInvalid"), position}},
      {"mismatched16.xml",
       QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(QString::fromUtf8(mismatched).utf16()),
                                           QString::fromUtf8(mismatched).size() * 2),
       {position}},
      {"bom.xml",
       "\xEF\xBB\xBF<Verolant><A></B></Verolant>",
       {FillPlaceholders(GetLangText("strLineAndColumn"), {"1", "16"})}},
      {"invoice.xml",
       "<?xml version=\"1.0\"?><Invoice><Total>1</Total></Invoice>",
       {GetLangText("strLabelNotALabelFile"), FillPlaceholders(GetLangText("strLabelRootElementIs"), {"Invoice"})}},
      {"short.vlt", QByteArray("\x01\x02\x03", 3), {GetLangText("strLabelFileTruncated")}},
      {"badtype.xml",
       "<Verolant><Components><Component><Type>x</Type></Component></Components></Verolant>",
       {GetLangText("strLabelObjectTypeInvalid")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Path(c.Name);
    WriteAll(path, c.Bytes);
    auto label = NewLabel();
    try {
      LoadLabel(*label, path, TLoadOptions{});
      ADD_FAILURE() << "opened";
    } catch (const EMyException& e) {
      // The whole path is looked for, not just the file's name, so the user can tell files of the
      // same name apart.
      EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
      for (const QString& part : c.Says) EXPECT_TRUE(e.Message().contains(part)) << e.Message().toStdString();
    }
  }
}

TEST_F(LabelFilesTest, BadValuesAndUnknownKindsOpenWithWarnings) {
  const QString path = Path("odd.xml");
  // Count says 3 while four components follow. All four are accounted for below, one as a model
  // and three as kept objects, so the reader goes by the elements and not by Count.
  WriteAll(path,
           "<?xml version=\"1.0\"?><Verolant><DPI>7</DPI><PrintSpeed>40</PrintSpeed><PaperKind>-10</PaperKind>"
           "<AddOn>9</AddOn><Printer>207</Printer><Columns>0</Columns><HeadHeat>hot</HeadHeat><Zoom>x</Zoom>"
           "<Components><Count>3</Count>"
           "<Component><Type>5</Type><ObjectName>Code</ObjectName></Component>"
           "<Component><Type>8</Type></Component>"
           "<Component><Type>0</Type><ObjectName>Box</ObjectName></Component>"
           "<Component><ObjectName>NoType</ObjectName></Component></Components></Verolant>");
  auto label = Open(path);
  EXPECT_EQ(label->FDPI, dpi200);
  EXPECT_EQ(label->FPrintSpeed, spd3in);
  EXPECT_EQ(label->FPaperKind, 0);
  // The bad add-on falls back to none; the bound printer then lends its own (a new
  // temporary printer tears off).
  EXPECT_EQ(label->ActiveAddOn(), addTear);
  EXPECT_EQ(static_cast<int>(label->FPrinter), 0);
  // Columns and HeadHeat fall back to 1 and 10 without a warning, which is why neither is in the
  // list of names below.
  EXPECT_EQ(label->FColumns, 1);
  EXPECT_EQ(label->FHeadHeat, 10);
  // An unreadable zoom reads as 0, which no label holds.
  EXPECT_DOUBLE_EQ(label->FZoom, 1.0);
  ASSERT_EQ(label->ObjectCount(), 1);
  EXPECT_EQ(label->GetModelAt(0)->GetObjectName(), "Box");
  const QString changed = GetLangText("strChangedToDefaultValue");
  for (const char* name : {" DPI", " PrintSpeed", " PaperKind", " AddOn", " Printer", " Zoom"})
    EXPECT_TRUE(Warnings.contains(changed + name)) << name;
  // Objects this test build cannot make (no barcode kind is registered here), of a type
  // without a kind, and without a type are kept unread, each named in a warning.
  EXPECT_EQ(label->KeptComponents().Count(), 3);
  // A "?" stands in for whichever of name and type the component lacks.
  for (const QString& kept :
       {QStringLiteral("“Code” (type 5)"), QStringLiteral("“?” (type 8)"), QStringLiteral("“NoType” (type ?)")})
    EXPECT_TRUE(Warnings.contains(FillPlaceholders(GetLangText("strObjectKeptUnchanged"), {kept})))
        << kept.toStdString();
  // Six values changed to defaults and three objects kept. The exact total also catches a warning
  // given twice or one that nobody expected.
  EXPECT_EQ(Warnings.size(), 9);

  Warnings.clear();
  const QString bare = Path("bare.xml");
  WriteAll(bare, "<Verolant><WidthMM>500</WidthMM></Verolant>");
  auto empty = Open(bare);
  EXPECT_EQ(empty->FWidthMM, 500);
  // The whole list is compared, so a label without Components opens with this one warning and no
  // other.
  EXPECT_EQ(Warnings, QStringList{GetLangText("strLabelComponentsMissing")});
}

TEST_F(LabelFilesTest, InflatedTextWithoutByteOrderMarkIsRepaired) {
  const QByteArray bad("\xE0\x80\x80", 3);
  // Between B and C the bytes are E0, E0 80 80, 80 80. Taking out the inner three brings the outer
  // E0 80 80 together, so the repair must also catch a sequence that its own removal creates. The
  // "C" stands in a literal of its own because it is a hex digit and would otherwise be read as
  // part of the \x80 escape.
  const QByteArray text = "<Verolant><PortName>A" + bad + "B\xE0" + bad + "\x80\x80" + "C</PortName></Verolant>";
  const QString path = Path("repair.vlx");
  WriteAll(path, ZlibCompress(text));
  auto label = Open(path);
  EXPECT_EQ(label->FPortName, "ABC");
  // Text that starts with a byte order mark is returned untouched, even with the same bad bytes in
  // it.
  EXPECT_EQ(RepairInflatedLabelText("\xEF\xBB\xBF" + bad), "\xEF\xBB\xBF" + bad);
}

TEST_F(LabelFilesTest, AVeryLargeTextNodeOpens) {
  // 33,554,432 characters in a single node. The file on disk stays small because one repeated
  // letter compresses very well; it is the inflated text that is large.
  const QByteArray big(32 * 1024 * 1024, 'x');
  const QString path = Path("big.vlx");
  WriteAll(path, ZlibCompress("<Verolant><ValueDefinition>" + big + "</ValueDefinition></Verolant>"));
  auto label = Open(path);
  EXPECT_EQ(label->FValueDefinition.size(), big.size());
}

// A save through a symbolic link writes the file the link names, and the link stays one.
TEST_F(LabelFilesTest, ASaveThroughALinkWritesTheFileItNames) {
  const QString real = CopyFixture("full.vlx", "a.vlx");
  ASSERT_TRUE(QFile::link(real, Path("link.vlx")));
  auto label = Open(Path("link.vlx"));
  // Read before the save, since the number goes up by one in memory with each successful save
  // although the file never receives it.
  const int saves = label->FLabelSaveNumber;
  label->FPortName = "TCP_moved";
  ASSERT_TRUE(PerformSaving(*label));
  EXPECT_EQ(label->FLabelSaveNumber, saves + 1);
  // A save that renamed its new file over the link would leave an ordinary file here, and the
  // target would be empty.
  EXPECT_EQ(QFileInfo(Path("link.vlx")).symLinkTarget(), real);
  EXPECT_EQ(Open(real)->FPortName, "TCP_moved");
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden | QDir::System), (QStringList{"a.vlx", "link.vlx"}));
}

// Two documents of one label file saving at the same moment (two workstations, two scripts):
// each save claims a temporary name of its own, so none fails with "File exists", and none is
// left behind.
TEST_F(LabelFilesTest, SavesOfOneFileAtTheSameMomentAllSucceed) {
  const QString path = CopyFixture("full.vlx", "shared.vlx");
  auto first = Open(path);
  auto second = Open(path);
  constexpr int Saves = 150;
  std::atomic<int> failed{0};
  // Each thread works on its own label and the two share only the path. Failures are counted in an
  // atomic, as both threads may add to it at once, and are checked after the join.
  auto save = [&](TThermalLabel* label) {
    for (int i = 0; i < Saves; ++i) {
      QString error;
      if (!PerformSaving(*label, &error)) ++failed;
    }
  };
  std::thread a(save, first.get()), b(save, second.get());
  a.join();
  b.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files), QStringList{QStringLiteral("shared.vlx")});
  // Whichever save came last, the file must be one whole label; a mix of two would not open.
  Open(path);
}

TEST_F(LabelFilesTest, FailedSavesKeepTheOldFileAndTheLabelModified) {
  // A read-only file in a read-only folder, then a disk that fills up (a file-size limit)
  // part-way.
  QTemporaryDir dir(QDir::tempPath() + "/verolant-label-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/locked.vlx";
  WriteAll(path, ReadAll(Fixture("full.vlx")));
  const QByteArray original = ReadAll(path);
  // On a folder the Exe bits are the right to enter it. The Owner bits count when an ordinary user
  // runs the tests, the Other bits when root does and the child has become another user.
  const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
  QFile::setPermissions(dir.path(), readOnly);
  // The label is loaded here, in the parent, and each child inherits it through the fork. Since
  // nothing comes back, the second attempt starts from the same modified label as the first.
  auto label = Open(path);
  label->FModified = true;
  // 0: the save failed, said why and left the label modified.
  auto attempt = [&label] {
    QString error;
    if (PerformSaving(*label, &error)) return 1;
    if (!error.startsWith(GetLangText("strLabelSaveFailed"))) return 2;
    return label->GetModified() ? 0 : 3;
  };
  EXPECT_EQ(RunRestricted(attempt), 0);
  EXPECT_EQ(ReadAll(path), original);

  // The folder and the file become writable again, so that the next attempt fails at the size
  // limit and not at the permissions.
  QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner | QFileDevice::WriteOther);
  QFile::setPermissions(
      path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
  // 512 bytes must stay below the size of the saved label, or the write would fit and attempt
  // would return 1.
  EXPECT_EQ(RunRestricted(attempt, 512), 0);
  EXPECT_EQ(ReadAll(path), original);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.vlx"});
  // Others lose the right to write, while the owner keeps it, because deleting the file inside at
  // the end of the test needs it.
  QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
}

TEST_F(LabelFilesTest, WriterRules) {
  auto label = NewLabel();
  label->FName = Path("rules.xml");
  // With this flag the extension of the database name is replaced on writing: "/data/stock.dbf"
  // goes out as "/data/stock.DFP".
  label->FIsFoxPro = true;
  label->FFullDatabaseName = "/data/stock.dbf";
  // The leading "~" is dropped in the file, so only "Temporary" is written.
  label->FPrinterName = "~Temporary";
  label->FZoom = 0.75;
  label->FValueDefinition = "X:=\"Zażółć\";\r\nY:=2";
  // The encoding comes from the settings lines handed to the constructor, so this label is written
  // in windows-1250 and the other in UTF-8 from the same value.
  TThermalLabel encoded(pmCLP621, QStringList{"[Settings]", "XMLEncoding=windows-1250"}, "u");
  encoded.FName = Path("cp1250.xml");
  encoded.FValueDefinition = label->FValueDefinition;
  ASSERT_TRUE(PerformSaving(*label));
  ASSERT_TRUE(PerformSaving(encoded));

  const QByteArray utf8 = ReadAll(label->FName);
  EXPECT_TRUE(utf8.contains("<FullDatabaseName>/data/stock.DFP</FullDatabaseName>"));
  EXPECT_TRUE(utf8.contains("<PrinterName>Temporary</PrinterName>"));
  EXPECT_TRUE(utf8.contains("<Zoom>0.75</Zoom>"));
  // Quotes in element text may stand as they are or as &quot;, and both mean the same to a reader,
  // so either is accepted.
  EXPECT_TRUE(utf8.contains("<ValueDefinition>X:=&quot;Zażółć&quot;;\nY:=2</ValueDefinition>") ||
              utf8.contains("<ValueDefinition>X:=\"Zażółć\";\nY:=2</ValueDefinition>"));
  const QByteArray cp1250 = ReadAll(encoded.FName);
  EXPECT_TRUE(cp1250.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
  // One byte for each Polish letter: BF is ż, F3 is ó, B3 is ł and E6 is ć. UTF-8 would take two
  // for each, so this proves that the text was converted and not just declared so.
  EXPECT_TRUE(cp1250.contains("Za\xBF\xF3\xB3\xE6"));
  auto back = NewLabel();
  ASSERT_TRUE(LoadLabel(*back, encoded.FName, TLoadOptions{}));
  // Equal again, "\r\n" included, so both the letters and the line ends survive the trip through
  // this encoding.
  EXPECT_EQ(back->FValueDefinition, label->FValueDefinition);
}
}  // namespace
