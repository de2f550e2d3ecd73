#include "dialogs/object_setup_openers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "dialogs/barcode_setup_opener.h"
#include "dialogs/date_time_setup_dialog.h"
#include "app/customer_counters.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/string_list.h"
#include "app/system_routines.h"
#include "dialogs/counter_frame.h"
#include "dialogs/value_definition_form.h"
#include "document/formula/art_formula.h"
#include "dialogs/shape_setup_dialogs.h"
#include "dialogs/text_setup_dialog.h"
#include "dialogs/text_tt_setup_dialog.h"
#include "dialogs/text_value_dialog.h"
#include "dialogs/value_source_hooks.h"
#include "document/thermal_label.h"
#include "model/obiekt_model_fabryka.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/truetype/text_tt_model.h"
#include "designer/main_form.h"
#include "app/language.h"
#include "base/check_digits.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "printers/printer_family.h"
#include "printers/thermal_printer.h"
#include "model/ob_model_rectangle_intf.h"

namespace {

// The pointer shows the arrow while a dialog is up and comes back as it was.
class TDefaultCursor {
 public:
  TDefaultCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~TDefaultCursor() { QApplication::restoreOverrideCursor(); }
  TDefaultCursor(const TDefaultCursor&) = delete;
  TDefaultCursor& operator=(const TDefaultCursor&) = delete;
};

// Rectangles and lines: a fresh dialog per call.
template <typename Dialog>
bool SetupShape(const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  if (!object) return false;
  auto* rectangle = ModelAs<IObModelRectangle>(object->ObiektModel());
  const TDefaultCursor cursor;
  Dialog dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  dialog.ELeftMM = object->GetLeftMM();
  dialog.ETopMM = object->GetTopMM();
  dialog.EWidthMM = object->GetWidthMM();
  dialog.EHeightMM = object->GetHeightMM();
  dialog.EColor = object->GetColor();
  if (rectangle) dialog.ELineSizeMM = rectangle->GetLineSizeMM();
  dialog.InvisibleCBox->setChecked(object->GetInvisible());
  if (dialog.exec() != QDialog::Accepted) return false;
  // A line keeps the border it has: its dialog shows none.
  if (rectangle && dialog.LineSizeEdit) rectangle->SetLineSizeMM(dialog.ELineSizeMM);
  object->SetColor(dialog.EColor);
  object->SetBoundsMM(dialog.ELeftMM, dialog.ETopMM, dialog.EWidthMM, dialog.EHeightMM);
  object->SetInvisible(dialog.InvisibleCBox->isChecked());
  object->ObiektModel()->SetModified(true);
  return true;
}

// A date/time text: the printer's format string, font, size, turn, position and size.
bool SetupDateTime(const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  auto* text = object ? ModelAs<IObModelText>(object->ObiektModel()) : nullptr;
  if (!text) return false;
  const TDefaultCursor cursor;
  TDateTimeSetupDlg dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  if (context.Window) {
    if (TThermalPrinter* printer = context.Window->ThermalLabel().ThPrinter()) {
      dialog.PrinterModel = printer->Model();
      dialog.PrinterDPI = printer->DPIType();
      dialog.Printer = printer;
    }
  }
  dialog.FLeftMM = object->GetLeftMM();
  dialog.FTopMM = object->GetTopMM();
  dialog.FWidthMM = object->GetWidthMM();
  dialog.FHeightMM = object->GetHeightMM();
  dialog.TextEdit->setText(object->GetText());
  dialog.EOrientation = object->GetOrientation();
  dialog.EFont = text->GetPrinterFont();
  dialog.ESize = text->GetFontHeight();
  dialog.EReversed = object->GetReversed();
  dialog.ESlashZero = text->GetSlashZero();
  if (dialog.exec() != QDialog::Accepted) return false;
  object->SetOrientation(dialog.EOrientation);
  text->SetPrinterFont(dialog.EFont);
  text->SetFontHeight(dialog.ESize);
  object->SetReversed(dialog.EReversed);
  text->SetSlashZero(dialog.ESlashZero);
  object->SetBoundsMM(dialog.FLeftMM, dialog.FTopMM, dialog.FWidthMM, dialog.FHeightMM);
  object->SetText(dialog.TextEdit->text());
  object->ObiektModel()->SetModified(true);
  return true;
}

// The value's sources a text dialog offers: the label's objects, its open table's fields and
// the value definition computed on the label.
void ConnectValueSources(TDesignerDialogs& dialogs, TTextValueDialog& dialog, const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  IThObjectModel* model = object->ObiektModel();
  context.Window->FillSources(dialog.SourceItems, object);
  dialog.SourceValue = [model](const QString& source) { return model->SourceValue(source, QString()); };
  TMDIChild* window = context.Window;
  QWidget* owner = &dialog;
  if (window->ThermalLabel().TableActive()) {
    dialog.SelectField = FieldChooserOf(dialogs, window, owner);
    dialog.EditFieldLink = FieldLinkEditorOf(dialogs, window, owner);
  }
  dialog.EditDefinition = DefinitionEditorOf(window, owner);
}

// The label window's refresh held while an opener writes the answers back, so the many writes
// repaint once; let go by Release or, when a write fails, at the end of the scope.
class TRefreshHeld {
 public:
  explicit TRefreshHeld(TMDIChild* window) : FWindow(window) {
    if (FWindow) FWindow->LockRefresh();
  }
  ~TRefreshHeld() { Release(); }
  void Release() {
    if (FWindow) FWindow->UnlockRefresh();
    FWindow = nullptr;
  }
  TRefreshHeld(const TRefreshHeld&) = delete;
  TRefreshHeld& operator=(const TRefreshHeld&) = delete;

