// Linked values: arithmetic, check-digit names, counters and dates taken from the source,
// formulas, the current database record, renaming with the links, and values reaching
// the clients.
#include <QFile>
#include <QHash>
#include <QFileInfo>

#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "platform/folders.h"
#include "support/fake_data_label.h"
#include "support/test_env.h"

namespace {
using LinkedValues = ModelTest;

// T takes its value from A.
struct TLinkedPair {
  // The label has to be declared first, because the two references are initialised from it in
  // declaration order.
  TFakeDataLabel label;
  TThObjectModel& a = label.Add<TThObjectModel>();
  TThObjectModel& t = label.Add<TThObjectModel>();
  TLinkedPair() {
    // The names must be set before Link, which stores names and not pointers.
    a.SetObjectName("A");
    t.SetObjectName("T");
    Link(t, a);
  }
  // A link is recorded on both sides: the client holds the source's name in slot 0, the source
  // lists the client's name. Updating reads the first, passing values on and renaming need the
  // second as well. Slot 0 is overwritten by a second call for the same client.
  static void Link(IThObjectModel& client, IThObjectModel& source) {
    client.SetLink(true);
    client.Sources().Put(0, source.GetObjectName());
    source.Clients().Add(client.GetObjectName());
  }
};

TEST_F(LinkedValues, ArithmeticAndCheckDigitsFollowTheOperationAndTheName) {
  // Kind 1 multiplies, 12.5 by 2 giving 25.00, and kind 3 subtracts, 12.5 less 0.5 giving 12.00.
  // Kinds 0 and 2 copy the source as it stands, comma included. The check-digit cases depend on
  // the object's name alone: for 123 one name gives 6, which is 1+2+3, the other the source
  // followed by it, and a source with a letter gives an empty text.
  struct Case {
    const char* name;
    int kind;
    const char* multiplier;
    const char* source;
    const char* expected;
  } cases[] = {
      {"T", 1, "2", "12,5", "25.00"},          {"T", 3, "0.5", "12,5", "12.00"},
      {"T", 0, "2", "12,5", "12,5"},                                        // operation chosen but switched off
      {"T", 2, "2", "12,5", "12,5"},           {"T", 1, "x", "7", "0.00"},  // unreadable numbers count as 0
      {"SUMAKONTROLNA_1", 0, "1", "123", "6"}, {"LotTekstiSumaKontrolna", 0, "1", "123", "1236"},
      {"SUMAKONTROLNA", 0, "1", "12a", ""},
  };
  for (const Case& c : cases) {
    // A new pair for each case, so the rename and settings of one don't reach the next.
    TLinkedPair pair;
    pair.t.SetObjectName(c.name);
    pair.t.SetKindOfOperation(static_cast<std::uint8_t>(c.kind));
    pair.t.SetMultiplier(c.multiplier);
    pair.a.SetText(c.source);
    // The client pulls its value here. False lets a formula take part, true would skip it.
    pair.t.UpdateValue(false);
    EXPECT_EQ(pair.t.GetText(), c.expected) << c.name << " kind " << c.kind << " source " << c.source;
  }
}

TEST_F(LinkedValues, CalculateOperationDigitsAndOverflow) {
  // The last argument is the number of decimals: 10 times 0.333 with three gives 3.330, and with
  // none the decimal point goes too. A kind without an operation gives an empty text, while a
  // product beyond the range of a double raises.
  EXPECT_EQ(TThObjectModel::CalculateOperation("10", 1, "0,333", 3), "3.330");
  EXPECT_EQ(TThObjectModel::CalculateOperation("1", 3, "1", 0), "0");
  EXPECT_EQ(TThObjectModel::CalculateOperation("1", 4, "1", 2), "");
  EXPECT_THROW(TThObjectModel::CalculateOperation("1E300", 1, "1E300", 2), EMyException);
}

TEST_F(LinkedValues, WithoutLinkOrSourceObjectNothingChanges) {
  TLinkedPair pair;
  pair.a.SetText("5");
  pair.t.SetText("old");
  // The two conditions are tried one at a time: first a valid source with the link off, then the
  // link on with a name that no object has.
  pair.t.SetLink(false);
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "old");
  pair.t.SetLink(true);
  pair.t.Sources().Put(0, "Gone");
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "old");
}

