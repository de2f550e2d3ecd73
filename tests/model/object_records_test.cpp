// The common part of object records: XML elements and binary (.vlt) fields.
#include <QBuffer>
#include <QFile>
#include <functional>
#include <sstream>

#include "base/my_exception.h"
#include "model/load_context.h"
#include "model/record_stream.h"
#include "support/fake_label.h"
#include "support/test_env.h"

namespace {
using ObjectRecords = ModelTest;

// Checks that the common part of an object record keeps its values through XML and through the
// binary layouts of several file versions. Some tests fill a model, save it with SaveToText or
// SaveBinary and load the result into a new one; others read fixture bytes and write them again
// under the same version. The version given to the reader and writer decides which binary fields
// exist, and the four bytes END! behind a record show whether reading stopped at the right place.
// Bad enumeration values end as warnings in TLoadContext, while cut-off data throws EMyException.
const QString Warning(const char* name) { return GetLangText("strChangedToDefaultValue") + " " + name; }

// Hangs the record under a new Component node and prints the whole document with two-space
// indents. The text therefore begins with the XML declaration, which the round-trip test matches.
QString SaveToText(IThObjectModel& model) {
  pugi::xml_document document;
  model.SaveXML(document.append_child("Component"));
  std::ostringstream out;
  document.save(out, "  ");
  return QString::fromStdString(out.str());
}

// Loads a Component element made of the given children.
bool LoadFromText(IThObjectModel& model, const QString& children, QStringList& log) {
  // The children are pasted in as raw XML, so a caller must pass well-formed elements with special
  // characters already escaped. The text goes in as UTF-8, which pugixml assumes when there is no
  // declaration.
  pugi::xml_document document;
  const QByteArray xml = ("<Component>" + children + "</Component>").toUtf8();
  EXPECT_TRUE(document.load_buffer(xml.constData(), xml.size()));
  TLoadContext load;
  const bool result = model.LoadXML(document.child("Component"), load);
  // Appends to the log and does not replace it, so one list can collect the warnings of several
  // loads.
  log << load.Warnings;
  return result;
}

// Gives the fields values that a new object should not have: a field left at its default would
// pass a round trip even if the record lost it. A field added to the record needs a line here to
// be covered by the tests that use this helper.
void FillWithNonDefaults(TThObjectModel& model) {
  model.SetID(42);
  model.SetObjectName("Lot.No");
  model.SetRotateAngle(0);
  model.SetBoundsMM(120, 340, 560, 78);
  model.SetDotSizeX(2);
  model.SetDotSizeY(3);
  model.SetReversed(true);
  model.SetColor(0x00123456);
  model.SetOrientation(fo270);
  model.SetField("LOT");
  model.SetDatabaseFieldEnabled(true);
  model.SetConstantExcelRow("4");
  model.SetConstantExcelRowEnabled(true);
  model.SetSaveToDatabase(true);
  // The line break is there on purpose: XML stores it as a bare line feed, and loading has to
  // restore the carriage return.
  model.SetValueDefinition("IF(1;2;\r\n3)");
  model.SetParser(true);
  model.SetAsk(true);
  model.SetCannotBeEmpty(true);
  model.SetMustHaveUniqueValue(true);
  model.SetCheckLastValue(true);
  // The first source needs a real name, because loading clears Link when the first source is a
  // none word.
  model.Sources().Put(0, "Price");
  model.Sources().Put(1, "Code1.IZ02");
  model.Clients().Add("Total");
  model.Separators().Put(1, " x ");
  model.SetLink(true);
  model.SetKindOfOperation(3);
  model.SetMultiplier("0.5");
  model.SetDecimalDigits(3);
  model.SetMultiplierField("MULT");
  model.SetIsDate(true);
  model.SetDateFormat("yyyy-mm-dd");
  model.SetDateOffset(-3);
  model.SetDateOffsetKind(u'm');
  model.SetDateOffsetField("DAYS");
  model.SetZebraDateFormat(true);
  model.SetSendDateTimeAsPrinterFormat(true);
  model.SetDateDontUpdate(true);
  model.SetLengthControl(true);
  model.SetMaxTextLength(13);
  model.SetMinTextLength(2);
  model.SetHexCounter(true);
  // The binary test at 1.35 expects this one to be lost, since that layout has no room for it.
  model.SetFullASCIICounter(true);
  model.SetPrintReversed(true);
  model.SetGlobalCounter(true);
  model.SetGlobalCounterName("Boxes");
  model.SetCounterSaveBeforePrint(true);
  model.SetCounterResetActive(true);
  model.SetCounterResetWhen("value");
  model.SetCounterResetConditionValue("999");
  model.SetCounterResetValue("001");
  model.SetCounterLastResetMoment("2024-02-29 12:00:00.000");
  model.SetCounterResetFlag(rfShouldDoReset);
  model.SetSide(sdBack);
  model.SetMirror(true);
  model.SetInvisible(true);
  model.SetDontPrintIfEmpty(true);
  model.SetBlocked(true);
  model.SetConstant(true);
  model.SetConstantBitmapNameFromComponent(true);
  model.SetColorIndex(3);
}

TEST_F(ObjectRecords, XmlSaveLoadSaveGivesTheSameRecord) {
  TFakeLabel label;
  TThObjectModel original(&label);
  FillWithNonDefaults(original);
  // Set by hand so that the check after saving proves that SaveXML clears the modified mark.
  original.SetModified(true);
  const QString first = SaveToText(original);
  EXPECT_FALSE(original.GetModified());

  TThObjectModel copy(&label);
  TLoadContext load;
  pugi::xml_document document;
  const QByteArray xml = first.toUtf8();
  ASSERT_TRUE(document.load_buffer(xml.constData(), xml.size()));
  EXPECT_TRUE(copy.LoadXML(document.child("Component"), load));
  EXPECT_EQ(load.Warnings, QStringList());
  // Comparing the two texts covers every element that was written, including those no test names.
  // It cannot notice a field that SaveXML leaves out, as that would be absent from both.
  EXPECT_EQ(SaveToText(copy), first);
  EXPECT_EQ(copy.GetValueDefinition(), "IF(1;2;\r\n3)");
  // The file holds a plain line feed although the model keeps a carriage return and line feed.
  EXPECT_TRUE(first.contains("<ValueDefinition>IF(1;2;\n3)</ValueDefinition>"));
  EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\"?>\n<Component ID=\"42\">\n  <Type>"));
}

