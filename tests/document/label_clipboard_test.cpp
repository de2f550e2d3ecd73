// The object clipboard: objects copied as "VerolantClipboard" text arrive in another
// label with their properties and their links; foreign texts paste nothing.
#include "label_test_support.h"

#include <pugixml.hpp>
#include <set>

#include "app/string_list.h"
#include "document/label_clipboard.h"
#include "model/ob_model_rectangle_intf.h"

namespace {
class ClipboardTest : public LabelTest {
 protected:
  static IThObjectModel& Add(TThermalLabel& label, TObjectType type, const QString& name, int left, int top) {
    IThObjectModel* model =
        label.AddModel(TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&label, QString(), false}));
    model->SetObjectName(name);
    model->SetBoundsMM(left, top, 200, 50);
    label.SetObjectID(*model);
    return *model;
  }

  // "Kopia" takes its value from the counter "Nr"; both go through the system clipboard.
  QString CopyLinkedPair() {
    auto source = NewLabel();
    IThObjectModel& counter = Add(*source, otNumerator, "Nr", 100, 120);
    counter.SetStep(5);
    IThObjectModel& copy = Add(*source, otNumerator, "Kopia", 100, 300);
    copy.Sources().Put(0, "Nr");
    copy.SetLink(true);
    source->VerifySourcesAndClients();

    TSelected container;
    for (const auto& model : source->ThModels()) container.Add(CopyComponentModel(*model, caCopy, *source));
    SetClipboardText(container.CopyToClipboardAsText());
    return ClipboardText();
  }

  static std::vector<IThObjectModel*> Paste(TThermalLabel& label, const QString& text) {
    TSelected pasted;
    pasted.GetFromClipboardTxt(text, label);
    return InsertPastedModels(label, pasted);
  }
};

TEST_F(ClipboardTest, TextHoldsOneComponentPerModelUnderTheClipboardRoot) {
  const QString text = CopyLinkedPair();
  ASSERT_FALSE(text.isEmpty()) << "the offscreen clipboard kept nothing";
  EXPECT_TRUE(text.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.toUtf8().constData()));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "VerolantClipboard");
  EXPECT_FALSE(QString::fromUtf8(root.attribute("version").value()).isEmpty());
  EXPECT_FALSE(QString::fromUtf8(root.attribute("type").value()).isEmpty());
  const pugi::xml_node components = root.child("Components");
  EXPECT_FALSE(components.child("Count"));  // unlike a label file
  int count = 0;
  for (pugi::xml_node component : components.children("Component")) {
    EXPECT_TRUE(component.child("Type"));
    ++count;
  }
  EXPECT_EQ(count, 2);
}

TEST_F(ClipboardTest, LinkedObjectsArriveInAnotherLabelWithTheirLinks) {
  const QString text = CopyLinkedPair();
  auto target = NewLabel();
  const std::vector<IThObjectModel*> pasted = Paste(*target, text);
  ASSERT_EQ(pasted.size(), 2u);
  ASSERT_EQ(target->ObjectCount(), 2);
  IThObjectModel& counter = *pasted[0];
  IThObjectModel& copy = *pasted[1];
  EXPECT_EQ(counter.GetObjectName(), "Nr");
  EXPECT_EQ(copy.GetObjectName(), "Kopia");
  // Names not found in the target: the objects keep their places.
  EXPECT_EQ(counter.GetLeftMM(), 100);
  EXPECT_EQ(counter.GetTopMM(), 120);
  EXPECT_EQ(counter.GetStep(), 5);
  EXPECT_TRUE(copy.GetLink());
  EXPECT_EQ(copy.Sources()[0], "Nr");
  EXPECT_GE(counter.Clients().IndexOf("Kopia"), 0);
  EXPECT_NE(counter.GetID(), copy.GetID());
  EXPECT_TRUE(target->FModified);
}

TEST_F(ClipboardTest, TakenNamesAreRenamedAndTheLinksFollow) {
  const QString text = CopyLinkedPair();
  auto target = NewLabel();
  IThObjectModel& existing = Add(*target, otNumerator, "Nr", 0, 0);
  const std::vector<IThObjectModel*> pasted = Paste(*target, text);
  ASSERT_EQ(pasted.size(), 2u);
  IThObjectModel& counter = *pasted[0];
  IThObjectModel& copy = *pasted[1];
  const QString component = GetLangText("strComponent");
  EXPECT_EQ(counter.GetObjectName(), component + " 2");
  EXPECT_EQ(copy.GetObjectName(), "Kopia");
  // The first name was found, so the first object moves 0.5 mm; the next name was not.
  EXPECT_EQ(counter.GetLeftMM(), 105);
  EXPECT_EQ(counter.GetTopMM(), 125);
  EXPECT_EQ(copy.GetLeftMM(), 100);
  // The pasted copy follows the pasted counter, not the one that was already there.
  EXPECT_EQ(copy.Sources()[0], component + " 2");
  EXPECT_GE(counter.Clients().IndexOf("Kopia"), 0);
  EXPECT_LT(existing.Clients().IndexOf("Kopia"), 0);
  std::set<int> ids;
  for (const auto& model : target->ThModels()) ids.insert(model->GetID());
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(ClipboardTest, ForeignTextsPasteNothingAndBadComponentsAreLeftOut) {
  auto label = NewLabel();
  const QString labelFile = QString::fromUtf8(ReadAll(TestEnv::Fixture("labels/full.xml")));
  for (const QString& text : {QString("plain words"), QString("<VerolantClipboard><Components>"), labelFile}) {
    TSelected container;
    container.GetFromClipboardTxt(text, *label);
    EXPECT_TRUE(container.IsEmpty()) << text.left(40).toStdString();
  }

  // Type 8 names no kind; a Component without Type is read as a rectangle.
  TSelected container;
  container.GetFromClipboardTxt(
      "<VerolantClipboard><Components>"
      "<Component><Type>8</Type><ObjectName>Nothing</ObjectName></Component>"
      "<Component><ObjectName>Frame</ObjectName><LeftMM>40</LeftMM></Component>"
      "</Components></VerolantClipboard>",
      *label);
  ASSERT_EQ(container.Models().size(), 1u);
  IThObjectModel& frame = *container.Models()[0];
  EXPECT_EQ(frame.GetObjectName(), "Frame");
  EXPECT_EQ(frame.GetLeftMM(), 40);
  EXPECT_TRUE(ModelAs<IObModelRectangle>(&frame));
  EXPECT_FALSE(ModelAs<IObModelLine>(&frame));
  EXPECT_EQ(label->ObjectCount(), 0);  // made for the label, not yet in it
}
}  // namespace
