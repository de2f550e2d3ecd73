// The Code 128 data both DPL drivers put into a barcode record, read as a DPL printer reads it
// (the programmer's manual's Code 128 table: a first character A, B or C picks the start
// subset, else B; "&A" to "&G" are the symbol values 96 to 102, whose meaning the subset in
// force gives; subset A takes "`", "a" to "z", "{", "|", "}", "~" and DEL for the control
// characters 0 to 31) and then decoded by zxing-cpp: an automatic-subset Code 128 carries its
// value, a GS1-128 its element string with FNC1 first.

#include <gtest/gtest.h>

#include "barcodes/code128/code128_symbols.h"
#include "barcodes/support/zxing_decode.h"
#include "dpl_test_support.h"
#include "model/barcode_model.h"
#include "printers/drivers/dpl/datamax_printer.h"
#include "printers/support/driver_test_folder.h"

#include <functional>
#include <optional>

namespace DplTest {

namespace {

// The symbol values (start to last data value) a DPL printer makes of a record's Code 128
// data; nothing when the data cannot be read so.
std::optional<std::vector<int>> DplReadCode128(const QByteArray& data) {
  enum { A, B, C } set = B;
  qsizetype i = 0;
  if (!data.isEmpty() && (data[0] == 'A' || data[0] == 'B' || data[0] == 'C')) {
    set = data[0] == 'A' ? A : data[0] == 'B' ? B : C;
    i = 1;
  }
  std::vector<int> values{103 + int(set)};
  bool shifted = false;
  while (i < data.size()) {
    const char c = data[i];
    if (c == '&' && i + 1 < data.size() && data[i + 1] >= 'A' && data[i + 1] <= 'G') {
      const int v = 96 + (data[i + 1] - 'A');
      if (set == C && v < 100) return std::nullopt;  // subset C has only the switches and FNC1
      values.push_back(v);
      i += 2;
      if (v == 98) shifted = true;  // SHIFT
      if (v == 99) set = C;         // CODE C
      if (v == 100) set = B;        // CODE B, or FNC4 in B
      if (v == 101) set = A;        // CODE A, or FNC4 in A
      continue;
    }
    if (set == C) {
      if (c >= '0' && c <= '9' && i + 1 < data.size() && data[i + 1] >= '0' && data[i + 1] <= '9') {
        values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
        i += 2;
        continue;
      }
      // A lone digit: the printer switches to B for it.
      if (c >= '0' && c <= '9' && i + 1 == data.size()) {
        values.push_back(100);
        set = B;
        continue;
      }
      return std::nullopt;
    }
    const bool inA = shifted ? set == B : set == A;
    shifted = false;
    const int u = uchar(c);
    if (inA) {
      if (u >= 32 && u <= 95)
        values.push_back(u - 32);
      else if (u >= 96 && u <= 127)
        values.push_back(64 + (u - 96));  // control codes
      else
        return std::nullopt;
    } else {
      if (u < 32 || u > 127) return std::nullopt;
      values.push_back(u - 32);
    }
    ++i;
  }
  return values;
}

// What zxing-cpp reads in the symbol of the values: symbology identifier and text.
std::string DplDecoded(std::vector<int> values) {
  int sum = values[0];
  for (size_t k = 1; k < values.size(); ++k) sum += int(k) * values[k];
  values.push_back(sum % 103);
  values.push_back(Code128StopValue);
  const std::optional<TZxDecoded> decoded = ZxDecodeModuleRow(Code128Modules(values), ZXing::BarcodeFormat::Code128);
  return decoded ? decoded->SymbologyId + decoded->Text : std::string("(no symbol)");
}

struct TDplCode128Case {
  const char* Name;
  std::function<void(TBarcodeModel&)> Setup;
  std::string Expected;  // symbology identifier and text
};

TBarcodeModel& SetGS1(TBarcodeModel& m, std::initializer_list<std::pair<TIZ, const char*>> elements) {
  m.SetKind(bcEAN128);
  TIZRecord* table = m.GetEAN128();
  int order = 0;
  for (const auto& [ai, value] : elements) table[ai] = {true, false, QString::fromLatin1(value), {}, ++order};
  m.SetText(QStringLiteral("GS1"));
  return m;
}

class DplCode128DataTest : public DriverTest::TDriverFolderTest {
 protected:
  // The data of the one barcode record the driver sends for the barcode.
  template <class TDriver>
  QByteArray RecordData(TPrinters model, const TDplCode128Case& c) {
    const QString file = Folder + QStringLiteral("/c%1.prn").arg(++Runs);
    {
      TRigOf<TDriver> rig(file, model);
      rig.Driver.ChangeCommandSet(false);
      TBarcodeModel& m = AddBarcode(rig, bc128, QString());
      m.SetHumanReadable(false);
      c.Setup(m);
      rig.Driver.OpenPort();
      rig.Driver.SendLabelElements(1, 1, 1, 32767);
      rig.Driver.ClosePort();
    }
    const QList<QByteArray> lines = ReadFile(file).split('\n');
    EXPECT_GE(lines.size(), 1);
    QByteArray record = lines.value(0);
    record.chop(record.endsWith('\r') ? 1 : 0);
    // Rotation, identifier, wide and narrow bar, height (3), row (4) and column (4), then data.
    return record.mid(15);
  }
  int Runs = 0;
};

TEST_F(DplCode128DataTest, AutomaticCode128AndGS1128ReadBackAsTheirValues) {
  const auto autoSubset = [](const char* value) {
    return [value](TBarcodeModel& m) {
      m.SetSubset128(ssAuto);
      m.SetText(QString::fromLatin1(value));
    };
  };
  const std::vector<TDplCode128Case> cases = {
      {"LettersThenDigits", autoSubset("ABC123"), "]C0ABC123"},
      {"DigitsOnly", autoSubset("1234567890"), "]C01234567890"},
      {"OddDigitsAfterLetters", autoSubset("Lot-12345678x"), "]C0Lot-12345678x"},
      {"StartsWithASubsetLetter", autoSubset("CASE 7"), "]C0CASE 7"},
      {"AmpersandBeforeALetterOfTheTable", autoSubset("R&D&E"), "]C0R&D&E"},
      {"ControlCharactersInSubsetA",
       autoSubset("\x01\x02\x03\x04"
                  "AB"),
       "]C0\x01\x02\x03\x04"
       "AB"},
      {"GS1FixedLengthThenText",
       [](TBarcodeModel& m) {
         SetGS1(m, {{iz01, "09501101530003"}, {iz10, "ABC123"}});
       },
       "]C1010950110153000310ABC123"},
      {"GS1VariableLengthBeforeAnother",
       [](TBarcodeModel& m) {
         SetGS1(m, {{iz10, "ABC"}, {iz21, "12345"}});
       },
       "]C110ABC\x1d"
       "2112345"},
      {"GS1OddDigitsVariableLengthBeforeText",
       [](TBarcodeModel& m) {
         SetGS1(m, {{iz21, "123"}, {iz10, "X1"}});
       },
       "]C121123\x1d"
       "10X1"},
  };
  for (const TDplCode128Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray citizen = RecordData<TCitizenPrinter>(pmCLS621, c);
    const QByteArray datamax = RecordData<TDatamaxesPrinters>(pmDmaxTitan, c);
    for (const QByteArray& data : {citizen, datamax}) {
      const std::optional<std::vector<int>> values = DplReadCode128(data);
      if (!values) {
        ADD_FAILURE() << "not DPL Code 128 data: " << data.toStdString();
        continue;
      }
      EXPECT_EQ(DplDecoded(*values), c.Expected) << data.toStdString();
    }
    EXPECT_EQ(citizen, datamax) << "both DPL families build Code 128 data alike";
  }
}

}  // namespace

}  // namespace DplTest
