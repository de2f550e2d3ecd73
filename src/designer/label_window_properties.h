/*
 * One table of type, name and field is expanded inside TLabelWindowProperties into a getter and a
 * setter for each row, and both go straight to the label document that the class owns. Settings
 * that are more than a plain field, such as the printer, the modified flag and the offsets, have
 * forwarding methods written by hand after the expansion. The class keeps no copy of a setting, so
 * a change made directly in the document shows at the next read. The document is handed over at
 * construction and serves until the object is destroyed.
 */
#pragma once
// The label window publishes its label document's settings as its own properties, so
// dialogs, the main window and operator mode reach a label through the window that shows
// it. Reading returns the document's value; writing stores it unchanged, with no repaint,
// no modified mark and no check (the callers that mean a change mark it themselves).
// Writing Zoom does not resize the surface: TMDIChild::DoZoom does.

#include <memory>

#include "document/thermal_label.h"

// X(type, Name, field): Name() reads label.field, SetName(value) writes it.
#define VL_LABEL_WINDOW_FIELDS(X)                                                   \
  X(QString, PortName, FPortName)                                                   \
  X(bool, Native, FNative)                                                          \
  X(TCitizenCodePage, CodePage, FCodePage)                                          \
  X(int, HDotSize, FHDotSize)                                                       \
  X(int, VDotSize, FVDotSize)                                                       \
  X(TDPI, DPI, FDPI)                                                                \
  X(bool, PrinterShift, FPrinterShift)                                              \
  X(int, WidthMM, FWidthMM)                                                         \
  X(int, HeightMM, FHeightMM)                                                       \
  X(int, Columns, FColumns)                                                         \
  X(int, ColumnGap, FColumnGap)                                                     \
  X(int, Rows, FRows)                                                               \
  X(int, RowGap, FRowGap)                                                           \
  X(int, ColumnYShift, FColumnYShift)                                               \
  X(int, OffsetY, FOffsetY)                                                         \
  X(TPaintMode, PaintMode, FPaintMode)                                              \
  X(double, Zoom, FZoom)                                                            \
  X(TSide, Side, FSide)                                                             \
  X(TPrintDirection, PrintDirection, FPrintDirection)                               \
  X(int, PrintQuantity, FPrintQuantity)                                             \
  X(int, PrintCopies, FPrintCopies)                                                 \
  X(int, HeadHeat, FHeadHeat)                                                       \
  X(bool, DontSendHeadHeat, FDontSendHeadHeat)                                      \
  X(TPrintSpeed, PrintSpeed, FPrintSpeed)                                           \
  X(bool, DontSendPrintSpeed, FDontSendPrintSpeed)                                  \
  X(TCutting, Cutting, FCutting)                                                    \
  X(int, CutNumber, FCutNumber)                                                     \
  X(bool, DontSendAfterPrintSettings, FDontSendAfterPrintSettings)                  \
  X(bool, WaitForPeelOff, FWaitForPeelOff)                                          \
  X(bool, PrintToFlash, FPrintToFlash)                                              \
  X(QString, PrintToFlashName, FPrintToFlashName)                                   \
  X(TGraphicsFilename, GraphicsFilename, FGraphicsFilename)                         \
  X(QString, GraphicsFieldName, FGraphicsFieldName)                                 \
  X(bool, SendAndDontPrint, FSendAndDontPrint)                                      \
  X(bool, SaveToGraphics, FSaveToGraphics)                                          \
  X(bool, BreakPrinting, FBreakPrinting)                                            \
  X(bool, Printed, FPrinted)                                                        \
  X(bool, AskBeforeEachLabel, FAskBeforeEachLabel)                                  \
  X(unsigned, ChangedOffsetInPrintDlg, FChangedOffsetInPrintDlg)                    \
  X(bool, TryKitsFastPrint, FKitPrint)                                              \
  X(bool, ConfirmKitPrint, FConfirmKitPrint)                                        \
  X(QString, Name, FName)                                                           \
  X(bool, New, FNew)                                                                \
  X(bool, Loaded, FLoaded)                                                          \
  X(bool, DontAskForSave, FDontAskForSave)                                          \
  X(bool, LReadOnly, FReadOnly)                                                     \
  X(QString, FullDatabaseName, FFullDatabaseName)                                   \
  X(QString, ADOConnectionString, FADOConnectionString)                             \
  X(QString, DatabaseTableName, FDatabaseTableName)                                 \
  X(bool, QuantityFromDatabase, FQuantityFromDatabase)                              \
  X(QString, QuantityField, FQuantityField)                                         \
  X(bool, LabelCopiesFromDatabase, FLabelCopiesFromDatabase)                        \
  X(QString, LabelCopiesField, FLabelCopiesField)                                   \
  X(TDatabaseFormat, DatabaseFormat, FDatabaseFormat)                               \
  X(QString, Query, FQuery)                                                         \
  X(QString, QWhere, FQWhere)                                                       \
  X(bool, IsQuery, FIsQuery)                                                        \
  X(bool, WriteToExcelEnabled, FWriteToExcelEnabled)                                \
  X(TRecordsRange, RecordsRange, FRecordsRange)                                     \
  X(bool, IsDBISAM, FIsDBISAM)                                                      \
  X(bool, IsFoxPro, FIsFoxPro)                                                      \
  X(bool, IsExcel, FIsExcel)                                                        \
  X(bool, ColumnNamesInFirstRow, FColumnNamesInFirstRow)                            \
  X(QString, ValueDefinition, FValueDefinition)                                     \
  X(bool, Parser, FParser)                                                          \
  X(TSaveToLogSettings, SaveToLogSettings, FSaveToLogSettings)                      \
  X(TBarcodeVerifyingSettings, BarcodeVerifyingSettings, FBarcodeVerifyingSettings) \
  X(TWeighingConfig, WeighingConfig, FWeighingConfig)                               \
  X(int, ScalesPort, FScalesPort)                                                   \
  X(bool, WeightFirstTime, FWeightFirstTime)                                        \
  X(double, SumWeight, FSumWeight)                                                  \
  X(double, SumPrice, FSumPrice)                                                    \
  X(double, LastWeight, FLastWeight)                                                \
  X(double, LastPrice, FLastPrice)                                                  \
  X(int, WeightFractionDigits, FWeightFractionDigits)                               \
  X(int, NoWeightingLabel, FNoWeightingLabel)                                       \
  X(bool, FinishWeighting, FFinishWeighting)                                        \
  X(bool, PanelOperator, FPanelOperator)                                            \
  X(bool, OperatorPanelClick, FOperatorPanelClick)                                  \
  X(QString, ButtonName, FButtonName)                                               \
  X(QString, ButtonDesc, FButtonDesc)                                               \
  X(QString, PanelName, FPanelName)                                                 \
  X(QString, PanelDesc, FPanelDesc)                                                 \
  X(bool, BackgroundActive, FBackgroundActive)                                      \
  X(bool, BackgroundStretch, FBackgroundStretch)                                    \
  X(bool, BackgroundSaveInLabel, FBackgroundSaveInLabel)                            \
  X(QString, BackgroundFileName, FBackgroundFileName)                               \
  X(TPrinters, Printer, FPrinter)                                                   \
  X(bool, ActiveKit, FActiveKit)                                                    \
  X(QString, SwapFileName, FKitSwapFileName)                                        \
  X(QString, SummaryLabel, FKitSummaryLabelName)                                    \
  X(int, NoOfItems, FNoOfItemsInKit)                                                \
  X(int, SummaryCopies, FKitSummaryLabelCopies)                                     \
  X(bool, IncompleteKit, FPrintIncompleteKit)