 private:
  TMDIChild* FWindow;
};

// The value's exchange fields and the shared controls from the object. An object without
// sources gets the none entry, so the dialog's source list has a first item to show; the
// first source as it was is returned for TakeValueLink.
QString FillValueFields(TTextValueDialog& dialog, TThermalObject& object) {
  IThObjectModel* model = object.ObiektModel();
  if (model->Sources().Count() == 0) model->Sources().Add(GetLangText("strNone"));
  dialog.EObjectName = object.ObjectName();
  dialog.EAsk = model->GetAsk();
  dialog.EValueCannotBeEmpty = model->GetCannotBeEmpty();
  dialog.EMustHaveUniqueValue = model->GetMustHaveUniqueValue();
  dialog.ECheckLastValue = model->GetCheckLastValue();
  dialog.EReversed = model->GetReversed();
  dialog.EColor = model->GetColor();
  dialog.EIsCounter = model->GetIsCounter();
  dialog.ESaveToComaFile = model->GetSaveToComaFile();
  dialog.EIsDate = model->GetIsDate();
  dialog.EDateFormat = model->GetDateFormat();
  dialog.EDateOffset = model->GetDateOffset();
  dialog.EDateOffsetKind = model->GetDateOffsetKind();
  dialog.EDateOffsetField = model->GetDateOffsetField();
  dialog.EZebraDateFormat = model->GetZebraDateFormat();
  dialog.ESendDateTimeAsPrinterFormat = model->GetSendDateTimeAsPrinterFormat();
  dialog.EDateDontUpdate = model->GetDateDontUpdate();
  dialog.EDate = model->GetDate();
  dialog.EKindOfOperation = model->GetKindOfOperation();
  dialog.EMultiplier = model->GetMultiplier();
  dialog.EDigits = model->GetDecimalDigits();
  dialog.EMultiplierField = model->GetMultiplierField();
  dialog.EValueDefinition = model->GetValueDefinition();
  dialog.EParser = model->GetParser();
  dialog.ELink = model->GetLink();
  dialog.EField = model->GetField();
  dialog.EConstantExcelRow = model->GetConstantExcelRow();
  dialog.EConstantExcelRowEnabled = model->GetConstantExcelRowEnabled();
  dialog.ESaveToDatabase = model->GetSaveToDatabase();
  for (int i = 0; i < model->Sources().Count(); ++i) dialog.ASources.append(model->Sources()[i]);
  dialog.CheckLength->setChecked(model->GetLengthControl());
  dialog.MaxTextLengthEdit->setText(QString::number(model->GetMaxTextLength()));
  dialog.MinTextLengthEdit->setText(QString::number(model->GetMinTextLength()));
  dialog.InvisibleChBox->setChecked(model->GetInvisible());
  return model->Sources()[0];
}

// The object's text as its dialog shows it for typing: a customer counter without the check
// letters its storing adds, a dispatch number without its check digit.
QString TypedValueOf(const IThObjectModel& model, const QString& text) {
  if (model.IsQVCounter()) return QVTypedValue(text);
  if (model.IsNumerNadania()) return text.left(5);
  return text;
}

// The typed text as the object stores it: a customer counter gets its check letters, a
// dispatch number a hyphen and its check digit. A customer counter the dialog did not check
// (its counter box was clear) and that has no check letters to make is stored as typed.
QString StoredValueOf(const IThObjectModel& model, const QString& typed) {
  if (model.IsQVCounter()) {
    try {
      return GetShortCodeNumber(typed);
    } catch (const EMyException&) {
      return typed;
    }
  }
  if (model.IsNumerNadania()) return typed + CalcLuhnCheckDigit5(typed);
  return typed;
}

// The value's exchange fields and the shared controls back into the object.
void TakeValueFields(const TTextValueDialog& dialog, TThermalObject& object) {
  IThObjectModel* model = object.ObiektModel();
  object.SetObjectName(dialog.EObjectName);
  model->SetAsk(dialog.EAsk);
  model->SetCannotBeEmpty(dialog.EValueCannotBeEmpty);
  model->SetMustHaveUniqueValue(dialog.EMustHaveUniqueValue);
  model->SetCheckLastValue(dialog.ECheckLastValue);
  model->SetReversed(dialog.EReversed);
  model->SetColor(dialog.EColor);
  model->SetSaveToComaFile(dialog.ESaveToComaFile);
  model->SetIsDate(dialog.EIsDate);
  model->SetDateFormat(dialog.EDateFormat);
  model->SetDateOffset(dialog.EDateOffset);
  model->SetDateOffsetKind(dialog.EDateOffsetKind);
  model->SetDateOffsetField(dialog.EDateOffsetField);
  model->SetZebraDateFormat(dialog.EZebraDateFormat);
  model->SetSendDateTimeAsPrinterFormat(dialog.ESendDateTimeAsPrinterFormat);
  model->SetDateDontUpdate(dialog.EDateDontUpdate);
  model->SetDate(dialog.EDate);
  model->SetKindOfOperation(static_cast<std::uint8_t>(dialog.EKindOfOperation));
  model->SetIsMultiplied(dialog.EIsMultiplied());
  model->SetMultiplier(dialog.EMultiplier);
  model->SetDecimalDigits(dialog.EDigits);
  model->SetMultiplierField(dialog.EMultiplierField);
  model->SetValueDefinition(dialog.EValueDefinition);
  model->SetParser(dialog.EParser);
  model->SetField(dialog.EField);
  model->SetDatabaseFieldEnabled(!dialog.EField.isEmpty());
  model->SetConstantExcelRow(dialog.EConstantExcelRow);
  model->SetConstantExcelRowEnabled(dialog.EConstantExcelRowEnabled);
  model->SetSaveToDatabase(dialog.ESaveToDatabase);
  model->SetLengthControl(dialog.CheckLength->isChecked());
  model->SetMaxTextLength(dialog.MaxTextLengthEdit->text().trimmed().toInt());
  model->SetMinTextLength(dialog.MinTextLengthEdit->text().trimmed().toInt());
  model->SetInvisible(dialog.InvisibleChBox->isChecked());
}

// The link and its sources back into the object, and the objects it depended on and depends on
// now told: the one it was linked to (firstSource, as FillValueFields returned it) forgets it as
// a dependant, the one chosen now knows it, so an edit of the source reaches this object and a
// rename of either keeps the link.
void TakeValueLink(const TTextValueDialog& dialog, TThermalObject& object, TMDIChild* window,
                   const QString& firstSource) {
  IThObjectModel* model = object.ObiektModel();
  const bool chosen = !dialog.ASources.isEmpty() && !IsNoneText(dialog.ASources.first());
  model->SetLink(dialog.ELink && chosen);
  model->Sources().Clear();
  for (const QString& source : dialog.ASources) model->Sources().Add(source);
  if (!window) return;
  if (!IsNoneText(firstSource))
    if (TThermalObject* before = window->GetObject(firstSource)) {
      const int at = before->ObiektModel()->Clients().IndexOf(object.ObjectName());
      if (at >= 0) before->ObiektModel()->Clients().Delete(at);
    }
  if (chosen)
    if (TThermalObject* now = window->GetObject(dialog.ASources.first()))
      if (now != &object && now->ObiektModel()->Clients().IndexOf(object.ObjectName()) < 0)
        now->ObiektModel()->Clients().Add(object.ObjectName());
}

// What every text opener does last: the user-name object shows who is logged in, the object and
// its dependants compute their values again and the window shows them.
void FinishValueEdit(TThermalObject& object, TMDIChild* window, TRefreshHeld& held) {
  IThObjectModel* model = object.ObiektModel();
  if (object.ObjectName().toUpper() == QStringLiteral("UŻYTKOWNIK"))
    if (const TMyApplication* settings = MyApplication()) object.SetText(settings->UserName);
  model->SetModified(true);
  model->UpdateValue(false);
  model->UpdateClientsValues();
  held.Release();
  if (window) {
    window->UpdateScreen();
    window->RefreshComponents();
  }
  object.Refresh();
}

// The look of a printer-font text as its dialog stores it.
void ApplyPrinterTextLook(IThObjectModel& model, IObModelText& text, const TPrinterTextLook& look) {
  model.SetOrientation(look.Orientation);
  text.SetPrinterFont(look.Font);
  text.SetFontHeight(look.FontHeight);
  text.SetFontWidth(look.FontWidth);
  text.SetVerticalMagnification(look.VerticalMagnification);
  text.SetGap(look.Gap);
  text.SetJust(look.Just);
  text.SetSlashZero(look.SlashZero);
}

// The size a printer-font text takes with a value and a look, measured on a copy of its model
// that no other object learns of; empty when the value cannot be taken (a date that does not
// format).
QSize MeasuredPrinterText(IThObjectModel& model, const QString& value, const TPrinterTextLook& look) {
  TModelCreateArgs args;
  args.ThLabel = model.GetThLabel();
  std::unique_ptr<IThObjectModel> copy = TObiektModelFabryka::ObModelFactory(model, args);
  auto* text = ModelAs<IObModelText>(copy.get());
  if (!text) return {};
  copy->SetExactCopy(true);
  copy->Duplicate(model);
  // No other object learns of the copy: it has no clients, even while it takes the name a
  // customer counter is known by.
  copy->Clients().Clear();
  copy->SetObjectName(model.GetObjectName());
  ApplyPrinterTextLook(*copy, *text, look);
  try {
    copy->SetText(StoredValueOf(*copy, value));
  } catch (const EMyException&) {
    return {};
  }
  return {copy->GetWidthMM(), copy->GetHeightMM()};
}

// A printer-font text or counter: every exchange field from the object, the answers back on OK.
bool SetupText(TDesignerDialogs& dialogs, const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  IThObjectModel* model = object ? object->ObiektModel() : nullptr;
  auto* text = ModelAs<IObModelText>(model);
  if (!text) return false;
  const TDefaultCursor cursor;
  TTextSetupDlg dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  if (context.Window) {
    if (TThermalPrinter* printer = context.Window->ThermalLabel().ThPrinter()) {
      dialog.PrinterModel = printer->Model();
      dialog.PrinterDPI = printer->DPIType();
    }
    ConnectValueSources(dialogs, dialog, context);
  }
  if (const TMyApplication* settings = MyApplication()) {
    dialog.QVCounterName = settings->QVCounter;
    dialog.VelkaCounterName = settings->VelkaCounter;
  }
  if (const TMyIniFile* ini = context.Window ? context.Window->IniFile() : nullptr)
    dialog.VelkaDigits = ini->ReadInteger(QStringLiteral("Settings"), QStringLiteral("LiczbaCyfrVelka"), 12);
  dialog.MeasureText = [model](const QString& value, const TPrinterTextLook& look) {
    return MeasuredPrinterText(*model, value, look);
  };
  const QString firstSource = FillValueFields(dialog, *object);
  dialog.FLeftMM = object->GetLeftMM();
  dialog.FTopMM = object->GetTopMM();
  dialog.FWidthMM = object->GetWidthMM();
  dialog.FHeightMM = object->GetHeightMM();
  dialog.TextEdit->setText(TypedValueOf(*model, object->GetText()));
  dialog.Orientation = model->GetOrientation();
  dialog.EFont = text->GetPrinterFont();
  dialog.EFontHeight = text->GetFontHeight();
  dialog.EFontWidth = text->GetFontWidth();
  dialog.EVerticalMagnification = text->GetVerticalMagnification();
  dialog.EGap = text->GetGap();
  dialog.EJust = text->GetJust();
  dialog.ESlashZero = text->GetSlashZero();
  TCounterFrame& frame = *dialog.CounterFrame;
  frame.HexCounter->setChecked(model->GetHexCounter());
  frame.ASCIICounter->setChecked(model->GetFullASCIICounter());
  frame.PrintReversedChBox->setChecked(model->GetPrintReversed());
  frame.GlobalCounterChBox->setChecked(model->GetGlobalCounter());
  frame.GlobalCounterEdit->setText(model->GetGlobalCounterName());
  frame.SaveBeforePrintChBox->setChecked(model->GetCounterSaveBeforePrint());
  frame.Reset = {model->GetCounterResetActive(),         model->GetCounterResetWhen(),  model->GetCounterResetHow(),
                 model->GetCounterResetConditionValue(), model->GetCounterResetValue(), model->GetCounterResetFlag(),
                 model->GetCounterLastResetMoment()};
  dialog.EIsCounter = model->GetIsCounter();
  dialog.FStep = model->GetStep();
  dialog.FFillingZero = model->GetFillingZero();
  dialog.ESaveValue = model->GetSaveValue();
  const TPrinterFamily family = PrinterFamilyOf(dialog.PrinterModel);
  if (family == pfCitizen)
    dialog.CitizenFontNumberEdit->setText(QString::number(text->GetCitizenFontNumber()));
  else if (family == pfTSC || family == pfZebra || family == pfTec)
    dialog.CitizenFontNumberEdit->setText(text->GetFontID());
  if (dialog.exec() != QDialog::Accepted) return false;

  TRefreshHeld held(context.Window);
  TakeValueFields(dialog, *object);
  ApplyPrinterTextLook(*model, *text,
                       {dialog.Orientation, dialog.EFont, dialog.EFontHeight, dialog.EFontWidth,
                        dialog.EVerticalMagnification, dialog.EGap, dialog.EJust, dialog.ESlashZero});
  model->SetHexCounter(frame.HexCounter->isChecked());
  model->SetFullASCIICounter(frame.ASCIICounter->isChecked());
  model->SetPrintReversed(frame.PrintReversedChBox->isChecked());
  model->SetGlobalCounter(frame.GlobalCounterChBox->isChecked());
  model->SetGlobalCounterName(frame.GlobalCounterEdit->text());
  model->SetCounterSaveBeforePrint(frame.SaveBeforePrintChBox->isChecked());
  model->SetCounterResetActive(frame.Reset.Active);
  model->SetCounterResetWhen(frame.Reset.When);
  model->SetCounterResetHow(frame.Reset.How);
  model->SetCounterResetConditionValue(frame.Reset.ConditionValue);
  model->SetCounterResetValue(frame.Reset.Value);
  model->SetCounterResetFlag(frame.Reset.Flag);
  model->SetCounterLastResetMoment(frame.Reset.LastTime);
  model->SetIsCounter(dialog.EIsCounter);
  model->SetStep(dialog.FStep);
  model->SetFillingZero(dialog.FFillingZero);
  model->SetSaveValue(dialog.ESaveValue);
  if (family == pfCitizen)
    text->SetCitizenFontNumber(dialog.CitizenFontNumberEdit->text().trimmed().toInt());
  else if (family == pfTSC || family == pfZebra || family == pfTec)
    text->SetFontID(dialog.CitizenFontNumberEdit->text());
  object->SetBoundsMM(dialog.FLeftMM, dialog.FTopMM, dialog.FWidthMM, dialog.FHeightMM);
  object->SetText(StoredValueOf(*model, dialog.TextEdit->text()));
  TakeValueLink(dialog, *object, context.Window, firstSource);
  FinishValueEdit(*object, context.Window, held);
  return true;
}

// A TrueType or rich text: every exchange field from the object; on OK the answers back in
// one refresh, the value links moved, the dependants updated.
bool SetupTextTT(TDesignerDialogs& dialogs, const TDesignerDialogContext& context) {
  TThermalObject* object = context.Object;
  IThObjectModel* model = object ? object->ObiektModel() : nullptr;
  auto* text = ModelAs<IObModelTextTT>(model);
  if (!text) return false;
  auto* ttModel = dynamic_cast<TTextTTModel*>(model);
  const TDefaultCursor cursor;
  TTextTTSetupDlg dialog(context.Owner);
  dialog.LabelFacts = SetupLabelFactsOf(context.Window);
  TMDIChild* window = context.Window;
  if (window) {
    ConnectValueSources(dialogs, dialog, context);
    dialog.NewlyCreated = window->MainForm() && window->MainForm()->NewTextTTCreated;
  }
  const QString firstSource = FillValueFields(dialog, *object);
  dialog.ELeftMM = object->GetLeftMM();
  dialog.ETopMM = object->GetTopMM();
  dialog.EWidthMM = object->GetWidthMM();
  dialog.EHeightMM = object->GetHeightMM();
  dialog.EOrientation = model->GetOrientation();
  dialog.ERotateAngle = model->GetRotateAngle() / 100.0;
  dialog.EJust = text->GetJust();
  dialog.EVJust = text->GetVJust();
  dialog.EFont = text->GetFont();
  if (ttModel) dialog.ECharset = ttModel->GetCharset();
  dialog.ECharWidth = text->GetCharWidth();
  dialog.ELineSpacing = text->GetLineSpacing();
  dialog.EWordBreak = text->GetWordBreak();
  dialog.EMirror = model->GetMirror();
  dialog.ECharOrientation = text->GetCharOrientation();
  dialog.EConstant = model->GetConstant();
  dialog.EConstantBitmapNameFromComponent = model->GetConstantBitmapNameFromComponent();
  dialog.EStep = model->GetStep();
  dialog.EFillingZero = model->GetFillingZero();
  dialog.ESaveValue = model->GetSaveValue();
  dialog.ECounterSaveBeforePrint = model->GetCounterSaveBeforePrint();
  dialog.EHexCounter = model->GetHexCounter();
  dialog.EFullASCIICounter = model->GetFullASCIICounter();
  dialog.EPrintReversed = model->GetPrintReversed();
  dialog.EGlobalCounter = model->GetGlobalCounter();
  dialog.EGlobalCounterName = model->GetGlobalCounterName();
  dialog.EReset = {model->GetCounterResetActive(),         model->GetCounterResetWhen(),  model->GetCounterResetHow(),
                   model->GetCounterResetConditionValue(), model->GetCounterResetValue(), model->GetCounterResetFlag(),
                   model->GetCounterLastResetMoment()};
  dialog.EIsRTF = text->GetIsRTF();
  dialog.ERTF = text->GetRTF();
  dialog.ERTFScaleByFontSize = text->GetRTFScaleByFontSize();
  dialog.EResizing = text->GetTextResizing();
  dialog.EPreserveRatio = text->GetPreserveRatio();
  // The lines as the memo shows them: one line break between lines, none at the end.
  QString shown = TypedValueOf(*model, object->GetText());
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (shown.endsWith(u'\n')) shown.chop(1);
  dialog.EText = shown;
  if (dialog.exec() != QDialog::Accepted) return false;

  TRefreshHeld held(window);
  TakeValueFields(dialog, *object);
  text->SetJust(dialog.EJust);
  text->SetVJust(dialog.EVJust);
  model->SetOrientation(dialog.EOrientation);
  model->SetRotateAngle(static_cast<int>(Delphi::Round(dialog.ERotateAngle * 100)));
  text->SetCharWidth(dialog.ECharWidth);
  text->SetCharOrientation(dialog.ECharOrientation);
  text->SetLineSpacing(dialog.ELineSpacing);
  text->SetWordBreak(dialog.EWordBreak);
  QFont font = dialog.EFont;
  text->SetFont(font);
  if (ttModel) ttModel->SetCharset(dialog.ECharset);
  model->SetMirror(dialog.EMirror);
  model->SetConstant(dialog.EConstant);
  model->SetConstantBitmapNameFromComponent(dialog.EConstantBitmapNameFromComponent);
  text->SetTextResizing(dialog.EResizing);
  text->SetPreserveRatio(dialog.EPreserveRatio);
  text->SetIsRTF(dialog.EIsRTF);
  if (dialog.EIsRTF) {
    text->SetFWLinesText(dialog.EText);
    text->SetRTF(dialog.ERTF);
    text->SetRTFScaleByFontSize(dialog.ERTFScaleByFontSize);
  } else {
    object->SetText(StoredValueOf(*model, dialog.EText));
  }
  object->SetBoundsMM(dialog.ELeftMM, dialog.ETopMM, dialog.EWidthMM, dialog.EHeightMM);
  model->SetIsCounter(dialog.EIsCounter);
  model->SetStep(dialog.EStep);
  model->SetFillingZero(dialog.EFillingZero);
  model->SetSaveValue(dialog.ESaveValue);
  model->SetCounterSaveBeforePrint(dialog.ECounterSaveBeforePrint);
  model->SetHexCounter(dialog.EHexCounter);
  model->SetFullASCIICounter(dialog.EFullASCIICounter);
  model->SetPrintReversed(dialog.EPrintReversed);
  model->SetGlobalCounter(dialog.EGlobalCounter);
  model->SetGlobalCounterName(dialog.EGlobalCounterName);
  model->SetCounterResetActive(dialog.EReset.Active);
  model->SetCounterResetWhen(dialog.EReset.When);
  model->SetCounterResetHow(dialog.EReset.How);
  model->SetCounterResetConditionValue(dialog.EReset.ConditionValue);
  model->SetCounterResetValue(dialog.EReset.Value);
  model->SetCounterResetFlag(dialog.EReset.Flag);
  model->SetCounterLastResetMoment(dialog.EReset.LastTime);
  TakeValueLink(dialog, *object, window, firstSource);
  FinishValueEdit(*object, window, held);
  return true;
}
}  // namespace

TSetupLabelFacts SetupLabelFactsOf(const TMDIChild* window) {
  TSetupLabelFacts facts;
  if (!window) return facts;
  facts.WidthMM = window->WidthMM();
  facts.HeightMM = window->HeightMM();
  facts.ColorSupport = window->ColorSupport();
  return facts;
}

void RegisterObjectSetupDialogs(TDesignerDialogs& dialogs) {
  dialogs.RegisterObjectSetup(TObjectSetupKind::Rectangle, SetupShape<TRectangleSetupDlg>);
  dialogs.RegisterObjectSetup(TObjectSetupKind::Line, SetupShape<TLineSetupDlg>);
  dialogs.RegisterObjectSetup(TObjectSetupKind::DateTime, SetupDateTime);
  dialogs.RegisterObjectSetup(TObjectSetupKind::Text, [&dialogs](const TDesignerDialogContext& context) {
    return SetupText(dialogs, context);
  });
  dialogs.RegisterObjectSetup(TObjectSetupKind::TextTT, [&dialogs](const TDesignerDialogContext& context) {
    return SetupTextTT(dialogs, context);
  });
  RegisterBarcodeSetupDialog(dialogs);
}
