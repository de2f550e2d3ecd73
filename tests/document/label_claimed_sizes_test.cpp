// Lengths, counts and sizes a damaged or crafted label file claims are bounded as they are
// read: a counter that claims to be two thousand million characters long, a label of
// kilometres with millions of columns, a list of more names than the file holds. Each file
// opens with warnings that name the value (or is refused with a clear error) instead of
// making texts, images or loops of that size.
#include "label_test_support.h"

#include "base/my_exception.h"
#include "document/label_vlt_reader.h"
#include "model/record_limits.h"

namespace {

class ClaimedSizesTest : public LabelTest {
 protected:
  std::unique_ptr<TThermalLabel> Open(const char* fixture) {
    auto label = NewLabel();
    EXPECT_TRUE(LoadLabel(*label, TestEnv::Fixture(QStringLiteral("labels/") + fixture), TLoadOptions{}));
    return label;
  }
  bool Warned(const char* name, int used) const {
    QStringList expected;
    AddLimitedValueWarning(expected, QString::fromLatin1(name), 2000000000, used);
    return Warnings.contains(expected[0]);
  }
};

TEST_F(ClaimedSizesTest, ACounterClaimingTwoThousandMillionCharactersOpensWithAWarning) {
  for (const char* fixture : {"claims_2e9.vlt", "claims_2e9.xml"}) {
    SCOPED_TRACE(fixture);
    Warnings.clear();
    auto label = Open(fixture);
    IThObjectModel* serial = label->GetModel("Serial");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->GetMaxTextLength(), MaxClaimedTextLength);
    EXPECT_TRUE(Warned("TextLength", MaxClaimedTextLength)) << Warnings.join('\n').toStdString();
    // Right-justified: padded, but not to the claim.
    EXPECT_TRUE(serial->GetText().endsWith("42"));
    EXPECT_LE(serial->GetText().size(), MaxClaimedTextLength);
  }
}

TEST_F(ClaimedSizesTest, LabelAndObjectSizesAndCountsAreBoundedWithAWarningEach) {
  auto label = Open("claims_2e9.xml");
  EXPECT_EQ(label->FWidthMM, MaxClaimedSizeMM);
  EXPECT_EQ(label->FHeightMM, MaxClaimedSizeMM);
  EXPECT_EQ(label->FColumns, MaxClaimedColumns);
  EXPECT_EQ(label->FRows, MaxClaimedColumns);
  EXPECT_EQ(label->GetModel("Box")->GetWidthMM(), MaxClaimedSizeMM);
  EXPECT_EQ(label->GetModel("Price")->GetDecimalDigits(), MaxClaimedDecimalDigits);
  const struct {
    const char* Name;
    int Used;
  } limited[] = {{"WidthMM", MaxClaimedSizeMM},
                 {"HeightMM", MaxClaimedSizeMM},
                 {"Columns", MaxClaimedColumns},
                 {"Rows", MaxClaimedColumns},
                 {"MinTextLength", MaxClaimedTextLength},
                 {"Digits", MaxClaimedDecimalDigits},
                 {"FontHeight", MaxClaimedFontSize},
                 {"FontWidth", MaxClaimedFontSize},
                 {"Gap", MaxClaimedFontSize},
                 {"VerticalMagnification", MaxClaimedMagnification},
                 {"HorizontalMagnification", MaxClaimedMagnification}};
  for (const auto& l : limited) EXPECT_TRUE(Warned(l.Name, l.Used)) << l.Name;
}

TEST_F(ClaimedSizesTest, AListLongerThanTheFileIsRefusedBeforeItIsRead) {
  const QByteArray whole = ReadAll(TestEnv::Fixture("labels/claims_2e9.vlt"));
  // The counter's sources count follows its name, dot sizes, orientation, reversal and colour.
  const qsizetype sources = whole.indexOf("Serial") + 6 + 2 + 4 + 1 + 4;
  for (const QByteArray& count : {QByteArray("\x00\x94\x35\x77", 4), QByteArray("\x00\x01\x00\x00", 4)}) {
    QByteArray bytes = whole;
    bytes.replace(sources, 4, count);
    auto label = NewLabel();
    try {
      PerformLoadVlt(*label, bytes);
      ADD_FAILURE() << "opened";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().startsWith(GetLangText("strLabelFileTruncated"))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("Sources")) << e.Message().toStdString();
    }
    EXPECT_EQ(label->ObjectCount(), 0);
  }
}

}  // namespace
