// A GS1-128 barcode of a label file through the ZPL II print run: the identifier table of an
// older file read in that file's layout, and a table that places no identifier refused before
// the job begins.
#include "print_run_support.h"

#include "app/language.h"
#include "base/my_exception.h"

namespace PrintRunTest {
namespace {

class ZplGs1PrintRun : public PrintRunFixture {};

// A GS1-128 component (kind 8) whose stored text is the identifier table.
QString Gs1Component(const QString& table) {
  return QStringLiteral(
             "<Component><Type>5</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>600</WidthMM>"
             "<HeightMM>200</HeightMM><ObjectName>Pallet</ObjectName><Kind>8</Kind><Text>%1</Text>"
             "<ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>")
      .arg(table);
}

// The ^FD data of the job's GS1-128 field (^BC in GS1 mode).
QString Gs1FieldData(const QByteArray& job) {
  static const QRegularExpression field(QStringLiteral(R"(\^BC[NRIB],\d+,[YN],N,N,D\r\n\^FD(.*?)\^FS)"));
  return field.match(QString::fromLatin1(job)).captured(1);
}

// A file of version 1.21 keeps each identifier's links as two names before its value, not as
// counted parts: read in its own layout, the values print.
TEST_F(ZplGs1PrintRun, AnOlderFilesIdentifierValuesPrint) {
  QByteArray xml = LabelXml({Gs1Component(QStringLiteral("(10)10001000000LOTA(21)10002000000SER"))});
  xml.replace("<Version>1.35</Version>", "<Version>1.21</Version>");
  auto label = Open(xml);
  ASSERT_EQ(Print(*label, Request(1)), prDone);
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(Gs1FieldData(job), QStringLiteral("     (10)LOTA>8(21)SER     ")) << job.toStdString();

  // The same table in the layout of the current files prints the same.
  auto current =
      Open(LabelXml({Gs1Component(QStringLiteral("(10)10001000LOTA(21)10002000SER"))}), QStringLiteral("current.xml"));
  ASSERT_EQ(Print(*current, Request(1)), prDone);
  EXPECT_EQ(Gs1FieldData(ReadBytes(Port)), QStringLiteral("     (10)LOTA>8(21)SER     "));
}

// A table that places no identifier has nothing to encode: the run stops naming the object
// before any byte goes out, where it used to send a module of 14 dots and bars of -14.
TEST_F(ZplGs1PrintRun, ATableWithoutIdentifiersIsRefusedBeforeTheJob) {
  auto label = Open(LabelXml({Text(1, "Name", "A"), Gs1Component(QString())}));
  QString error;
  try {
    Print(*label, Request(2));
  } catch (const EMyException& e) {
    error = e.Message();
    label->ThPrinter()->ClosePort();
  }
  const QString refusal = GetLangText(QStringLiteral("strGS1WithoutIdentifiers"));
  EXPECT_EQ(error, QString(refusal).replace(QLatin1String("%s"), QStringLiteral("Pallet")));
  EXPECT_NE(refusal, QStringLiteral("strGS1WithoutIdentifiers"));  // the text is there
  EXPECT_EQ(ReadBytes(Port), QByteArray());
}

}  // namespace
}  // namespace PrintRunTest
