// Label files built to exhaust the call stack: an object formula of a million operators, a
// long chain of linked objects, formulas that set objects whose clients run formulas, deep
// XML; and the files the fuzz target found. Each label opens with a warning and its other
// objects, or is refused with an error, instead of ending the program.
#include "label_test_support.h"

#include <QDir>

#include "model/label_context.h"
#include "model/th_object_model_intf.h"

namespace {

class LabelDeepInputTest : public LabelTest {
 protected:
  void SetUp() override {
    FFolder = TestEnv::FreshFolder(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_'));
  }

  std::unique_ptr<TThermalLabel> Open(const QByteArray& xml) {
    const QString path = FFolder + "/label.xml";
    WriteAll(path, xml);
    auto label = NewLabel();
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }

  QString FFolder;
};

QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

// A printer-font text object named name; with source it takes its value from that object,
// with formula its value is computed.
QByteArray TextObject(const QString& name, const QString& source = {}, const QString& formula = {}) {
  QByteArray xml = "<Component><Type>3</Type><ObjectName>" + name.toUtf8() + "</ObjectName><Text>x</Text>";
  if (!source.isEmpty())
    xml +=
        "<Sources><Count>1</Count><Component><Name>" + source.toUtf8() + "</Name></Component></Sources><Link>1</Link>";
  if (!formula.isEmpty()) xml += "<Parser>1</Parser><ValueDefinition>" + Escaped(formula) + "</ValueDefinition>";
  return xml + "</Component>";
}

QByteArray LabelXml(const QByteArray& components) {
  return "<?xml version=\"1.0\"?><Verolant><Components>" + components + "</Components></Verolant>";
}

QString TooDeep() {
  return FillPlaceholders(GetLangText("strLinkedValuesTooDeep"), {QString::number(IModelLabel::kMaxValueUpdateDepth)});
}

TEST_F(LabelDeepInputTest, AnObjectFormulaOfAMillionOperatorsOpensWithAWarning) {
  const QString formula = QStringLiteral("!!") + QString(1'000'000, u'&');
  auto label = Open(LabelXml(TextObject("Before") + TextObject("Bad", {}, formula) + TextObject("After")));
  ASSERT_EQ(label->ObjectCount(), 3);
  EXPECT_EQ(label->GetModel("Bad")->GetText(), "");
  EXPECT_EQ(label->GetModel("After")->GetText(), "x");
  EXPECT_EQ(Warnings, QStringList{FillPlaceholders(GetLangText("strFormulaFailed"), {"Bad", "Syntax error"})});
}

TEST_F(LabelDeepInputTest, ALongChainOfLinkedObjectsOpensWithAWarning) {
  const int n = IModelLabel::kMaxValueUpdateDepth + 20;
  QByteArray components = TextObject("T0");
  for (int i = 1; i < n; ++i) components += TextObject(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i - 1));
  auto label = Open(LabelXml(components + TextObject("Other")));
  EXPECT_EQ(label->ObjectCount(), n + 1);
  EXPECT_EQ(Warnings, QStringList{FillPlaceholders(GetLangText("strValueNotUpdated"), {"T1", TooDeep()})});
}

TEST_F(LabelDeepInputTest, FormulasThatSetObjectsWhoseClientsRunFormulasOpen) {
  // F0's formula sets S0; F1 takes S0's value and its formula sets S1; and so on: each link
  // starts a formula while the one before still runs, deeper than the nesting limit. The
  // updates that stop at the limit are made again when the loader reaches their objects.
  const int n = IModelLabel::kMaxValueUpdateDepth + 20;
  QByteArray components;
  for (int i = 0; i < n; ++i) {
    const QString formula = QStringLiteral("SETCOMPVAL('S%1', 'v%1') @ GETCOMPVAL('S%1')").arg(i);
    components +=
        TextObject(QStringLiteral("F%1").arg(i), i > 0 ? QStringLiteral("S%1").arg(i - 1) : QString(), formula);
    components += TextObject(QStringLiteral("S%1").arg(i));
  }
  auto label = Open(LabelXml(components));
  ASSERT_EQ(label->ObjectCount(), 2 * n);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(label->GetModel(QStringLiteral("S%1").arg(i))->GetText(), QStringLiteral("v%1").arg(i));
    EXPECT_EQ(label->GetModel(QStringLiteral("F%1").arg(i))->GetText(), QStringLiteral("v%1").arg(i));
  }
  EXPECT_EQ(Warnings, QStringList{});
}

TEST_F(LabelDeepInputTest, DeepXmlOpensOrIsRefused) {
  constexpr int depth = 300'000;  // a recursive reader would exhaust the stack long before
  const QByteArray open = QByteArray("<a>").repeated(depth), close = QByteArray("</a>").repeated(depth);
  // Inside an object, inside the label's settings, and as the whole document.
  auto inObject = Open(LabelXml("<Component><Type>3</Type><ObjectName>Deep</ObjectName><Text>" + open + close +
                                "</Text></Component>" + TextObject("After")));
  EXPECT_EQ(inObject->ObjectCount(), 2);
  auto inSettings = Open("<Verolant><Query>" + open + close + "</Query><Components>" + TextObject("Only") +
                         "</Components></Verolant>");
  EXPECT_EQ(inSettings->ObjectCount(), 1);
  const QString path = FFolder + "/deep.xml";
  WriteAll(path, open + close);
  auto label = NewLabel();
  EXPECT_THROW(LoadLabel(*label, path, TLoadOptions{}), EMyException);
}

TEST_F(LabelDeepInputTest, FilesTheFuzzTargetFoundOpenOrAreRefused) {
  // Each of these once hung or ended the program: a maximum text length of hundreds of
  // millions from the damaged record padded the text before it was measured. Most are then
  // refused as cut short; some open.
  const QDir folder(TestEnv::Fixture("labels/fuzz"));
  const QStringList files = folder.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  TLoadOptions options;
  options.DontStartWeighing = true;
  options.DontOpenDatabase = true;
  for (const QString& name : files) {
    auto label = NewLabel();
    try {
      LoadLabel(*label, folder.filePath(name), options);
    } catch (const EMyException&) {
    }
  }
}

}  // namespace
