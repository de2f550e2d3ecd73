#include "printers/printer_offset.h"

#include "base/my_exception.h"
#include "app/printer_info.h"
#include "model/record_stream.h"

#include <QBuffer>
#include <memory>
#include <sstream>
#include <gtest/gtest.h>

namespace {

constexpr TOffsetDefaults kDefaults{/*PrintOut*/ 100, /*Column*/ 0,    /*Cutter*/ 200,
                                    /*Peeler*/ 300,   /*TearOff*/ 400,
                                    /*NoAddOn*/ 500};

std::unique_ptr<TPrinterOffset> Make(const QString& name) {
  if (name == "PrintOutOffset") return std::make_unique<TPrintOutOffset>();
  if (name == "ColumnOffset") return std::make_unique<TColumnOffset>();
  if (name == "CutterOffsetExt") return std::make_unique<TCutterOffset>();
  if (name == "PeelerOffset") return std::make_unique<TPeelerOffset>();
  if (name == "TearOffOffset") return std::make_unique<TTearOffOffset>();
  if (name == "NoAddOnOffset") return std::make_unique<TNoAddOnOffset>();
  if (name == "RewinderOffset") return std::make_unique<TRewinderOffset>();
  if (name == "ApplicatorOffset") return std::make_unique<TApplicatorOffset>();
  return nullptr;
}

TEST(PrinterOffset, WhatEachOffsetSends) {
  TPrinterInfo printer;
  printer.OpePrintOutOffset = -5;
  printer.OpeColumnOffset = 7;
  struct TCase {
    const char* Name;
    TOffsetCommand Command;
    int Sent;          // Value 15 + the default (+ the operator's offset)
    bool TecWhenHeld;  // a TPCL printer still gets the rest when the offset is held back
    int TecHeldSent;
  };
  const TCase cases[] = {
      {"PrintOutOffset", ocSendPrintOutOffset, 15 + 100 - 5, true, 100 - 5},
      {"ColumnOffset", ocSendColumnOffset, 15 + 0 + 7, false, 0},
      {"CutterOffsetExt", ocSendAfterPrintOffset, 15 + 200, true, 200},
      {"PeelerOffset", ocSendAfterPrintOffset, 15 + 300, true, 300},
      {"TearOffOffset", ocSendAfterPrintOffset, 15 + 400, true, 400},
      {"ApplicatorOffset", ocSendAfterPrintOffset, 15 + 500, true, 500},
      {"NoAddOnOffset", ocSendAfterPrintOffset, 15 + 500, false, 0},
      {"RewinderOffset", ocSendAfterPrintOffset, 15 + 500, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto offset = Make(c.Name);
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->GetName(), c.Name);
    offset->Value = 15;
    for (int model : {int(pmZeb105SL200), int(pmTecBSX4T)})
      EXPECT_EQ(offset->SendToPrinter(model, kDefaults, &printer), (TOffsetToSend{c.Command, c.Sent}));
    offset->DontSend = true;
    EXPECT_EQ(offset->SendToPrinter(pmZeb105SL200, kDefaults, &printer), std::nullopt);
    if (c.TecWhenHeld)
      EXPECT_EQ(offset->SendToPrinter(pmTecBSX4T, kDefaults, &printer), (TOffsetToSend{c.Command, c.TecHeldSent}));
    else
      EXPECT_EQ(offset->SendToPrinter(pmTecBSX4T, kDefaults, &printer), std::nullopt);
  }
  // Without a defined printer there is no operator offset; a zero default adds nothing.
  TPrintOutOffset printOut;
  printOut.Value = 15;
  EXPECT_EQ(printOut.SendToPrinter(pmCLP621, TOffsetDefaults{}, nullptr), (TOffsetToSend{ocSendPrintOutOffset, 15}));
}

TEST(PrinterOffset, AsStringIsMillimetresWithOneDecimal) {
  TPeelerOffset offset;
  struct TCase {
    int Value;
    const char* Text;
  };
  for (const TCase& c : {TCase{-25, "-2.5"}, {-5, "-0.5"}, {0, "0.0"}, {7, "0.7"}, {1234, "123.4"}}) {
    offset.Value = c.Value;
    EXPECT_EQ(offset.AsString(), c.Text);
  }
  offset.Value = -25;
  EXPECT_EQ(offset.AsString(u','), "-2,5");
}

TEST(PrinterOffset, CutterXmlRoundTrip) {
  TCutterOffset cutter;
  cutter.Value = -12;
  cutter.DontSend = true;
  cutter.WhenToCut = cutAfterLabels;
  cutter.CutNumber = 5;
  pugi::xml_document doc;
  pugi::xml_node parent = doc.append_child("Label");
  cutter.SaveXML(parent);
  std::ostringstream xml;
  doc.save(xml, "", pugi::format_raw);
  EXPECT_EQ(xml.str(),
            "<?xml version=\"1.0\"?><Label><CutterOffsetExt><Value>-12</Value><DontSend>-1</DontSend>"
            "<WhenToCut>2</WhenToCut><CutNumber>5</CutNumber></CutterOffsetExt></Label>");

  TCutterOffset loaded;
  loaded.LoadXML(parent);
  EXPECT_EQ(loaded.Value, -12);
  EXPECT_TRUE(loaded.DontSend);
  EXPECT_EQ(loaded.WhenToCut, cutAfterLabels);
  EXPECT_EQ(loaded.CutNumber, 5);
}

TEST(PrinterOffset, XmlReadingIsLenient) {
  struct TCase {
    const char* Xml;
    int Value;
    bool DontSend;
  };
  const TCase cases[] = {
      {"<L><TearOffOffset><Value>40</Value><DontSend>true</DontSend></TearOffOffset></L>", 40, true},
      {"<L><TearOffOffset><Value>4x</Value><DontSend>2</DontSend></TearOffOffset></L>", 0, true},
      {"<L><TearOffOffset><DontSend>0</DontSend><Other>1</Other></TearOffOffset></L>", 0, false},
      {"<L><TearOffOffset><Value>-3</Value><DontSend>no</DontSend></TearOffOffset>"
       "<TearOffOffset><Value>9</Value></TearOffOffset></L>",
       -3, false},
      // No element of its own name: the offset keeps what it had.
      {"<L><PeelerOffset><Value>40</Value></PeelerOffset></L>", 77, true},
  };
  for (const TCase& c : cases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.Xml));
    TTearOffOffset offset;
    offset.Value = 77;
    offset.DontSend = true;
    offset.LoadXML(doc.first_child());
    EXPECT_EQ(offset.Value, c.Value) << c.Xml;
    EXPECT_EQ(offset.DontSend, c.DontSend) << c.Xml;
  }
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<L><CutterOffsetExt><WhenToCut>9</WhenToCut><CutNumber>z</CutNumber></CutterOffsetExt></L>"));
  TCutterOffset cutter;
  cutter.LoadXML(doc.first_child());
  EXPECT_EQ(cutter.WhenToCut, cutOff);  // outside the enumeration
  EXPECT_EQ(cutter.CutNumber, 0);
}