TEST_F(LinkedValues, ACounterSourceMakesTheClientACounterUnlessHexadecimal) {
  TLinkedPair pair;
  pair.a.SetIsCounter(true);
  pair.a.SetStep(5);
  pair.a.SetSaveValue(true);
  pair.a.SetFillingZero("*");
  pair.a.SetFullASCIICounter(true);
  pair.a.SetText("0007");
  // Cleared first, so the "*" found below can have come only from the source.
  pair.t.SetFillingZero("");
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "0007");
  EXPECT_TRUE(pair.t.GetIsCounter());
  EXPECT_EQ(pair.t.GetStep(), 5);
  EXPECT_TRUE(pair.t.GetSaveValue());
  EXPECT_EQ(pair.t.GetFillingZero(), "*");
  EXPECT_TRUE(pair.t.GetFullASCIICounter());

  // A second pair is needed because the first client has already become a counter. The hexadecimal
  // value is still copied; only the counter setting is not.
  TLinkedPair hex;
  hex.a.SetIsCounter(true);
  hex.a.SetHexCounter(true);
  hex.a.SetText("00FF");
  hex.t.UpdateValue(false);
  EXPECT_EQ(hex.t.GetText(), "00FF");
  EXPECT_FALSE(hex.t.GetIsCounter());
}

TEST_F(LinkedValues, ADateClientWritesTheSourceDateWithItsOwnFormatAndOffset) {
  TLinkedPair pair;
  pair.a.SetIsDate(true);
  pair.a.SetDate(Delphi::DateTimeToDouble(QDateTime(QDate(2024, 2, 28), QTime(9, 30))));
  pair.a.SetText("28.02.2024");
  pair.t.SetIsDate(true);
  pair.t.SetDateFormat("yyyy-mm-dd");
  pair.t.SetDateOffsetKind(u'd');
  // Two days after 28 February 2024 is 1 March, by way of the 29th; without the leap day it would
  // be 2 March.
  pair.t.SetDateOffset(2);
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "2024-03-01") << "2024 is a leap year";
}

TEST_F(LinkedValues, FormulasGiveTheirResultOrAnEmptyValue) {
  TLinkedPair pair;
  pair.a.SetText("from link");
  // The fake label answers formulas from this map. "1+" has no entry in it, which serves as the
  // failing formula further down.
  pair.label.Formulas["1+1"] = "2";
  pair.t.SetParser(true);
  pair.t.SetValueDefinition("1+1");
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "2");
  pair.t.UpdateValue(true);
  EXPECT_EQ(pair.t.GetText(), "from link") << "NoParse takes the link";
  pair.t.SetValueDefinition("1+");
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "") << "a failing formula prints as an empty value";
}

TEST_F(LinkedValues, TheMultiplierAndDateOffsetComeFromTheCurrentRecord) {
  TLinkedPair pair;
  pair.a.SetText("4");
  pair.t.SetKindOfOperation(1);
  pair.t.SetMultiplierField("Mult");
  // The multiplication still takes place without a table, so 4 becomes 4.00 and not 4.
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "4.00") << "no open table: the stored multiplier 1";

  pair.label.TableOpen = true;
  // The record's key is in capitals while the model says "Mult": field names match regardless of
  // case. 4 times 2.5 gives 10.00.
  pair.label.Record["MULT"] = "2,5";
  pair.t.UpdateValue(false);
  EXPECT_EQ(pair.t.GetText(), "10.00");

  pair.t.SetDateOffsetField("days");
  // An offset that is not a number counts as 0 and does not raise, unlike a field missing from the
  // record.
  pair.label.Record["DAYS"] = "x";
  pair.t.UpdateDatabaseDateOffset();
  EXPECT_EQ(pair.t.GetDateOffset(), 0);
  pair.label.Record["DAYS"] = "-3";
  pair.t.UpdateDatabaseDateOffset();
  EXPECT_EQ(pair.t.GetDateOffset(), -3);

  pair.t.SetMultiplierField("Price");
  // Caught by hand, as the wording matters: it has to name both the object and the field.
  try {
    pair.t.UpdateValue(false);
    FAIL() << "a missing field must raise";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), "Component: T: Field Price linked with object T doesn't exist in the database.");
  }
  // The error comes before the text is touched, so the last good value stays.
  EXPECT_EQ(pair.t.GetText(), "10.00");
}

