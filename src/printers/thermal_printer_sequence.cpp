// The print sequence of the printer base: the header with the peel-off wait, the bitmap
// walks, the upload over all columns, the end of a label, the graphic names, and the
// language forms of the print operations (which send nothing in the base).

#include "base/control_mnemonics.h"
#include "app/program_settings.h"
#include "app/my_ini_file.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/th_object_model_intf.h"
#include "base/ansi_codec.h"
#include "printers/drivers/command_text.h"
#include "printers/printer_label.h"
#include "printers/printer_mediator.h"
#include "printers/thermal_printer.h"

// A number above 32766 stands for every colour, so 32767 matches each object, while 2 matches just
// the objects whose colour index is 2.
bool TThermalPrinter::ColorMatches(std::uint16_t printColorIndexNumber, const IThObjectModel& model) {
  return printColorIndexNumber > 32766 || model.GetColorIndex() == printColorIndexNumber;
}

// The label's own setting or the INI's global one is enough. Without a label the INI alone
// decides, and without an INI as well nobody asks for the wait.
bool TThermalPrinter::PeelOffWaitAsked() const {
  const TMyIniFile* ini = IniFile();
  return (FThermalLabel && FThermalLabel->WaitForPeelOff()) ||
         (ini && ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("GlobalWaitForPeelOff"), false));
}

// Runs before the label's own commands: first the wait for the previous label to be taken off,
// then the user's SendBeforePrint text. False tells the caller to send nothing more of this label.
bool TThermalPrinter::SendLabelHeader1(bool, int, int columns, int) {
  if (PeelOffWaitAsked() && !SkipPeelOffWait) {
    if (!WaitForPeelOff(FJob.PeelOffLabelNumber)) return false;  // given up: nothing of this label goes out
    // One pass prints a whole row, so the number moves on by the columns: from 1 with three
    // columns to 4, then to 7. It moves only after a wait that succeeded.
    FJob.PeelOffLabelNumber += columns;
  }
  // The mnemonics are decoded before the conversion to ANSI, and the test is made on the result,
  // so a text that decodes to nothing sends no lone line end.
  const QByteArray before = Ansi(DecodeControlMnemonics(SendBeforePrint));
  if (!before.isEmpty()) SendCommand(before + EOL);
  return true;
}

// Uploads the graphics that stay the same from label to label. Invisible objects, objects of
// another colour and those the driver can print without a bitmap are passed over.
void TThermalPrinter::SendLabelConstantBitmaps(int column, bool toFlash, std::uint16_t printColorIndexNumber) {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || !ColorMatches(printColorIndexNumber, *model) || model->GetInvisible() || !model->GetConstant())
      continue;
    if (IsSentOnlyAsBitmap(*model)) SendObjectBitmap(FThermalLabel->PrintDirection(), column, toFlash, *model);
  }
}

// With onlyVariable this walk leaves out exactly the constant objects that
// SendLabelConstantBitmaps takes, so the two together upload each object once. Without it constant
// and variable objects both go out.
void TThermalPrinter::SendLabelAllBitmaps(int column, bool toFlash, std::uint16_t printColorIndexNumber,
                                          bool onlyVariable) {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || model->GetInvisible() || !ColorMatches(printColorIndexNumber, *model)) continue;
    if (onlyVariable && model->GetConstant()) continue;
    if (IsSentOnlyAsBitmap(*model)) SendObjectBitmap(FThermalLabel->PrintDirection(), column, toFlash, *model);
  }
}

// Uploads the graphics of one row of labels, moving the data source on by one record per column,
// as the columns of a row show successive records. Table position and spreadsheet row are put back
// at the end.
void TThermalPrinter::SendAllBitmaps() {
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  const bool table = label->TableActive();
  if (table) label->RememberTablePosition();
  const bool spreadsheet = FJob.SpreadsheetSource;
  const int savedRow = FJob.SpreadsheetRow;
  // Restoring in a destructor also covers the early breaks below and an exception thrown by an
  // upload; otherwise the print that follows would start at the wrong record.
  struct TRestore {
    IPrinterLabel* Label;
    TPrintJob& Job;
    bool Table, Spreadsheet;
    int Row;
    ~TRestore() {
      if (Table) Label->RestoreTablePosition();
      if (Spreadsheet) Job.SpreadsheetRow = Row;
    }
  } restore{label, FJob, table, spreadsheet, savedRow};

  TPrinterMediator mediator(label);
  for (int col = 1; col <= label->Columns(); ++col) {
    for (int i = 0; i < label->ObjectCount(); ++i) {
      IThObjectModel* model = label->GetModelAt(i);
      if (!model) continue;
      if (ModelAs<IObModelTextTT>(model)) {
        // Column 1 uses the values the objects already hold. From column 2 on the table has moved,
        // so the text must be read again before it is drawn.
        if (col > 1 && table && !label->TableAtEnd()) model->UpdateDatabaseValue();
        if (!model->GetInvisible()) mediator.SendBitmap(*model, label->PrintDirection(), col, false);
      } else if (ModelAs<IObModelBitmapPicture>(model)) {
        // A picture goes up once, with column 1, and not again for the other columns.
        if (col == 1 && !model->GetInvisible()) mediator.SendBitmap(*model, label->PrintDirection(), col, false);
      }
    }
    if (table && !label->TableAtEnd()) {
      // The move also happens after the last column, which does no harm because the position is
      // restored. Once the table is at its end, the remaining columns get no graphics.
      label->NextRecord();
      if (label->TableAtEnd()) break;
    }
    if (label->IsExcel() && !label->PrintCurrent() && !label->PrintChosen()) {
      // With RecTo 10 and a start at row 9, columns 1 and 2 take rows 9 and 10; the row then
      // becomes 11 and column 3 is left out.
      ++FJob.SpreadsheetRow;
      if (FJob.SpreadsheetRow > label->RecTo()) break;
    }
  }
}

