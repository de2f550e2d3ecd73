#include "printers/drivers/system/system_print_document.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/ports/cups_queue.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

std::unique_ptr<TSystemPrintDocument> TSystemPrintDocument::ToFile(const QString& path, const QString& title,
                                                                   double dpi) {
  std::unique_ptr<TSystemPrintDocument> document(new TSystemPrintDocument());
  document->FTarget = path;
  document->FTitle = title;
  document->FDpi = dpi;
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) document->Fail(file->errorString());
  document->FDevice = std::move(file);
  document->FWriter = std::make_unique<QPdfWriter>(document->FDevice.get());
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
  auto buffer = std::make_unique<QBuffer>(&document->FBytes);
  buffer->open(QIODevice::WriteOnly);
  document->FDevice = std::move(buffer);
  document->FWriter = std::make_unique<QPdfWriter>(document->FDevice.get());
  return document;
}

TSystemPrintDocument::~TSystemPrintDocument() {
  // A document dropped before End is abandoned: nothing goes to a queue, and the file of
  // an unfinished PDF, which no reader could open, is removed.
  if (FEnded || !FDevice) return;
  if (FPainter && FPainter->isActive()) FPainter->end();
  FDevice->close();
  if (auto* file = dynamic_cast<QFile*>(FDevice.get())) file->remove();
}

void TSystemPrintDocument::Fail(const QString& detail) const {
  QString message = GetLangText(QStringLiteral("strCannotOpenPort")) + QStringLiteral(": ") + FTarget + u'!';
  if (!detail.isEmpty()) message += QStringLiteral(" (") + detail + u')';
  throw EMyException(message);
}

void TSystemPrintDocument::AddPage(const QImage& sheet, const QSizeF& pageMM) {
  if (FEnded) Fail();
  const QPageSize size(pageMM, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  FWriter->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (!FPainter) {
    FWriter->setResolution(static_cast<int>(FDpi + 0.5));
    FWriter->setTitle(FTitle);
    FWriter->setCreator(QStringLiteral("Verolant"));
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FWriter.get())) Fail();
  } else if (!FWriter->newPage()) {
    Fail();
  }
  FPainter->drawImage(QRectF(0, 0, sheet.width(), sheet.height()), sheet);
  ++FPages;
}

int TSystemPrintDocument::End() {
  if (FEnded) return 0;
  FEnded = true;
  if (FPainter && FPainter->isActive() && !FPainter->end()) Fail();
  FDevice->close();
  if (!FToQueue) {
    if (auto* file = dynamic_cast<QFile*>(FDevice.get()); file && file->error() != QFileDevice::NoError)
      Fail(file->errorString());
    return 0;
  }
  if (FPages == 0) return 0;
  TCupsRawJob job;
  if (!job.Start(FTarget, FTitle, "application/pdf")) Fail(job.LastErrorText());
  if (job.Write(FBytes.constData(), FBytes.size()) != FBytes.size()) Fail(job.LastErrorText());
  const int id = job.JobId();  // Finish forgets it
  if (!job.Finish()) Fail(job.LastErrorText());
  return id;
}
