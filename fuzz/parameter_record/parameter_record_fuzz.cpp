// libFuzzer target: arbitrary bytes as a parameter file beside a label (.par), read and
// decoded as a print from parameters does before it fills the label: the file's lines (a
// byte-order mark chooses Unicode, else the ANSI code page), each line's fields, print flag
// and quantity, the Unicode escapes of the values, and GS1 values completed with their check
// digit. Nothing is filled or printed. The first three bytes are the [Parameters] settings:
// the field separator (0: ";"), the quoting character and the line-break character (0:
// none); the fourth byte's bit 0 turns individual parameter names off, bit 1 makes the
// first line the command line's record. A decoder may refuse a value with EMyException;
// anything else is a fault.
#include "barcodes/codec/gs1_data.h"
#include "base/my_exception.h"
#include "document/parameter_record.h"
#include "document/print_run/parameter_file_lines.h"
#include "support/fuzz_support.h"

namespace {

// GS1 values are completed to these lengths (SSCC, GTIN, shipment, location numbers).
constexpr int CheckDigitLengths[] = {18, 14, 17, 13};

void DecodeValues(const TParameterRecord& record, const TParameterRecordSettings& settings) {
  for (const QString& value : record.Values) {
    try {
      TextFromUnicode(value, settings);
    } catch (const EMyException&) {
    }
  }
  int n = 0;
  for (const QString& value : record.PlainValues) {
    try {
      AppendCheckDigit(TextFromUnicode(value, settings), CheckDigitLengths[n++ % 4]);
    } catch (const EMyException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("parameter_record_fuzz");
  if (size < 4) return 0;
  TParameterRecordSettings settings = TParameterRecordSettings::FromIni(nullptr);
  settings.DividingChar = data[0] ? QChar(char16_t(data[0])) : QChar(u';');
  settings.DelimitingChar = data[1] ? std::optional<QChar>(QChar(char16_t(data[1]))) : std::nullopt;
  settings.BreakLineChar = data[2] ? std::optional<QChar>(QChar(char16_t(data[2]))) : std::nullopt;
  settings.IndividualParNames = !(data[3] & 1);
  settings.ParNames[0] = QStringLiteral("Text");
  settings.ParNames[1] = QStringLiteral("Code.01");
  const bool commandLineFirst = data[3] & 2;
  const QString file = fuzz::WriteInput(QStringLiteral("label.par"), data + 4, size - 4);
  if (file.isEmpty()) return 0;
  // The file is read as a print reads it: line by line, a refused line (too long, unreadable)
  // ending the reading with EMyException.
  try {
    TParameterFileLines lines(file);
    bool first = true;
    for (std::optional<QString> line = lines.Next(); line; line = lines.Next()) {
      const TWhereParams where = first && commandLineFirst ? parCommandLine : parWithLabel;
      first = false;
      try {
        const std::optional<TParameterRecord> record = DecodeParameterRecord(*line, where, settings);
        if (!record) continue;
        DecodeValues(*record, settings);
        for (int k = 1; k <= record->Values.size(); ++k) settings.ParameterName(k);
      } catch (const EMyException&) {
      }
    }
  } catch (const EMyException&) {
  }
  return 0;
}
