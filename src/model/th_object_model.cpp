/*
 * Holds the state that label objects of different kinds share and gives the default behaviour that
 * kinds such as TTextModel extend. Position and size go through SetBoundsMM, which limits them,
 * applies centring and refreshes the bounds of a freely turned object; the bitmap and rotation
 * methods then work from those fields. Objects refer to one another by name: sources list what an
 * object reads from, clients list who reads from it, and the label turns a name into a model.
 * Label, printer and mediator may each be absent, so the methods that need them fall back to a
 * neutral result. A countdown print has to be bracketed by StartCountdownCounter and
 * EndCountdownCounter, because the pair shares a saved value and the sign of the step.
 */
#include "model/th_object_model.h"
#include "model/record_fields.h"

#include "app/date_scanner.h"
#include "base/delphi_rtl.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "model/label_context.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/printer_context.h"
#include "model/printer_mediator_intf.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {
// A new object has one separator more than it has sources; DeleteNoneBindings removes them in
// pairs, which keeps that difference.
constexpr int NewSourceCount = 5;
constexpr int NewSeparatorCount = 6;
// Like the other names ending in MM here, it counts tenths of a millimetre.
constexpr int SmallestSideMM = 5;  // half a millimetre

// True when name, upper-cased, holds marker upper-cased; an empty marker never matches.
bool NameHoldsMarker(const QString& name, const QString& marker) {
  return !marker.isEmpty() && name.toUpper().contains(marker.toUpper());
}
}  // namespace

// A null label is accepted: there is then no mediator, the side is the front and the object is
// numbered 1. With a label the number is its object count plus one, so a label that holds 3
// objects gives number 4. That number comes from the count alone and is not compared with the
// names in use.
TThObjectModel::TThObjectModel(IModelLabel* thLabel) : FThLabel(thLabel) {
  if (FThLabel) FPrinterMediator = FThLabel->CreatePrinterMediator();
  FColorIndex = 0;
  for (int i = 0; i < NewSourceCount; ++i) FSources.Add(NoneText());
  for (int i = 0; i < NewSeparatorCount; ++i) FSeparators.Add(QString());
  FAsk = false;
  FCannotBeEmpty = false;
  FMustHaveUniqueValue = false;
  FCheckLastValue = false;
  FOrientation = fo0;
  FRotateAngle = 0;
  FRotatedWidthMM = 0;
  FRotatedHeightMM = 0;
  FDotSizeX = 1;
  FDotSizeY = 1;
  FReversed = false;
  FColor = 0;  // black
  FPrinted = false;
  FInvisible = false;
  FDontPrintIfEmpty = false;
  FBlocked = false;
  FObjectName = GetLangText("strComponent") + u' ' + QString::number((FThLabel ? FThLabel->ObjectCount() : 0) + 1);
  FStep = 1;
  FStep64 = 1;
  FStepPosition = 1;
  FLink = false;
  FFillingZero = QStringLiteral("0");
  FPrintReversed = false;
  FSide = FThLabel ? FThLabel->Side() : sdFront;
  FKindOfOperation = 0;
  FIsMultiplied = false;
  FMultiplier = QStringLiteral("1");
  FDecimalDigits = 2;
  FIsDate = false;
  FDateOffset = 0;
  FDateOffsetKind = u'd';
  FLengthControl = false;
  FMaxTextLength = 0;
  FMinTextLength = 0;
  FCounterSaveBeforePrint = false;
  FCounterResetActive = false;
  FCounterResetWhen = QStringLiteral("time");
  FCounterResetHow = QStringLiteral("=");
  FCounterLastResetMoment = QStringLiteral("1900-01-01 00:00:00");
  FCounterResetFlag = rfAfterUserEdit;
  FPaintHorizontally = true;
  FHAlignment = haNone;
  FVAlignment = vaNone;
}

TThObjectModel::~TThObjectModel() = default;

// Cuts a reference to part of an object down to the object's name, at the first dot. The markers
// are looked for in any letter case: "Code.iz1" gives "Code", while "Code.v2" has neither marker
// and comes back whole.
QString TThObjectModel::ExtractObjectName(const QString& name) {
  const QString upper = name.toUpper();
  if (upper.contains(u".IZ") || upper.contains(u".TEXT")) return name.left(name.indexOf(u'.'));
  return name;
}