TEST_F(LinkedValues, SaveValueToDatabaseWritesTheFieldOfTheCurrentRecord) {
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetField("QTY");
  model.SetText("12");
  // A missing connection is reported by the return value, a missing field by an exception; callers
  // have to handle both.
  EXPECT_FALSE(model.SaveValueToDatabase()) << "no connection";
  label.Connected = true;
  // The field must be in the record before it can be written.
  label.Record["QTY"] = "0";
  EXPECT_TRUE(model.SaveValueToDatabase());
  EXPECT_EQ(label.Record["QTY"], "12");
  model.SetField("NOPE");
  EXPECT_THROW(model.SaveValueToDatabase(), EMyException);
}

TEST_F(LinkedValues, RenamingRewritesEveryLinkAndNothingElse) {
  TFakeDataLabel label;
  TThObjectModel& s = label.Add<TThObjectModel>();
  TThObjectModel& a = label.Add<TThObjectModel>();
  TThObjectModel& t = label.Add<TThObjectModel>();
  TThObjectModel& u = label.Add<TThObjectModel>();
  s.SetObjectName("S");
  a.SetObjectName("A");
  t.SetObjectName("T");
  u.SetObjectName("U");
  TLinkedPair::Link(a, s);  // A takes from S
  TLinkedPair::Link(t, a);  // T takes from A
  TLinkedPair::Link(u, a);  // U takes from A, and keeps "AB" in a later slot
  u.Sources().Put(1, "AB");
  u.Sources().Put(2, "a");

  // One rename has to reach both directions: the source slots of T and U, which take from this
  // object, and the client list of S, from which it takes.
  a.SetObjectName("B");
  EXPECT_EQ(a.GetObjectName(), "B");
  EXPECT_EQ(t.Sources()[0], "B");
  EXPECT_EQ(u.Sources()[0], "B");
  EXPECT_EQ(u.Sources()[1], "AB") << "only whole names are links";
  EXPECT_EQ(u.Sources()[2], "a") << "names in links compare with case";
  EXPECT_EQ(s.Clients().ToStringList(), QStringList{"B"});

  // Setting the name it already has must leave the links as they are.
  const QStringList before = t.Sources().ToStringList();
  a.SetObjectName("B");
  EXPECT_EQ(t.Sources().ToStringList(), before);
}

TEST_F(LinkedValues, RenamingAGS1BarcodeRewritesDottedFieldLinks) {
  TFakeDataLabel label;
  auto& code = label.Add<TTestGS1BarcodeModel>();
  TThObjectModel& t = label.Add<TThObjectModel>();
  auto& other = label.Add<TTestGS1BarcodeModel>();
  code.SetObjectName("Code1");
  t.SetObjectName("T");
  other.SetObjectName("Code2");
  // Drops whatever the naming above recorded, so that the later check sees the one rename that
  // counts.
  code.ClientRenames.clear();
  t.SetLink(true);
  // A dotted entry names an object and one of its fields; only the part before the dot follows the
  // rename.
  t.Sources().Put(0, "Code1.IZ02");
  t.Sources().Put(1, "Code1.TEXT");  // a ".TEXT" entry is matched as a whole name
  code.Clients().Add("T");
  code.Clients().Add("Code2");

  code.SetObjectName("Box");
  EXPECT_EQ(t.Sources()[0], "Box.IZ02");
  EXPECT_EQ(t.Sources()[1], "Code1.TEXT");
  EXPECT_EQ(other.SourceRenames, QStringList{"Code1->Box"}) << "a GS1 client renames its own field links";
  EXPECT_EQ(code.ClientRenames, QStringList{"Code1->Box"});
  EXPECT_EQ(code.GetObjectName(), "Box");
}

