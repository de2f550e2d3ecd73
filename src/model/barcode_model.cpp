/*
 * Keeps the state of one barcode object and hands its output on. Changing the kind or the thin bar
 * stores the setting first and then sets the object's length to what FixWidth returns, so the fit
 * is made with the new values; a quarter turn swaps the side that length lies on. Printer commands
 * go to the printer mediator, while printing into an image is painted with PaintBarcode. Duplicate
 * writes the fields directly, so the refitting done by the setters stays out of copying.
 */
#include "model/barcode_model.h"

#include "base/delphi_rtl.h"
#include "barcodes/linear/linear_widths.h"
#include "model/barcode_printer_services.h"
#include "model/label_context.h"
#include "model/printer_context.h"
#include "model/printer_mediator_intf.h"
#include "base/ansi_codec.h"

#include <QPainter>

// The options declared through the macro start at zero, false or empty, so one with another
// default must be set in this body.
TBarcodeModel::TBarcodeModel(IModelLabel* thLabel) : TThObjectModel(thLabel) {
  SetObjType(otBarCode);
  FText.clear();
  SetIsCounter(false);
  SetFillingZero(QStringLiteral("0"));
  FKind = bcEAN13;
  FThinBar = 2;
  FThickBar = 2;
  FHumanReadable = true;
  FRatio = bcrDefault;
  FSubset128 = ssB;
  FPDF417ColumnsNumber = 1;
  FPDF417Encoding = PDF_BINARY;
  FDMPreferredFormat = dmfAuto;
  FDMEncodingMode = dmmAuto;
  FQRCodeErrCorrectionLevel = qrecLEVEL_Q;
  FQRCodeModel = 2;
  FQRCodeMaskNo = 1;
  FQRCodeEncoding = qreAUTO;
  FQRCodeFNC1Mode = qrFNC1NO;
  FDatabarCodeType = dbtGS1Omnidir;
  FDatabarRowSize = 4;
  // ReadRFIDXml takes a tag size of -1 without a bit size as nothing to send and turns
  // FRFIDSendSize off.
  FRFIDTagSize = -1;
}

// ---- properties ----

void TBarcodeModel::SetKind(TBarcodes value) {
  // Setting the kind the object already has must not resize it, so it ends here.
  if (value == FKind) return;
  FKind = value;
  SetBarCodeWidthMM(FixWidth(GetBarCodeWidthMM()));
}

// The wide bar follows from the new thin one by ratio and kind, so it is worked out before the
// length. The length then comes from FixWidth(0), not from the present one as in SetKind, and
// setting the same width again refits too.
void TBarcodeModel::SetThinBar(int value) {
  FThinBar = value;
  FThickBar = WideBarWidth(FThinBar, FRatio, FKind, FThickBar);
  SetBarCodeWidthMM(FixWidth(0));
}

void TBarcodeModel::SetQRCodeMaskNo(int value) {
  FQRCodeMaskNo = value;
  if (FKind == bcQRCode) FitLength();
}

void TBarcodeModel::SetDatamatrix_GS1_128(bool value) {
  FDatamatrix_GS1_128 = value;
  // GS1 data needs FNC1, which only the ASCII encodation carries.
  if (value) FDMEncodingMode = dmmASCII;
}

// At 90 and 270 degrees the barcode's length lies along the object's height: an object 40 wide and
// 15 high then has a barcode width of 15, and setting that width changes the height.
bool TBarcodeModel::QuarterTurned() const { return GetOrientation() == fo90 || GetOrientation() == fo270; }

int TBarcodeModel::GetBarCodeWidthMM() const { return QuarterTurned() ? GetHeightMM() : GetWidthMM(); }

void TBarcodeModel::SetBarCodeWidthMM(int value) {
  if (QuarterTurned())
    SetHeightMM(value);
  else
    SetWidthMM(value);
}

QString TBarcodeModel::GetRFIDASCIIText() const {
  try {
    return FromAnsi(HexToMnemonicText(FText));
  } catch (const std::exception&) {
    // A stored text that is no hexadecimal has no ASCII form.
    return QString();
  }
}