// ---- copying ----

void TThObjectModel::Clone(IThObjectModel& source) { Duplicate(source); }

// Copies the fields directly, so the text is neither scanned for a date nor measured again. The
// object keeps its own name and its own clients. Derived kinds call this first and then copy what
// they add, as TTextModel::Duplicate does.
void TThObjectModel::Duplicate(IThObjectModel& source) {
  FID = source.GetID();
  FText = source.GetFFText();
  FWText = source.GetWText();
  FAsk = source.GetAsk();
  FCannotBeEmpty = source.GetCannotBeEmpty();
  FMustHaveUniqueValue = source.GetMustHaveUniqueValue();
  FCheckLastValue = source.GetCheckLastValue();
  FLink = source.GetLink();
  FReversed = source.GetReversed();
  FDotSizeX = source.GetDotSizeX();
  FDotSizeY = source.GetDotSizeY();
  FOrientation = source.GetOrientation();
  FRotateAngle = source.GetRotateAngle();
  FColor = source.GetColor();
  FColorIndex = source.GetColorIndex();
  // Also clears the printed mark, since the copied content has not been printed by this object.
  SetModified(true);
  FCreated = true;
  // The angle is already copied, so the rotated bounds come out for the source's angle. The
  // alignments follow further down, so any centring done here is by the alignment this object had
  // before.
  SetBoundsMM(source.GetLeftMM(), source.GetTopMM(), source.GetWidthMM(), source.GetHeightMM());

  FSources = source.Sources();
  // A link has two ends: having taken over the sources, the object must also appear among their
  // clients. The IndexOf test keeps a source that is listed twice from getting the name twice. An
  // exact copy leaves the other objects' client lists untouched.
  if (!FExactCopy && FThLabel) {
    for (int i = 0; i < FSources.Count(); ++i) {
      IThObjectModel* sourceObject = FThLabel->GetModel(FSources[i]);
      if (sourceObject && sourceObject != this && sourceObject->Clients().IndexOf(FObjectName) < 0)
        sourceObject->Clients().Add(FObjectName);
    }
  }
  FSeparators = source.Separators();

  FDatabaseFieldEnabled = source.GetDatabaseFieldEnabled();
  FField = source.GetField();
  FConstantExcelRow = source.GetConstantExcelRow();
  FConstantExcelRowEnabled = source.GetConstantExcelRowEnabled();
  FSide = source.GetSide();
  FMirror = source.GetMirror();
  FHAlignment = source.GetHAlignment();
  FVAlignment = source.GetVAlignment();
  FKindOfOperation = source.GetKindOfOperation();
  FIsMultiplied = source.GetIsMultiplied();
  FMultiplier = source.GetMultiplier();
  FDecimalDigits = source.GetDecimalDigits();
  FMultiplierField = source.GetMultiplierField();
  FIsDate = source.GetIsDate();
  FDateFormat = source.GetDateFormat();
  FDateOffset = source.GetDateOffset();
  FDateOffsetKind = source.GetDateOffsetKind();
  FDateOffsetField = source.GetDateOffsetField();
  FZebraDateFormat = source.GetZebraDateFormat();
  FSendDateTimeAsPrinterFormat = source.GetSendDateTimeAsPrinterFormat();
  FDateDontUpdate = source.GetDateDontUpdate();
  FDate = source.GetDate();
  FInvisible = source.GetInvisible();
  FDontPrintIfEmpty = source.GetDontPrintIfEmpty();
  FBlocked = source.GetBlocked();
  FIsCounter = source.GetIsCounter();
  FStep = source.GetStep();
  SetStep64(source.GetStep64());
  FStepPosition = source.GetStepPosition();
  FSaveValue = source.GetSaveValue();
  FFillingZero = source.GetFillingZero();
  FHexCounter = source.GetHexCounter();
  FFullASCIICounter = source.GetFullASCIICounter();
  FGlobalCounter = source.GetGlobalCounter();
  FGlobalCounterName = source.GetGlobalCounterName();
  FPrintReversed = source.GetPrintReversed();
  FCounterSaveBeforePrint = source.GetCounterSaveBeforePrint();
  FCounterResetActive = source.GetCounterResetActive();
  FCounterResetWhen = source.GetCounterResetWhen();
  FCounterResetHow = source.GetCounterResetHow();
  FCounterResetConditionValue = source.GetCounterResetConditionValue();
  FCounterResetValue = source.GetCounterResetValue();
  FCounterLastResetMoment = source.GetCounterLastResetMoment();
  FCounterResetFlag = source.GetCounterResetFlag();
  FLengthControl = source.GetLengthControl();
  FMaxTextLength = source.GetMaxTextLength();
  FMinTextLength = source.GetMinTextLength();
  FValueDefinition = source.GetValueDefinition();
  FParser = source.GetParser();
  FSaveToComaFile = source.GetSaveToComaFile();
  FConstant = source.GetConstant();
  FConstantBitmapNameFromComponent = source.GetConstantBitmapNameFromComponent();
}