TEST_F(LinkedValues, RenamingAFieldClientOfAGS1BarcodeRenamesItInTheBarcodesClients) {
  TFakeDataLabel label;
  auto& code = label.Add<TTestGS1BarcodeModel>();
  TThObjectModel& t = label.Add<TThObjectModel>();
  code.SetObjectName("Code1");
  t.SetObjectName("T");
  // The other direction: when the client is renamed, the barcode must be found from the part
  // before the dot, or its client list would keep the old name.
  t.Sources().Put(0, "Code1.IZ02");
  code.Clients().Add("T");
  t.SetObjectName("Price");
  EXPECT_EQ(code.Clients().ToStringList(), QStringList{"Price"});
}

TEST_F(LinkedValues, AValueChangeReachesClientsDownTheChain) {
  TFakeDataLabel label;
  auto& a = label.Add<TPassingTextModel>();
  auto& b = label.Add<TPassingTextModel>();
  auto& c = label.Add<TPassingTextModel>();
  a.SetObjectName("A");
  b.SetObjectName("B");
  c.SetObjectName("C");
  TLinkedPair::Link(b, a);
  TLinkedPair::Link(c, b);
  // Set before the source's text, because that call alone carries the value through B to C; no
  // update is asked for here. 7 arrives in B unchanged and in C as 7 times 3.
  c.SetKindOfOperation(1);
  c.SetMultiplier("3");
  a.SetText("7");
  EXPECT_EQ(b.GetText(), "7");
  EXPECT_EQ(c.GetText(), "21.00");
}

TEST_F(LinkedValues, ARingOfLinksOrASelfLinkEnds) {
  TFakeDataLabel label;
  auto& a = label.Add<TPassingTextModel>();
  auto& b = label.Add<TPassingTextModel>();
  a.SetObjectName("A");
  b.SetObjectName("B");
  TLinkedPair::Link(b, a);
  TLinkedPair::Link(a, b);
  // Adds a self link to the ring of two, so A meets itself both directly and by way of B.
  a.Clients().Add("A");
  a.SetText("1");  // would recurse without end
  EXPECT_EQ(b.GetText(), "1");
  EXPECT_EQ(a.GetText(), "1");
}

TEST_F(LinkedValues, ALongChainStopsAtTheNestingLimitInsteadOfExhaustingTheStack) {
  // Objects found by a hash, so that a long chain is quick to walk.
  struct TIndexedLabel : TFakeDataLabel {
    // Lookup and insertion both put the name in capitals; a key stored otherwise would not be
    // found.
    IThObjectModel* GetModel(const QString& name) const override { return ByName.value(name.toUpper()); }
    QHash<QString, IThObjectModel*> ByName;
  } label;
  constexpr int n = 50000;  // far deeper than the call stack would allow
  std::vector<TPassingTextModel*> chain;
  for (int i = 0; i < n; ++i) {
    auto& model = label.Add<TPassingTextModel>();
    // The name comes before the insertion and the link, as both read it. The texts are still empty
    // while the chain is built, so no value travels yet.
    model.SetObjectName(QStringLiteral("T%1").arg(i));
    label.ByName.insert(model.GetObjectName().toUpper(), &model);
    if (i > 0) TLinkedPair::Link(model, *chain.back());
    chain.push_back(&model);
  }
  constexpr int limit = IModelLabel::kMaxValueUpdateDepth;
  try {
    chain[0]->SetText("v");
    // Records the failure without leaving the test, so the checks after the catch still run.
    ADD_FAILURE() << "the chain was walked to its end";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), FillPlaceholders(GetLangText("strLinkedValuesTooDeep"), {QString::number(limit)}));
  }
  // The first object starts the count, so the value gets as far as index limit and the error comes
  // on the step to the next. If the limit were 100, objects 0 to 100 would hold the value and 101
  // would not.
  EXPECT_EQ(chain[limit]->GetText(), "v");
  EXPECT_EQ(chain[limit + 1]->GetText(), "");
  // Nothing stays counted or marked busy: the end of the chain still passes values on.
  chain[n - limit]->SetText("w");
  // The start lies limit - 1 steps before the end, so the whole way fits within the limit. A depth
  // count or busy mark left over from the exception would stop the value short.
  EXPECT_EQ(chain[n - 1]->GetText(), "w");
}

