// Labels holding TrueType texts open whole, with their objects, and save them back unchanged.
#include "label_test_support.h"

#include "model/truetype/text_tt_model.h"
#include "model/truetype/text_tt_model_kind.h"

namespace {

class TrueTypeLabels : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterTextTTModelKind();
  }
};

TEST_F(TrueTypeLabels, PlainAndRichTextsOpenWithTheirObjects) {
  auto label = NewLabel();
  ASSERT_TRUE(LoadLabel(*label, TestEnv::Fixture(QStringLiteral("labels/truetype.xml")), TLoadOptions{}));
  EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(u'\n').toStdString();
  ASSERT_EQ(label->ObjectCount(), 2);
  auto* plain = dynamic_cast<TTextTTModel*>(label->GetModelAt(0));
  auto* rich = dynamic_cast<TTextTTModel*>(label->GetModelAt(1));
  ASSERT_TRUE(plain && rich);
  EXPECT_EQ(plain->GetText(), QStringLiteral("Zażółć gęślą"));
  EXPECT_TRUE(plain->GetFont().bold());
  EXPECT_EQ(plain->GetJust(), tjCenter);
  EXPECT_TRUE(rich->GetIsRTF());
  EXPECT_EQ(rich->GetText(), QStringLiteral("Cena: 9,99 zł"));
  // Both draw: a picture with ink at the printer's resolution.
  for (TTextTTModel* model : {plain, rich}) {
    const QImage image = model->GetBitmap32(203, false);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << model->GetObjectName().toStdString();
  }
  // Saved and opened again, the label's text is the same.
  const QByteArray saved = PlainLabelBytes(*label);
  const QString copy = TestEnv::FreshFolder(QStringLiteral("truetype")) + QStringLiteral("/copy.xml");
  WriteAll(copy, saved);
  auto again = NewLabel();
  ASSERT_TRUE(LoadLabel(*again, copy, TLoadOptions{}));
  EXPECT_EQ(PlainLabelBytes(*again), saved);
}

}  // namespace