// The owning pointer rules out copying and the reference rules out assignment, so an object stays
// bound to the document it was built with. A new setting that is a plain field needs only a new
// row in the table; one that has to be computed, or that needs the document to act when it is
// written, belongs among the methods written by hand.
class TLabelWindowProperties {
 public:
  // The label must not be null, because it is dereferenced at once. FLabel is bound through
  // FOwnedLabel and not through the parameter, which is already empty by then: the move into
  // FOwnedLabel comes first.
  explicit TLabelWindowProperties(std::unique_ptr<TThermalLabel> label)
      : FOwnedLabel(std::move(label)), FLabel(*FOwnedLabel) {}

// The row X(int, WidthMM, FWidthMM) becomes WidthMM(), which returns FLabel.FWidthMM, and
// SetWidthMM(value), which assigns it. The getter returns a copy, so changing a member of what
// WeighingConfig() returns does not reach the document: read it, change it, then pass it to
// SetWeighingConfig. A type with a comma in its template arguments cannot stand in a row as it is,
// since the preprocessor would split it into two arguments.
#define VL_LABEL_WINDOW_FIELD(T, Name, field) \
  T Name() const { return FLabel.field; }     \
  void Set##Name(const T& value) { FLabel.field = value; }
  // Property and field names do not match in every row: TryKitsFastPrint is FKitPrint, LReadOnly
  // is FReadOnly and SwapFileName is FKitSwapFileName, so a search for uses has to try both. A
  // name in the table must not be repeated by a method below without parameters, or the class no
  // longer compiles.
  VL_LABEL_WINDOW_FIELDS(VL_LABEL_WINDOW_FIELD)
#undef VL_LABEL_WINDOW_FIELD

