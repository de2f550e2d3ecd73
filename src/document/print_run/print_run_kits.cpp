// Kits: the swap file of a kit's labels and the kit summary label printed after each kit.
#include "app/language.h"
#include "base/ansi_codec.h"
#include "base/my_exception.h"
#include "document/print_run/global_counters.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "platform/whole_file_write.h"
#include "platform/regular_file_open.h"

#include <QFile>
#include <QFileInfo>

void TPrintRun::SaveItemsValueToComaFile(int& numLines) {
  if (!L.FActiveKit) return;
  if (L.FKitSwapFileName.isEmpty()) {
    ++numLines;
    return;
  }
  QStringList items;
  for (const auto& model : L.ThModels()) {
    IThObjectModel* m = model.get();
    const bool kind = ModelAs<IObModelText>(m) || ModelAs<IObModelBarCode>(m) || ModelAs<IObModelTextTT>(m);
    if (!kind || !m->GetSaveToComaFile()) continue;
    // Quotes inside a value are doubled, as the CSV reader expects.
    items << u'"' + QString(m->GetText()).replace(u'"', QStringLiteral("\"\"")) + u'"';
  }
  const QString line = items.join(u';');
  if (line.isEmpty()) return;
  QByteArray content;
  QFile in;
  if (OpenRegularFileToRead(in, L.FKitSwapFileName).Ok()) content = in.readAll();
  in.close();
  if (!content.isEmpty() && !content.endsWith('\n')) content += "\r\n";
  content += ToAnsi(line) + "\r\n";
  // The swap file counts the kit's labels: a line that did not reach the disk would make the
  // summary label count wrong, so the print stops before the label goes out, and the old file
  // stays whole.
  const TFileWriteOutcome written = WriteFileWhole(L.FKitSwapFileName, content);
  if (!written.Ok())
    throw EMyException(GetLangText(QStringLiteral("strFileWasNotSaved")) + QStringLiteral(": ") + L.FKitSwapFileName +
                       QStringLiteral(" (") + written.Reason() + u')');
  numLines = int(content.count('\n'));
}

void TPrintRun::PrintKitSummaryLabel(int& numLines) {
  if (!L.FActiveKit || L.FKitSummaryLabelName.isEmpty() || !QFileInfo::exists(L.FKitSummaryLabelName)) return;
  if (!(numLines >= L.FNoOfItemsInKit || numLines == -1)) return;
  TKitSummaryLabel summary = L.FProcOpenKitSummaryLabel();
  if (!summary) return;  // the swap file stays and the lines go on counting
  L.SaveToErrorLog(QStringLiteral("PrintKitSummaryLabel"));
  // The summary label may show a global counter of the kit's: it goes on from the labels sent.
  if (FGlobalCounters) {
    QString notSaved;
    if (!FGlobalCounters->Settle(&notSaved)) L.SaveToErrorLog(notSaved);
  }
  if (!summary->FProcShowAskForm()) {
    L.FProcCloseKitSummaryLabel(std::move(summary));
    return;
  }
  TPrintRun run(*summary.Label);
  run.SetQuestionHandler(FQuestion);
  run.CheckSomeThings();
  summary->UpdateValues(false);

  // The two labels take the printer in turn. A file target stays open: closing and opening
  // it again would start the file afresh and lose the jobs written so far.
  TThermalPrinter& driver = Driver();
  const bool reopen = driver.PortOpen() && !driver.Port().WritesToFile();
  if (reopen) driver.ClosePort();
  if (TThermalPrinter* other = summary->ThPrinter()) {
    other->OpenPort();
    if (CitizenModels.Contains(summary->FPrinter) || ZebraModels.Contains(summary->FPrinter))
      other->SetDefaultMemoryModules(L.FNative, L.ToFlash());
    TPrintRequest request;
    request.DesiredQuantity = 1;
    request.DesiredCopies = L.FKitSummaryLabelCopies;
    request.LabelName = QStringLiteral("SummaryLabel");
    request.PrintColorIndexNumber = 0;
    try {
      run.Print(request);
    } catch (...) {
      other->ClosePort();
      L.FProcCloseKitSummaryLabel(std::move(summary));
      if (reopen) driver.OpenPort();
      throw;
    }
    other->ClosePort();
  }
  numLines = 0;
  if (!L.FKitSwapFileName.isEmpty() && QFileInfo::exists(L.FKitSwapFileName)) QFile::remove(L.FKitSwapFileName);
  L.FProcCloseKitSummaryLabel(std::move(summary));
  if (reopen) driver.OpenPort();
}
