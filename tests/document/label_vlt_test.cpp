// The older binary label record: fixtures of old versions written field by field open
// with every value in place, saves reproduce themselves byte for byte, and cut or hostile
// files are refused without touching the document.
#include "label_test_support.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "app/global_tables.h"
#include "base/my_exception.h"
#include "app/string_list.h"
#include "app/vlo_string_list.h"
#include "document/label_settings_table.h"
#include "document/label_vlt_reader.h"
#include "document/label_vlt_writer.h"
#include "model/ob_model_rectangle_intf.h"
#include "printers/th_printer_info.h"

namespace {
// Gives fixtures where they lie. Tests that only read open them there, while those that save or
// check FName first copy the bytes into their own folder.
QString LabelPath(const char* name) { return TestEnv::Fixture(QStringLiteral("labels/") + name); }

// The INI section the reader takes the fitted add-on from: the catalogue's name of the model.
QString SectionOf(TPrinters model) {
  const TVloStringList& list = PrinterModelList();
  // The first catalogue entry with the wanted model wins. An entry without printer info is passed
  // over, and a model not found in the list falls back to PrinterModelName.
  for (int i = 0; i < list.Count(); ++i)
    if (const auto* info = list.ObjectAs<TThPrinterInfo>(i); info && info->Model == model) return info->Name;
  return PrinterModelName(model);
}

// Labels come from LabelWithIni or OpenFile when the INI lines matter, and from the base's
// NewLabel when they don't. Warnings from both kinds gather in one list, so a test that loads
// several files clears it before the load whose warnings it checks.
class VltTest : public LabelTest {
 protected:
  // The reader's own warnings: replaced values and object kinds (the printer binding may
  // add its own about the driver).
  QStringList ReaderWarnings() const {
    // Matching is by the start of the text because the name or number of the replaced thing
    // follows the message, as in the message for a changed value followed by " DPI".
    QStringList own;
    for (const QString& w : Warnings)
      if (w.startsWith(GetLangText("strChangedToDefaultValue")) ||
          w.startsWith(GetLangText("strLabelObjectKindUnknown")))
        own << w;
    return own;
  }