// ---- geometry ----

bool TThObjectModel::SetBoundsMM(int left, int top, int width, int height) {
  // Negative positions are moved to 0, and the return value tells the caller whether that was
  // needed. A width or height of 0 or less means "keep the present one"; only a side that is still
  // 0 afterwards gets the smallest size.
  FLeftMM = std::max(left, 0);
  FTopMM = std::max(top, 0);
  if (width > 0) FWidthMM = width;
  if (height > 0) FHeightMM = height;
  if (FWidthMM == 0) FWidthMM = SmallestSideMM;
  if (FHeightMM == 0) FHeightMM = SmallestSideMM;
  if (FThLabel) {
    // Centring replaces the position just stored, so it must come after the sides are settled: an
    // object 300 wide on a label 1000 wide gets left 350, whatever left was passed.
    if (FHAlignment == haCenter) FLeftMM = static_cast<int>(Delphi::Div(FThLabel->WidthMM() - FWidthMM, 2));
    if (FVAlignment == vaCenter) FTopMM = static_cast<int>(Delphi::Div(FThLabel->HeightMM() - FHeightMM, 2));
  }
  RecalculateRotatedBounds();
  return left >= 0 && top >= 0;
}

// Computes the upright box around the turned field. The angle is in hundredths of a degree: at
// 3000, a field of 400 by 100 needs 396 by 287. The absolute values keep the box positive beyond
// 90 degrees. At angle 0 the stored results are left as they were, which is harmless because the
// getters below then return the plain sides.
void TThObjectModel::RecalculateRotatedBounds() {
  if (FRotateAngle == 0) return;
  const double radians = qDegreesToRadians(FRotateAngle / 100.0);
  const double c = std::abs(std::cos(radians));
  const double s = std::abs(std::sin(radians));
  FRotatedWidthMM = static_cast<int>(Delphi::Round(FWidthMM * c + FHeightMM * s));
  FRotatedHeightMM = static_cast<int>(Delphi::Round(FWidthMM * s + FHeightMM * c));
}

int TThObjectModel::GetRotatedWidthMM() const { return FRotateAngle != 0 ? FRotatedWidthMM : FWidthMM; }
int TThObjectModel::GetRotatedHeightMM() const { return FRotateAngle != 0 ? FRotatedHeightMM : FHeightMM; }

// Moves the object along with a label that is turned by a quarter, a half or three quarters; any
// other angle changes nothing. The label's sides are those before the turn: with a label width of
// 1000, left 100 and width 300, a turn of 90 gives top 600, and the old top becomes left.
void TThObjectModel::Rotate(int angle, int labelWidth, int labelHeight) {
  int left = FLeftMM, top = FTopMM, width = FWidthMM, height = FHeightMM;
  int turn = 0;  // quarter turns subtracted from the orientation ordinal
  switch (angle) {
    case 90:
      left = FTopMM;
      top = labelWidth - FLeftMM - FWidthMM;
      std::swap(width, height);
      turn = 1;
      break;
    case 180:
      left = labelWidth - FLeftMM - FWidthMM;
      top = labelHeight - FTopMM - FHeightMM;
      turn = 2;
      break;
    case 270:
      left = labelHeight - FTopMM - FHeightMM;
      top = FLeftMM;
      std::swap(width, height);
      turn = 3;
      break;
    default:
      return;
  }
  int ordinal = static_cast<int>(FOrientation) - turn;
  // Keeps the ordinal within 1 to 4: ordinal 1 less one turn is 0 and becomes 4, ordinal 2 less
  // three turns is -1 and becomes 3.
  if (ordinal < 1) ordinal += 4;
  FOrientation = static_cast<TFontOrientation>(ordinal);
  // Goes through SetBoundsMM so that clamping, centring and rotated bounds follow. Centring there
  // uses the label's current size, not the two sides passed in.
  SetBoundsMM(left, top, width, height);
}