  // Read only, or kept by the document in another form.
  TThermalPrinter* ThPrinter() const { return FLabel.ThPrinter(); }
  TPrinterInfo* PrinterInfoObj() const { return FLabel.FPrinterInfoObj; }
  // Only the pointer is assigned; nothing is created or freed here, so the caller has to know who
  // owns the object.
  void SetPrinterInfoObj(TPrinterInfo* value) { FLabel.FPrinterInfoObj = value; }
  bool ColorSupport() const { return FLabel.ColorSupport(); }
  // Taken from the printer's own resolution and not from the DPI property, which reads the
  // document's FDPI field. 203.2 dpi gives 8 dots per millimetre. Without a printer the result is
  // 0, so test it before dividing by it.
  double DotsPerMM() const { return FLabel.ThPrinter() ? FLabel.ThPrinter()->DPI() / 25.4 : 0.0; }
  // Asked of the document at each call and separate from Name, which reads FName.
  QString PrinterLabelName() const { return FLabel.PrinterLabelName(); }
  // A reference into the document, not a copy: it is valid only while the document lives and
  // follows later changes to the image. It is returned whatever BackgroundActive says, so a caller
  // that draws it must ask for that as well.
  const QImage& BackgroundImage() const { return FLabel.FBackgroundImage.Image; }
  TLabelPaperKind PaperKind() const { return FLabel.FPaperKind; }
  void SetPaperKind(TLabelPaperKind value) { FLabel.FPaperKind = value; }
  // This pair goes through methods of the document and not through a field, and the names differ
  // on the two sides: reading calls ActiveAddOn, writing calls SetActivePrinterOffset.
  TAddOns GetActivePrinterOffsetClass() const { return FLabel.ActiveAddOn(); }
  void SetActivePrinterOffsetClass(TAddOns addOn) { FLabel.SetActivePrinterOffset(addOn); }
  // Works the document's flag out from its objects too.
  bool Modified() const { return FLabel.GetModified(); }
  // Because Modified also looks at the objects, it need not give back the value last set here.
  void SetModified(bool value) { FLabel.SetModified(value); }

  // The offsets, owned by the document.
  TPrintOutOffset& PrintOutOffset() const { return FLabel.PrintOutOffset(); }
  // Like the other offset accessors, this gives a changeable reference even from a const window.
  // What is written through it is in the document at once, with no setter call, and the reference
  // must not be kept beyond the document's life.
  TCutterOffset& CutterOffset() const { return FLabel.CutterOffset(); }
  TColumnOffset& ColumnOffset() const { return FLabel.ColumnOffset(); }
  TPeelerOffset& PeelerOffset() const { return FLabel.PeelerOffset(); }
  TTearOffOffset& TearOffOffset() const { return FLabel.TearOffOffset(); }
  TNoAddOnOffset& NoAddOnOffset() const { return FLabel.NoAddOnOffset(); }
  TRewinderOffset& RewinderOffset() const { return FLabel.RewinderOffset(); }
  // None of the offset accessors looks at which add-on is active; GetActivePrinterOffsetClass
  // tells that.
  TApplicatorOffset& ApplicatorOffset() const { return FLabel.ApplicatorOffset(); }

 protected:
  // Must stay declared before FLabel: members are initialised in the order of their declaration,
  // and FLabel is bound by dereferencing this pointer. Resetting or replacing it later would leave
  // FLabel referring to a destroyed document, since a reference cannot be bound again.
  std::unique_ptr<TThermalLabel> FOwnedLabel;  // the window's document
  // The same document as FOwnedLabel, under a shorter name. Constness of the window does not
  // extend through the reference, which is why const methods above can hand out changeable
  // offsets.
  TThermalLabel& FLabel;
};