TEST_F(ObjectRecords, XmlElementsFollowTheKind) {
  TFakeLabel label;
  TTestRectangleModel rectangle(&label);
  const QString shape = SaveToText(rectangle);
  // These elements belong to kinds that hold text or data, so a shape leaves them out, while the
  // second list is written for a shape as well.
  for (const char* absent : {"<Orientation>", "<Ask>", "<Sources>", "<KindOfOperation>", "<Constant>"})
    EXPECT_FALSE(shape.contains(absent)) << absent;
  for (const char* present : {"<Side>", "<Link>", "<ColorIndex>", "<Reversed>"})
    EXPECT_TRUE(shape.contains(present)) << present;

  TThObjectModel plain(&label);
  const QString text = SaveToText(plain);
  for (const char* present : {"<Orientation>", "<Sources>", "<Constant>", "<CounterResetFlag>"})
    EXPECT_TRUE(text.contains(present)) << present;
  // A new object writes d, whereas a record without this element reads back as a blank, so the two
  // cases must not be treated as equal.
  EXPECT_TRUE(text.contains("<DateOffsetKind>d</DateOffsetKind>"));
}

TEST_F(ObjectRecords, LinkedKindsAreStoredWithTheirAdvancedTypes) {
  struct Case {
    TObjectType type;
    bool link;
    const char* stored;
  };
  // The link changes the stored number: a numerator goes from 3 to 9. Date and time has no
  // advanced number and stays 6 even when linked.
  const Case cases[] = {{otNumerator, true, "<Type>9</Type>"},
                        {otTextTT, true, "<Type>10</Type>"},
                        {otBarCode, true, "<Type>7</Type>"},
                        {otNumerator, false, "<Type>3</Type>"},
                        {otDateTime, true, "<Type>6</Type>"}};
  for (const Case& c : cases) {
    TThObjectModel model(nullptr);
    model.SetObjType(c.type);
    model.SetLink(c.link);
    EXPECT_TRUE(SaveToText(model).contains(c.stored)) << c.stored;
  }
}