double TThObjectModel::GetDotsPerMM() const {
  const IModelPrinter* printer = GetThPrinter();
  return (printer ? printer->GetDPI() : DefaultDPI) / 25.4;
}

// For example, 254 tenths at 203 dpi are 203 dots; 127 tenths are 101.5, which becomes 102.
int TThObjectModel::TenthMMToDots(int tenthMM) const {
  // tenths × DPI / 254 is the same quotient as tenths / (10 / (DPI / 25.4)), but exact for
  // whole resolutions, so a value that falls on a half goes to the even neighbour.
  const IModelPrinter* printer = GetThPrinter();
  const double dpi = printer ? printer->GetDPI() : DefaultDPI;
  return static_cast<int>(Delphi::Round(tenthMM * dpi / 254.0));
}

// The label's own conversion takes precedence; the formula here serves an object without a label,
// where a resolution of 0 stands for the default.
int TThObjectModel::MMtoDots(int tenthMM, double adpi) const {
  if (FThLabel) return FThLabel->MMtoDots(tenthMM, adpi);
  return static_cast<int>(Delphi::Round(tenthMM * (adpi != 0 ? adpi : DefaultDPI) / 254.0));
}

// ---- the label and its services ----

int TThObjectModel::GetObjectIndex() const { return FThLabel ? FThLabel->IndexOfModel(this) : -1; }
TMyIniFile* TThObjectModel::GetIniFile() const { return FThLabel ? FThLabel->IniFile() : nullptr; }
// The label's zoom is passed on unchecked, so code that divides by it has to guard against 0, as
// TTextModel::MeasureText does.
double TThObjectModel::GetZoom() const { return FThLabel ? FThLabel->Zoom() : 1.0; }
IModelPrinter* TThObjectModel::GetThPrinter() const { return FThLabel ? FThLabel->Printer() : nullptr; }

void TThObjectModel::SaveToErrorLog(const QString& message, const QString& fileName) {
  if (FThLabel) FThLabel->SaveToErrorLog(message, fileName);
}

QString TThObjectModel::GetPrinterBitmapName(int column) {
  return FPrinterMediator ? FPrinterMediator->GetPrinterBitmapName(*this, column) : QString();
}

QString TThObjectModel::FormatFieldLocation(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                            int moveY, int fontHeight) {
  if (!FPrinterMediator) return QString();
  return FPrinterMediator->FormatFieldLocation(*this, labelWidthMM, labelHeightMM, direction, moveX, moveY, fontHeight);
}

// ---- simple state ----

void TThObjectModel::SetText(const QString& value) {
  FText = value;
  if (!FIsDate || FDateFormat.isEmpty()) return;
  try {
    FDate = ScanDateTime(FDateFormat, value);
  } catch (const EMyException&) {
    // A text that does not fit the pattern leaves Date as it was.
  }
}

// The deep copy detaches the stored picture from the caller's pixel buffer, which may be reused or
// freed later.
void TThObjectModel::SetFBitmap(const QImage& value) { FBitmap = value.copy(); }

// Clearing the modified mark does not bring the printed mark back.
void TThObjectModel::SetModified(bool value) {
  FModified = value;
  if (value) FPrinted = false;
}

// An empty filler reads as one blank, so records and copies made through this getter hold the
// blank, not the empty string.
QString TThObjectModel::GetFillingZero() const { return FFillingZero.isEmpty() ? QStringLiteral(" ") : FFillingZero; }

bool TThObjectModel::IsQVCounter() const {
  return FThLabel && NameHoldsMarker(FObjectName, FThLabel->Settings().CustomerOptions().QVCounter);
}