// Only GS1-128 is always GS1 data; DataBar, Data Matrix and QR Code are so by their own option.
// Loading and storing use the answer to choose between plain text and the identifier table, so
// kind and options must be set before it is asked.
bool TBarcodeModel::IsGS1() const {
  switch (FKind) {
    case bcEAN128:
      return true;
    case bcDatabar:
      return FDatabar_GS1_128;
    case bcDatamatrix:
      return FDatamatrix_GS1_128;
    case bcQRCode:
      return FQRCodeFNC1Mode == qrFNC1FIRST || FQRCodeFNC1Mode == qrFNC1SECOND;
    default:
      return false;
  }
}

bool TBarcodeModel::IsEAN128Code() { return IsGS1(); }

// No printer, or one that reports 0 or less, gives DefaultDPI, so callers get a resolution either
// way.
double TBarcodeModel::PrinterDPI() const {
  const IModelPrinter* printer = GetThPrinter();
  return printer && printer->GetDPI() > 0 ? printer->GetDPI() : DefaultDPI;
}

bool TBarcodeModel::OnTecPrinter() const {
  // The cast gives null both for no printer and for one without these services, and either counts
  // as no TEC printer.
  const auto* services = dynamic_cast<const IModelPrinterBarcodeServices*>(GetThPrinter());
  return services && services->IsTecModel();
}

// ---- copying ----

void TBarcodeModel::Duplicate(IThObjectModel& source) {
  // A source that is no barcode gives null here, and then only the base class's part is copied.
  if (auto* b = ModelAs<IObModelBarCode>(&source)) {
    FKind = b->GetKind();
    FThinBar = b->GetThinBar();
    FThickBar = b->GetThickBar();
    FRatio = b->GetRatio();
    FHumanReadable = b->GetHumanReadable();
    FSubset128 = b->GetSubset128();
    FFullASCII3of9 = b->GetFullASCII3of9();
    const TIZRecord* table = b->GetEAN128();
    // The table comes as a bare pointer, so the source must hold AICount entries behind it.
    std::copy(table, table + AICount, localEAN128.begin());
    FPDF417RowsNumber = b->GetPDF417RowsNumber();
    FPDF417ColumnsNumber = b->GetPDF417ColumnsNumber();
    FPDF417Truncated = b->GetPDF417Truncated();
    FPDF417SecurityLevel = b->GetPDF417SecurityLevel();
    FPDF417Encoding = b->GetPDF417Encoding();
    FDMPreferredFormat = b->GetDMPreferredFormat();
    FDMEncodingMode = b->GetDMEncodingMode();
    FQRCodeErrCorrectionLevel = b->GetQRCodeErrCorrectionLevel();
    FQRCodeModel = b->GetQRCodeModel();
    FQRCodeMaskNo = b->GetQRCodeMaskNo();
    FQRCodeEncoding = b->GetQRCodeEncoding();
    FQRCodeFNC1Mode = b->GetQRCodeFNC1Mode();
    FDatabarCodeType = b->GetDatabarCodeType();
    FDatabarRowSize = b->GetDatabarRowSize();
    FDatabar_GS1_128 = b->GetDatabar_GS1_128();
    FDatamatrix_GS1_128 = b->GetDatamatrix_GS1_128();
    FRFIDMemoryBank = b->GetRFIDMemoryBank();
    FRFIDDataFormat = b->GetRFIDDataFormat();
    FRFIDDataConversion = b->GetRFIDDataConversion();
    FRFIDAccessPasswordEnabled = b->GetRFIDAccessPasswordEnabled();
    FRFIDAccessPassword = b->GetRFIDAccessPassword();
    FRFIDAccessPasswordFormat = b->GetRFIDAccessPasswordFormat();
    FRFIDAccessPasswordSource = b->GetRFIDAccessPasswordSource();
    FRFIDAccessPasswordComponentSource = b->GetRFIDAccessPasswordComponentSource();
    FRFIDAccessPasswordFieldSource = b->GetRFIDAccessPasswordFieldSource();
    FRFIDKillPasswordEnabled = b->GetRFIDKillPasswordEnabled();
    FRFIDKillPassword = b->GetRFIDKillPassword();
    FRFIDKillPasswordFormat = b->GetRFIDKillPasswordFormat();
    FRFIDKillPasswordSource = b->GetRFIDKillPasswordSource();
    FRFIDKillPasswordComponentSource = b->GetRFIDKillPasswordComponentSource();
    FRFIDKillPasswordFieldSource = b->GetRFIDKillPasswordFieldSource();
    FRFIDLockSetting = b->GetRFIDLockSetting();
    FRFIDKillPasswordState = b->GetRFIDKillPasswordState();
    FRFIDAccessPasswordState = b->GetRFIDAccessPasswordState();
    FRFIDEPCCodeState = b->GetRFIDEPCCodeState();
    FRFIDTIDState = b->GetRFIDTIDState();
    FRFIDUserDataState = b->GetRFIDUserDataState();
    FRFIDTagSize = b->GetRFIDTagSize();
    FRFIDTagBitSize = b->GetRFIDTagBitSize();
    FRFIDTagSizeAuto = b->GetRFIDTagSizeAuto();
    FRFIDUMIBit = b->GetRFIDUMIBit();
    FRFIDAFIBit = b->GetRFIDAFIBit();
    FRFIDEPCAFI = b->GetRFIDEPCAFI();
    FRFIDSendSize = b->GetRFIDSendSize();
    FRFIDSeparateSizeCommand = b->GetRFIDSeparateSizeCommand();
    FSendAsBitmap = b->GetSendAsBitmap();
  }
  TThObjectModel::Duplicate(source);
}