TEST_F(ObjectRecords, XmlReadingRules) {
  TFakeLabel label;
  QStringList log;

  TThObjectModel rotated(&label);
  LoadFromText(rotated, "<RotateAngle>4500</RotateAngle><Orientation>2</Orientation>", log);
  // RotateAngle wins over the Orientation element: 4500 gives foOther although a 2 follows it.
  // Saving then writes orientation 1, so the 2 does not come back.
  EXPECT_EQ(rotated.GetOrientation(), foOther);
  EXPECT_TRUE(SaveToText(rotated).contains("<Orientation>1</Orientation>"));

  TThObjectModel polish(&label);
  LoadFromText(polish,
               "<ObjectName>T</ObjectName>"
               "<Sources><Count>2</Count><Component Index=\"0\"><Name>Żaden</Name></Component>"
               "<Component Index=\"1\"><Name>Keine</Name></Component></Sources>"
               "<Clients><Count>2</Count><Component Index=\"0\"><Name>t</Name></Component>"
               "<Component Index=\"1\"><Name>Other</Name></Component></Clients><Link>1</Link>",
               log);
  // The none words of other languages, Polish and German here, are both turned into "None".
  EXPECT_EQ(polish.Sources().ToStringList(), (QStringList{"None", "None"}));
  // The object is named T and the client t, so its own name is matched without regard to letter
  // case.
  EXPECT_EQ(polish.Clients().ToStringList(), QStringList{"Other"}) << "the object's own name is dropped";
  // The record says Link 1, but the sources decide.
  EXPECT_FALSE(polish.GetLink()) << "a none first source clears Link";
  EXPECT_EQ(polish.GetDateOffsetKind(), QChar(u' ')) << "absent offset kind reads as a blank";

  TThObjectModel linked(&label);
  LoadFromText(linked,
               "<Sources><Component><Name>Price</Name></Component></Sources><Field>QTY</Field>"
               "<ValueDefinition>A\nB</ValueDefinition><KindOfOperation>1</KindOfOperation>",
               log);
  EXPECT_TRUE(linked.GetLink()) << "without a Link element a real first source links";
  EXPECT_TRUE(linked.GetDatabaseFieldEnabled()) << "a field without its switch is enabled";
  EXPECT_EQ(linked.GetValueDefinition(), "A\r\nB");
  // Operation 1 is multiplication, so reading it also sets the multiplied switch.
  EXPECT_TRUE(linked.GetIsMultiplied());

  TThObjectModel words(&label);
  // The word TRUE in capitals and the number -1 both count as true, but yes does not. Letters in a
  // number field give 0, and none of this adds a warning.
  LoadFromText(words, "<Ask>TRUE</Ask><Mirror>-1</Mirror><Blocked>yes</Blocked><LeftMM>abc</LeftMM>", log);
  EXPECT_TRUE(words.GetAsk());
  EXPECT_TRUE(words.GetMirror());
  EXPECT_FALSE(words.GetBlocked());
  EXPECT_EQ(words.GetLeftMM(), 0);
  // The log has gathered the warnings of the four loads above, so this one check covers them
  // together.
  EXPECT_EQ(log, QStringList());
}

