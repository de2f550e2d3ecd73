// The TrueType text's replacement from workbooks: a value a record puts into the source object
// gives the target object the text the workbook sheet holds for it ([SzukanieTekstu], the first
// replacement over a .xlsx, the second over a .xls).
#include "label_test_support.h"

#include <QFile>

#include "base/my_exception.h"
#include "document/parameter_record.h"
#include "model/truetype/text_tt_model.h"
#include "platform/folders.h"

namespace {

class TextReplacement : public LabelTest {
 protected:
  void SetUp() override {
    // The workbooks are named relative to the program folder.
    const QString folder = Folders::ProgramFolder() + QStringLiteral("replacements");
    QDir().mkpath(folder);
    for (const char* name : {"parts.xlsx", "parts.xls"}) {
      QFile::remove(folder + u'/' + QLatin1String(name));
      ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("data/") + QLatin1String(name)),
                              folder + u'/' + QLatin1String(name)));
    }
  }
  // A label with the TrueType texts Part, Qty, Code and Stock, reading the replacements
  // Part -> Qty from parts.xlsx and Code -> Stock from parts.xls (sheet "Parts": item, quantity).
  std::unique_ptr<TThermalLabel> ReplacingLabel(const QString& firstWorkbook) {
    auto label = std::make_unique<TThermalLabel>(
        pmZeb105SL200,
        QStringList{"[SzukanieTekstu]", "NazwaPliku1=" + firstWorkbook, "NazwaArkusza1=Parts",
                    "KomponentZrodlowy1=Part", "KomponentDocelowy1=Qty", "KolumnaZrodlowa1=a", "KolumnaDocelowa1=b",
                    "NazwaPliku2=replacements/parts.xls", "NazwaArkusza2=Parts", "KomponentZrodlowy2=Code",
                    "KomponentDocelowy2=Stock", "KolumnaZrodlowa2=A", "KolumnaDocelowa2=B"},
        QStringLiteral("tester"));
    for (const char* name : {"Part", "Qty", "Code", "Stock"}) {
      auto* text = label->AddModel(std::make_unique<TTextTTModel>(label.get()));
      text->SetObjectName(QLatin1String(name));
      text->SetText(QStringLiteral("stored"));
    }
    return label;
  }
  static TParameterRecordSettings Names() {
    TParameterRecordSettings s;
    s.ParNames = {"Part", "Code"};
    while (s.ParNames.size() < 40) s.ParNames << QString();
    return s;
  }
};

TEST_F(TextReplacement, ARecordsValueBringsTheTargetItsWorkbookText) {
  auto label = ReplacingLabel(QStringLiteral("replacements/parts.xlsx"));
  const TParameterRecordSettings s = Names();
  FillLabelFromRecord(*label, *DecodeParameterRecord("D;1;Nut;Washer", parWithLabel, s), s);
  EXPECT_EQ(label->GetModel("Qty")->GetText(), "40");
  EXPECT_EQ(label->GetModel("Stock")->GetText(), "75");

  // A value the sheet does not hold leaves the target as it was.
  FillLabelFromRecord(*label, *DecodeParameterRecord("D;1;Screw;Bolt", parWithLabel, s), s);
  EXPECT_EQ(label->GetModel("Qty")->GetText(), "40");
  EXPECT_EQ(label->GetModel("Stock")->GetText(), "250");
}

TEST_F(TextReplacement, AWorkbookThatCannotBeReadIsAnError) {
  auto label = ReplacingLabel(QStringLiteral("replacements/missing.xlsx"));
  const TParameterRecordSettings s = Names();
  try {
    FillLabelFromRecord(*label, *DecodeParameterRecord("D;1;Nut;", parWithLabel, s), s);
    FAIL() << "a missing workbook went unnoticed";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains("missing.xlsx")) << e.Message().toStdString();
  }
  // Objects no replacement names take their values as they come.
  auto other = ReplacingLabel(QStringLiteral("replacements/missing.xlsx"));
  other->GetModel("Part")->SetObjectName("Item");
  FillLabelFromRecord(*other, *DecodeParameterRecord("D;1;Nut;Bolt", parWithLabel, s), s);
  EXPECT_EQ(other->GetModel("Stock")->GetText(), "250");
}

}  // namespace
