// Records of the text, counter, date/time, rectangle and line models: XML and binary
// round trips of every kind, and binary records of older file versions.
#include <QBuffer>
#include <functional>

#include "base/my_exception.h"

#include "model/basic_model_kinds.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/obiekt_model_fabryka.h"
#include "model/rectangle_model.h"
#include "support/fake_printer_services.h"
#include "support/model_record_helpers.h"

namespace {
class BasicModelRecords : public ModelTest {
 protected:
  void SetUp() override { RegisterBasicModelKinds(); }
  void TearDown() override { TObiektModelFabryka::ClearRegistrations(); }

  std::unique_ptr<IThObjectModel> Make(int type) {
    return TObiektModelFabryka::ObModelFactory(type, TModelCreateArgs{&FLabel, QString(), false});
  }

  TFakeLabel FLabel;
};

void FillText(TTextModel& text) {
  text.SetID(12);
  text.SetObjectName("Batch");
  text.SetBoundsMM(30, 40, 1, 1);
  text.SetPrinterFont(pf4);
  text.SetFontHeight(10);
  text.SetFontWidth(10);  // binary records carry no width: they read it as the height
  text.SetGap(1);
  text.SetSlashZero(true);
  text.SetCitizenFontNumber(3);
  text.SetFontID("FX");
  text.SetVerticalMagnification(2);
  text.SetHorizontalMagnification(3);
  text.SetDotSizeX(2);
  text.SetMaxTextLength(8);
  text.SetJust(tjRight);
  text.Sources().Put(0, "Price");
  text.SetLink(true);
  text.SetText("A-17");
}

struct TKindCase {
  const char* name;
  int storedType;
  std::function<std::unique_ptr<IThObjectModel>(IModelLabel*)> make;
};

std::vector<TKindCase> Kinds() {
  return {
      {"text", 3,
       [](IModelLabel* label) {
         auto text = std::make_unique<TTextModel>(label);
         FillText(*text);
         return text;
       }},
      {"counter", 9,
       [](IModelLabel* label) {
         auto counter = std::make_unique<TNumeratorModel>(label);
         FillText(*counter);
         counter->SetIsCounter(true);
         counter->SetStep(-3);
         counter->SetBase36(true);
         counter->SetFillingZero("*");
         counter->SetSaveValue(true);
         counter->SetSaveToComaFile(true);
         counter->SetHexCounter(true);
         counter->SetText("00Z9");
         return counter;
       }},
      {"date", 6,
       [](IModelLabel* label) {
         auto date = std::make_unique<TDateTimeTxtModel>(label);
         FillText(*date);
         date->SetLink(false);
         date->Sources().Put(0, NoneText());
         date->SetDateFormat("dd.mm.yyyy");
         date->SetSendDateTimeAsPrinterFormat(true);
         date->SetText("PQ.EF.RSTU");
         return date;
       }},
      {"rectangle", 0,
       [](IModelLabel* label) {
         auto rectangle = std::make_unique<TRectangleModel>(label);
         rectangle->SetObjectName("Frame");
         rectangle->SetBoundsMM(10, 20, 300, 150);
         rectangle->SetLineSizeMM(9);
         rectangle->SetColor(0x0000FF);
         return rectangle;
       }},
      {"line", 1,
       [](IModelLabel* label) {
         auto line = std::make_unique<TLineModel>(label);
         line->SetObjectName("Rule");
         line->SetBoundsMM(10, 20, 300, 4);
         line->SetLineSizeMM(2);
         return line;
       }},
  };
}

TEST_F(BasicModelRecords, XmlRecordsReadBackToTheSameXml) {
  for (const TKindCase& kind : Kinds()) {
    auto original = kind.make(&FLabel);
    const QString xml = SaveRecordXml(*original);
    // A plain text reads back as a counter, which adds its own elements: compare it with
    // a text model.
    auto read = kind.storedType == 3 ? std::make_unique<TTextModel>(&FLabel) : Make(kind.storedType);
    ASSERT_TRUE(read) << kind.name;
    QStringList log;
    ASSERT_TRUE(LoadRecordXml(*read, xml, log)) << kind.name;
    EXPECT_TRUE(log.isEmpty()) << kind.name << ": " << log.join('\n').toStdString();
    EXPECT_EQ(SaveRecordXml(*read), xml) << kind.name;
  }
}

TEST_F(BasicModelRecords, BinaryRecordsAt135ReadBackToTheSameBytes) {
  for (const TKindCase& kind : Kinds()) {
    auto original = kind.make(&FLabel);
    const QByteArray bytes = SaveRecordBinary(*original, 1.35);
    auto read = Make(kind.storedType);
    QStringList log;
    qint64 consumed = 0;
    ASSERT_TRUE(LoadRecordBinary(*read, bytes, 1.35, log, &consumed)) << kind.name;
    EXPECT_EQ(consumed, bytes.size()) << kind.name;
    EXPECT_TRUE(log.isEmpty()) << kind.name;
    EXPECT_EQ(SaveRecordBinary(*read, 1.35), bytes) << kind.name;
    EXPECT_EQ(read->GetObjectName(), original->GetObjectName()) << kind.name;
    EXPECT_EQ(read->GetText(), original->GetText()) << kind.name;
  }
}

TEST_F(BasicModelRecords, CounterBooleansAreWrittenAsMinusOneAndReadInEveryForm) {
  TNumeratorModel counter(&FLabel);
  counter.SetBase36(true);
  counter.SetFillingZero("");
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("Component");
  counter.SaveXML(node);
  EXPECT_EQ(QString(node.child_value("Base36")), "-1");
  EXPECT_EQ(QString(node.child_value("FillingZero")), " ");
  EXPECT_EQ(QString(node.child_value("SaveValue")), "0");

  for (const char* stored : {"-1", "1", "True", "true"}) {
    TNumeratorModel read(&FLabel);
    QStringList log;
    LoadRecordXml(read, QStringLiteral("<Text>1</Text><Base36>%1</Base36><FillingZero> </FillingZero>").arg(stored),
                  log);
    EXPECT_TRUE(read.GetBase36()) << stored;
    EXPECT_EQ(read.GetFillingZero(), " ");
  }
}

TEST_F(BasicModelRecords, Step64ComesFromItsElementOrFromStep) {
  struct Case {
    const char* children;
    int step;
    std::int64_t step64;
  };
  const Case cases[] = {
      {"<Step>5</Step>", 5, 5},
      {"<Step>5</Step><Step64>-7</Step64>", 5, -7},
      {"<Step>x</Step><Step64>y</Step64>", 1, 1},
  };
  for (const Case& c : cases) {
    TNumeratorModel counter(&FLabel);
    QStringList log;
    LoadRecordXml(counter, QString("<Text>1</Text>") + c.children, log);
    EXPECT_EQ(counter.GetStep(), c.step) << c.children;
    EXPECT_EQ(counter.GetStep64(), c.step64) << c.children;
  }
}

// A counter record laid out field by field for a file version (V = version × 100).
QByteArray CounterRecord(int v) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TRecordWriter w(buffer, 1.35);
  if (v > 126) w.WriteInt32(7);
  const int scale = v < 101 ? 8 : 10;  // eighths of a millimetre before 1.01
  for (int mm : {10, 20, 30, 5}) w.WriteInt32(mm * scale);
  w.WriteBool(false);
  w.WriteAnsiString("Serial");
  w.WriteByte(1);
  w.WriteByte(1);
  w.WriteInt32(fo90);
  w.WriteBool(false);
  w.WriteInt32(0);
  if (v > 102) {
    w.WriteInt32(1);
    w.WriteAnsiString("Price");
    w.WriteInt32(0);
    w.WriteInt32(2);
    w.WriteAnsiString("");
    w.WriteAnsiString("");
  }
  if (v > 103) w.WriteAnsiString("QTY");
  if (v > 107) w.WriteByte(0);
  if (v > 108) w.WriteByte(0);
  if (v > 115) {
    w.WriteByte(0);
    w.WriteByte(0);
  }
  if (v > 116) {
    w.WriteByte(v > 131 ? 3 : 1);
    w.WriteAnsiString("2");
    w.WriteInt32(0);
  }
  if (v > 129) w.WriteAnsiString("M");
  if (v > 116) {
    w.WriteBool(false);
    w.WriteAnsiString("");
    w.WriteInt32(0);
    w.WriteByte('d');
  }
  if (v > 122) w.WriteAnsiString("");
  if (v > 118) {
    w.WriteBool(false);
    w.WriteBool(false);
  }
  if (v > 119) {
    w.WriteBool(true);
    w.WriteInt32(6);
  }
  if (v > 130) w.WriteBool(true);
  // The text's fields.
  if (v < 129)
    w.WriteAnsiString("000123");
  else
    w.WriteWideString("000123");
  w.WriteByte(pf4);
  w.WriteBool(true);
  w.WriteInt32(0);
  w.WriteInt32(10);
  w.WriteByte(2);
  w.WriteByte(1);
  w.WriteBool(true);
  if (v > 126) w.WriteByte(tjRight);
  if (v > 132) w.WriteInt32(11);
  // The counter's fields.
  w.WriteInt32(-1);
  w.WriteBool(false);
  w.WriteAnsiString("0");
  w.WriteBool(true);
  return bytes;
}

