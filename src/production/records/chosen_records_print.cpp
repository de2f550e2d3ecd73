#include "production/records/chosen_records_print.h"

#include <QSet>
#include <algorithm>
#include <memory>

#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/record_search.h"
#include "platform/folders.h"
#include "printers/peel_off/peel_off_wait.h"
#include "printers/peel_off/status_channel.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"

namespace {

bool HasKnownExtension(const QString& name) {
  const QString ext = Folders::ExtractFileExt(name);
  for (const char* known : {".vlx", ".vlt", ".xml"})
    if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return true;
  return false;
}

std::optional<double> AsNumber(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
  }
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? std::optional<double>(number) : std::nullopt;
}

bool SameValue(const QVariant& cell, const QVariant& wanted) {
  // A number on either side compares by number when the other side reads as one; "1.50" in a
  // text file is the 1.5 a server's list gave.
  if (HoldsNumber(cell) || HoldsNumber(wanted)) {
    const auto a = AsNumber(cell);
    const auto b = AsNumber(wanted);
    if (a && b) return *a == *b;
  }
  if (cell.isNull() != wanted.isNull()) return false;
  return cell.toString() == wanted.toString();
}

}  // namespace

QStringList SplitLabelNames(const QString& names, const QString& delimiter) {
  const QChar separator = delimiter.isEmpty() ? QLatin1Char('|') : delimiter.at(0);
  QStringList out;
  for (const QString& name : names.split(separator))
    if (!name.trimmed().isEmpty()) out << name;
  return out;
}

QStringList LabelFileCandidates(const QString& labelName, int defaultLabelFileFormat) {
  if (HasKnownExtension(labelName)) return {labelName};
  const QString first = defaultLabelFileFormat == 3 ? QStringLiteral(".vlx") : QStringLiteral(".vlt");
  const QString second = defaultLabelFileFormat == 3 ? QStringLiteral(".vlt") : QStringLiteral(".vlx");
  const QString base = labelName.trimmed();
  return {base + first, base + second};
}

QList<int> MatchingRecords(const TLabelDataSet& table, const QList<TFieldValue>& keys) {
  QList<int> columns;
  for (const TFieldValue& key : keys) {
    const int column = table.FindField(key.Field);
    if (column < 0) throw EMyException(QStringLiteral("The field \"%1\" is not in the label's table").arg(key.Field));
    columns << column;
  }
  QList<int> found;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    bool all = true;
    for (qsizetype k = 0; k < keys.size() && all; ++k) all = SameValue(table.ValueAt(recNo, columns[k]), keys[k].Value);
    if (all) found << recNo;
  }
  return found;
}

QList<int> ChosenRecordNumbers(const TLabelDataSet& table, const QList<QList<TFieldValue>>& chosenKeys,
                               bool allMatching) {
  QList<int> out;
  QSet<int> seen;
  for (const QList<TFieldValue>& keys : chosenKeys) {
    const QList<int> found = MatchingRecords(table, keys);
    for (int recNo : found) {
      if (!seen.contains(recNo)) {
        seen.insert(recNo);
        out << recNo;
      }
      if (!allMatching) break;
    }
  }
  return out;
}

int GlobalHeadHeat(int globalHeatValue) { return std::max(0, globalHeatValue - 1); }

TPrintSpeed GlobalPrintSpeed(int globalSpeedValue) {
  const int speed = globalSpeedValue & 0xFF;
  return static_cast<TPrintSpeed>(speed > 34 ? 3 : speed);
}

bool StatusReportsWaitingLabel(IStatusChannel& channel, TPrinters model) {
  if (StatusLanguageOf(model) == TStatusLanguage::None) return false;
  switch (AskPeelOffStatus(channel, model)) {
    case TPeelOffVerdict::Taken:
    case TPeelOffVerdict::NoAnswer:
      return false;
    case TPeelOffVerdict::Waiting:
    case TPeelOffVerdict::Paused:
    case TPeelOffVerdict::Unreadable:
      break;
  }
  return true;
}

bool PrinterReportsStatus(TThermalPrinter& printer) {
  if (StatusLanguageOf(printer.Model()) == TStatusLanguage::None) return false;
  TPrinterSession session(printer);
  session.Open();
  const std::unique_ptr<IStatusChannel> channel = StatusChannelOf(printer.Port());
  const bool waiting = channel && StatusReportsWaitingLabel(*channel, printer.Model());
  session.Close();
  return waiting;
}
