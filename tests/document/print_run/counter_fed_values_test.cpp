// Values fed by a counter, in every printer language: a counter, a text that shows it behind a
// letter (through a GS1 identifier), a barcode that embeds it between other characters, a
// GS1-128 whose batch comes from it and a date, printed three times through the print run to
// a file port. Each job is read back by its language's own structure, graphics by zxing-cpp,
// and every printed label must carry the values the label shows for it. A field the printer
// counts is counted as the printer does: its last number goes up by its step per label.
#include "print_run_support.h"

#include "barcodes/codec/iz_record.h"
#include "base/text_numbers.h"
#include "model/ob_model_barcode_intf.h"
#include "printers/factory_printers.h"
#include "printers/support/bmp_reading.h"
#include "printers/support/graphic_checks.h"
#include "printers/support/pcx_reading.h"
#include "../../printers/astromed/astromed_test_support.h"
#include "../../printers/epl2_easyplug/job_parsers.h"
#include "../../printers/sbpl/sbpl_test_support.h"
#include "../../printers/tpcl/tpcl_test_support.h"
#include "../../printers/tspl/tspl_test_support.h"

#include <functional>

namespace PrintRunTest {
namespace {

// One field of a printed format: its data, and the step the printer counts it by (0: fixed).
struct TCounterFedField {
  QString Data;
  qint64 Step = 0;
};
// One format as a language sends it: its fields, the graphics it uploads or holds, and how many
// labels the printer makes of it.
struct TCounterFedFormat {
  QList<TCounterFedField> Fields;
  QList<QImage> Graphics;
  int Quantity = 1;
};
// One label as it comes out of the printer.
struct TCounterFedPrinted {
  QStringList Values;
  QList<QImage> Graphics;
};

// The printer's count: the last number in the value goes up by add, keeping its width.
QString CounterFedPrinterCount(const QString& value, qint64 add) {
  if (add == 0) return value;
  int end = int(value.size());
  while (end > 0 && !value.at(end - 1).isDigit()) --end;
  int start = end;
  while (start > 0 && value.at(start - 1).isDigit()) --start;
  if (start == end) return value;
  const QString digits = value.mid(start, end - start);
  const QString next =
      QString::number(digits.toLongLong() + add).rightJustified(digits.size(), u'0').right(digits.size());
  return value.left(start) + next + value.mid(end);
}

std::vector<TCounterFedPrinted> CounterFedLabelsOf(const QList<TCounterFedFormat>& formats) {
  std::vector<TCounterFedPrinted> labels;
  for (const TCounterFedFormat& format : formats)
    for (int k = 0; k < format.Quantity; ++k) {
      TCounterFedPrinted printed;
      for (const TCounterFedField& field : format.Fields)
        printed.Values << CounterFedPrinterCount(field.Data, field.Step * k);
      printed.Graphics = format.Graphics;
      labels.push_back(printed);
    }
  return labels;
}

QImage CounterFedPcxImage(const QByteArray& pcx) { return DriverTest::Pcxtoppm(pcx); }

// ---- the languages' own structures ----

QList<TCounterFedFormat> ZplFormats(const QByteArray& job) {
  QList<TCounterFedFormat> formats;
  for (const TFormat& f : Formats(job)) {
    if (f.WithoutPrint) continue;
    TCounterFedFormat format;
    for (int i = 0; i < f.Data.size(); ++i) format.Fields << TCounterFedField{f.Data[i], f.Steps.value(i)};
    format.Quantity = f.Pq.section(u',', 0, 0).toInt();
    formats << format;
  }
  return formats;
}

// DPL: a label format's records (a head of 15 characters, then the data; a "+n" line counts the
// record before it by n) up to its end "E"; "Q" gives the quantity. A format the printer keeps
// and recalls ("r") prints the records it stored last.
QList<TCounterFedFormat> DplFormats(const QByteArray& job) {
  static const QRegularExpression record(QStringLiteral("^[1-4][0-9A-Za-z][0-9]{2}[0-9A-Za-z]{3}[0-9]{8}"));
  static const QRegularExpression step(QStringLiteral("^[+-][0-9]+$"));
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current, stored;
  bool fresh = false;
  for (QByteArray raw : job.split('\n')) {
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = QString::fromLatin1(raw);
    if (record.match(line).hasMatch()) {
      if (!fresh) current.Fields.clear();
      fresh = true;
      current.Fields << TCounterFedField{line.mid(15), 0};
    } else if (step.match(line).hasMatch() && !current.Fields.isEmpty()) {
      current.Fields.last().Step = line.toLongLong();
    } else if (line.startsWith(u'Q') && line.size() == 5) {
      current.Quantity = line.mid(1).toInt();
    } else if (line == QLatin1String("E")) {
      if (fresh) stored.Fields = current.Fields;
      TCounterFedFormat printed = stored;
      printed.Quantity = current.Quantity;
      formats << printed;
      current = TCounterFedFormat{};
      fresh = false;
    }
  }
  return formats;
}

// TPCL: a field's definition (PC, PV, XB with the Intermec data after "=") carries its step
// as a signed ten-digit number; its data comes in RC, RV, RB by the same number; an SG
// graphic holds a BMP image; XS prints, its quantity the number after "I,".
QList<TCounterFedFormat> TpclFormats(const QByteArray& job) {
  static const QRegularExpression stepOf(QStringLiteral(",([+-][0-9]{10})"));
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  QHash<QString, qint64> steps;
  for (const TpclTest::TTpclCommand& command : TpclTest::SplitJob(job)) {
    const QString text = QString::fromLatin1(command.Text);
    const QString head = text.section(u';', 0, 0);
    if (head == QLatin1String("SG")) {
      current.Graphics << DriverTest::ReadBmpWithImageMagick(command.Bmp);
    } else if (head == QLatin1String("XS")) {
      current.Quantity = text.section(u',', 1, 1).toInt();
      formats << current;
      current = TCounterFedFormat{};
      steps.clear();
    } else if (head.size() >= 4 && (head.startsWith(QLatin1String("PC")) || head.startsWith(QLatin1String("PV")) ||
                                    head.startsWith(QLatin1String("XB")))) {
      const QString key = head.mid(1, 1) + head.mid(2);
      const QString definition = text.section(u'=', 0, 0);
      const qint64 step = stepOf.match(definition).captured(1).toLongLong();
      steps[key] = step;
      if (text.contains(u'=')) current.Fields << TCounterFedField{text.section(u'=', 1), step};
    } else if (head.size() >= 4 && (head.startsWith(QLatin1String("RC")) || head.startsWith(QLatin1String("RV")) ||
                                    head.startsWith(QLatin1String("RB")))) {
      const QString key = head.mid(1, 1) + head.mid(2);
      current.Fields << TCounterFedField{text.section(u';', 1), steps.value(key)};
    }
  }
  return formats;
}

// SBPL: "F" gives the next field's step; texts are X[SMULB] and their data, barcodes a head of
// seven (BD: eight) characters and their data; GP uploads a PCX picture; Q is the quantity,
// Z ends the label.
QList<TCounterFedFormat> SbplFormats(const QByteArray& job) {
  static const QRegularExpression counting(QStringLiteral("^F[0-9]{4}([+-][0-9]+)"));
  static const QRegularExpression text(QStringLiteral("^X[SMULB]"));
  static const QRegularExpression barcode(QStringLiteral("^(BD[34]|B[1-4G])[0-9]{5}"));
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  qint64 step = 0;
  bool inLabel = false;
  for (const SbplTest::TSbplCommand& command : SbplTest::SplitJob(job)) {
    const QString c = QString::fromLatin1(command.Text);
    if (!command.Pcx.isEmpty()) {
      current.Graphics << CounterFedPcxImage(command.Pcx);
    } else if (const auto m = counting.match(c); m.hasMatch()) {
      step = m.captured(1).toLongLong();
    } else if (text.match(c).hasMatch()) {
      current.Fields << TCounterFedField{c.mid(2), step};
      step = 0;
    } else if (const auto b = barcode.match(c); b.hasMatch()) {
      current.Fields << TCounterFedField{c.mid(b.capturedLength()), step};
      step = 0;
    } else if (c.startsWith(u'Q') && c.size() > 1 && c.at(1).isDigit()) {
      current.Quantity = c.mid(1).toInt();
      inLabel = true;
    } else if (c == QLatin1String("Z") && inLabel) {
      formats << current;
      current = TCounterFedFormat{};
      inLabel = false;
    }
  }
  return formats;
}

// Astro-Med: FS carries a counted value and its step, FB a fixed one; DP uploads a PCX
// picture; PB prints, its quantity first.
QList<TCounterFedFormat> AstromedFormats(const QByteArray& job) {
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  for (const AstromedTest::TAstromedCommand& command : AstromedTest::SplitJob(job)) {
    const QString c = QString::fromLatin1(command.Text);
    if (!command.Pcx.isEmpty()) {
      current.Graphics << CounterFedPcxImage(command.Pcx);
    } else if (command.Lead == '\x02' && c.startsWith(QLatin1String("FS"))) {
      const int comma = int(c.lastIndexOf(u','));
      current.Fields << TCounterFedField{c.mid(2, comma - 2), c.mid(comma + 1).toLongLong()};
    } else if (command.Lead == '\x02' && c.startsWith(QLatin1String("FB"))) {
      current.Fields << TCounterFedField{c.mid(2), 0};
    } else if (command.Lead == '\x02' && c.startsWith(QLatin1String("PB"))) {
      current.Quantity = c.mid(2).section(u',', 0, 0).toInt();
      formats << current;
      current = TCounterFedFormat{};
    }
  }
  return formats;
}

// TSPL: a counter variable is set by SET COUNTER (its step) and @n="value"; TEXT and BARCODE
// end in their data, quoted or a counter variable; PRINT prints, its quantity first.
QList<TCounterFedFormat> TsplFormats(const QByteArray& job) {
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  QHash<QString, TCounterFedField> counters;
  for (const QByteArray& raw : TsplTest::LineTexts(job)) {
    const QString line = QString::fromLatin1(raw);
    if (line.startsWith(QLatin1String("SET COUNTER @"))) {
      counters[line.section(u' ', 2, 2)].Step = line.section(u' ', 3, 3).toLongLong();
    } else if (line.startsWith(u'@') && line.contains(QLatin1String("=\""))) {
      counters[line.section(u'=', 0, 0)].Data = line.section(u'=', 1).chopped(1).mid(1);
    } else if (line.startsWith(QLatin1String("TEXT ")) || line.startsWith(QLatin1String("BARCODE "))) {
      if (line.endsWith(u'"')) {
        const int open = int(line.lastIndexOf(u'"', line.size() - 2));
        current.Fields << TCounterFedField{line.mid(open + 1, line.size() - open - 2), 0};
      } else {
        current.Fields << counters.value(line.section(u',', -1));
      }
    } else if (line.startsWith(QLatin1String("PRINT "))) {
      current.Quantity = line.mid(6).section(u',', 0, 0).toInt();
      formats << current;
      current = TCounterFedFormat{};
    }
  }
  return formats;
}

// EPL2: A and B lines end in their quoted data (\" and \\ inside); GM uploads a PCX picture;
// P prints, its quantity first.
QList<TCounterFedFormat> Epl2Formats(const QByteArray& job) {
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  for (const Epl2EasyPlugTest::TEpl2Command& command : Epl2EasyPlugTest::SplitEpl2Job(job)) {
    const QString line = QString::fromLatin1(command.Line);
    if (!command.Pcx.isEmpty()) {
      current.Graphics << CounterFedPcxImage(command.Pcx);
    } else if ((line.startsWith(u'A') || line.startsWith(u'B')) && line.endsWith(u'"')) {
      QString data = line.mid(line.indexOf(u'"') + 1).chopped(1);
      data.replace(QLatin1String("\\\""), QLatin1String("\"")).replace(QLatin1String("\\\\"), QLatin1String("\\"));
      current.Fields << TCounterFedField{data, 0};
    } else if (line.size() > 1 && line.startsWith(u'P') && line.at(1).isDigit()) {
      current.Quantity = line.mid(1).section(u',', 0, 0).toInt();
      formats << current;
      current = TCounterFedFormat{};
    }
  }
  return formats;
}

// Easy Plug: #DK uploads a graphic; #YT's data follows its fourth "/" (the step its second field), #YB's its sixth
// (the step its fourth field); #Q prints that many labels.
QList<TCounterFedFormat> EasyPlugFormats(const QByteArray& job) {
  QList<TCounterFedFormat> formats;
  TCounterFedFormat current;
  for (const QByteArray& raw : Epl2EasyPlugTest::SplitEasyPlugJob(job)) {
    const QString c = QString::fromLatin1(raw);
    if (c.startsWith(QLatin1String("DK"))) {
      current.Graphics << DriverTest::PbmThroughNetpbm(Epl2EasyPlugTest::DKToPbm(raw));
    } else if (c.startsWith(QLatin1String("YT"))) {
      current.Fields << TCounterFedField{c.section(u'/', 4), c.section(u'/', 2, 2).toLongLong()};
    } else if (c.startsWith(QLatin1String("YB"))) {
      current.Fields << TCounterFedField{c.section(u'/', 6), c.section(u'/', 4, 4).toLongLong()};
    } else if (c.size() > 1 && c.startsWith(u'Q') && c.at(1).isDigit()) {
      current.Quantity = c.mid(1).toInt();
      formats << current;
      current = TCounterFedFormat{};
    }
  }
  return formats;
}

// A barcode field's data as the characters it encodes: the DPL start subset that opens a DPL
// Code 128 field (dplStart), the DPL (&) and ZPL II or TPCL (>) function and subset codes taken out.
QString CounterFedBarcodeText(QString data, bool dplStart) {
  static const QRegularExpression start(QStringLiteral("^[ABC]"));
  static const QRegularExpression codes(QStringLiteral("&[A-Z]|>[0-9;:<=>A-Z]"));
  if (dplStart) data.remove(start);
  return data.remove(codes);
}
// A GS1-128 field's data as its element string: also without the spaces and brackets of a
// readable form.
QString CounterFedGs1Elements(const QString& data, bool dplStart) {
  static const QRegularExpression readable(QStringLiteral("[ ()]"));
  return CounterFedBarcodeText(data, dplStart).remove(readable);
}

struct TCounterFedLanguage {
  const char* Name;
  TPrinters Model;
  std::function<QList<TCounterFedFormat>(const QByteArray&)> Read;
};
const TCounterFedLanguage kCounterFedLanguages[] = {
    {"ZplII", pmZeb105SL200, ZplFormats},       {"CitizenDpl", pmCitizen200, DplFormats},
    {"DatamaxDpl", pmDmaxTitan, DplFormats},    {"TecTpcl", pmTecBSX4T, TpclFormats},
    {"Intermec", pmIntermec3400A, TpclFormats}, {"SatoSbpl", pmSatoCX200, SbplFormats},
    {"AstroMed", pmAstromed, AstromedFormats},  {"TscTspl", pmTSCTTP243, TsplFormats},
    {"Epl2", pmAveryAP24, Epl2Formats},         {"EasyPlug", pmAveryAP7t200, EasyPlugFormats},
};

// What the label shows for one of its labels.
struct TCounterFedShown {
  QString Serial, Lot, Embedded, Gs1Elements, Made;
};

class CounterFedValues : public PrintRunWithDrivers {
 protected:
  // Serial counts from 0042 by 2; Lot shows the GS1-128's batch, "L" and the counter; Embedded
  // is "P:ABC-", the counter and "/7"; Gs1 holds a fixed GTIN and that batch; Made a fixed date.
  std::unique_ptr<TTableLabel> OpenCounterFed(TPrinters model) {
    const QString date = QStringLiteral(
        "<Component><Type>6</Type><ID>4</ID><LeftMM>250</LeftMM><TopMM>20</TopMM><WidthMM>200</WidthMM>"
        "<HeightMM>40</HeightMM><ObjectName>Made</ObjectName><Text>2024-05-17</Text><Font>2</Font><IsDate>1</IsDate>"
        "<DateFormat>yyyy-mm-dd</DateFormat><DateDontUpdate>1</DateDontUpdate></Component>");
    auto label = Open(LabelXml({Counter(0, "Serial", "0042", false), Text(1, "Lot", "L0042"),
                                Code128(2, "Embedded", "P:ABC-0042/7"), Code128(3, "Gs1", "x"), date}));
    IThObjectModel* serial = label->GetModel(QStringLiteral("Serial"));
    serial->SetStep(2);
    IThObjectModel* gs1 = label->GetModel(QStringLiteral("Gs1"));
    auto* barcode = ModelAs<IObModelBarCode>(gs1);
    barcode->SetKind(bcEAN128);
    TIZRecord* table = barcode->GetEAN128();
    table[iz01] = {true, false, QStringLiteral("05901234123457"), {}, 1};
    table[iz10] = {true, false, {}, {}, 2};
    table[iz10].LinkedWith[0] = {lkSeparator, QStringLiteral("L")};
    table[iz10].LinkedWith[1] = {lkObject, QStringLiteral("Serial")};
    serial->Clients().Add(QStringLiteral("Gs1"));
    IThObjectModel* lot = label->GetModel(QStringLiteral("Lot"));
    lot->SetLink(true);
    lot->Sources().Clear();
    lot->Sources().Add(QStringLiteral("Gs1.IZ10"));
    gs1->Clients().Add(QStringLiteral("Lot"));
    IThObjectModel* embedded = label->GetModel(QStringLiteral("Embedded"));
    embedded->SetLink(true);
    embedded->Sources().Clear();
    embedded->Sources().Add(QStringLiteral("Serial"));
    embedded->Separators().Clear();
    embedded->Separators().Add(QStringLiteral("P:ABC-"));
    embedded->Separators().Add(QStringLiteral("/7"));
    serial->Clients().Add(QStringLiteral("Embedded"));
    label->FPrinter = model;
    label->SetThPrinter(FactoryPrinters().CreateThermalPrinter(model, Port, label.get()));
    label->UpdateValues(true);
    return label;
  }