TEST_F(BasicModelRecords, OlderBinaryCounterRecordsReadWithTheirVersionGates) {
  for (double version : {1.00, 1.31, 1.32}) {
    const int v = static_cast<int>(version * 100 + 0.5);
    const QByteArray bytes = CounterRecord(v);
    auto model = Make(3);
    auto* counter = dynamic_cast<TNumeratorModel*>(model.get());
    ASSERT_TRUE(counter);
    QStringList log;
    qint64 consumed = 0;
    ASSERT_TRUE(LoadRecordBinary(*counter, bytes, version, log, &consumed)) << version;
    EXPECT_EQ(consumed, bytes.size()) << version;
    EXPECT_TRUE(log.isEmpty()) << version;
    EXPECT_EQ(counter->GetLeftMM(), 100) << version;
    EXPECT_EQ(counter->GetTopMM(), 200) << version;
    EXPECT_EQ(counter->GetObjectName(), "Serial");
    EXPECT_EQ(counter->GetOrientation(), fo90);
    EXPECT_EQ(counter->GetText(), "000123");
    EXPECT_EQ(counter->GetPrinterFont(), pf4);
    EXPECT_TRUE(counter->GetIsCounter());
    EXPECT_EQ(counter->GetFontHeight(), 10);
    EXPECT_EQ(counter->GetDotSizeX(), 2);
    EXPECT_TRUE(counter->GetSlashZero());
    EXPECT_EQ(counter->GetStep(), -1);
    EXPECT_TRUE(counter->GetSaveValue());
    EXPECT_EQ(counter->GetCitizenFontNumber(), 99) << "no file before 1.33 stores it";
    if (v == 100) {
      EXPECT_EQ(counter->GetID(), 0);
      EXPECT_EQ(counter->GetJust(), tjNone);
      EXPECT_FALSE(counter->GetLink());
      EXPECT_TRUE(counter->GetField().isEmpty());
    } else {
      EXPECT_EQ(counter->GetID(), 7);
      EXPECT_EQ(counter->GetJust(), tjRight);
      EXPECT_TRUE(counter->GetLink());
      EXPECT_EQ(counter->GetField(), "QTY");
      EXPECT_EQ(counter->GetMultiplierField(), "M");
      EXPECT_TRUE(counter->GetHexCounter());
      EXPECT_EQ(counter->GetMaxTextLength(), 6);
      EXPECT_EQ(counter->GetKindOfOperation(), v == 131 ? 1 : 3);
      EXPECT_EQ(counter->GetIsMultiplied(), v == 131);
    }
  }
}

