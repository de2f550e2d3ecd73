#pragma once
// A document of the system-printer driver: pages of sheet pictures written as PDF
// (pdf_sheet_writer.h), either to a file or, for a CUPS queue, to a temporary file and then to
// the queue as one application/pdf job when the document ends, so a long job's pages are not
// held in memory. On Linux a system printer takes PDF as its document format anyway.

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <memory>

class QIODevice;
class TPdfSheetWriter;

class TSystemPrintDocument {
 public:
  // A PDF file; EMyException ("strCannotOpenPort", the file) when it cannot be created.
  static std::unique_ptr<TSystemPrintDocument> ToFile(const QString& path, const QString& title, double dpi);
  // A CUPS queue; EMyException ("strCannotOpenPort", the queue) when the spooler knows no
  // such queue.
  static std::unique_ptr<TSystemPrintDocument> ToQueue(const QString& queue, const QString& title, double dpi);
  // A document not ended is abandoned: no job, no file.
  ~TSystemPrintDocument();
  TSystemPrintDocument(const TSystemPrintDocument&) = delete;
  TSystemPrintDocument& operator=(const TSystemPrintDocument&) = delete;

  // One page of pageMM (millimetres) holding the sheet picture over the whole page, one dot of
  // the picture per dot of the document's resolution. EMyException when the page cannot start.
  void AddPage(const QImage& sheet, const QSizeF& pageMM) { AddPage(sheet, pageMM, sheet.rect()); }
  // The same for a sheet that is white outside inked: the dots there are not read.
  void AddPage(const QImage& sheet, const QSizeF& pageMM, const QRect& inked);
  // Ends the document: the file is complete, or the job goes to the queue. Returns the job's
  // number (0 for a file); EMyException when the spooler refuses the job.
  int End();
  int PageCount() const { return FPages; }

 private:
  TSystemPrintDocument();
  [[noreturn]] void Fail(const QString& detail = QString()) const;

  QString FTarget;  // the file or the queue, for messages
  bool FToQueue = false;
  QString FTitle;
  double FDpi = 300;
  std::unique_ptr<QIODevice> FDevice;
  std::unique_ptr<TPdfSheetWriter> FWriter;
  int FPages = 0;
  bool FEnded = false;
};
