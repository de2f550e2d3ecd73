// Two labels loaded and drawn at the same time on two threads give exactly what each gives
// alone: a load or a drawing keeps nothing outside its own label, and each label reads only
// the settings it was given. Run under ThreadSanitizer by scripts/tsan.sh.
#include "label_test_support.h"

#include <QImage>
#include <latch>
#include <thread>
#include <vector>

#include "model/barcode_model_kind.h"
#include "support/fake_program_settings.h"

namespace {
QString FixturePath(const char* name) { return TestEnv::Fixture(QStringLiteral("labels/") + name); }

// What a load and a drawing of every object give.
struct TDrawnLabel {
  double Version = 0;
  QStringList Warnings;
  QStringList Log;  // the diagnostic lines the label handed to its settings
  QStringList Objects;
  std::vector<QImage> Images;  // per object: its 32-bit rendering at 203 dpi and at 300 dpi
  QImage Label;                // every object printed onto one label image
};

// Each label gets settings of its own that mark another object as the QV counter.
TDrawnLabel LoadAndDraw(const QString& file, const QString& qvMarker) {
  TFakeProgramSettings settings;
  settings.Options.QVCounter = qvMarker;
  TDrawnLabel drawn;
  {
    TThermalLabel label(pmCLP621, QStringList{}, QStringLiteral("tester"), &settings);
    label.SetProcShowErrors([&drawn](const QStringList& list) { drawn.Warnings << list; });
    EXPECT_TRUE(LoadLabel(label, file, TLoadOptions{}));
    drawn.Version = label.FLoadedVersion;
    QImage whole(label.GetWidthDots(), label.GetHeightDots(), QImage::Format_ARGB32);
    whole.fill(Qt::white);
    for (int i = 0; i < label.ObjectCount(); ++i) {
      IThObjectModel* model = label.GetModelAt(i);
      drawn.Objects << model->GetObjectName() + u'=' + model->GetText() +
                           (model->IsQVCounter() ? QStringLiteral(" (QV)") : QString());
      drawn.Images.push_back(model->GetBitmap32(203, true));
      drawn.Images.push_back(model->GetBitmap32(300, true));
      model->Print(whole, 0, 0);
    }
    drawn.Label = whole;
    label.SaveToErrorLog(QStringLiteral("drawn"));
  }
  drawn.Log = settings.Log;
  return drawn;
}

class LabelsOnThreads : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    RegisterBarcodeModelKind();
  }
};

TEST_F(LabelsOnThreads, TwoLabelsDrawnAtOnceGiveWhatEachGivesAlone) {
  const QString files[2] = {FixturePath("drawn.xml"), FixturePath("full.vlx")};
  const QString markers[2] = {"Serial", "Frame"};
  const TDrawnLabel alone[2] = {LoadAndDraw(files[0], markers[0]), LoadAndDraw(files[1], markers[1])};
  // The fixtures must really draw something, or the comparison below proves nothing.
  for (const TDrawnLabel& drawn : alone) {
    ASSERT_GE(drawn.Objects.size(), 4);
    int painted = 0;
    for (const QImage& image : drawn.Images) painted += image.isNull() ? 0 : 1;
    EXPECT_GE(painted, drawn.Objects.size()) << drawn.Objects.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(drawn.Version, 1.35);
  }
  EXPECT_TRUE(alone[0].Objects.contains("Serial=000777 (QV)") && alone[1].Objects.contains("Frame= (QV)"));

  constexpr int Rounds = 4;
  std::vector<TDrawnLabel> together[2];
  std::latch start(2);
  auto run = [&](int which) {
    start.arrive_and_wait();  // both threads load and draw at the same moment
    for (int round = 0; round < Rounds; ++round) together[which].push_back(LoadAndDraw(files[which], markers[which]));
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();

  for (int which = 0; which < 2; ++which) {
    ASSERT_EQ(together[which].size(), size_t(Rounds));
    for (const TDrawnLabel& drawn : together[which]) {
      EXPECT_EQ(drawn.Objects, alone[which].Objects);
      EXPECT_EQ(drawn.Warnings, alone[which].Warnings);
      EXPECT_EQ(drawn.Log, alone[which].Log);
      EXPECT_EQ(drawn.Version, alone[which].Version);
      ASSERT_EQ(drawn.Images.size(), alone[which].Images.size());
      for (size_t i = 0; i < drawn.Images.size(); ++i)
        EXPECT_TRUE(drawn.Images[i] == alone[which].Images[i]) << "file " << which << ", image " << i;
      EXPECT_TRUE(drawn.Label == alone[which].Label) << "file " << which;
    }
  }
}
}  // namespace
