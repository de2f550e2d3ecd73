#pragma once
// The job the system-printer benchmarks print: rows of a CSV file (Name, Place, Code) merged
// into 100 x 50 mm labels of two TrueType texts (14 pt, 12 pt bold) and a Code 128 below them,
// written for each side that prints them: the CSV itself, the same layout as a glabels
// document, and, for the program run from the command line, the label file and its parameter
// file (one record a row). Header-only.

#include <QFile>
#include <QString>

namespace CsvLabelLayout {

// The values of row i (from 1): name, place, code.
inline QString Name(int i) { return QStringLiteral("Batch %1 line").arg(i); }
inline QString Place(int i) { return QStringLiteral("Shelf %1 row %2").arg(i % 97).arg(i % 13); }
inline QString Code(int i) { return QStringLiteral("SN-%1").arg(i, 8, 10, QLatin1Char('0')); }

inline void WriteCsv(const QString& path, int rows) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("Name,Place,Code\n");
  for (int i = 1; i <= rows; ++i) f.write((Name(i) + u',' + Place(i) + u',' + Code(i) + u'\n').toUtf8());
}

// The parameter file of the label: each row a record that prints one label, its values filling
// the parameters 1 to 3 (Name, Place, Code in the program INI's [Parameters]).
inline void WriteParameterFile(const QString& path, int rows) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  for (int i = 1; i <= rows; ++i)
    f.write((QStringLiteral("D;1;") + Name(i) + u';' + Place(i) + u';' + Code(i) + QStringLiteral("\r\n")).toUtf8());
}

// The program INI of an installation printing the label: the parameters' objects, and the
// system printer writing PDF files, found by the label's model and the port VLOPORTNAME names.
inline QByteArray ProgramIni() {
  return "[Parameters]\r\n1=Name\r\n2=Place\r\n3=Code\r\n"
         "[PrinterOptions_001]\r\nName=PDF\r\nModel=23\r\nPortName=SYSTEM\r\nDriverName=PDF\r\n";
}

// The label file: the system printer (203 dpi), the texts in Arial (Liberation Sans here).
inline void WriteLabel(const QString& path) {
  const auto text = [](int id, const char* name, int top, int points, bool bold) {
    return QStringLiteral(
               "<Component><Type>2</Type><ID>%1</ID><LeftMM>50</LeftMM><TopMM>%2</TopMM>"
               "<WidthMM>900</WidthMM><HeightMM>80</HeightMM><ObjectName>%3</ObjectName><Text>%3</Text>"
               "<Font><Name>Arial</Name><Size>%4</Size><Style><Bold>%5</Bold></Style></Font></Component>")
        .arg(id)
        .arg(top)
        .arg(QLatin1String(name))
        .arg(points)
        .arg(bold ? 1 : 0);
  };
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
                     "<Version>1.35</Version><Printer>23</Printer><DPI>0</DPI><WidthMM>1000</WidthMM>"
                     "<HeightMM>500</HeightMM><Columns>1</Columns><Components><Count>3</Count>%1%2"
                     "<Component><Type>5</Type><ID>2</ID><LeftMM>50</LeftMM><TopMM>220</TopMM><WidthMM>900</WidthMM>"
                     "<HeightMM>250</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>Code</Text>"
                     "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><ThickBar>4</ThickBar>"
                     "<HumanReadable>1</HumanReadable></Component></Components></Verolant>\n")
          .arg(text(0, "Name", 30, 14, false), text(1, "Place", 120, 12, true))
          .toUtf8());
}

// The same layout for glabels, merging the CSV file.
inline void WriteGlabelsDocument(const QString& path, const QString& csv) {
  const QString identity = QStringLiteral(R"( a0="1" a1="0" a2="0" a3="1" a4="0" a5="0")");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QStringLiteral(
              R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="100x50" size="Other" width="100mm" height="50mm" description="bench">
    <Meta category="label"/>
    <Label-rectangle id="0" width="100mm" height="50mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="0mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="100mm" dy="50mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="5mm" y="3mm" w="90mm" h="8mm" justify="Left" valign="Top" auto_shrink="False"%1>
      <Span font_family="Liberation Sans" font_size="14" font_weight="Normal" font_italic="False" color="0x000000ff" line_spacing="1"><Field name="Name"/></Span>
    </Object-text>
    <Object-text x="5mm" y="12mm" w="90mm" h="8mm" justify="Left" valign="Top" auto_shrink="False"%1>
      <Span font_family="Liberation Sans" font_size="12" font_weight="Bold" font_italic="False" color="0x000000ff" line_spacing="1"><Field name="Place"/></Span>
    </Object-text>
    <Object-barcode x="5mm" y="22mm" w="90mm" h="25mm" backend="gnu-barcode" style="Code128" text="True" checksum="True" color="0x000000ff" field="Code"%1/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="%2"/>
</Glabels-document>
)")
              .arg(identity, csv)
              .toUtf8());
}

}  // namespace CsvLabelLayout
