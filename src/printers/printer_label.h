#pragma once
// What a printer driver reads of the label document it prints. The label document
// implements it (beside IModelLabel, which it extends); the drivers never see the document
// class. A driver made without a label (the setup dialogs) reads nothing of this.
//
// The data walk of SendAllBitmaps has defaults for a label without a table: no position to
// keep, always at the end.

#include <functional>

#include "base/shared_types.h"
#include "printers/barcode_verifying_settings.h"
#include "model/label_context.h"

class TPrinterInfo;
class TPrinterOffset;

#include <QImage>
#include <QString>
#include <cstdint>

class TThermalPrinter;

class IPrinterLabel : public IModelLabel {
 public:
  // The label's driver object, asked afresh on every mediator call so a changed printer is
  // followed; null when the label has none.
  virtual TThermalPrinter* ThermalPrinter() const = 0;

  // The stop of the label's running print (what a port's waits ask); empty when nothing stops it.
  virtual std::function<bool()> PrintStopRequest() const { return {}; }

  // The label's name (the title of a spooler job).
  virtual QString Name() const = 0;
  virtual TPrintDirection PrintDirection() const = 0;
  // Columns across the media, their gap and the vertical shift per column (tenths of a mm).
  virtual int Columns() const = 0;
  virtual int ColumnGap() const = 0;
  virtual int ColumnYShift() const = 0;
  // The gap between the rows of labels on a sheet (system printers), tenths of a mm.
  virtual int RowGap() const { return 0; }
  // The label's name in printer memory; the base of variable bitmap names.
  virtual QString PrinterLabelName() const = 0;
  virtual bool AutomaticConstantBitmapNames() const = 0;
  // Wait until the printed label is taken before sending the next one.
  virtual bool WaitForPeelOff() const = 0;

  // Whether the label's own print log or the program's archive records its prints (the
  // program's print log is asked of the settings), and the record they write for this job.
  virtual bool SaveToLogEnabled() const = 0;
  virtual void SaveToLogAddValue(const QString& name, const QString& value) = 0;

  // ---- Media and print settings a language driver writes into a job ----
  virtual int HeadHeat() const { return 15; }
  virtual bool DontSendHeadHeat() const { return false; }
  // 0 labels with gaps, 1 continuous, 2 black mark, -1 labels with holes or notches.
  virtual int PaperKind() const { return 0; }
  virtual TPrintSpeed PrintSpeed() const { return spd3in; }
  virtual bool DontSendPrintSpeed() const { return false; }
  virtual bool DontSendAfterPrintSettings() const { return false; }
  // The sensor the label asks for (DPL printers with a choice of sensors).
  virtual TSensorType SensorType() const { return stDefault; }
  // The DPL symbol set to select (its number in printers/printer_lists.h); -1 for none.
  virtual int CitizenCodePageToSend() const { return -1; }
  // Labels a print from printer memory asks for.
  virtual int PrintQuantity() const { return 1; }
  // The label's working offsets (the active one is the fitted add-on's); null where the
  // label keeps none. The defined printer adds its operator offsets; null without one.
  virtual const TPrinterOffset* LabelPrintOutOffset() const { return nullptr; }
  virtual const TPrinterOffset* LabelColumnOffset() const { return nullptr; }
  virtual const TPrinterOffset* LabelActiveOffset() const { return nullptr; }
  virtual const TPrinterInfo* DefinedPrinter() const { return nullptr; }
  // The label goes to the printer without being printed (its format waits for its values).
  virtual bool SendAndDontPrint() const { return false; }
  // What the printer's barcode verifier checks on this label.
  virtual TBarcodeVerifyingSettings BarcodeVerifying() const { return {}; }
  // Where the label's RFID tag lies, tenths of a millimetre; 0 without one.
  virtual int RFIDOffset() const { return 0; }
  // Labels between two cuts, as the label stores it (9999: cut at the end of the job).
  virtual int CutNumber() const { return 1; }
  // Copies of each label the job prints (a printer that repeats a label itself is told so).
  virtual int PrintCopies() const { return 1; }

  // True when nothing can change the object from one label of a run to the next: it reads no
  // field, follows no other object, asks no value before printing, and no formula runs on the
  // label (the label's own or any object's: a formula may set another object's value, its
  // visibility or its asked mark). A graphic of such an object may go to the printer once for
  // the whole run; any other goes with each label.
  virtual bool SameOnEveryLabel(const IThObjectModel& model) const;

  // The whole label as one white 32-bit picture at its driver's resolution, laid as it
  // prints (sideways directions turned), every visible object of colour plane
  // printColorIndexNumber drawn (every plane above 32766). A null image where the label
  // cannot draw itself.
  virtual QImage WholeLabelBitmap(std::uint16_t printColorIndexNumber) {
    (void)printColorIndexNumber;
    return QImage();
  }

  // ---- The record walk of the bitmap upload over all columns ----
  virtual void RememberTablePosition() {}
  virtual void RestoreTablePosition() {}
  virtual bool TableAtEnd() const { return true; }
  virtual void NextRecord() {}
  // The data source is a workbook, and the records being printed (only the current one,
  // only chosen ones, the last row of a range).
  virtual bool IsExcel() const { return false; }
  virtual bool PrintCurrent() const { return false; }
  virtual bool PrintChosen() const { return false; }
  virtual int RecTo() const { return 0; }
};