bool TThObjectModel::IsNumerNadania() const {
  return FThLabel && NameHoldsMarker(FObjectName, FThLabel->Settings().CustomerOptions().NumerNadania);
}

void TThObjectModel::SaveAskedText() {
  if (FAsk) FAfterAskText = GetText();
}

// Writes FText directly, so a derived SetText does not run: nothing is measured, formatted or
// passed to the clients. Both halves depend on FAsk, so it should not change between saving and
// restoring.
void TThObjectModel::RestoreAskedText() {
  if (FAsk) FText = FAfterAskText;
}

bool TThObjectModel::IsLineOrRectangle() const { return ModelAs<IObModelRectangle>(this) != nullptr; }
bool TThObjectModel::IsPicture() const { return ModelAs<IObModelBitmapPicture>(this) != nullptr; }
bool TThObjectModel::IsPrinterFontText() const { return ModelAs<IObModelText>(this) != nullptr; }

void TThObjectModel::AddDefaultWarning(QStringList& log, const char* name) { AddDefaultValueWarning(log, name); }

// ---- links and counters that need only the model's own data ----

void TThObjectModel::ChangeClientNameEAN128(const QString& oldName, const QString& newName) {
  for (int i = 0; i < FClients.Count(); ++i) {
    QString entry = FClients[i];
    const int dot = entry.indexOf(u'.');
    if (dot < 0 || entry.left(dot) != oldName) continue;
    entry.replace(entry.indexOf(oldName), oldName.size(), newName);
    FClients.Put(i, entry);
  }
}

void TThObjectModel::DeleteNoneBindings() {
  // Works from the end and stops at the first pair in use, so unused pairs in the middle stay and
  // the later ones keep their positions. At least one separator remains: a new object goes from 5
  // sources and 6 separators to none and one.
  while (FSeparators.Count() > 1 && FSeparators[FSeparators.Count() - 1].isEmpty() && !FSources.IsEmpty() &&
         IsNoneText(FSources[FSources.Count() - 1])) {
    FSeparators.Delete(FSeparators.Count() - 1);
    FSources.Delete(FSources.Count() - 1);
  }
}

// Drops clients that no longer exist or no longer name this object as a source. Placeholder
// entries are kept.
void TThObjectModel::VerifyClients() {
  if (!FThLabel) return;
  auto* selfBarcode = ModelAs<IObModelBarCode>(this);
  const bool selfIsGS1 = selfBarcode && selfBarcode->IsEAN128Code();
  // Runs backwards because deleting an entry shifts only those after it, which have been checked
  // already.
  for (int i = FClients.Count() - 1; i >= 0; --i) {
    const QString entry = FClients[i];
    if (IsNoneText(entry)) continue;
    IThObjectModel* client = FThLabel->GetModel(entry);
    if (!client) {
      FClients.Delete(i);
      continue;
    }
    if (auto* barcode = ModelAs<IObModelBarCode>(client); barcode && barcode->IsEAN128Code()) {
      // A GS1 barcode checks its own sources; its entry in this list is kept here without the test
      // below.
      barcode->VerifyIZSources();
      continue;
    }
    bool refersToThis = false;
    const TStringList& sources = client->Sources();
    for (int s = 0; s < sources.Count() && !refersToThis; ++s) {
      const QString source = sources[s];
      // Sources of a GS1 barcode can name one of its parts, so for such an object a source that
      // holds its name together with ".IZ" counts as well.
      refersToThis =
          source == FObjectName || (selfIsGS1 && source.contains(FObjectName) && source.toUpper().contains(u".IZ"));
    }
    if (!refersToThis) FClients.Delete(i);
  }
}

// Prepares printing from the highest value down: the text is moved ahead by quantity and the step
// changes sign. Calling it twice without EndCountdownCounter would overwrite the saved text and
// turn the step back.
void TThObjectModel::StartCountdownCounter(int quantity) {
  if (!FPrintReversed) return;
  FBeforePrintReversedValue = FText;
  SetText(IncrementTextNumber(GetTextWithoutChecksum(), quantity, FHexCounter, FFullASCIICounter));
  FStep = -FStep;
}