TEST_F(ObjectRecords, BadEnumerationsInXmlGiveTheDefaultAndOneWarning) {
  struct Case {
    const char* element;
    const char* warning;
    std::function<bool(const TThObjectModel&)> isDefault;
  };
  // Orientation 0 is refused just like 9, so the accepted range does not start at zero. The
  // fallback is not always the lowest value: a bad CounterResetFlag becomes rfAfterUserEdit.
  const Case cases[] = {
      {"<Orientation>9</Orientation>", "Orientation", [](auto& m) { return m.GetOrientation() == fo0; }},
      {"<Orientation>0</Orientation>", "Orientation", [](auto& m) { return m.GetOrientation() == fo0; }},
      {"<HAlignment>7</HAlignment>", "HAlignment", [](auto& m) { return m.GetHAlignment() == haNone; }},
      {"<VAlignment>-1</VAlignment>", "VAlignment", [](auto& m) { return m.GetVAlignment() == vaNone; }},
      {"<Side>5</Side>", "Side", [](auto& m) { return m.GetSide() == sdFront; }},
      {"<CounterResetFlag>9</CounterResetFlag>", "CounterResetFlag",
       [](auto& m) { return m.GetCounterResetFlag() == rfAfterUserEdit; }},
  };
  for (const Case& c : cases) {
    TThObjectModel model(nullptr);
    QStringList log;
    EXPECT_TRUE(LoadFromText(model, c.element, log));
    EXPECT_TRUE(c.isDefault(model)) << c.element;
    // Comparing the whole list also catches a second warning for the same element.
    EXPECT_EQ(log, QStringList{Warning(c.warning)}) << c.element;
  }
}

// ---- binary ----

QByteArray SaveBinary(IThObjectModel& model, double version) {
  // The buffer writes straight into this array, so the array is declared first and outlives it.
  // The version passed to the writer selects the layout.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TRecordWriter writer(buffer, version);
  model.Save(writer);
  return bytes;
}

TEST_F(ObjectRecords, BinaryRecordsOfVersion135ReadBackWhole) {
  TFakeLabel label;
  TThObjectModel original(&label);
  FillWithNonDefaults(original);
  QByteArray bytes = SaveBinary(original, 1.35);
  // Extra bytes behind the record let a reader that goes too far succeed quietly, and the position
  // check below then exposes it.
  bytes.append("END!");

  TThObjectModel copy(&label);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TRecordReader reader(buffer, 1.35);
  TLoadContext load;
  ASSERT_TRUE(copy.Load(reader, load));
  EXPECT_EQ(load.Warnings, QStringList());
  EXPECT_EQ(buffer.pos(), bytes.size() - 4) << "the record is read to its end and no further";
  EXPECT_EQ(copy.GetID(), 42);
  EXPECT_EQ(copy.GetObjectName(), "Lot.No");
  EXPECT_EQ(QRect(copy.GetLeftMM(), copy.GetTopMM(), copy.GetWidthMM(), copy.GetHeightMM()), QRect(120, 340, 560, 78));
  EXPECT_EQ(copy.GetOrientation(), fo270);
  EXPECT_EQ(copy.GetColor(), 0x00123456);
  EXPECT_EQ(copy.Sources().ToStringList(), original.Sources().ToStringList());
  EXPECT_EQ(copy.Clients().ToStringList(), QStringList{"Total"});
  EXPECT_EQ(copy.Separators().ToStringList(), original.Separators().ToStringList());
  EXPECT_TRUE(copy.GetLink());
  EXPECT_EQ(copy.GetField(), "LOT");
  EXPECT_EQ(copy.GetSide(), sdBack);
  EXPECT_EQ(copy.GetKindOfOperation(), 3);
  EXPECT_EQ(copy.GetMultiplierField(), "MULT");
  EXPECT_EQ(copy.GetDateFormat(), "yyyy-mm-dd");
  EXPECT_EQ(copy.GetDateOffset(), -3);
  EXPECT_EQ(copy.GetDateOffsetKind(), QChar(u'm'));
  EXPECT_EQ(copy.GetDateOffsetField(), "DAYS");
  EXPECT_TRUE(copy.GetInvisible() && copy.GetBlocked() && copy.GetLengthControl());
  EXPECT_EQ(copy.GetMaxTextLength(), 13);
  EXPECT_TRUE(copy.GetHexCounter());
  EXPECT_TRUE(copy.GetGlobalCounter());
  EXPECT_EQ(copy.GetGlobalCounterName(), "Boxes");
  // It was set to true before saving. Its gate is 136, so a record of 1.37 has it and one of 1.35
  // does not.
  EXPECT_FALSE(copy.GetFullASCIICounter()) << "files of 1.35 do not carry it";
}

