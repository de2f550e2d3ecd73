#include "printers/drivers/language_driver.h"

#include "app/language.h"
#include "base/keyed_exception.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "model/date_time_txt_model.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/printer_fonts.h"
#include "printers/pcx/pcx_image.h"
#include "printers/printer_label.h"
#include "printers/printer_mediator.h"

#include <algorithm>
#include <memory>

TLanguageDriver::TLanguageDriver(TPrinters defaultModel, int comPort, TDPI adpi, int baudRate, int byteSize, int parity,
                                 IPrinterLabel* thermalLabel)
    : TThermalPrinter(comPort, adpi, baudRate, byteSize, parity, thermalLabel) {
  SetModel(defaultModel);
}

TLanguageDriver::TLanguageDriver(TPrinters defaultModel, int comPort, IPrinterLabel* thermalLabel)
    : TThermalPrinter(comPort, thermalLabel) {
  SetModel(defaultModel);
}

TLanguageDriver::TLanguageDriver(TPrinters defaultModel, const QString& portName, IPrinterLabel* thermalLabel)
    : TThermalPrinter(portName, thermalLabel) {
  SetModel(defaultModel);
}

int TLanguageDriver::ColumnPitch() const {
  if (!FThermalLabel) return 0;
  switch (FThermalLabel->PrintDirection()) {
    case pdLeftRight:
    case pdRightLeft:
      return FThermalLabel->HeightMM();
    default:
      return FThermalLabel->WidthMM();
  }
}

std::int64_t TLanguageDriver::ElementStep(const IThObjectModel& model, int columns, int copies) {
  if (!model.GetIsCounter()) return 0;
  const int perCopy = copies > 0 ? columns / copies : columns;
  return std::int64_t(model.GetStep()) * std::max(perCopy, 1);
}

void TLanguageDriver::SendLabelElements(int column, int copy, int copies, std::uint16_t printColorIndexNumber) {
  IPrinterLabel* label = FThermalLabel;
  if (!label) return;
  const int moveX = (column - 1) * (ColumnPitch() + label->ColumnGap());
  const int moveY = (column - 1) * label->ColumnYShift();
  const int width = label->WidthMM();
  const int height = label->HeightMM();
  const TPrintDirection direction = label->PrintDirection();

  std::unique_ptr<TPrinterMediator> shared;
  if (!MediatorPerObject) shared = std::make_unique<TPrinterMediator>(label);
  for (int i = 0; i < label->ObjectCount(); ++i) {
    IThObjectModel* model = label->GetModelAt(i);
    if (!model || model->GetInvisible()) continue;
    const bool counter = ModelAs<IObModelNumerator>(model) != nullptr;
    const bool barcode = ModelAs<IObModelBarCode>(model) != nullptr;
    const bool tested = !FilterOnlyValueObjects || counter || barcode || ModelAs<IObModelTextTT>(model) != nullptr;
    if (tested && !ColorMatches(printColorIndexNumber, *model)) continue;
    if (tested && model->GetDontPrintIfEmpty() && model->GetText().isEmpty()) continue;

    std::unique_ptr<TPrinterMediator> own;
    if (MediatorPerObject) own = std::make_unique<TPrinterMediator>(label);
    TPrinterMediator& mediator = own ? *own : *shared;

    const std::int64_t before = BytesWritten();
    if (counter || barcode) {
      const std::int64_t step = ElementStep(*model, label->Columns(), copies);
      QString value = ElementValueWithoutChecksum ? model->GetTextWithoutChecksum() : model->GetText();
      if (counter && CounterValuePerColumn && model->GetIsCounter() && column > 1)
        value = IncrementTextNumber(model->GetTextWithoutChecksum(), std::int64_t(column - 1) * model->GetStep(),
                                    model->GetHexCounter(), model->GetFullASCIICounter());
      const int printColumn = counter && CountersInColumnZero ? 0 : column;
      mediator.Print(*model, width, height, direction, moveX, moveY, value, step, printColumn);
    } else {
      mediator.Print(*model, width, height, direction, moveX, moveY, column, 0);
    }
    if (BytesWritten() > before) ++Job().LabelRecords;
  }
  if (AdvanceCountersInLoop) AdvanceCounters(copy);
  if (UpdateLinkedValues) BringLinkedValuesUpToDate();
  AfterLabelElements(column, copy, copies, printColorIndexNumber);
}

void TLanguageDriver::AdvanceCounters(int copy) {
  if (copy != 1 || !FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || !model->GetIsCounter()) continue;
    if (!AdvanceGraphicCounters && model->ShouldBeUpdatedAsBitmap()) continue;
    model->SetText(IncrementTextNumber(model->GetTextWithoutChecksum(), model->GetStep(), model->GetHexCounter(),
                                       model->GetFullASCIICounter()));
  }
}

void TLanguageDriver::BringLinkedValuesUpToDate() {
  if (!FThermalLabel) return;
  for (int i = 0; i < FThermalLabel->ObjectCount(); ++i) {
    IThObjectModel* model = FThermalLabel->GetModelAt(i);
    if (!model || !model->GetLink()) continue;
    if (ModelAs<IObModelNumerator>(model) || ModelAs<IObModelBarCode>(model)) model->UpdateValue(false);
  }
}