// Counts on from the text saved at the start, not from the one the run ended on: after a start
// with quantity 5 the saved text is advanced by 6. The quantity is widened to 64 bits before 1 is
// added, so the largest int does not overflow.
void TThObjectModel::EndCountdownCounter(int quantity) {
  if (!FPrintReversed) return;
  FStep = -FStep;
  SetText(IncrementTextNumber(FBeforePrintReversedValue, static_cast<std::int64_t>(quantity) + 1, FHexCounter,
                              FFullASCIICounter));
}

// ---- printing and rendering ----

void TThObjectModel::Print(int, int, TPrintDirection, int, int, int) { FPrinted = true; }

// Unlike the other two overloads, this one marks the object as printed only when there is a
// printer to hand it to.
void TThObjectModel::Print(QImage& bitmap, int moveX, int moveY) {
  if (IModelPrinter* printer = GetThPrinter()) {
    printer->PrintObject(bitmap, moveX, moveY, *this);
    FPrinted = true;
  }
}

void TThObjectModel::Print(QPainter&, int, int) { FPrinted = true; }

void TThObjectModel::SendBitmap(TPrintDirection, int, bool) {}

bool TThObjectModel::ShouldBeSentAsBitmap() {
  IModelPrinter* printer = GetThPrinter();
  return printer && printer->IsSentOnlyAsBitmap(*this);
}

bool TThObjectModel::ShouldBeUpdatedAsBitmap() { return false; }

// A null image means the object has no picture of its own; kinds that can draw themselves override
// these, as TTextModel does.
QImage TThObjectModel::GetBitmap(double) { return QImage(); }
QImage TThObjectModel::GetBitmap32(double, bool) { return QImage(); }
void TThObjectModel::ConvertFormat(bool) {}

QSize TThObjectModel::ImageBitmapSize(double adpi) const {
  int width = MMtoDots(FWidthMM, adpi);
  int height = MMtoDots(FHeightMM, adpi);
  // The field's sides are stored as they lie on the label, but a horizontally painted bitmap is
  // turned only when placed. A field 100 wide and 400 high at fo90 therefore gets a bitmap with
  // the sides of 400 by 100.
  if (FPaintHorizontally && (FOrientation == fo90 || FOrientation == fo270)) std::swap(width, height);
  return {width, height};
}

QImage TThObjectModel::CreateImageBitmap(double adpi, QImage::Format format) {
  QImage image(ImageBitmapSize(adpi), format);
  if (image.isNull()) return image;
  if (image.depth() == 1) {
    // In a one-bit image index 0 is made white and 1 black, so filling with 0 gives a white
    // ground. The table must be set for those indexes to have these colours.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
  } else if (image.depth() == 8 && image.colorCount() == 0) {
    image.fill(255);
  } else {
    image.fill(Qt::white);
  }
  return image;
}

// Throws where CreateImageBitmap returns a null image, for instance for an empty size, so callers
// can paint on the result without checking it.
QImage TThObjectModel::CreateImageBitmap32(double adpi) {
  QImage image = CreateImageBitmap(adpi, QImage::Format_ARGB32);
  if (image.isNull()) throw EMyException(FObjectName + " CreateImageBitmap32 failed");
  image.fill(qRgba(255, 255, 255, 255));
  return image;
}

// Picks how the object's pixels combine with what lies beneath. Unreversed, a white source pixel
// leaves the ground as it is in both paint modes. Reversed, a black one does: with ropDSna white
// ground turns black and the glyphs let the background show through.
void TThObjectModel::SetCopyMode(std::uint32_t& copyMode) {
  const bool xorPaint = FThLabel && FThLabel->PaintMode() == pmXOR;
  if (!FReversed)
    copyMode = xorPaint ? ropDSxn : ropSrcAnd;
  else
    copyMode = xorPaint ? ropSrcInvert : ropDSna;
}

void TThObjectModel::SetCopyMode(QPainter& canvas) {
  std::uint32_t code = 0;
  SetCopyMode(code);
  switch (code) {
    case ropDSxn:
      canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
      break;
    case ropSrcInvert:
      canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    case ropDSna:
      canvas.setCompositionMode(QPainter::RasterOp_NotSourceAndDestination);
      break;
    // Takes ropSrcAnd, the one remaining code the overload above can set.
    default:
      canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      break;
  }
}