struct TFixtureCase {
  const char* file;
  double version;
};

// Loads a stored record of an older version and checks that reading stops exactly at its END!
// mark. LoadFixture returns nothing because the ASSERT macros need a void function; a failed one
// leaves the helper but not the test, which goes on to its own checks.
class OldBinaryRecords : public ModelTest {
 protected:
  void LoadFixture(const char* file, double version, TThObjectModel& model, QStringList& log) {
    QFile input(TestEnv::Fixture(QString("model/") + file));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    TRecordReader reader(input, version);
    TLoadContext load;
    // The version goes to the load context as well as to the reader, so both describe the same
    // file.
    load.Version = version;
    ASSERT_TRUE(model.Load(reader, load));
    log << load.Warnings;
    EXPECT_EQ(input.read(4), "END!") << "the record ends where its table says";
  }
};

TEST_F(OldBinaryRecords, Version100HasPositionsInEighthsAndNoLinks) {
  TThObjectModel model(nullptr);
  QStringList log;
  LoadFixture("record_v100.bin", 1.00, model, log);
  // The file counts in eighths, and the model already holds the converted values.
  EXPECT_EQ(model.GetLeftMM(), 100);
  EXPECT_EQ(model.GetTopMM(), 50);
  EXPECT_EQ(model.GetWidthMM(), 200);
  EXPECT_EQ(model.GetHeightMM(), 110);
  EXPECT_TRUE(model.GetAsk());
  EXPECT_EQ(model.GetObjectName(), "Cena");
  EXPECT_EQ(model.GetDotSizeX(), 2);
  EXPECT_EQ(model.GetDotSizeY(), 3);
  EXPECT_EQ(model.GetOrientation(), fo180);
  EXPECT_TRUE(model.GetReversed());
  EXPECT_EQ(model.GetColor(), 0x00FF0000);
  // This version has no lists of sources, so the five entries the constructor made stay in place.
  EXPECT_EQ(model.Sources().ToStringList(), QStringList(5, "None")) << "older files keep the new lists";
  EXPECT_FALSE(model.GetLink());
  EXPECT_EQ(log, QStringList());
}

