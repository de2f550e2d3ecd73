#pragma once
// The system-printer driver: labels drawn as pictures on the pages of a document that goes to
// a CUPS queue (as a PDF job) or to a PDF file beside the label, instead of a printer
// language. It serves the models pmDriver and pmDriver2.
//
// The defined printer's driver name (DefaultDriverName) chooses the target: the PDF printer
// ("PDF", or the name stored by labels made for the system's PDF printer) writes
// <label folder>/<yyyyMMdd_hhmmss_zzz>_<label name>.pdf; any other name is a CUPS queue.
// The XPS writer of stored labels has no counterpart here and is refused like a missing queue.
//
// Several labels share a sheet: the label's Columns x Rows grid fills one page, which ends
// when the grid is full or the job ends. Every object is drawn as its own picture at the
// printer's resolution (the canvas form of PrintObject) into an image of the sheet, and the
// sheet goes onto the page whole, so the page holds exactly the dots a thermal printer of that
// resolution would print. In a batch (StartBatch ... FinishBatch) the sheets are pages of one
// document; otherwise each sheet is a document of its own.
//
// Failures stop the job and reach the caller: a queue that does not exist, a PDF file that
// cannot be written, or a document that does not open raise EMyException ("strCannotOpenPort"
// with the name); a job the spooler refuses raises it with the spooler's message; no driver
// name at all (no defined printer goes with the label) raises "strNoSystemPrinterDefined".
// Nothing switches silently to another printer.

#include "printers/thermal_printer.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class TSystemPrintDocument;

class TDriverPrinter : public TThermalPrinter {
 public:
  TDriverPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity, IPrinterLabel* thermalLabel);
  TDriverPrinter(int comPort, IPrinterLabel* thermalLabel);
  TDriverPrinter(const QString& portName, IPrinterLabel* thermalLabel);
  TDriverPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel);
  // A document still open is abandoned: a print run that stopped half-way prints nothing more.
  ~TDriverPrinter() override;

  // True for the names that mean the PDF printer.
  static bool IsPdfPrinterName(const QString& name);
  // The PDF file of a label printed at a moment: beside the label file, the moment as
  // "yyyyMMdd_hhmmss_zzz_" before the label's name; in the user's documents folder for a
  // label never saved.
  static QString PdfFileName(const QString& labelFileName, const QDateTime& moment);

  // The file the last PDF document went to (empty for a queue).
  QString OutputFileName() const { return FOutputFileName; }
  // The spooler's number of the last job sent to a queue (0 for none).
  int LastJobId() const { return FLastJobId; }
  // Pages of the document under way or last ended.
  int PageCount() const { return FPageCount; }

  // "Driver: <name> (<dpi> dpi)" in the user's language.
  QString GetPrinterName() override;
  bool CheckPort() override { return true; }
  // Keeps the name; a CUPS queue that names its resolution sets the driver's (200/203, 300,
  // 400/406, 600 also its class), the PDF printer keeps the one it has.
  void SetNewDriverName(const QString& name) override;
  // Starts the document (when none is open) and the page of a new sheet; nothing while a
  // sheet is under way.
  bool SendLabelHeader1(bool toFlash, int copies, int columns, int rows) override;
  // Draws the objects of one label into the next cell of the sheet.
  void SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) override;
  // Moves to the next cell; a full grid ends the sheet. A label ended without printing gives
  // its cells back (whitened) to the next label, and a sheet that holds no printed label is
  // not made a page.
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override;
  // Ends the sheet under way; outside a batch also the document (the job is sent).
  void FinishSheetPrinting() override;
  int GetMaxBarModuleWidth(IThObjectModel&) override { return 48; }
  int GetMaxBarModuleHeight(IThObjectModel&) override { return 48; }
  void DoPrinterReset() override {}

 private:
  void OpenDocument();
  void EndPage();
  void EndDocument();
  // Width and height of one label on the sheet in tenths of a millimetre, turned with the
  // print direction.
  void CellSize(int& width, int& height) const;
  // The gaps between the columns and between the rows of the sheet, tenths of a millimetre.
  int ColumnGap() const;
  int RowGap() const;
  // The whole grid with its gaps, tenths of a millimetre.
  QSize SheetSizeMM() const;
  // Raises EMyException naming the gap when a gap between the rows or the columns of the grid
  // reaches back further than one label: each further row (column) would start before the one
  // ahead of it, and the last ones would fall off the sheet.
  void CheckGaps() const;
  // Whitens the area of the sheet.
  void WhitenSheet(const QRect& area);
  // [Settings] DriverCanvasDirectPrint off: the label's own whole picture copied into its cell
  // (tenths of a millimetre from the sheet's corner); the area it covers.
  QRect CopyWholeLabel(int across, int down, std::uint16_t printColorIndexNumber);

  std::unique_ptr<TSystemPrintDocument> FDocument;
  QImage FSheet;  // the sheet under way, at the printer's resolution; kept for the next sheet
  QRect FInked;   // the area of the sheet objects were drawn on; white all around it
  bool FPageOpen = false;
  QRect FRowInk;                  // what the labels since the last end of a label drew
  int FRowCells = 0;              // the cells they took
  bool FSheetHoldsLabel = false;  // a label of the sheet ended printed
  QString FOutputFileName;
  int FLastJobId = 0;
  int FPageCount = 0;
};