// ---- printer output ----

void TBarcodeModel::Print(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                          const QString& newValue, int newStep, int column) {
  IPrinterMediator* mediator = GetPrinterMediator();
  // Without a mediator the object counts as not printed; otherwise the mediator's result decides.
  SetPrinted(mediator && mediator->Print(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue,
                                         static_cast<std::int64_t>(newStep), column));
}

void TBarcodeModel::PrintEAN128(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX, int moveY,
                                const QString& newValue, int newStep, int column) {
  if (IPrinterMediator* mediator = GetPrinterMediator())
    mediator->PrintEAN128(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, newValue, newStep, column);
}

void TBarcodeModel::SendBitmap(TPrintDirection direction, int column) { SendBitmap(direction, column, false); }

void TBarcodeModel::SendBitmap(TPrintDirection direction, int column, bool toFlash) {
  IPrinterMediator* mediator = GetPrinterMediator();
  if (mediator && ShouldBeSentAsBitmap()) mediator->SendBitmap(*this, direction, column, toFlash);
}

void TBarcodeModel::Print(QImage& bitmap, int, int) {
  // The symbol lands at the object's own dot position: the offsets are not applied.
  if (bitmap.isNull()) return;
  // A null image has returned above, as no painter can start on it, and leaves the printed mark as
  // it was.
  QPainter painter(&bitmap);
  SetCopyMode(painter);
  PaintBarcode(painter, false, 0, 0, 0, 0);
  SetPrinted(true);
}

int TBarcodeModel::GetBarModuleWidthMax() {
  IPrinterMediator* mediator = GetPrinterMediator();
  const int max = mediator ? mediator->GetMaxBarModuleWidth(*this) : 0;
  // Without a printer the driver's usual limit applies.
  return max > 0 ? max : 8;
}

int TBarcodeModel::GetBarModuleHeightMax() {
  IPrinterMediator* mediator = GetPrinterMediator();
  // An answer of 0 or less counts as no limit given, as for the width, so the caller gets 8.
  const int max = mediator ? mediator->GetMaxBarModuleHeight(*this) : 0;
  return max > 0 ? max : 8;
}