TEST_F(OldBinaryRecords, Versions131And132ReadTheOperationByteTheirOwnWay) {
  for (const TFixtureCase& c : {TFixtureCase{"record_v131.bin", 1.31}, TFixtureCase{"record_v132.bin", 1.32}}) {
    SCOPED_TRACE(c.file);
    TThObjectModel model(nullptr);
    QStringList log;
    LoadFixture(c.file, c.version, model, log);
    EXPECT_EQ(model.GetID(), 7);
    EXPECT_EQ(model.GetLeftMM(), 100);
    EXPECT_EQ(model.GetWidthMM(), 300);
    EXPECT_EQ(model.GetObjectName(), "Łódź");
    EXPECT_EQ(model.GetOrientation(), fo90);
    EXPECT_EQ(model.Sources().ToStringList(), (QStringList{"Price", "None"}));
    EXPECT_TRUE(model.GetLink());
    EXPECT_EQ(model.Clients().ToStringList(), QStringList{"Total"});
    // The empty entries count: a separator keeps its position in the list, so x has to stay
    // second.
    EXPECT_EQ(model.Separators().ToStringList(), (QStringList{"", "x", ""}));
    EXPECT_EQ(model.GetField(), "QTY");
    EXPECT_TRUE(model.GetDatabaseFieldEnabled());
    EXPECT_EQ(model.GetSide(), sdBack);
    EXPECT_TRUE(model.GetMirror());
    EXPECT_EQ(model.GetHAlignment(), haCenter);
    EXPECT_EQ(model.GetMultiplier(), "2,5");
    EXPECT_EQ(model.GetDecimalDigits(), 3);
    EXPECT_EQ(model.GetMultiplierField(), "MULT");
    EXPECT_TRUE(model.GetIsDate());
    EXPECT_EQ(model.GetDateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(model.GetDateOffset(), 14);
    EXPECT_EQ(model.GetDateOffsetKind(), QChar(u'm'));
    EXPECT_EQ(model.GetDateOffsetField(), "DAYS");
    EXPECT_TRUE(model.GetBlocked());
    EXPECT_EQ(model.GetMaxTextLength(), 13);
    EXPECT_TRUE(model.GetHexCounter());
    EXPECT_EQ(log, QStringList());
    // 1.315 lies halfway between the two versions, which avoids comparing floating-point numbers
    // for equality.
    if (c.version < 1.315) {
      EXPECT_TRUE(model.GetIsMultiplied());
      // Up to 1.31 the record yields multiplication, operation 1. From 1.32 it yields operation 3
      // without the multiplied switch.
      EXPECT_EQ(model.GetKindOfOperation(), 1);
    } else {
      EXPECT_FALSE(model.GetIsMultiplied());
      EXPECT_EQ(model.GetKindOfOperation(), 3);
    }
  }
}

// One field (or group) of the common binary record: present in files whose V is above
// Gate, and then holding what the generated records store.
struct TGatedField {
  const char* name;
  // Version times 100, and the comparison is strict: gate 103 means absent in 1.03 and present in
  // 1.04.
  int gate;
  // Must return false for a newly built model, because the same test is used to show that a field
  // below its gate was not read.
  std::function<bool(TThObjectModel&)> holdsStoredValue;
};

std::vector<TGatedField> GatedFields() {
  // Gate 0 marks fields found in every version tested. The operation is only checked for not being
  // 0, since its value depends on the version; the test itself compares the exact number.
  return {
      {"ID", 126, [](auto& m) { return m.GetID() == 7; }},
      {"bounds", 0,
       [](auto& m) {
         return QRect(m.GetLeftMM(), m.GetTopMM(), m.GetWidthMM(), m.GetHeightMM()) == QRect(100, 50, 300, 40);
       }},
      {"head", 0,
       [](auto& m) {
         return m.GetAsk() && m.GetObjectName() == "Łódź" && m.GetDotSizeX() == 2 && m.GetDotSizeY() == 3 &&
                m.GetOrientation() == fo90 && m.GetReversed() && m.GetColor() == 0x00FF0000;
       }},
      {"Sources", 102,
       [](auto& m) {
         // Two entries are expected against five in a new model, so the stored count replaces the
         // constructor's list.
         return m.Sources().ToStringList() == QStringList{"Price", "None"};
       }},
      {"Link", 102, [](auto& m) { return m.GetLink(); }},
      {"Clients", 102, [](auto& m) { return m.Clients().ToStringList() == QStringList{"Total"}; }},
      {"Separators", 102,
       [](auto& m) {
         return m.Separators().ToStringList() == QStringList{"", "x", ""};
       }},
      {"Field", 103, [](auto& m) { return m.GetField() == "QTY" && m.GetDatabaseFieldEnabled(); }},
      {"Side", 107, [](auto& m) { return m.GetSide() == sdBack; }},
      {"Mirror", 108, [](auto& m) { return m.GetMirror(); }},
      {"HAlignment", 115, [](auto& m) { return m.GetHAlignment() == haCenter; }},
      {"operation", 116, [](auto& m) { return m.GetKindOfOperation() != 0; }},
      {"Multiplier", 116, [](auto& m) { return m.GetMultiplier() == "2,5" && m.GetDecimalDigits() == 3; }},
      {"MultiplierField", 129, [](auto& m) { return m.GetMultiplierField() == "MULT"; }},
      {"date", 116,
       [](auto& m) {
         return m.GetIsDate() && m.GetDateFormat() == "dd.mm.yyyy" && m.GetDateOffset() == 14 &&
                m.GetDateOffsetKind() == QChar(u'm');
       }},
      {"DateOffsetField", 122, [](auto& m) { return m.GetDateOffsetField() == "DAYS"; }},
      {"Blocked", 118, [](auto& m) { return m.GetBlocked(); }},
      {"length", 119, [](auto& m) { return m.GetLengthControl() && m.GetMaxTextLength() == 13; }},
      {"HexCounter", 130, [](auto& m) { return m.GetHexCounter(); }},
      {"GlobalCounter", 133, [](auto& m) { return m.GetGlobalCounter() && m.GetGlobalCounterName() == "Boxes"; }},
      {"FullASCIICounter", 136, [](auto& m) { return m.GetFullASCIICounter(); }},
  };
}

QByteArray FixtureBytes(const QString& file) {
  QFile input(TestEnv::Fixture("model/" + file));
  // EXPECT is used because ASSERT does not compile in a function that returns a value. If the file
  // cannot be opened, the caller gets an empty array and fails at its own load check.
  EXPECT_TRUE(input.open(QIODevice::ReadOnly)) << file.toStdString();
  return input.readAll();
}

// Each generated record holds the fields of its version and no others: read, the fields
// above their gate hold the stored values and the rest keep the constructor's; written
// again under the same version, the record gives the same bytes.
TEST_F(ObjectRecords, EveryVersionGateReadsAndWritesItsOwnLayout) {
  // Each gate in the table lies between two neighbours of this list, such as 116 and 117 for gate
  // 116 or 135 and 137 for gate 136. A new gate needs a version on both sides, with a generated
  // record for each.
  for (int v : {101, 103, 104, 108, 109, 116, 117, 119, 120, 121, 123, 127, 130, 134, 135, 137}) {
    SCOPED_TRACE(v);
    const double version = v / 100.0;
    QByteArray bytes = FixtureBytes(QString("record_v%1.bin").arg(v));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TRecordReader reader(buffer, version);
    TThObjectModel model(nullptr);
    TLoadContext load;
    ASSERT_TRUE(model.Load(reader, load));
    EXPECT_EQ(buffer.read(4), "END!") << "the record ends where its table says";
    EXPECT_EQ(load.Warnings, QStringList());
    // At 104, for example, Field with gate 103 must hold QTY, while Side with gate 107 must still
    // have the constructor's value.
    for (const TGatedField& field : GatedFields())
      EXPECT_EQ(field.holdsStoredValue(model), v > field.gate) << field.name;
    // Records up to 1.16 have no operation at all, so there is nothing to compare below this.
    if (v > 116) {
      EXPECT_EQ(model.GetKindOfOperation(), v > 131 ? 3 : 1);
      EXPECT_EQ(model.GetIsMultiplied(), v <= 131);
    }
    // chopped(4) drops the END! mark, which belongs to the fixture and not to the record. Equal
    // bytes mean that reading lost nothing this layout can hold.
    EXPECT_EQ(SaveBinary(model, version), bytes.chopped(4));
  }
}

TEST_F(ObjectRecords, Version100IsWrittenInEighths) {
  QByteArray bytes = FixtureBytes("record_v100.bin");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TRecordReader reader(buffer, 1.00);
  TThObjectModel model(nullptr);
  TLoadContext load;
  ASSERT_TRUE(model.Load(reader, load));
  // Reading converts from eighths and writing converts back, so equal bytes show that the rounding
  // does not move a position.
  EXPECT_EQ(SaveBinary(model, 1.00), bytes.chopped(4));
}

TEST_F(ObjectRecords, BadBinaryOrientationGivesFo0AndAWarning) {
  // 9 lies outside the enumeration and reaches the file through the cast below, while 0 has to be
  // patched into the saved bytes.
  for (int stored : {9, 0}) {
    TThObjectModel original(nullptr);
    original.SetOrientation(static_cast<TFontOrientation>(stored));
    QByteArray bytes = SaveBinary(original, 1.35);
    if (stored == 0) {
      // Our writer stores foNotUsed as fo0; put the raw 0 of an old file back in place.
      const int orientationAt = 4 + 16 + 1 + 4 + original.GetObjectName().toUtf8().size() + 2;
      // The offset adds 4 bytes for the ID, 16 for the bounds, 1 for the Ask byte, 4 for the
      // name's length, the name itself and 2 for the dot sizes. A change to the layout before the
      // orientation has to be repeated in this sum.
      bytes.replace(orientationAt, 4, QByteArray(4, '\0'));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TRecordReader reader(buffer, 1.35);
    TThObjectModel copy(nullptr);
    TLoadContext load;
    EXPECT_TRUE(copy.Load(reader, load));
    EXPECT_EQ(copy.GetOrientation(), fo0) << stored;
    EXPECT_EQ(load.Warnings, QStringList{Warning("Orientation")}) << stored;
  }
}

TEST_F(ObjectRecords, ATruncatedRecordFailsCleanlyAtEveryLength) {
  TThObjectModel original(nullptr);
  FillWithNonDefaults(original);
  const QByteArray whole = SaveBinary(original, 1.35);
  // Cuts the record at each byte, so every field is met both missing and half present.
  for (int length = 0; length < whole.size(); ++length) {
    QByteArray part = whole.left(length);
    QBuffer buffer(&part);
    buffer.open(QIODevice::ReadOnly);
    TRecordReader reader(buffer, 1.35);
    TThObjectModel copy(nullptr);
    TLoadContext load;
    // The ID and the left position take 4 bytes each. With fewer than 8 bytes there is no complete
    // first position, and Load answers false; from 8 on a record has begun, and running out of
    // data throws.
    if (length < 8) {
      EXPECT_FALSE(copy.Load(reader, load)) << "no first position field at " << length;
    } else {
      EXPECT_THROW(copy.Load(reader, load), EMyException) << length;
      EXPECT_LE(buffer.pos(), length);
    }
  }
}

TEST_F(ObjectRecords, StringLengthsTheDataCannotHoldAreRefused) {
  // One length is negative, one is about a billion, and 40 looks normal but exceeds the five bytes
  // that follow.
  for (std::int32_t length : {-1, 1 << 30, 40}) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    TRecordWriter writer(out, 1.35);
    for (int i = 0; i < 5; ++i) writer.WriteInt32(10);  // ID and bounds
    // Stands for the Ask byte, which comes between the bounds and the name.
    writer.WriteByte(0);
    writer.WriteInt32(length);
    // Added directly to the array, past the writer, so the string has a length field but too
    // little data behind it.
    bytes.append("short");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TRecordReader reader(in, 1.35);
    TThObjectModel model(nullptr);
    TLoadContext load;
    try {
      model.Load(reader, load);
      ADD_FAILURE() << "no exception for " << length;
    } catch (const EMyException& e) {
      // The message names the field being read, which shows that the name's own length was refused
      // and not some later field.
      EXPECT_TRUE(e.Message().startsWith(GetLangText("strObjectRecordTruncated") + " (ObjectName"))
          << e.Message().toStdString();
    }
  }
}

TEST_F(ObjectRecords, WideStringsAreUtf16LittleEndian) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  TRecordWriter writer(out, 1.35);
  writer.WriteWideString(QString::fromUtf8("Zß€"));
  // The length counts bytes and not characters: three characters give 6. The euro sign, U+20AC, is
  // stored low byte first as ac 20.
  EXPECT_EQ(bytes.toHex(), QByteArray("060000005a00df00ac20"));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TRecordReader reader(in, 1.35);
  EXPECT_EQ(reader.ReadWideString("Text"), QString::fromUtf8("Zß€"));
}
}  // namespace