TEST_F(BasicModelRecords, RectangleStrokeIsReadFromXmlAndBinary) {
  struct Case {
    const char* children;
    int lineSize;
  };
  for (const Case& c : {Case{"<OrgLineSize>abc</OrgLineSize>", 1}, Case{"<OrgLineSize>12</OrgLineSize>", 12},
                        Case{"<WidthMM>30</WidthMM>", 6}}) {
    TRectangleModel rectangle(&FLabel);
    QStringList log;
    LoadRecordXml(rectangle, c.children, log);
    EXPECT_EQ(rectangle.GetLineSizeMM(), c.lineSize) << c.children;
  }

  TLineModel line(&FLabel);
  line.SetLineSizeMM(13);
  QByteArray bytes = SaveRecordBinary(line, 1.35);
  bytes.append("tail");
  TLineModel read(&FLabel);
  QStringList log;
  qint64 consumed = 0;
  ASSERT_TRUE(LoadRecordBinary(read, bytes, 1.35, log, &consumed));
  EXPECT_EQ(consumed, bytes.size() - 4) << "the stroke's four bytes and no more";
  EXPECT_EQ(read.GetLineSizeMM(), 13);
}

TEST_F(BasicModelRecords, TruncatedRecordsFailWithoutCrashing) {
  auto original = Kinds()[1].make(&FLabel);
  const QByteArray bytes = SaveRecordBinary(*original, 1.35);
  TNumeratorModel empty(&FLabel);
  QStringList log;
  EXPECT_FALSE(LoadRecordBinary(empty, QByteArray(), 1.35, log));
  for (int cut : {10, 60, static_cast<int>(bytes.size()) - 1}) {
    TNumeratorModel read(&FLabel);
    EXPECT_THROW(LoadRecordBinary(read, bytes.left(cut), 1.35, log), EMyException) << cut;
  }
}
}  // namespace

namespace {
// Damaged records (random bytes after a valid start) are refused with EMyException or read
// with defaults, never a crash; the reader stays inside the data.
TEST_F(BasicModelRecords, DamagedBinaryRecordsNeverCrash) {
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<char>((seed >> 16) & 0xFF);
  };
  const QByteArray valid = SaveRecordBinary(*Kinds()[1].make(&FLabel), 1.35);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = valid;
    for (int i = 0; i < 6; ++i) bytes[static_cast<int>(static_cast<unsigned char>(next())) % bytes.size()] = next();
    for (int type : {0, 1, 3, 6}) {
      auto model = Make(type);
      QStringList log;
      qint64 consumed = 0;
      try {
        LoadRecordBinary(*model, bytes, round % 2 ? 1.35 : 1.31, log, &consumed);
        EXPECT_LE(consumed, bytes.size());
      } catch (const EMyException&) {
      }
    }
  }
}
}  // namespace
