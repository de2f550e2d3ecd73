#pragma once
// The label the command-line print tests print and the job they read back: a label of
// 50 x 30 mm with a text Name and a Code 128 barcode Code, and the printed formats of a ZPL II
// job, and what zxing-cpp reads from that job as a renderer we did not write draws it.
// Header-only.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "barcodes/support/zxing_decode_picture.h"
#include "printers/zpl/zpl_renderer.h"

constexpr int kZebra = 7;           // a ZPL II printer (Zebra 105SL, 203 dpi)
constexpr int kSystemPrinter = 23;  // the system printer

// The label for the printer model given; extra settings go before its objects, and nameField
// binds Name to a database field.
inline QByteArray LabelXml(int printer = kZebra, const QString& extraSettings = {}, const QString& nameField = {}) {
  const QString field = nameField.isEmpty() ? QString() : QStringLiteral("<Field>%1</Field>").arg(nameField);
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>%3</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns>%1<Components><Count>2</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font>%2</Component>"
             "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>400</WidthMM>"
             "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>stored</Text>"
             "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>"
             "</Components></Verolant>")
      .arg(extraSettings, field)
      .arg(printer)
      .toUtf8();
}

// A printed format of a ZPL II job: the ^FD data of each field, its quantity and its print mode.
struct TFormat {
  QStringList Data;
  QString Pq;
  bool WithoutAddOn = false;  // "^XB": the print mode of a printer without its add-on
};

// The printed formats of a job (those with a ^PQ), in order.
inline std::vector<TFormat> Formats(const QByteArray& job) {
  std::vector<TFormat> formats;
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression field(QStringLiteral(R"(\^FD(.*?)\^FS)"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9]+))"));
  for (auto it = format.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
    const QString body = it.next().captured(1);
    if (!body.contains(QLatin1String("^PQ"))) continue;
    TFormat f;
    for (auto m = field.globalMatch(body); m.hasNext();) f.Data << m.next().captured(1);
    f.Pq = pq.match(body).captured(1);
    f.WithoutAddOn = body.contains(QLatin1String("^XB"));
    formats.push_back(f);
  }
  return formats;
}

// What zxing-cpp reads from the last label of a ZPL II job of this label (50 x 30 mm, 8 dots
// per mm), as the ZPL renderer draws it; nothing when the job draws no label.
inline std::vector<std::string> LastLabelBarcodes(const QByteArray& job) {
  const auto pictures = ZplTest::RenderZpl(job, 50, 30, 8);
  if (pictures.empty()) return {};
  return ZxDecodedTexts(pictures.back());
}