  void SetUp() override {
    // Each test gets a folder named after itself, so files of the same name in two tests don't
    // meet. A slash in a test name would make a nested folder, hence the underscore.
    FFolder = TestEnv::FreshFolder(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_'));
  }
  QString Path(const QString& name) const { return FFolder + "/" + name; }

  std::unique_ptr<TThermalLabel> LabelWithIni(const QStringList& ini) {
    auto label = std::make_unique<TThermalLabel>(pmCLP621, ini, QStringLiteral("tester"));
    // Unlike NewLabel, this handler keeps the message about a missing driver too, so tests that
    // open files this way check ReaderWarnings and not the bare list. It captures the fixture, so
    // the label must not outlive the test.
    label->SetProcShowErrors([this](const QStringList& list) { Warnings << list; });
    return label;
  }

  std::unique_ptr<TThermalLabel> OpenFile(const QString& path, const QStringList& ini = {}) {
    auto label = LabelWithIni(ini);
    // This is EXPECT and not ASSERT because a fatal assertion can't be used in a function that
    // returns a value. After a failed load the test goes on with whatever the label holds.
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }

  QString FFolder;
};

// The eight bytes of a real as the record stores them, lowest byte first on any machine. It serves
// to compare a file's version field or to put a bad one in its place.
QByteArray Double(double value) {
  QByteArray bytes(8, '\0');
  quint64 bits = 0;
  std::memcpy(&bits, &value, 8);
  qToLittleEndian(bits, bytes.data());
  return bytes;
}

TEST_F(VltTest, Version127OpensWithEveryValueWhereTheRecordPutsIt) {
  const QString path = Path("old.vlt");
  WriteAll(path, ReadAll(LabelPath("old127.vlt")));
  // The section named after the model, with Installed=1, is what makes the cutter count as fitted.
  // Without it the old cutter value would not reach CutterOffset, as the 1.33 test below shows.
  auto l = OpenFile(path, {"[" + SectionOf(pmTSCTTP243) + "]", "Installed=1"});

  EXPECT_DOUBLE_EQ(l->FLoadedVersion, 1.27);
  EXPECT_TRUE(ReaderWarnings().isEmpty()) << Warnings.join('\n').toStdString();
  EXPECT_TRUE(l->FLoaded);
  EXPECT_FALSE(l->FModified);
  EXPECT_EQ(l->FName, path);
  EXPECT_EQ(l->FDPI, dpi300);
  // Sizes count tenths of a millimetre, so this label is 101.6 mm wide and 50.8 mm high.
  EXPECT_EQ(l->FWidthMM, 1016);
  EXPECT_EQ(l->FHeightMM, 508);
  EXPECT_DOUBLE_EQ(l->FZoom, 1.5);
  EXPECT_EQ(l->FHeadHeat, 12);
  EXPECT_EQ(l->FPrinter, pmTSCTTP243);
  EXPECT_EQ(l->FPrintSpeed, spd1_5in);  // code "1" on this model
  EXPECT_EQ(l->FPrintCopies, 3);
  EXPECT_EQ(l->FPaperKind, -1);
  // Offsets before 1.34 count from the driver's defaults; the cutter is the fitted add-on.
  EXPECT_EQ(l->FOffsetY, 40);
  // The value as read stays in FOldCutterOffset, while the converted one goes to the fitted add-on
  // alone: the cutter gets 77 and the peeler stays at 0.
  EXPECT_EQ(l->FOldCutterOffset, 77);
  EXPECT_EQ(l->PrintOutOffset().Value, 40);
  EXPECT_EQ(l->CutterOffset().Value, 77);
  EXPECT_EQ(l->PeelerOffset().Value, 0);
  EXPECT_EQ(l->PaintMode(), static_cast<TPaintMode>(1));
  EXPECT_EQ(l->FColumns, 2);
  EXPECT_EQ(l->FColumnGap, 30);
  EXPECT_EQ(l->FColumnYShift, 5);
  EXPECT_EQ(l->FPrintDirection, static_cast<TPrintDirection>(2));
  EXPECT_EQ(l->FFullDatabaseName, "C:\\Dane\\towary.dbf");
  EXPECT_TRUE(l->FADOConnectionString.isEmpty());
  EXPECT_EQ(l->FDatabaseTableName, "Towary");
  EXPECT_TRUE(l->FQuantityFromDatabase);
  EXPECT_EQ(l->FQuantityField, QString::fromUtf8("Ilość"));
  EXPECT_TRUE(l->FColumnNamesInFirstRow);
  EXPECT_EQ(l->FPort, 2);
  EXPECT_EQ(l->FPortName, "COM2:");
  EXPECT_TRUE(l->FReadOnly);
  const TWeighingConfig& w = l->FWeighingConfig;
  EXPECT_TRUE(w.FWeighing);
  EXPECT_EQ(l->FScalesPort, 3);
  EXPECT_TRUE(w.FWeightToFile);
  EXPECT_FALSE(w.FFilenameAuto);
  EXPECT_EQ(w.FWeightFilename, "waga.txt");
  EXPECT_TRUE(w.FCheckThresholds);
  EXPECT_DOUBLE_EQ(w.FUpperThreshold, 2.5);
  EXPECT_DOUBLE_EQ(w.FLowerThreshold, 0.25);
  EXPECT_FALSE(w.FPrintAfterCheck);
  EXPECT_FALSE(l->FWeightFirstTime);
  EXPECT_EQ(l->FHDotSize, 2);
  EXPECT_EQ(l->FVDotSize, 3);
  EXPECT_FALSE(l->FNative);
  const TSaveToLogSettings& log = l->FSaveToLogSettings;
  EXPECT_TRUE(log.FSaveToLogEnabled);
  EXPECT_FALSE(log.FLogUseGlobalFilename);
  EXPECT_EQ(log.FLogFilename, "log.csv");
  EXPECT_TRUE(log.FAutoLogFilename);
  EXPECT_EQ(log.FLogFilenameFormat, "yyyymmdd");
  EXPECT_EQ(log.FLogDividingChar, ";");
  EXPECT_EQ(log.FLogDelimitingChar, "\"");
  // The size is asserted fatally because the lines below index the list, and a shorter one would
  // be read past its end.
  ASSERT_EQ(log.FSaveToLogList.size(), 2u);
  EXPECT_EQ(log.FSaveToLogList[0].ID, 10001);
  EXPECT_EQ(log.FSaveToLogList[0].Format, "a");
  EXPECT_EQ(log.FSaveToLogList[1].ID, 3);
  EXPECT_EQ(log.FSaveToLogList[1].Format, "%s");
  EXPECT_TRUE(log.FSaveToLogList[1].FieldName.isEmpty());

  ASSERT_EQ(l->ObjectCount(), 2);
  IThObjectModel* frame = l->GetModelAt(0);
  EXPECT_EQ(frame->GetObjectName(), "Ramka");
  EXPECT_EQ(frame->GetID(), 7);
  EXPECT_EQ(frame->GetLeftMM(), 100);
  EXPECT_EQ(frame->GetTopMM(), 200);
  EXPECT_EQ(frame->GetWidthMM(), 300);
  EXPECT_EQ(frame->GetHeightMM(), 150);
  // A name alone would not show which kind of object was built. The cast fails for the frame and
  // succeeds for the line, so the two kinds can't be mixed up unnoticed.
  EXPECT_FALSE(ModelAs<IObModelLine>(frame));
  IThObjectModel* line = l->GetModelAt(1);
  EXPECT_EQ(line->GetObjectName(), "Kreska");
  EXPECT_TRUE(ModelAs<IObModelLine>(line));
}

TEST_F(VltTest, Version105TakesSizesPrinterPortAndPixelSizesFromTheOldRules) {
  // The pixel sizes expected below come from these INI lines. They differ from each other, so
  // swapping horizontal and vertical would show.
  auto l = OpenFile(LabelPath("old105.vlt"), {"[Settings]", "HPixelSize=2", "VPixelSize=4"});
  EXPECT_TRUE(ReaderWarnings().isEmpty()) << Warnings.join('\n').toStdString();
  // The field holds tenths, so a width of 50 whole millimetres has to become 500.
  EXPECT_EQ(l->FWidthMM, 500);  // whole millimetres before 1.10
  EXPECT_EQ(l->FHeightMM, 300);
  EXPECT_EQ(l->FPrinter, pmCitizen200);  // no Printer field: the 200-dpi model
  EXPECT_EQ(l->FPrintSpeed, spd2in);     // code "C"
  EXPECT_EQ(l->FPort, 5);
  EXPECT_EQ(l->FPortName, "LPT1:");
  EXPECT_EQ(l->FHDotSize, 2);
  EXPECT_EQ(l->FVDotSize, 4);
  ASSERT_EQ(l->ObjectCount(), 1);
  EXPECT_EQ(l->GetModelAt(0)->GetObjectName(), "Box");
  EXPECT_EQ(l->GetModelAt(0)->GetHeightMM(), 44);
}

TEST_F(VltTest, OffsetsBefore134CountFromTheDriverAndFarOnesStartAgain) {
  struct Case {
    const char* File;
    int PrintOut;
    int Cutter;
  } cases[] = {
      {"old133_near.vlt", -40, -30}, {"old133_far.vlt", 0, 0},  // 150 and 121 are more than 12 mm away
  };
  const QStringList ini{"[" + SectionOf(pmTSCTTP243) + "]", "Installed=1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    auto l = OpenFile(LabelPath(c.File), ini);
    // Offsets are in tenths of a millimetre, so the limit of 12 mm is 120. In the near file 4 mm
    // and 3 mm are kept with their sign; in the far file 150 and 121 become 0 and are not cut down
    // to 120.
    EXPECT_EQ(l->PrintOutOffset().Value, c.PrintOut);
    EXPECT_EQ(l->CutterOffset().Value, c.Cutter);
    EXPECT_EQ(l->FPrintSpeed, spd4in);  // a speed byte from 1.28 on
  }
  // Without a fitted cutter the old cutter value changes nothing.
  EXPECT_EQ(OpenFile(LabelPath("old133_near.vlt"))->CutterOffset().Value, 0);

  // 1.34 reads OffsetY and the old cutter value but converts neither.
  auto fresh = LabelWithIni(ini);
  auto l = OpenFile(LabelPath("old134.vlt"), ini);
  EXPECT_EQ(l->FOffsetY, -40);
  EXPECT_EQ(l->FOldCutterOffset, -30);
  // The reference is a label built from the same INI lines that has loaded nothing. Had the reader
  // converted the old values, -40 and -30 would turn up here instead of the untouched offsets.
  EXPECT_EQ(l->PrintOutOffset().Value, fresh->PrintOutOffset().Value);
  EXPECT_EQ(l->CutterOffset().Value, fresh->CutterOffset().Value);
}

TEST_F(VltTest, OldSpeedCodesDependOnTheModel) {
  // Code is an int so that a value wider than a byte can be tried. 0x141 has the low byte 0x41,
  // which is 'A' and means spd1in on pmCLP621, so a lookup that dropped the high bits would
  // wrongly find a speed.
  struct Case {
    int Code;
    TPrinters Model;
    std::optional<TPrintSpeed> Speed;
  } cases[] = {
      {'1', pmTSCTTP243, spd1_5in},  {'3', pmTSCTTP243, spd3in},    {'4', pmTSCTTP243, std::nullopt},
      {'1', pmTSCTTP342, spd1in},    {'2', pmTSCTTP342, spd1_5in},  {'A', pmTSCTTP342, std::nullopt},
      {'1', pmCLP621, spd1in},       {'9', pmCLP621, spd9in},       {':', pmCLP621, spd10in},
      {'A', pmCLP621, spd1in},       {'W', pmCLP621, spd12in},      {'B', pmCLP621, std::nullopt},
      {'0', pmCLP621, std::nullopt}, {'Y', pmCLP621, std::nullopt}, {0x141, pmCLP621, std::nullopt},
  };
  // The same code can mean different speeds: '1' is 1.5 inches on pmTSCTTP243 but 1 inch on
  // pmTSCTTP342. On pmCLP621 the digits run on past '9', so ':', the next character, stands for
  // 10. An unlisted code gives no value, not a default.
  for (const Case& c : cases) EXPECT_EQ(OldSpeedCode(c.Code, c.Model), c.Speed) << c.Code << " " << c.Model;
}

TEST_F(VltTest, SaveReopenSaveGivesTheSameBytesAndTheSameLabel) {
  const QString path = Path("copy.vlt");
  WriteAll(path, ReadAll(LabelPath("old127.vlt")));
  const QStringList ini{"[" + SectionOf(pmTSCTTP243) + "]", "Installed=1"};
  auto first = OpenFile(path, ini);
  // Set by hand because loading leaves the flag clear; only then does the check after the save
  // show that saving resets it.
  first->FModified = true;
  QString error;
  ASSERT_TRUE(PerformSaving(*first, &error)) << error.toStdString();
  EXPECT_FALSE(first->FModified);
  const QByteArray saved = ReadAll(path);
  // The version is the first field, and a save writes the current layout whatever was loaded: 1.27
  // goes in and 1.35 comes out. That is why the second save is compared with the first one and not
  // with the fixture.
  EXPECT_EQ(saved.left(8), Double(1.35));
  EXPECT_FALSE(QFile::exists(Path("copy.~vlt")));

  auto second = OpenFile(path, ini);
  EXPECT_DOUBLE_EQ(second->FLoadedVersion, 1.35);
  ASSERT_TRUE(PerformSaving(*second, &error)) << error.toStdString();
  EXPECT_EQ(ReadAll(path), saved);

  // The settings survive the newer layout, the converted offsets among them.
  EXPECT_EQ(second->FPrintSpeed, spd1_5in);
  // The FromLabel offsets are the ones stored in the file. The old offsets were converted at the
  // first load, and at 1.35 they must come back as they are, not be converted a second time.
  EXPECT_EQ(second->PrintOutOffsetFromLabel().Value, 40);
  EXPECT_EQ(second->CutterOffsetFromLabel().Value, 77);
  EXPECT_EQ(second->FPortName, "COM2:");
  EXPECT_EQ(second->FQuantityField, QString::fromUtf8("Ilość"));
  EXPECT_EQ(second->FSaveToLogSettings.FSaveToLogList.size(), 2u);
  ASSERT_EQ(second->ObjectCount(), 2);
  EXPECT_EQ(second->GetModelAt(1)->GetObjectName(), "Kreska");
  EXPECT_TRUE(ModelAs<IObModelLine>(second->GetModelAt(1)));
}

TEST_F(VltTest, NewerLayoutKeepsOffsetsAddOnAndLinkedKinds) {
  auto l = NewLabel();
  l->FPrinterShift = false;  // the label's own offsets are written
  l->PrintOutOffset().Value = -15;
  l->CutterOffset().Value = 33;
  l->CutterOffset().DontSend = true;
  l->CutterOffset().WhenToCut = cutAfterLabels;
  l->CutterOffset().CutNumber = 6;
  l->TearOffOffset().Value = 9;
  l->SetActivePrinterOffset(addCutter);
  l->FPrintSpeed = spd5_6in;
  l->FIsFoxPro = true;
  l->FFullDatabaseName = "/data/towary.dbf";
  auto counter = TObiektModelFabryka::ObModelFactory(otNumerator, TModelCreateArgs{l.get(), QString(), false});
  counter->SetObjectName("Nr");
  auto linked = TObiektModelFabryka::ObModelFactory(otNumerator, TModelCreateArgs{l.get(), QString(), false});
  linked->SetObjectName("Kopia");
  // The link refers to the first counter by its object name, so the name given above and this
  // source must agree.
  linked->Sources().Put(0, "Nr");
  linked->SetLink(true);
  // The label takes over both objects and the local pointers are empty from here on, so the checks
  // below reach them through GetModelAt.
  l->AddModel(std::move(counter));
  l->AddModel(std::move(linked));

  const QByteArray bytes = VltLabelBytes(*l);
  // Building the bytes also changes the label itself: with FIsFoxPro set, the path's .dbf ending
  // is replaced in the field, not only in the output.
  EXPECT_EQ(l->FFullDatabaseName, "/data/towary.DFP");
  EXPECT_EQ(VltObjectType(*l->GetModelAt(0)), otNumerator);
  // Both objects were created as otNumerator. The kind written depends on the link, and reading
  // the advanced kind back is expected to give an object with its link set.
  EXPECT_EQ(VltObjectType(*l->GetModelAt(1)), otAdvancedNumerator);

  auto back = NewLabel();
  PerformLoadVlt(*back, bytes);
  EXPECT_TRUE(ReaderWarnings().isEmpty()) << Warnings.join('\n').toStdString();
  // The file's offsets are the label's own; the working ones may come from its printer.
  EXPECT_EQ(back->PrintOutOffsetFromLabel().Value, -15);
  EXPECT_EQ(back->CutterOffsetFromLabel().Value, 33);
  EXPECT_TRUE(back->CutterOffsetFromLabel().DontSend);
  EXPECT_EQ(back->CutterOffsetFromLabel().WhenToCut, cutAfterLabels);
  EXPECT_EQ(back->CutterOffsetFromLabel().CutNumber, 6);
  EXPECT_EQ(back->TearOffOffsetFromLabel().Value, 9);
  EXPECT_EQ(back->FAddOnFromLabel, addCutter);
  EXPECT_EQ(back->FPrintSpeed, spd5_6in);
  ASSERT_EQ(back->ObjectCount(), 2);
  EXPECT_TRUE(back->GetModelAt(1)->GetLink());
  EXPECT_EQ(back->GetModelAt(1)->Sources()[0], "Nr");
}

TEST_F(VltTest, EveryCutOfTheFileIsRefusedUnlessItEndsBetweenObjects) {
  const QByteArray whole = ReadAll(LabelPath("old127.vlt"));
  auto reference = NewLabel();
  PerformLoadVlt(*reference, whole);
  // Loading the old fixture and writing it again gives the same two objects in the newer layout,
  // so one loop cuts both forms of the record.
  const QByteArray saved = VltLabelBytes(*reference);  // the newer layout, with offset records
  for (const QByteArray& file : {whole, saved}) {
    int opened = 0;
    // The length stops one byte short of the whole file, so the complete file is never counted
    // among those that open.
    for (qsizetype cut = 0; cut < file.size(); ++cut) {
      auto l = NewLabel();
      // Taken before the load, so that a refused cut can be shown to have left even the label's
      // first settings alone.
      const int width = l->FWidthMM;
      try {
        PerformLoadVlt(*l, file.left(cut));
        ++opened;
        EXPECT_LT(l->ObjectCount(), 2) << cut;
      } catch (const EMyException& e) {
        // The message matters as well as the type: a cut that led to some other error, such as a
        // bad value, would fail here.
        EXPECT_TRUE(e.Message().startsWith(GetLangText("strLabelFileTruncated"))) << e.Message().toStdString();
        EXPECT_EQ(l->ObjectCount(), 0);
        EXPECT_EQ(l->FWidthMM, width);  // the document was not touched
      }
    }
    // Only the end of the label's own record and the end of the first object are whole files.
    EXPECT_EQ(opened, 2);
  }
}

TEST_F(VltTest, HostileFieldsGiveAClearErrorOrTheirDefaults) {
  const QByteArray good = VltLabelBytes(*NewLabel());
  // Bytes are replaced one for one, so the length stays the same and the positions worked out
  // below hold. Each call starts from a new copy of the good record.
  auto patched = [&](qsizetype at, const QByteArray& bytes) {
    QByteArray copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  // Read lowest byte first, this is 2147483647, far more than the file holds, and the next one is
  // -2. Both are tried as the length of a text.
  const QByteArray huge("\xff\xff\xff\x7f", 4);
  const QByteArray negative("\xfe\xff\xff\xff", 4);
  // DPI at 8, PrintSpeed at 29, PaperKind at 34; the database name's length follows the
  // offsets (4 × 5 bytes + the cutter's 5), AddOn, PaintMode and four Int32s.
  const qsizetype databaseName = 35 + 4 * 5 + 5 + 1 + 1 + 16;
  // The first two replace the version, the next two the length at byte 78 (35 + 20 + 5 + 1 + 1 +
  // 16). The last leaves the record whole and adds an object that ends right after its ID.
  const QByteArray refused[] = {
      Double(std::nan("")) + good.mid(8), Double(1e300) + good.mid(8),       patched(databaseName, huge),
      patched(databaseName, negative),    good + QByteArray(1, '\0') + huge,  // a rectangle whose ID is followed by
                                                                              // nothing
  };
  for (const QByteArray& bytes : refused) {
    auto l = NewLabel();
    EXPECT_THROW(PerformLoadVlt(*l, bytes), EMyException);
    EXPECT_EQ(l->ObjectCount(), 0);
  }

  Warnings.clear();
  auto l = NewLabel();
  // Each replacement swaps one byte for one, so the three positions don't shift. DPI becomes 9,
  // the speed 40 and the paper kind 0xf6, which is -10 as a signed byte; -1 is a kind that version
  // 1.27 opens with.
  PerformLoadVlt(*l, patched(8, "\x09").replace(29, 1, "\x28").replace(34, 1, "\xf6"));
  EXPECT_EQ(l->FDPI, dpi200);
  EXPECT_EQ(l->FPrintSpeed, spd3in);
  EXPECT_EQ(l->FPaperKind, 0);
  const QString changed = GetLangText("strChangedToDefaultValue");
  // The whole list is compared, so the order of the fields in the record and the absence of
  // further warnings are checked too. One bad value does not stop the rest from being read.
  EXPECT_EQ(ReaderWarnings(), QStringList({changed + " DPI", changed + " PrintSpeed", changed + " PaperKind"}));
}

TEST_F(VltTest, UnknownObjectKindsEndTheListWithAWarning) {
  const QByteArray whole = ReadAll(LabelPath("old127.vlt"));
  // 8 names no kind; 4 (picture) is a kind this test build has not registered.
  for (const int type : {8, 4, 200}) {
    SCOPED_TRACE(type);
    Warnings.clear();
    auto l = NewLabel();
    // Forty filler bytes follow the unknown kind, yet one warning is expected and the two objects
    // before it stay: the reader must not take the filler for more objects. The type 200 has to be
    // reported as 200, not as the negative number a signed char would give.
    PerformLoadVlt(*l, whole + QByteArray(1, char(type)) + QByteArray(40, '\x01'));
    EXPECT_EQ(l->ObjectCount(), 2);
    ASSERT_EQ(ReaderWarnings().size(), 1);
    EXPECT_EQ(ReaderWarnings()[0], GetLangText("strLabelObjectKindUnknown") + " " + QString::number(type));
  }
}
// A text file named as a binary label is refused, or opens with every setting inside its
// range: blanks at its start read as a tiny version, and the text after them as a zoom the
// designer could not draw.
TEST_F(VltTest, ATextFileNamedAsABinaryLabelOpensWithSettingsALabelMayHoldOrNotAtAll) {
  // Eight blanks fill the version field, and 0x20 repeated eight times is a real of about 6e-154.
  // It is positive and finite, but lower than any version the record has had.
  const QByteArray line = "        Delivery note 2024-03-01; 12 x Screws M4 @ 0,05 EUR\r\n";
  // The last two texts aim at the numbers: a real made of 0x7f bytes is about 1e306 and one made
  // of 0xff bytes is not a number, while a four-byte integer of 0xff is -1.
  const QByteArray texts[] = {line.repeated(40), "\t\t\t\t\t\t\t\t" + line.repeated(3),
                              QByteArray(8, ' ') + QByteArray(400, '\x7f'),
                              QByteArray(8, ' ') + QByteArray(400, '\xff')};
  int opened = 0;
  for (const QByteArray& text : texts) {
    SCOPED_TRACE(text.left(20).toStdString());
    const QString path = Path("note.vlt");
    WriteAll(path, text);
    auto label = LabelWithIni({});
    try {
      // A false result and an EMyException both count as a refusal and move on to the next text.
      // Any other exception would fail the test.
      if (!LoadLabel(*label, path, TLoadOptions{})) continue;
    } catch (const EMyException&) {
      continue;
    }
    ++opened;
    for (const TLabelSetting& row : LabelSettings()) {
      // Settings without a place in the binary record can't have come from the file, so they are
      // passed over.
      if (!row.Field || row.Vlt.Form == vfNone) continue;
      SCOPED_TRACE(row.VltName());
      const TSettingValue value = row.Field.Get(*label);
      if (row.Type == svReal) {
        // A value that is not a number fails this comparison and the next, so it can't slip
        // through as being inside the range.
        EXPECT_GE(std::get<double>(value), row.RealMin);
        EXPECT_LE(std::get<double>(value), row.RealMax);
      } else if (row.Type == svInt) {
        EXPECT_GE(std::get<int>(value), row.Min);
        EXPECT_LE(std::get<int>(value), row.Max);
      }
    }
  }
  // At least one of them gets as far as the settings' checks.
  EXPECT_GT(opened, 0);
}
}  // namespace
