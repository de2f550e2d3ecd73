#include "printers/drivers/system/driver_printer.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/round_to_int.h"
#include "base/my_exception.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/system/cups_queue_resolution.h"
#include "printers/drivers/system/system_print_document.h"
#include "printers/printer_label.h"
#include "printers/thermal_printer_drawing.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

namespace {

// The names labels store for the system's PDF printer, and our own short one.
const char* const kPdfPrinterNames[] = {"Microsoft Print to PDF", "PDF"};

}  // namespace

TDriverPrinter::TDriverPrinter(int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                               IPrinterLabel* thermalLabel)
    : TThermalPrinter(comPort, adpi, baudRate, byteSize, parity, thermalLabel) {}
TDriverPrinter::TDriverPrinter(int comPort, IPrinterLabel* thermalLabel) : TThermalPrinter(comPort, thermalLabel) {}
TDriverPrinter::TDriverPrinter(const QString& portName, IPrinterLabel* thermalLabel)
    : TThermalPrinter(portName, thermalLabel) {}
TDriverPrinter::TDriverPrinter(const TThermalPrinter& printer, IPrinterLabel* thermalLabel)
    : TThermalPrinter(printer, thermalLabel) {}

// A sheet still open when the driver goes (a print run that stopped on an error) is not
// printed: its document is abandoned.
TDriverPrinter::~TDriverPrinter() = default;

