// The label document itself: defaults of a new label, callbacks, lookups and the repairs
// that run after a load.
#include "label_test_support.h"

#include "barcodes/linear/barcode_kinds.h"
#include "model/rectangle_model.h"
#include "model/support/fake_data_label.h"
#include "model/text_model.h"
#include "support/fake_program_settings.h"

#include <cerrno>

namespace {
// Nothing is connected to this label, so each callback called here answers with its built-in
// default: the asking forms say yes, while the printing, flash and sending calls say no.
TEST_F(LabelTest, NewLabelHasTheDocumentDefaultsAndCallbackAnswers) {
  auto label = NewLabel();
  EXPECT_DOUBLE_EQ(label->FVersion, 1.35);
  EXPECT_EQ(label->FColumns, 1);
  EXPECT_EQ(label->FRows, 1);
  EXPECT_EQ(label->FPrintCopies, 1);
  EXPECT_DOUBLE_EQ(label->FZoom, 1.0);
  EXPECT_EQ(label->FHeadHeat, 15);
  EXPECT_EQ(label->FPrintSpeed, spd3in);
  EXPECT_EQ(label->FOffsetY, 263);
  EXPECT_EQ(label->ActiveAddOn(), addNone);
  EXPECT_TRUE(label->FNew);
  EXPECT_FALSE(label->GetModified());
  // The default head heat depends on the printer: 15 for the one NewLabel picks by itself, 8 for
  // pmTSCTTP243.
  EXPECT_EQ(NewLabel(pmTSCTTP243)->FHeadHeat, 8);

  int copies = 0, recordCopies = 0;
  EXPECT_TRUE(label->FProcShowAskForm());
  EXPECT_TRUE(label->FProcShowAskFormBeforeEachLabel(copies, recordCopies));
  EXPECT_FALSE(label->FProcIncrementCountersAskValue(nullptr));
  EXPECT_EQ(label->FProcMessageBox("h", "b", 0), 6);
  // The chain stops at the first call that answers true, so all six run only while each of them
  // answers false.
  EXPECT_FALSE(label->PrintCurrent() || label->PrintChosen() || label->ToFlash() || label->FromFlash() ||
               label->PrintToFile() || label->SendOnly());
  // This checks the callback itself, not its answer: it is empty by default, so code that uses it
  // must test it before calling.
  EXPECT_FALSE(label->FProcFormSelectTable);
  label->FSaveToGraphics = true;
  EXPECT_TRUE(label->SaveToGraphicsAnswer());
  // An empty setter keeps the default instead of leaving nothing to call.
  label->SetProcPrintCurrrent(nullptr);
  EXPECT_FALSE(label->PrintCurrent());
  label->SetProcPrintCurrrent([] { return true; });
  EXPECT_TRUE(label->PrintCurrent());
  // The kit summary label that cannot be opened gives none.
  label->FKitSummaryLabelName = TestEnv::FreshFolder("kit") + "/missing.vlx";
  EXPECT_EQ(label->FProcOpenKitSummaryLabel().Label, nullptr);
}

TEST_F(LabelTest, IniValuesReachANewLabel) {
  // Thresholds are read with a decimal comma as well as a point, and the sheet name gets a
  // trailing "$", turning "Dane" into "Dane$".
  TThermalLabel label(
      pmCLP621,
      QStringList{"[Scales]", "UpperThreshold=2,5", "LowerThreshold=0.5", "AfterCheck=1", "[SzukanieTekstu]",
                  "NazwaArkusza1=Dane", "[Numbering]", "UseDatabaseToCheckUniqueValues=1"},
      "u");
  EXPECT_DOUBLE_EQ(label.FWeighingConfig.FUpperThreshold, 2.5);
  EXPECT_DOUBLE_EQ(label.FWeighingConfig.FLowerThreshold, 0.5);
  EXPECT_FALSE(label.FWeighingConfig.FPrintAfterCheck);
  EXPECT_EQ(label.FReplTableName1, "Dane$");
  EXPECT_TRUE(label.UseDatabaseToCheckUniqueValues());
}

// Each label reads the settings it was given, so two labels in one process can work with
// different ones; a label given none reads the built-in defaults.
TEST_F(LabelTest, EachLabelReadsTheSettingsItWasGiven) {
  // The labels work on these very objects, as the address checks below show, so the settings are
  // declared first and outlive the labels.
  TFakeProgramSettings first, second;
  first.Start = TNewLabelDefaults{pmTSCTTP243, 3, cutAfterLabels};
  first.Options.QVCounter = "QV";
  second.Options.QVCounter = "Lot";
  TThermalLabel a(pmCLP621, QStringList{}, "u", &first), b(pmCLP621, QStringList{}, "u", &second);
  TThermalLabel plain(pmCLP621, QStringList{}, "u");

  // The start values win over the constructor's printer: a is built for pmCLP621 and still ends
  // with pmTSCTTP243.
  EXPECT_EQ(a.FPrinter, pmTSCTTP243);
  EXPECT_EQ(a.FCutNumber, 3);
  EXPECT_EQ(a.FCutting, cutAfterLabels);
  EXPECT_EQ(b.FPrinter, pmCLP621) << "settings without start values keep the label's printer";
  EXPECT_EQ(&plain.Settings(), &NoProgramSettings());

  // One name serves all three labels, so only the settings can make the answers differ. "QV_Lot"
  // matches "QV" at its start for a and "Lot" at its end for b; plain has no counter text to
  // match.
  for (TThermalLabel* label : {&a, &b, &plain}) {
    auto text = std::make_unique<TTextModel>(label);
    text->SetObjectName("QV_Lot");
    label->AddModel(std::move(text));
  }
  EXPECT_TRUE(a.GetModelAt(0)->IsQVCounter());
  EXPECT_TRUE(b.GetModelAt(0)->IsQVCounter());
  // Without "Lot" in the name b no longer sees a counter, although "QV", the text of the other
  // settings, is still there.
  b.GetModelAt(0)->SetObjectName("QV_Box");
  EXPECT_FALSE(b.GetModelAt(0)->IsQVCounter());
  EXPECT_FALSE(plain.GetModelAt(0)->IsQVCounter());

  EXPECT_EQ(&a.DefinedPrinters(), &first.Printers);
  EXPECT_EQ(&b.DefinedPrinters(), &second.Printers);
  a.SaveToErrorLog("from a");
  EXPECT_EQ(first.Log, QStringList{"from a"});
  EXPECT_TRUE(second.Log.isEmpty());

  // The folder "missing" is never created, so the save fails with ENOENT, and the error must land
  // in the settings of the label being saved and nowhere else.
  a.FName = TestEnv::FreshFolder("settings") + "/missing/a.xml";
  EXPECT_FALSE(PerformSaving(a));
  EXPECT_EQ(first.SaveError, ENOENT);
  EXPECT_EQ(second.SaveError, 0);
}

TEST_F(LabelTest, LookupByNameFollowsTheGS1FieldRule) {
  auto label = NewLabel();
  auto code = std::make_unique<TTestGS1BarcodeModel>(label.get());
  code->SetObjectName("Code");
  label->AddModel(std::move(code));
  auto text = std::make_unique<TTextModel>(label.get());
  text->SetObjectName("Code.");
  label->AddModel(std::move(text));
  IThObjectModel* barcode = label->GetModelAt(0);
  IThObjectModel* dotted = label->GetModelAt(1);

  struct Case {
    const char* Name;
    IThObjectModel* Expected;
  };
  // The part before the dot finds the GS1 barcode regardless of case, but an object really named
  // "Code." is found under that name, even though the barcode stands earlier in the list.
  for (const Case& c : {Case{"code.IZ01", barcode}, Case{"CODE.text", barcode}, Case{"code", barcode},
                        Case{"Code.", dotted}, Case{"", nullptr}, Case{"None", nullptr}, Case{"Other", nullptr}})
    EXPECT_EQ(label->GetModel(c.Name), c.Expected) << c.Name;
}

// A label file whose objects share identifiers opens with each shared one moved, in object
// order, to the smallest free identifier from 0; an object kept unread (here of a type this
// program does not know) keeps its identifier and bars it to the others.
TEST_F(LabelTest, OpeningMovesSharedIdentifiersToTheSmallestFreeOnes) {
  struct TIdCase {
    std::vector<int> Ids;
    std::vector<int> Kept;
    std::vector<int> Expected;
  };
  // In {5,5,5,1,1} the first 5 becomes 0; the second, still shared with the third, becomes 2
  // because 1 is in use; the third is now alone and stays. The first 1 then takes 3 and the last 1
  // stays. With 0 and 3 kept, the first 1 of {1,1,2} has to go up to 4.
  std::vector<TIdCase> cases = {
      {{3, 3, 0}, {}, {1, 3, 0}},
      {{0, 0, 0, 0}, {}, {1, 2, 3, 0}},
      {{-1, -1, 5}, {}, {0, -1, 5}},
      {{2, 0, 2, 1, 0}, {}, {3, 4, 2, 1, 0}},
      {{5, 5, 5, 1, 1}, {}, {0, 2, 5, 3, 1}},
      {{0, 1, 2}, {}, {0, 1, 2}},
      {{1, 1, 2}, {0, 3}, {4, 1, 2}},
      {{0, 2}, {0}, {1, 2}},
      {{4, 4, 4, 0}, {1, 2}, {3, 5, 4, 0}},
  };
  // 300 objects of one identifier: all but the last count up from 0, passing that identifier.
  TIdCase many{std::vector<int>(300, 7), {}, {}};
  for (int id = 0; id < 300; ++id)
    if (id != 7) many.Expected.push_back(id);
  many.Expected.push_back(7);
  cases.push_back(many);

  const QString folder = TestEnv::FreshFolder(QStringLiteral("shared_ids"));
  for (const TIdCase& c : cases) {
    QByteArray components;
    for (int id : c.Kept)
      components += "<Component><Type>999</Type><ID>" + QByteArray::number(id) + "</ID></Component>";
    for (int id : c.Ids)
      components += "<Component><Type>0</Type><ID>" + QByteArray::number(id) +
                    "</ID><WidthMM>100</WidthMM><HeightMM>100</HeightMM></Component>";
    const QString path = folder + "/label.xml";
    WriteAll(path, "<?xml version=\"1.0\"?><Verolant><Components>" + components + "</Components></Verolant>");
    auto label = NewLabel();
    ASSERT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    std::vector<int> ids;
    for (const auto& model : label->ThModels()) ids.push_back(model->GetID());
    EXPECT_EQ(ids, c.Expected) << ::testing::PrintToString(c.Ids) << " kept " << ::testing::PrintToString(c.Kept);
    // Kept components are not among ThModels, so the identifiers above are compared without them
    // and their number is checked separately.
    EXPECT_EQ(label->KeptComponents().Count(), int(c.Kept.size()));
  }
}

TEST_F(LabelTest, IdentifiersAndListQuestions) {
  auto label = NewLabel();
  label->FHeightMM = 400;
  for (int id : {3, 3, 0}) {
    auto model = std::make_unique<TRectangleModel>(label.get());
    model->SetID(id);
    label->AddModel(std::move(model));
  }
  // The first of two duplicates gets the smallest free ID; the later one keeps its own.
  label->RepairDuplicateIDs();
  // 0 is in use by the third object, so the smallest free identifier is 1; after that a lookup of
  // 3 has a single match.
  EXPECT_EQ(label->GetModelAt(0)->GetID(), 1);
  EXPECT_EQ(label->GetModelAt(1)->GetID(), 3);
  EXPECT_EQ(label->GetModelByID(3), label->GetModelAt(1));

  // The offset is 0 until the label holds an RFID object; the bcRFID barcode, 50 high, brings it
  // to 50 and also counts as a code.
  EXPECT_EQ(label->RFIDOffset(), 0);
  auto tag = std::make_unique<TTestGS1BarcodeModel>(label.get());
  tag->SetKind(bcRFID);
  tag->SetBoundsMM(0, 100, 100, 50);
  label->AddModel(std::move(tag));
  EXPECT_EQ(label->RFIDOffset(), 50);
  EXPECT_EQ(label->GetNumberOfCodes(), 1);

  // GetModified answers for the objects as well as for the label, so both kinds of flag are
  // cleared to get a clean start.
  for (const auto& model : label->ThModels()) model->SetModified(false);
  label->FModified = false;
  EXPECT_FALSE(label->GetModified());
  label->GetModelAt(1)->SetModified(true);
  EXPECT_TRUE(label->GetModified());
  label->GetModelAt(1)->SetModified(false);
  EXPECT_TRUE(label->GetModified());  // stays until the next save
}

TEST_F(LabelTest, VerifySourcesRepairsLinksAndRebuildsClients) {
  auto label = NewLabel();
  auto a = std::make_unique<TTextModel>(label.get());
  a->SetObjectName("A");
  // Clearing drops whatever sources a new text starts with, so A enters the check with an empty
  // list and the repair has to add the one "none" entry.
  a->Sources().Clear();
  auto b = std::make_unique<TTextModel>(label.get());
  b->SetObjectName("B");
  b->Sources().Clear();
  b->Sources().Add("A");
  b->Sources().Add("Missing");
  label->AddModel(std::move(a));
  label->AddModel(std::move(b));
  // Reset after the objects are added, so that the flag found set at the end comes from the
  // repair.
  label->FModified = false;

  label->VerifySourcesAndClients();
  IThObjectModel* modelA = label->GetModel("A");
  IThObjectModel* modelB = label->GetModel("B");
  EXPECT_EQ(modelA->Sources().Count(), 1);
  EXPECT_EQ(modelA->Sources()[0], NoneText());
  // The unknown source is replaced in place, not removed, so the sources of B keep their
  // positions.
  EXPECT_EQ(modelB->Sources()[1], NoneText());
  ASSERT_EQ(modelA->Clients().Count(), 1);
  EXPECT_EQ(modelA->Clients()[0], "B");
  EXPECT_TRUE(label->FModified);
}

TEST_F(LabelTest, ClientsFollowObjectOrderOncePerSourceAndOncePerIdentifierTable) {
  auto label = NewLabel();
  // The reference is taken before the model moves into the label; it stays valid because only
  // ownership passes on, and it keeps the concrete type needed to reach IZTable.
  const auto add = [&](auto model, const char* name, QStringList sources) -> auto& {
    auto& ref = *model;
    model->SetObjectName(name);
    model->Sources().Clear();
    for (const QString& source : sources) model->Sources().Add(source);
    label->AddModel(std::move(model));
    return ref;
  };
  add(std::make_unique<TTextModel>(label.get()), "A", {});
  add(std::make_unique<TTextModel>(label.get()), "B", {"A", "A"});
  // A GS1-128 barcode whose identifier table names "a" counts once for A, whatever its sources.
  auto& table = add(std::make_unique<TTestGS1BarcodeModel>(label.get()), "G", {"A", "C"});
  table.IZTable.resize(AICount);
  // The lower-case "a" must still be matched to the object A.
  table.IZTable[3].LinkedWith[2] = {lkObject, "a"};
  add(std::make_unique<TTextModel>(label.get()), "C", {"B"});
  add(std::make_unique<TTestGS1BarcodeModel>(label.get()), "D", {"C", "B"});

  // Runs once all objects are in, since G names C, which is added after it.
  label->VerifySourcesAndClients();
  const struct {
    const char* name;
    // B is listed twice for A because it names A in two sources, while G appears once although
    // both its sources and its table name A. C lists G before D, and B lists C before D, as they
    // stand in the label.
    QStringList clients;
  } cases[] = {{"A", {"B", "B", "G"}}, {"B", {"C", "D"}}, {"G", {}}, {"C", {"G", "D"}}, {"D", {}}};
  for (const auto& c : cases) EXPECT_EQ(label->GetModel(c.name)->Clients().ToStringList(), c.clients) << c.name;
}
}  // namespace