  // The values the label shows for each of count labels, its counter stepped label by label.
  std::vector<TCounterFedShown> Shown(TPrinters model, int count) {
    auto label = OpenCounterFed(model);
    IThObjectModel* serial = label->GetModel(QStringLiteral("Serial"));
    std::vector<TCounterFedShown> shown;
    for (int i = 0; i < count; ++i) {
      label->UpdateValues(true);
      label->UpdateValues(true);  // Lot follows the barcode that follows the counter
      auto value = [&](const char* name) { return label->GetModel(QString::fromLatin1(name))->GetText(); };
      QString elements = value("Gs1");
      elements.remove(u'(').remove(u')');
      shown.push_back({value("Serial"), value("Lot"), value("Embedded"), elements, value("Made")});
      serial->SetText(IncrementTextNumber(serial->GetText(), serial->GetStep()));
    }
    return shown;
  }
};

// Every printed label carries the values the label shows for it: the counter, the text that
// shows it behind a letter, the barcode that embeds it, the GS1-128 fed by it and the date.
TEST_F(CounterFedValues, EveryLanguagePrintsEachLabelsOwnValues) {
  constexpr int kQuantity = 3;
  for (const TCounterFedLanguage& language : kCounterFedLanguages) {
    const QString name = QString::fromLatin1(language.Name);
    const bool dpl = name.endsWith(QLatin1String("Dpl"));
    SCOPED_TRACE(language.Name);
    auto label = OpenCounterFed(language.Model);
    ASSERT_EQ(Print(*label, Request(kQuantity)), prDone);
    const QByteArray job = ReadBytes(Port);
    const std::vector<TCounterFedPrinted> printed = CounterFedLabelsOf(language.Read(job));
    const std::vector<TCounterFedShown> shown = Shown(language.Model, kQuantity);
    ASSERT_EQ(printed.size(), size_t(kQuantity)) << job.toStdString();
    for (int i = 0; i < kQuantity; ++i) {
      SCOPED_TRACE("label " + std::to_string(i + 1));
      const QStringList& values = printed[size_t(i)].Values;
      const TCounterFedShown& expected = shown[size_t(i)];
      QStringList decoded;
      for (const QImage& graphic : printed[size_t(i)].Graphics) {
        const QString text = DriverTest::ScanGraphic(graphic);
        if (!text.isEmpty()) decoded << text;
      }
      const std::string seen = (values + decoded).join(QStringLiteral(" | ")).toStdString();
      {
        EXPECT_TRUE(values.contains(expected.Serial)) << expected.Serial.toStdString() << " in " << seen;
        EXPECT_TRUE(values.contains(expected.Lot)) << expected.Lot.toStdString() << " in " << seen;
      }
      {
        bool found = decoded.contains(expected.Embedded);
        for (const QString& value : values) found = found || CounterFedBarcodeText(value, dpl) == expected.Embedded;
        EXPECT_TRUE(found) << expected.Embedded.toStdString() << " in " << seen;
      }
      {
        bool found = decoded.contains(QStringLiteral("]C1") + expected.Gs1Elements);
        for (const QString& value : values) found = found || CounterFedGs1Elements(value, dpl) == expected.Gs1Elements;
        EXPECT_TRUE(found) << expected.Gs1Elements.toStdString() << " in " << seen;
      }
      { EXPECT_TRUE(values.contains(expected.Made)) << expected.Made.toStdString() << " in " << seen; }
    }
  }
}

// Only an object that shows its counter's value itself, counted the same way, is left to the
// printer's counting; any other value made from a counter sends the labels one by one. Either
// way each of three labels carries its own values.
TEST_F(CounterFedValues, OnlyAValueThatIsItsCounterIsLeftToThePrinter) {
  struct TCase {
    const char* Name;
    std::function<void(IThObjectModel& copy, IThObjectModel& code)> Feed;
    QStringList Label2;  // the values of Copy and Code on the second label
    bool OneByOne;
  };
  auto linkTo = [](IThObjectModel& model, const QStringList& separators) {
    model.SetLink(true);
    model.Sources().Clear();
    model.Sources().Add(QStringLiteral("Serial"));
    model.Separators().Clear();
    for (const QString& separator : separators) model.Separators().Add(separator);
  };
  const TCase cases[] = {
      {"TheCounterItself",
       [&](IThObjectModel& copy, IThObjectModel& code) { linkTo(copy, {}), linkTo(code, {}); },
       {"0044", "0044"},
       false},
      {"TextAroundIt",
       [&](IThObjectModel&, IThObjectModel& code) {
         linkTo(code, {"P-", "/7"});
       },
       {"x", "P-0044/7"},
       true},
      {"TextBeforeIt", [&](IThObjectModel&, IThObjectModel& code) { linkTo(code, {"P-"}); }, {"x", "P-0044"}, true},
      {"AnOperationOnIt",
       [&](IThObjectModel& copy, IThObjectModel& code) {
         linkTo(copy, {});
         copy.SetKindOfOperation(1);
         copy.SetMultiplier(QStringLiteral("10"));
         linkTo(code, {});
       },
       {"440.00", "0044"},
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto label = Open(LabelXml({Counter(0, "Serial", "0042", false), Text(1, "Copy", "x"), Code128(2, "Code", "x")}));
    IThObjectModel* serial = label->GetModel(QStringLiteral("Serial"));
    serial->SetStep(2);
    IThObjectModel* copy = label->GetModel(QStringLiteral("Copy"));
    IThObjectModel* code = label->GetModel(QStringLiteral("Code"));
    c.Feed(*copy, *code);
    for (const QString& client : {QStringLiteral("Copy"), QStringLiteral("Code")}) serial->Clients().Add(client);
    label->UpdateValues(true);
    ASSERT_EQ(Print(*label, Request(3)), prDone);
    EXPECT_EQ(label->FSendSingle, c.OneByOne);
    const QByteArray job = ReadBytes(Port);
    const std::vector<TCounterFedPrinted> printed = CounterFedLabelsOf(ZplFormats(job));
    ASSERT_EQ(printed.size(), 3u) << job.toStdString();
    EXPECT_EQ(printed[1].Values, (QStringList{"0044"} + c.Label2)) << job.toStdString();
  }
}

}  // namespace
}  // namespace PrintRunTest