bool TDriverPrinter::IsPdfPrinterName(const QString& name) {
  for (const char* pdf : kPdfPrinterNames)
    if (name.trimmed().compare(QLatin1String(pdf), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TDriverPrinter::PdfFileName(const QString& labelFileName, const QDateTime& moment) {
  const QFileInfo label(labelFileName);
  QString folder = label.absolutePath();
  QString name = label.completeBaseName();
  if (labelFileName.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    name = QStringLiteral("label");
  }
  return QDir(folder).filePath(moment.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz_")) + name + QStringLiteral(".pdf"));
}

QString TDriverPrinter::GetPrinterName() {
  return GetLangText(QStringLiteral("strDriver")) + QStringLiteral(": ") + FDefaultDriverName +
         QStringLiteral(" (%1 dpi)").arg(Delphi::RoundToInt(DPI()));
}

void TDriverPrinter::SetNewDriverName(const QString& name) {
  // The name is kept as the label stores it; whether the queue exists is asked when a job
  // starts, so a label opens on a machine that lacks its printer.
  TThermalPrinter::SetNewDriverName(name);
  // A queue that names its resolution is drawn for at it; otherwise (the PDF printer, a raw
  // queue, no server) the resolution stays as it was.
  if (!IsPdfPrinterName(name))
    if (const double dpi = CupsQueueResolution(name.trimmed()); dpi > 0) SetNewDPI(dpi);
}

void TDriverPrinter::CellSize(int& width, int& height) const {
  const IPrinterLabel* label = FThermalLabel;
  width = label ? label->WidthMM() : 0;
  height = label ? label->HeightMM() : 0;
  const TPrintDirection direction = label ? label->PrintDirection() : pdTopDown;
  if (direction == pdLeftRight || direction == pdRightLeft) std::swap(width, height);
}

int TDriverPrinter::ColumnGap() const { return FThermalLabel ? FThermalLabel->ColumnGap() : 0; }
int TDriverPrinter::RowGap() const { return FThermalLabel ? FThermalLabel->RowGap() : 0; }

QSize TDriverPrinter::SheetSizeMM() const {
  int cellWidth = 0, cellHeight = 0;
  CellSize(cellWidth, cellHeight);
  return {cellWidth * Columns + ColumnGap() * (Columns - 1), cellHeight * Rows + RowGap() * (Rows - 1)};
}

void TDriverPrinter::CheckGaps() const {
  int cellWidth = 0, cellHeight = 0;
  CellSize(cellWidth, cellHeight);
  const auto check = [](int cells, int gap, int cellSize, const char* key) {
    if (cells < 2 || gap >= -cellSize) return;
    const auto mm = [](int tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strLabelGapOffTheSheet")),
                                        {GetLangText(QString::fromLatin1(key)), mm(gap), mm(-cellSize)}));
  };
  check(Rows, RowGap(), cellHeight, "strDistanceBetweenRows");
  check(Columns, ColumnGap(), cellWidth, "strDistanceBetweenColumns");
}

void TDriverPrinter::OpenDocument() {
  const QString title = FThermalLabel ? FThermalLabel->Name() : QString();
  const QString name = FDefaultDriverName.trimmed();
  FPageCount = 0;
  if (name.isEmpty()) throw EMyException(GetLangText(QStringLiteral("strNoSystemPrinterDefined")));
  if (IsPdfPrinterName(name)) {
    FOutputFileName = PdfFileName(FThermalLabel ? FThermalLabel->FileName() : QString(), QDateTime::currentDateTime());
    FDocument = TSystemPrintDocument::ToFile(FOutputFileName, title, DPI());
  } else {
    FOutputFileName.clear();
    FDocument = TSystemPrintDocument::ToQueue(name, title, DPI());
  }
}

bool TDriverPrinter::SendLabelHeader1(bool, int, int columns, int rows) {
  if (ColumnsCounter > 0 || RowsCounter > 0) return true;
  Columns = std::max(1, columns);
  Rows = std::max(1, rows);
  CheckGaps();  // before any document: a refused grid leaves no file and no job
  InSheetPrinting = true;
  if (!FDocument) OpenDocument();  // raises when the printer cannot be opened: the job stops
  const QSize sheetMM = SheetSizeMM();
  const int sheetWidth = MMtoDots(sheetMM.width(), 0);
  const int sheetHeight = MMtoDots(sheetMM.height(), 0);
  // The picture of the last sheet is reused when the grid has not changed: a job of one label
  // per sheet would otherwise make and free a picture of the sheet for every label. Only the
  // part the last sheet's objects covered needs whitening again.
  const QSize sheetSize(std::max(1, sheetWidth), std::max(1, sheetHeight));
  if (FSheet.size() != sheetSize) {
    FSheet = QImage(sheetSize, QImage::Format_RGB32);
    if (FSheet.isNull())
      throw EMyException(GetLangText(QStringLiteral("strCannotOpenPort")) + QStringLiteral(": ") + FDefaultDriverName +
                         u'!');
    FSheet.fill(Qt::white);
  } else {
    WhitenSheet(FInked);
  }
  FInked = QRect();
  FRowInk = QRect();
  FRowCells = 0;
  FSheetHoldsLabel = false;
  FSheet.setDotsPerMeterX(Delphi::RoundToInt(DPIX() / 0.0254));
  FSheet.setDotsPerMeterY(Delphi::RoundToInt(DPIY() / 0.0254));
  FPageOpen = true;
  return true;
}

void TDriverPrinter::SendLabelElements(int, int, int, std::uint16_t printColorIndexNumber) {
  if (!FPageOpen || !FThermalLabel) return;
  int cellWidth = 0, cellHeight = 0;
  CellSize(cellWidth, cellHeight);
  const int across = ColumnsCounter * (cellWidth + ColumnGap());
  const int down = RowsCounter * (cellHeight + RowGap());
  QRect ink;
  const TMyIniFile* ini = IniFile();
  if (!ini || ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("DriverCanvasDirectPrint"), true)) {
    for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
      IThObjectModel* model = FThermalLabel->GetModelAt(i);
      if (!model || model->GetInvisible() || !ColorMatches(printColorIndexNumber, *model)) continue;
      if (model->GetDontPrintIfEmpty() && model->GetText().isEmpty()) continue;
      ink |= PrintObjectOnSheet(*this, FSheet, across, down, *model);
    }
  } else {
    ink = CopyWholeLabel(across, down, printColorIndexNumber);
  }
  if (!ink.isEmpty()) ++Job().LabelRecords;
  FInked |= ink;
  FRowInk |= ink;
  ++FRowCells;
  ++ColumnsCounter;
}

QRect TDriverPrinter::CopyWholeLabel(int across, int down, std::uint16_t printColorIndexNumber) {
  // The label drawn whole replaces its cell: nothing of it reaches past the label's edges into
  // the next cell, and nothing under it shows through.
  const QImage whole = FThermalLabel->WholeLabelBitmap(printColorIndexNumber);
  if (whole.isNull()) return QRect();
  const QRect cell = QRect(QPoint(MMtoDots(across, 0), MMtoDots(down, 0)), whole.size()).intersected(FSheet.rect());
  if (cell.isEmpty()) return QRect();
  QPainter painter(&FSheet);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(cell.topLeft(), whole, QRect(QPoint(0, 0), cell.size()));
  return cell;
}

void TDriverPrinter::WhitenSheet(const QRect& area) {
  const QRect inside = area.intersected(FSheet.rect());
  if (inside.isEmpty()) return;
  // White is 0xffffffff: every byte of a white run is 0xff, which memset writes fastest.
  const size_t bytes = size_t(inside.width()) * sizeof(QRgb);
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    std::memset(reinterpret_cast<QRgb*>(FSheet.scanLine(y)) + inside.left(), 0xff, bytes);
}

void TDriverPrinter::FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) {
  TThermalPrinter::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  if (withoutPrint) {
    // The labels drawn since the last end are not printed: their cells are whitened and the
    // next label takes them.
    WhitenSheet(FRowInk);
    ColumnsCounter = std::max(0, ColumnsCounter - FRowCells);
  } else {
    FSheetHoldsLabel = true;
  }
  FRowInk = QRect();
  FRowCells = 0;
  if (ColumnsCounter >= Columns) {
    ColumnsCounter = 0;
    ++RowsCounter;
  }
  if (RowsCounter >= Rows) FinishSheetPrinting();
}

void TDriverPrinter::EndPage() {
  FPageOpen = false;
  // A sheet whose every label ended without printing is no page.
  if (!FDocument || !FSheetHoldsLabel) return;
  const QSize sheetMM = SheetSizeMM();
  const QSizeF pageMM(sheetMM.width() / 10.0, sheetMM.height() / 10.0);
  FDocument->AddPage(FSheet, pageMM, FInked);
  FPageCount = FDocument->PageCount();
}

void TDriverPrinter::EndDocument() {
  if (!FDocument) return;
  std::unique_ptr<TSystemPrintDocument> document = std::move(FDocument);
  FLastJobId = document->End();
}

void TDriverPrinter::FinishSheetPrinting() {
  ColumnsCounter = 0;
  RowsCounter = 0;
  if (!InSheetPrinting && !FPageOpen && !FDocument) return;
  InSheetPrinting = false;
  try {
    if (FPageOpen) EndPage();
    if (!InBatchPrinting) EndDocument();
  } catch (...) {
    FDocument.reset();  // a failed document is not continued by the next sheet
    throw;
  }
}