TEST(PrinterOffset, BinaryRecordsAreLittleEndianAndChecked) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TRecordWriter writer(buffer, 1.0);
    TPrintOutOffset printOut;
    printOut.Value = -2;
    printOut.DontSend = true;
    printOut.Save(writer);
    TCutterOffset cutter;
    cutter.Value = 0x01020304;
    cutter.WhenToCut = cutAfterLabels;
    cutter.CutNumber = 258;
    cutter.Save(writer);
  }
  EXPECT_EQ(bytes.toHex(), QByteArray("feffffff01"
                                      "04030201"
                                      "00"
                                      "02"
                                      "02010000"));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TRecordReader reader(buffer, 1.0);
  TPrintOutOffset printOut;
  printOut.Load(reader);
  EXPECT_EQ(printOut.Value, -2);
  EXPECT_TRUE(printOut.DontSend);
  TCutterOffset cutter;
  cutter.Load(reader);
  EXPECT_EQ(cutter.Value, 0x01020304);
  EXPECT_EQ(cutter.WhenToCut, cutAfterLabels);
  EXPECT_EQ(cutter.CutNumber, 258);

  QByteArray shortRecord = QByteArray::fromHex("0100000000");  // a cutter cut off after DontSend
  QBuffer shortBuffer(&shortRecord);
  shortBuffer.open(QIODevice::ReadOnly);
  TRecordReader shortReader(shortBuffer, 1.0);
  EXPECT_THROW(TCutterOffset().Load(shortReader), EMyException);
}

TEST(PrinterOffset, CutterFreezeAssignAndCutNumber) {
  TCutterOffset cutter;
  EXPECT_EQ(cutter.WhenToCut, cutAfterJob);
  EXPECT_EQ(cutter.CutNumber, 1);
  cutter.WhenToCut = cutAfterLabels;
  cutter.Freeze();
  EXPECT_EQ(cutter.WhenToCut, cutOff);
  cutter.Unfreeze();
  EXPECT_EQ(cutter.WhenToCut, cutAfterLabels);
  cutter.Unfreeze();
  EXPECT_EQ(cutter.WhenToCut, cutOff);

  cutter.CutNumber = 4;
  EXPECT_EQ(cutter.CutNumberToSend(9), 4);
  cutter.WhenToCut = cutAfterJob;
  EXPECT_EQ(cutter.CutNumberToSend(9), 9);

  // From another cutter everything comes along; from another offset only value and flag.
  TCutterOffset copy;
  copy.Assign(cutter);
  EXPECT_EQ(copy.CutNumber, 4);
  TPeelerOffset peeler;
  peeler.Value = 33;
  peeler.DontSend = true;
  TCutterOffset fromPeeler;
  fromPeeler.Assign(peeler);
  EXPECT_EQ(fromPeeler.Value, 33);
  EXPECT_TRUE(fromPeeler.DontSend);
  EXPECT_EQ(fromPeeler.WhenToCut, cutAfterJob);
  EXPECT_EQ(fromPeeler.CutNumber, 1);
}

}  // namespace
