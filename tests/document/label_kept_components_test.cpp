// Objects a label file holds that this program cannot make (a type a newer program wrote,
// a kind this build leaves out) open with a warning naming each, stay in their place among
// the other objects, and are written back unchanged to ".xml" and ".vlx"; Python's own XML
// parser compares them with the file they came from. A save to ".vlt", which cannot hold
// them, asks first.
#include "label_test_support.h"

#include <QProcess>

#include "app/user_messages.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/rectangle_model.h"
#include "support/python.h"

namespace {

// Compares the Components named in argv[2] (comma-separated) of the label file argv[1]
// with those of each further file (".vlx" inflated first): tag, attributes, the text of
// leaf elements exactly, child by child. Prints each further file's object names in order,
// one line per file.
constexpr const char* kCompareComponents = R"(
import sys, zlib, xml.etree.ElementTree as ET
def load(path):
    data = open(path, 'rb').read()
    if path.lower().endswith('.vlx'):
        data = zlib.decompress(data)
    return ET.fromstring(data)
def canon(e):
    text = e.text or ''
    return (e.tag, dict(e.attrib), text if len(e) == 0 else text.strip(), [canon(c) for c in e])
def components(root):
    return root.find('Components').findall('Component')
def by_name(root):
    return {(c.findtext('ObjectName') or '?'): c for c in components(root)}
opened = by_name(load(sys.argv[1]))
for path in sys.argv[3:]:
    saved = load(path)
    found = by_name(saved)
    for name in sys.argv[2].split(','):
        if name not in found:
            sys.exit(path + ': missing ' + name)
        if canon(opened[name]) != canon(found[name]):
            sys.exit(path + ': changed ' + name + ': ' + repr(canon(opened[name])) + ' != ' + repr(canon(found[name])))
    print(','.join(c.findtext('ObjectName') or '?' for c in components(saved)))
)";

class KeptComponentsTest : public LabelTest {
 protected:
  static void SetUpTestSuite() {
    LabelTest::SetUpTestSuite();
    // The TrueType text stands for any kind a build lacks, whatever this build registers.
    TObiektModelFabryka::UnregisterModelKind(QString::fromLatin1(IObModelTextTT::IID));
    TObiektModelFabryka::UnregisterModelKind(QString::fromLatin1(IObModelBitmapPicture::IID));
  }

  void SetUp() override {
    FFolder = TestEnv::FreshFolder(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).replace('/', '_'));
    FOpened = Path("opened.xml");
    WriteAll(FOpened, ReadAll(TestEnv::Fixture("labels/kept_objects.xml")));
  }
  QString Path(const QString& name) const { return FFolder + "/" + name; }

  std::unique_ptr<TThermalLabel> Open(const QString& path) {
    auto label = NewLabel();
    EXPECT_TRUE(LoadLabel(*label, path, TLoadOptions{}));
    return label;
  }

  void SaveAs(TThermalLabel& label, const QString& path) {
    label.FName = path;
    QString error;
    ASSERT_TRUE(PerformSaving(label, &error)) << error.toStdString();
  }

  // The object names of each saved file in order, once its kept objects compare equal to
  // the opened file's (one run of Python for all files: it starts slowly on a busy machine).
  QStringList CompareWithOpened(const QStringList& saved) {
    QProcess python;
    python.start(TestEnv::Python(), QStringList{"-c", kCompareComponents, FOpened, "Hologram,Headline"} + saved);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
  }

  QString FFolder;
  QString FOpened;
};

QString KeptWarning(const char* description) {
  return FillPlaceholders(GetLangText("strObjectKeptUnchanged"), {QString::fromUtf8(description)});
}

TEST_F(KeptComponentsTest, OpenWithAWarningNamingEachAndSaveBackUnchangedInTheirPlace) {
  auto label = Open(FOpened);
  EXPECT_TRUE(Warnings.contains(KeptWarning("“Hologram” (type 42)")));
  EXPECT_TRUE(Warnings.contains(KeptWarning("“Headline” (type 2)")));
  ASSERT_EQ(label->ObjectCount(), 3);  // Frame, Rule, Copy: only objects this program works with
  EXPECT_EQ(label->KeptComponents().Count(), 2);
  // A link to a kept object survives; its value is empty.
  EXPECT_EQ(label->GetModel("Copy")->Sources()[0], "Headline");

  QStringList saved;
  for (const char* ext : {"xml", "vlx"}) {
    SCOPED_TRACE(ext);
    saved << Path(QStringLiteral("saved.") + ext);
    SaveAs(*label, saved.last());
    // Reopened and saved again, they are still the file's.
    Warnings.clear();
    auto reopened = Open(saved.last());
    EXPECT_EQ(reopened->KeptComponents().Count(), 2);
    EXPECT_EQ(Warnings.size(), 2);
    saved << Path(QStringLiteral("again.") + ext);
    SaveAs(*reopened, saved.last());
  }

  // Taking out the object in front keeps the order of the rest; new objects take neither
  // the kept objects' identifiers nor their names.
  label->TakeModel(label->GetModel("Frame"));
  auto box = std::make_unique<TRectangleModel>(label.get());
  IThObjectModel* added = label->AddModel(std::move(box));
  label->SetObjectID(*added);
  EXPECT_EQ(added->GetID(), 4);  // 2 is the kept Hologram's
  label->GetModel("Rule")->SetID(2);
  label->RepairDuplicateIDs();
  EXPECT_EQ(label->GetModel("Rule")->GetID(), 0);
  added->SetObjectName("Added");
  saved << Path("removed.xml");
  SaveAs(*label, saved.last());

  const QString all = "Frame,Hologram,Headline,Rule,Copy";
  EXPECT_EQ(CompareWithOpened(saved), QStringList({all, all, all, all, "Hologram,Headline,Rule,Copy,Added"}));
}

TEST_F(KeptComponentsTest, ASaveToVltAsksFirstAndNoKeepsTheFileAsItIs) {
  auto label = Open(FOpened);
  QString asked;
  int answer = mrNo;
  label->SetProcMessageBox([&](const QString&, const QString& body, int) {
    asked = body;
    return answer;
  });
  label->FName = Path("old.vlt");
  QString error;
  EXPECT_FALSE(PerformSaving(*label, &error));
  EXPECT_EQ(error, GetLangText("strLabelNotSavedKeptObjects"));
  EXPECT_TRUE(asked.contains("“Hologram” (type 42), “Headline” (type 2)")) << asked.toStdString();
  EXPECT_FALSE(QFile::exists(label->FName));

  answer = mrYes;
  EXPECT_TRUE(PerformSaving(*label, &error));
  auto reopened = Open(label->FName);
  EXPECT_EQ(reopened->ObjectCount(), 3);
  EXPECT_TRUE(reopened->KeptComponents().IsEmpty());
}

}  // namespace