QString TLanguageDriver::SafeFieldValue(const QString& value, const IThObjectModel& model,
                                        const TFieldValueTable& table) {
  return EscapeFieldValue(value, model.GetObjectName(), table);
}

void TLanguageDriver::AfterLabelElements(int, int, int, std::uint16_t) {}

QString TLanguageDriver::FormatDateTimeValue(IThObjectModel& model) { return DateTimeFieldText(model); }

bool TLanguageDriver::PrintDateTimeTxt(int labelWidthMM, int labelHeightMM, TPrintDirection direction, int moveX,
                                       int moveY, int column, IThObjectModel& model) {
  // Step 0: the printer never counts a date.
  return PrintTextField(labelWidthMM, labelHeightMM, direction, moveX, moveY, FormatDateTimeValue(model), 0, column,
                        model);
}

bool TLanguageDriver::IsSentOnlyAsBitmap(IThObjectModel& model) {
  if (auto* barcode = ModelAs<IObModelBarCode>(&model); barcode && !HasBarcodeCommand(*barcode)) return true;
  return TThermalPrinter::IsSentOnlyAsBitmap(model);
}

bool TLanguageDriver::HasBarcodeCommand(IObModelBarCode&) { return true; }

bool TLanguageDriver::PrintTextField(int, int, TPrintDirection, int, int, const QString&, std::int64_t, int,
                                     IThObjectModel&) {
  return false;
}

QByteArray TLanguageDriver::ObjectPCX(IThObjectModel& model, TPrintDirection direction, int column,
                                      TDirectionTurnRule rule, TGraphicDepth depth) {
  const QImage graphic = ObjectGraphic(model, direction, column, rule, depth);
  if (graphic.isNull()) return QByteArray();
  try {
    return BitmapToPCXBuffer(graphic);
  } catch (const EKeyedException& e) {
    RefuseObjectGraphic(model.GetObjectName(), KeyedMessage(e));  // in the user's language
  } catch (const EMyException& e) {
    RefuseObjectGraphic(model.GetObjectName(), QString::fromUtf8(e.what()));
  }
}

QByteArray TLanguageDriver::StretchedPCX(const QImage& bitmap, double widthChange, double heightChange) {
  return Bitmap32ToPCXData(StretchBitmap(bitmap.convertToFormat(QImage::Format_RGB32), widthChange, heightChange));
}

TFieldPoint TLanguageDriver::DotAnchor(const TFieldBox& box, TFontOrientation orientation, int labelHeightMM,
                                       TPrintDirection direction, int moveX, int moveY) const {
  const TFieldPoint at = TurnOntoLabel(FieldAnchor(box, orientation), MMtoDots(labelHeightMM, 0), direction);
  return {at.X + MMtoDots(moveX, 0), at.Y + MMtoDots(moveY, 0)};
}

TFieldPoint TLanguageDriver::DotBoxCorner(const TFieldBox& box, int labelHeightMM, TPrintDirection direction, int moveX,
                                          int moveY) const {
  const TFieldBox turned = TurnOntoLabel(box, MMtoDots(labelHeightMM, 0), direction);
  return {turned.Left + MMtoDots(moveX, 0), turned.Top + MMtoDots(moveY, 0)};
}

TFieldPoint TLanguageDriver::DotBoxFarCorner(const TFieldBox& box, int labelHeightMM, TPrintDirection direction,
                                             int moveX, int moveY) const {
  const int x = MMtoDots(moveX, 0);
  const int y = MMtoDots(moveY, 0);
  if (IsSideways(direction)) return {MMtoDots(labelHeightMM, 0) + x - box.Top, box.Left + box.Width + y};
  return {box.Left + box.Width + x, box.Top + box.Height + y};
}

QString TLanguageDriver::FormatDPLTextFieldRecord(int labelWidthMM, int labelHeightMM, TPrintDirection direction,
                                                  int moveX, int moveY, IThObjectModel& model) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QString();
  const TPrinterFonts font = text->GetPrinterFont();
  QString fontCode;
  QString size = QStringLiteral("000");
  if (font >= pf0 && font <= pf6) {
    fontCode = QString::number(int(font));
  } else if (font == pfSansSerif) {
    fontCode = QStringLiteral("9");
    size = QString::asprintf("A%.2d", text->GetFontHeight());
  } else if (font == pfSerif) {
    fontCode = QStringLiteral("9");
    size = QString::asprintf(FDPIType == dpi290 ? "B%.2d" : "C%.2d", text->GetFontHeight());
  } else if (font == pfTrueType) {
    fontCode = QStringLiteral("9");
    const int fontWidth = text->GetFontWidth() != 0 ? text->GetFontWidth() : text->GetFontHeight();
    size = QString::asprintf("P%.3dP%.3d", text->GetFontHeight(), fontWidth);
  }
  // Four turns: orientation fo0..fo270 are 1..4, the print direction 0..3.
  const int r = (((int(model.GetOrientation()) + int(direction) - 1) % 4) + 4) % 4;
  const QString location = FormatFieldLocation(labelWidthMM, labelHeightMM, direction, moveX, moveY, 0, model);
  if (font == pfTrueType) return QString::asprintf("%d911S%.2d", r + 1, text->GetCitizenFontNumber()) + location + size;
  return QString::number(r + 1) + fontCode + QStringLiteral("11") + size + location;
}