TEST_F(LinkedValues, GlobalCounterValueBecomesTheText) {
  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetText("keep");
  model.SetGlobalCounter(true);
  // No counter has this name, so the value read is empty and must not wipe the text.
  model.SetGlobalCounterName("Missing");
  model.UpdateGlobalCounter();
  EXPECT_EQ(model.GetText(), "keep") << "an empty value changes nothing";
}
}  // namespace

namespace {
// A numbering.ini beside the program for one test.
class SharedNumbering : public ModelTest {
 protected:
  void SetUp() override {
    // The slash is part of the stored path, because file names are simply appended to it.
    Remote = TestEnv::FreshFolder("numbering_remote") + "/";
    IniName = Folders::WritableProgramFolder() + "numbering.ini";
    // The file is local to SetUp, so it is closed and its content written out before the test body
    // reads it.
    QFile ini(IniName);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Settings]\r\nRemotePath=" + Remote + "\r\n").toUtf8());
  }
  // The file sits in the folder shared by the tests; left behind, it would redirect the counters
  // of later ones and fail the test below that requires its absence.
  void TearDown() override { QFile::remove(IniName); }
  QString Remote;
  QString IniName;
};

TEST_F(SharedNumbering, GlobalCountersAndUniqueFilesLiveInTheRemoteFolder) {
  QFile counters(Remote + "GlobalCounters.val");
  ASSERT_TRUE(counters.open(QIODevice::WriteOnly));
  counters.write("Other=1\r\nline1=0042\r\n");
  // Closed here so that the model finds the entries on disk. The name matches regardless of case,
  // and the zeros of 0042 are kept because the value is text.
  counters.close();

  TFakeDataLabel label;
  TThObjectModel& model = label.Add<TThObjectModel>();
  model.SetObjectName("Serial");
  model.SetGlobalCounter(true);
  model.SetGlobalCounterName("LINE1");
  model.UpdateGlobalCounter();
  EXPECT_EQ(model.GetText(), "0042");
  EXPECT_EQ(model.GetUniqueValuesFileName(), Remote + "Box_Serial.val");
}

TEST(GlobalCounters, WithoutNumberingIniTheLabelsIniHoldsThem) {
  // A precondition, not a result: with a numbering.ini present the counters would come from its
  // remote folder and the checks below would mean nothing.
  ASSERT_FALSE(QFileInfo::exists(Folders::WritableProgramFolder() + "numbering.ini"));
  TMyIniFile ini(TestEnv::FreshFolder("global_ini") + "/label.ini");
  ini.SetAutoSave(false);
  ini.WriteString("GlobalCounters", "Line1", "17");
  // The label's ini also ignores case in counter names, and an unknown counter gives an empty
  // text, the value that leaves an object unchanged.
  EXPECT_EQ(ReadGlobalCounterValue("line1", &ini), "17");
  EXPECT_EQ(ReadGlobalCounterValue("Line2", &ini), "");
  EXPECT_EQ(NumberingFolder(), Folders::WritableProgramFolder());
}
}  // namespace
