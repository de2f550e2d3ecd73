// Changing an object's value in the text of a label XML file: only the value's bytes change,
// wherever and however the file writes the element, and in the file's own encoding.
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "document/label_xml_text_edit.h"

namespace {

// The list stands between other elements, so comparing whole files also catches a change to the
// declaration, to Width or to the closing tags.
QByteArray Label(const QByteArray& components) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant><Width>5</Width><Components>" + components +
         "</Components></Verolant>\n";
}

// The inside text goes in unescaped, so a case controls every byte between the name and the
// closing tag.
QByteArray Serial(const QByteArray& inside) {
  return "<Component><ObjectName>Serial</ObjectName>" + inside + "</Component>";
}

TEST(LabelXmlTextEdit, OnlyTheValueOfTheNamedObjectChanges) {
  // Another object holding the same value comes first; the comment ahead names a Text too.
  const QByteArray other = "<!-- <Text>1</Text> --><Component><ObjectName>Other</ObjectName><Text>1</Text></Component>";
  const struct {
    const char* Name;
    QByteArray Inside;  // of Serial's element
    QString Value;
    QByteArray Expected;
  } cases[] = {
      {"a plain value", "<Text>1</Text><Step>1</Step>", "2", "<Text>2</Text><Step>1</Step>"},
      {"an empty element", "<Text/><Step>1</Step>", "2", "<Text>2</Text><Step>1</Step>"},
      {"an empty element with a blank", "<Text />", "2", "<Text>2</Text>"},
      {"no Text element", "<Step>1</Step>\n  ", "2", "<Step>1</Step>\n  <Text>2</Text>"},
      {"character data", "<Text><![CDATA[1</Text>]]></Text>", "2", "<Text>2</Text>"},
      {"a comment inside", "<Text>1<!-- </Text> --></Text>", "2", "<Text>2</Text>"},
      {"an attribute holding \">\"", "<Text note=\"a>b\">1</Text>", "2", "<Text note=\"a>b\">2</Text>"},
      {"a value to escape", "<Text>1</Text>", "A&B<C>", "<Text>A&amp;B&lt;C&gt;</Text>"},
      {"a value made empty", "<Text>1</Text>", "", "<Text></Text>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The value is passed as plain text and escaped on the way in: A&B<C> is stored as
    // A&amp;B&lt;C&gt;. With no Text element, a new one goes directly before the closing Component
    // tag, after any blanks there.
    const auto edited = WithComponentTexts(Label(other + Serial(c.Inside)), {{"Serial", c.Value}});
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, Label(other + Serial(c.Expected)));
  }
  // The edits are listed in the opposite order to the file, so they must be matched by name, not
  // by position.
  const auto both = WithComponentTexts(Label(other + Serial("<Text>1</Text>")), {{"Serial", "7"}, {"Other", "8"}});
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(*both, Label("<!-- <Text>1</Text> --><Component><ObjectName>Other</ObjectName><Text>8</Text></Component>" +
                         Serial("<Text>7</Text>")));
  // An object named twice takes the last value, in its element or in one it did not have.
  for (const QByteArray& inside : {QByteArray("<Text>1</Text><Step>1</Step>"), QByteArray("<Step>1</Step>")}) {
    // The two values differ in length, so applying both to the same place would leave extra
    // characters or a second Text element.
    const auto twice = WithComponentTexts(Label(Serial(inside)), {{"Serial", "7"}, {"Serial", "123"}});
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(*twice, Label(Serial(inside.startsWith("<Text>") ? "<Text>123</Text><Step>1</Step>"
                                                               : "<Step>1</Step><Text>123</Text>")));
  }
}

TEST(LabelXmlTextEdit, TheFilesEncodingIsKept) {
  // The Name object's text is not ASCII and is not edited, so converting the file to another
  // encoding would change its bytes too.
  const QString text = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"%1\"?><Verolant><Components><Component><ObjectName>Name</ObjectName>"
      "<Text>\u017C\u00F3\u0142w</Text></Component><Component><ObjectName>Serial</ObjectName><Text>%2</Text>"
      "</Component></Components></Verolant>");
  QStringEncoder utf16be(QStringConverter::Utf16BE);
  // The encoder writes the mark only on its first encode call. The expected bytes below therefore
  // come from a fresh encoder without the flag, with FF FE put in front.
  QStringEncoder utf16le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const auto cp1250 = [&](const QString& value) {
    return text.arg("windows-1250", value)
        .toUtf8()
        .replace("\u017C", "\xBF")
        .replace("\u00F3", "\xF3")
        .replace("\u0142", "\xB3");
  };
  const struct {
    const char* Name;
    QByteArray Before, After;
  } cases[] = {
      {"UTF-16 big-endian without a mark", utf16be.encode(text.arg("UTF-16", "1")),
       utf16be.encode(text.arg("UTF-16", "\u0142"))},
      {"UTF-16 with a mark", utf16le.encode(text.arg("UTF-16", "1")),
       QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE).encode(text.arg("UTF-16", "\u0142"))},
      {"windows-1250", cp1250("1"), cp1250("\u0142")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto edited = WithComponentTexts(c.Before, {{"Serial", QStringLiteral("\u0142")}});
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, c.After);
  }
}

// A refusal is an empty result, not the input returned unchanged.
TEST(LabelXmlTextEdit, WhatCannotBeChangedInPlaceIsRefused) {
  EXPECT_FALSE(WithComponentTexts(Label(Serial("<Text>1</Text>")), {{"Missing", "2"}}).has_value());
  EXPECT_FALSE(WithComponentTexts("<Other><Components/></Other>", {{"Serial", "2"}}).has_value());
  // The ending after Serial is 25 bytes long, so cutting 20 leaves "</Com": Serial is still
  // complete, yet the broken file is refused.
  EXPECT_FALSE(WithComponentTexts(Label(Serial("<Text>1</Text>")).chopped(20), {{"Serial", "2"}}).has_value());
}

}  // namespace
