#include "printers/drivers/system/system_print_document.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/drivers/system/pdf_sheet_writer.h"
#include "printers/ports/cups_queue.h"

#include <QFile>
#include <QTemporaryFile>

TSystemPrintDocument::TSystemPrintDocument() = default;

std::unique_ptr<TSystemPrintDocument> TSystemPrintDocument::ToFile(const QString& path, const QString& title,
                                                                   double dpi) {
  std::unique_ptr<TSystemPrintDocument> document(new TSystemPrintDocument());
  document->FTarget = path;
  document->FTitle = title;
  document->FDpi = dpi;
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) document->Fail(file->errorString());
  document->FDevice = std::move(file);
  document->FWriter =
      std::make_unique<TPdfSheetWriter>(document->FDevice.get(), dpi, title, QStringLiteral("Verolant"));
  return document;
}

std::unique_ptr<TSystemPrintDocument> TSystemPrintDocument::ToQueue(const QString& queue, const QString& title,
                                                                    double dpi) {
  std::unique_ptr<TSystemPrintDocument> document(new TSystemPrintDocument());
  document->FTarget = queue;
  document->FTitle = title;
  document->FDpi = dpi;
  document->FToQueue = true;
  if (queue.trimmed().isEmpty() || !CupsQueueExists(queue)) document->Fail();
  // The pages wait in a temporary file (removed with it), not in memory.
  auto spool = std::make_unique<QTemporaryFile>();
  if (!spool->open()) document->Fail(spool->errorString());
  document->FDevice = std::move(spool);
  document->FWriter =
      std::make_unique<TPdfSheetWriter>(document->FDevice.get(), dpi, title, QStringLiteral("Verolant"));
  return document;
}

TSystemPrintDocument::~TSystemPrintDocument() {
  // A document dropped before End is abandoned: nothing goes to a queue, and the file of
  // an unfinished PDF, which no reader could open, is removed.
  if (FEnded || !FDevice) return;
  FWriter.reset();  // its thread may still be encoding a page
  FDevice->close();
  if (!FToQueue)
    if (auto* file = dynamic_cast<QFile*>(FDevice.get())) file->remove();
}

void TSystemPrintDocument::Fail(const QString& detail) const {
  QString message = GetLangText(QStringLiteral("strCannotOpenPort")) + QStringLiteral(": ") + FTarget + u'!';
  if (!detail.isEmpty()) message += QStringLiteral(" (") + detail + u')';
  throw EMyException(message);
}

void TSystemPrintDocument::AddPage(const QImage& sheet, const QSizeF& pageMM, const QRect& inked) {
  if (FEnded) Fail();
  constexpr double kPointsPerMM = 72.0 / 25.4;
  if (!FWriter->AddPage(sheet, pageMM.width() * kPointsPerMM, pageMM.height() * kPointsPerMM, inked))
    Fail(FDevice->errorString());
  ++FPages;
}

int TSystemPrintDocument::End() {
  if (FEnded) return 0;
  FEnded = true;
  if (!FWriter->Finish()) Fail(FDevice->errorString());
  if (!FToQueue) {
    FDevice->close();
    if (auto* file = dynamic_cast<QFile*>(FDevice.get()); file && file->error() != QFileDevice::NoError)
      Fail(file->errorString());
    return 0;
  }
  if (FPages == 0) return 0;
  if (!FDevice->seek(0)) Fail(FDevice->errorString());
  TCupsRawJob job;
  if (!job.Start(FTarget, FTitle, "application/pdf")) Fail(job.LastErrorText());
  QByteArray chunk;
  while (!(chunk = FDevice->read(1 << 16)).isEmpty())
    if (job.Write(chunk.constData(), chunk.size()) != chunk.size()) Fail(job.LastErrorText());
  const int id = job.JobId();  // Finish forgets it
  if (!job.Finish()) Fail(job.LastErrorText());
  return id;
}