void TThermalPrinter::FinishLabel(int, int, bool, const QString&, bool withoutPrint) {
  // A label that carried no object record printed nothing, whatever the driver sent around it.
  const bool carried = FJob.LabelRecords > 0;
  // Reset before the return below, so the next label counts from zero even when no label is set.
  FJob.LabelRecords = 0;
  if (!FThermalLabel) return;
  const bool logging = FThermalLabel->Settings().PrintLogEnabled() || FThermalLabel->SaveToLogEnabled();
  if (logging)
    FThermalLabel->SaveToLogAddValue(QStringLiteral("LogPrintResult"),
                                     withoutPrint || !carried ? QStringLiteral("0") : QStringLiteral("1"));
}

// Suppresses just the print command; whatever was sent before it stays in the printer.
void TThermalPrinter::SendPrintCommand(const QByteArray& command, bool withoutPrint) {
  if (!withoutPrint) SendCommand(command);
}

// An upload to flash keeps the given name; otherwise the job's PrintName replaces it, unless that
// is empty.
QString TThermalPrinter::JobStoreName(bool toFlash, const QString& given) const {
  return toFlash || FJobOptions.PrintName.isEmpty() ? given : FJobOptions.PrintName;
}

// A variable object's name starts with its index and column, so index 7 in column 2 gives 0072
// before the label's base name, and columns don't overwrite each other's graphics. A constant
// object's name leaves the column out.
QString TThermalPrinter::GetPrinterBitmapName(int column, IThObjectModel& model) {
  const int index = model.GetObjectIndex();
  if (!model.GetConstant()) {
    const QString labelName = JobStoreName(ToFlash, FThermalLabel ? FThermalLabel->PrinterLabelName() : QString());
    QString name;
    AppendZeroPadded(name, index, 3);
    AppendZeroPadded(name, column, 1);
    return name.append(FromAnsi(GetBaseBitmapName(labelName)));
  }
  const bool automatic = FThermalLabel && FThermalLabel->AutomaticConstantBitmapNames();
  // Names taken from the object itself are cut to eight characters, so two objects whose names
  // differ only after the eighth get the same graphic name.
  if (!automatic || model.GetConstantBitmapNameFromComponent()) return model.GetObjectName().left(8);
  return FromAnsi(GetConstantBitmapName(model.GetObjectName(), index));
}

// ---- bitmap uploads ----

void TThermalPrinter::SendObjectBitmap(TPrintDirection, int, bool, IThObjectModel&) {}

// This and the next two forms all end in SendObjectBitmap, so a driver that treats the three kinds
// alike needs to supply that one method.
void TThermalPrinter::SendBitmapTextTT(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SendObjectBitmap(direction, column, toFlash, model);
}

void TThermalPrinter::SendBitmapPicture(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SendObjectBitmap(direction, column, toFlash, model);
}

void TThermalPrinter::SendBitmapBarCode(TPrintDirection direction, int column, bool toFlash, IThObjectModel& model) {
  SendObjectBitmap(direction, column, toFlash, model);
}

// The 1-bit PCX upload belongs with the PCX encoder; until it exists the base sends no
// graphic (no language driver relies on the base form yet).
void TThermalPrinter::Bitmap(TBitmap32Target, const QString&, double, double, bool, bool, bool, TPrinterMemoryType,
                             bool) {}
void TThermalPrinter::Bitmap(TBitmapTarget, const QString&, double, double, bool, bool, bool, TPrinterMemoryType,
                             bool) {}

// ---- language forms: the base sends nothing and reports success ----

bool TThermalPrinter::PrintTextTT(int, int, TPrintDirection, int, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintDateTimeTxt(int, int, TPrintDirection, int, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintBitmapPicture(int, int, TPrintDirection, int, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintRectangle(int, int, TPrintDirection, int, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintLine(int, int, TPrintDirection, int, int, int, IThObjectModel&) { return true; }
bool TThermalPrinter::PrintBarCode(int, int, TPrintDirection, int, int, const QString&, std::int64_t, int,
                                   IThObjectModel&) {
  return true;
}
bool TThermalPrinter::PrintNumerator(int, int, TPrintDirection, int, int, const QString&, std::int64_t, int,
                                     IThObjectModel&) {
  return true;
}
