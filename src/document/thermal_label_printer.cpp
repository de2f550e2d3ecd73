// The label's printer binding: which defined printer and port a document prints through,
// the switch to another defined printer, and the conversions a change of printer needs.
#include "document/thermal_label.h"

#include "base/resolutions.h"
#include "app/global_tables.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "base/my_exception.h"
#include "app/vlo_string_list.h"
#include "app/my_ini_file.h"
#include "model/barcode_model.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/text_model.h"
#include "platform/folders.h"
#include "printers/factory_printers.h"
#include "printers/ports/cups_queue.h"
#include "printers/ports/printer_port.h"
#include "printers/printer_family.h"
#include "printers/printer_mediator.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDefaultPort = QStringLiteral("LPT1:");

// A file port as the label names it; a relative name is opened from the folder the program
// runs in, so the file it meant there is named too.
QString PortFileAsNamed(const QString& portName, const QString& path) {
  const QFileInfo file(path);
  return file.isRelative() ? QStringLiteral("%1 (%2)").arg(
                                 portName, QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath())))
                           : portName;
}

constexpr double kFallbackDPI = 203.2;

// The catalogue entry of exactly this model (GetPrinterModelInfo falls back to the first).
TThPrinterInfo* CatalogueEntryOf(TPrinters model) {
  TThPrinterInfo* info = GetPrinterModelInfo(static_cast<int>(model));
  return info && info->Model == model ? info : nullptr;
}

QString PortOverride() { return qEnvironmentVariable("VLOPORTNAME"); }

// The driver-model search ignores resolution and print mode; so does a search without a
// wanted resolution.
TPrinterInfo* SearchByModel(const TPrinterInfoList& list, TPrinters model, const QString& portName, double wantedDPI,
                            TPrintMode printMode) {
  if (DriverModels.Contains(model) || wantedDPI == 0) return TPrinterInfo::SearchForPrinter(list, model, portName);
  return TPrinterInfo::SearchForPrinter(list, model, portName, wantedDPI, printMode);
}

}  // namespace

void TThermalLabel::SetThPrinter(std::unique_ptr<TThermalPrinter> printer) { FThPrinter = std::move(printer); }

TThermalPrinter& TThermalLabel::PrintingDriver() const {
  if (FThPrinter) return *FThPrinter;
  // The user is to define a printer here, not to choose another model.
  if (!FPrinterInfoObj && PrinterFamilyOf(FPrinter) != pfNone)
    throw EMyException(
        FillPlaceholders(GetLangText(QStringLiteral("strLabelHasNoPrinter")), {PrinterModelShownName(FPrinter)}));
  RaiseNoPrinterDriver(FPrinter);
}

TPrinterInfoList& TThermalLabel::DefinedPrinters() {
  if (FDefinedPrinters) return *FDefinedPrinters;
  if (TPrinterInfoList* list = FSettings->DefinedPrinters()) return *list;
  return FOwnDefinedPrinters;
}

void TThermalLabel::SetPortFileConsent(TPortFileConsent consent) { FPortFileConsent = std::move(consent); }

std::unique_ptr<IPrinterMediator> TThermalLabel::CreatePrinterMediator() {
  return std::make_unique<TPrinterMediator>(this);
}

QString TThermalLabel::Name() const { return QFileInfo(Folders::ExtractFileName(FName)).completeBaseName(); }

bool TThermalLabel::SameOnEveryLabel(const IThObjectModel& model) const {
  return !(FParser && !FValueDefinition.isEmpty()) && IPrinterLabel::SameOnEveryLabel(model);
}

bool TThermalLabel::SaveToLogEnabled() const {
  // The archive records the print result too when it is the only source that logs.
  const TSaveToLogSettings* archive = FSettings->ProgramArchiveSettings();
  return FSaveToLogSettings.FSaveToLogEnabled ||
         (FSaveToLogSettings.FUseGlobalArchive && archive && archive->FSaveToLogEnabled);
}

void TThermalLabel::SaveToLogAddValue(const QString& name, const QString& value) {
  SaveToLogValuesList.SetInEvery(name, value);
}

bool TThermalLabel::MakeDriver(TPrinters model, const QString& portName, QStringList* warnings) {
  FThPrinter.reset();
  QString reason;
  try {
    FThPrinter = FactoryPrinters().CreateThermalPrinter(model, portName, this);
    return true;
  } catch (const EMyException& e) {
    reason = e.Message();
  } catch (const std::exception& e) {
    reason = QString::fromLocal8Bit(e.what());
  }
  // The label stays usable for design and saving; printing reports the missing driver.
  FThPrinter.reset();
  if (warnings)
    *warnings << reason;
  else
    FProcShowErrors(QStringList{reason});
  return false;
}

void TThermalLabel::TakeOffsetsFromPrinter(const TPrinterInfo& p) {
  FPrintOutOffset->Value = p.PrintOutOffsetValue;
  FPrintOutOffset->DontSend = p.PrintOutOffsetDontSend;
  FCutterOffset->Value = p.CutterOffsetValue;
  FCutterOffset->DontSend = p.CutterOffsetDontSend;
  FPeelerOffset->Value = p.PeelerOffsetValue;
  FPeelerOffset->DontSend = p.PeelerOffsetDontSend;
  FTearOffOffset->Value = p.TearOffOffsetValue;
  FTearOffOffset->DontSend = p.TearOffOffsetDontSend;
  FApplicatorOffset->Value = p.ApplicatorOffsetValue;
  FApplicatorOffset->DontSend = p.ApplicatorOffsetDontSend;
  SetActivePrinterOffset(p.CurrentAddOnOffset);
}

void TThermalLabel::SetPrinterAndPort(const QString& printerName, TPrinters& oldPrinterModel, QStringList* warnings) {
  oldPrinterModel = FPrinter;
  FOldPrinterModel = FPrinter;
  const QString storedPortName = FPortName;
  double wantedDPI = DPIOfClass(FDPI);

  if (const TThPrinterInfo* entry = CatalogueEntryOf(FPrinter); entry && entry->MapToNewPrinter) {
    FPrinter = entry->MapToModel;
    wantedDPI = entry->MapToDPI;
  }

  const TMyIniFile* ini = FIniFile;
  const bool useGlobalPrinter = ini && ini->ReadBool(kSettings, QStringLiteral("UseGlobalPrinter"), false);
  if (useGlobalPrinter) {
    const QString globalName =
        ini->ReadString(kSettings, QStringLiteral("GlobalPrinter"), QStringLiteral("Citizen CLP 2001 (200 dpi)"));
    const TVloStringList& catalogue = PrinterModelList();
    for (int i = 0; i < catalogue.Count(); ++i) {
      const auto* entry = static_cast<const TThPrinterInfo*>(catalogue.GetObject(i).get());
      if (entry && entry->Name == globalName) {
        FPrinter = entry->Model;
        break;
      }
    }
  }

  // Only a name that came from the label file may point at a file nobody agreed to.
  bool portFromLabel = false;
  if (!(ini && ini->ReadBool(kSettings, QStringLiteral("PortWithLabel"), false)))
    FPortName = ini ? ini->ReadString(kSettings, QStringLiteral("PortName"), QString()) : QString();
  if (FPortName.isEmpty()) {
    FPortName = storedPortName;
    portFromLabel = !FPortName.isEmpty();
  } else {
    portFromLabel = FPortName == storedPortName;
  }
  if (FPortName.isEmpty()) FPortName = kDefaultPort;
  // VLOPORTNAME redirects this run's jobs only: the printer is looked up and driven on it,
  // while the label keeps its own port for a later save.
  const QString labelPort = FPortName;
  if (const QString overridden = PortOverride(); !overridden.isEmpty()) {
    FPortName = overridden;
    portFromLabel = false;
  }

  TPrinterInfoList& list = DefinedPrinters();
  FPrinterInfoObj = nullptr;
  if (useGlobalPrinter) {
    for (const auto& p : list) {
      if (p->IsGlobal) {
        FPrinterInfoObj = p.get();
        FPrinter = p->Model;
        break;
      }
    }
    if (!FPrinterInfoObj) FPrinterInfoObj = SearchByModel(list, FPrinter, FPortName, wantedDPI, FPrintMode);
  } else if (!printerName.isEmpty()) {
    FPrinterInfoObj = TPrinterInfo::SearchForPrinter(list, printerName);
  } else {
    FPrinterInfoObj = SearchByModel(list, FPrinter, FPortName, wantedDPI, FPrintMode);
  }
  if (!FPrinterInfoObj) FPrinterInfoObj = SearchByModel(list, FPrinter, storedPortName, wantedDPI, FPrintMode);

  bool portRefused = false;
  QString refusal;  // why the label's port was refused, when it was
  if (!FPrinterInfoObj) {
    auto created = std::make_unique<TPrinterInfo>();
    if (!printerName.isEmpty()) {
      created->PrinterName = u'~' + printerName;
    } else {
      QString base = u'<' + GetLangText(QStringLiteral("strDefaultNewPrnName")) + u'>';
      if (const TThPrinterInfo* entry = CatalogueEntryOf(FPrinter)) base = entry->Name;
      created->PrinterName =
          TPrinterInfo::GenerateNewPrnName(list, u'~' + TPrinterInfo::GenerateNewPrnName(list, base));
    }
    created->Model = FPrinter;
    created->PortName = FPortName;
    // Opening a file port creates or truncates the file: a name read from a label file
    // needs the user's word unless a defined printer already writes there.
    if (portFromLabel) {
      const TPortFileConsent& consent = FPortFileConsent ? FPortFileConsent : TPortFileConsent(AskPortFileConsent);
      // A bare name is a print queue's: when its server cannot be reached, that is what is told,
      // not a file that no defined printer uses.
      std::optional<TCupsQueueAnswer> unreachable;
      const TQueueExists queueExists = [&unreachable](const QString& queue) {
        const TCupsQueueAnswer answer = AskCupsQueue(queue);
        if (answer.ServerFailed() && !queue.contains(u'/')) unreachable = answer;
        return QueueVerdictOf(answer);
      };
      // Nor is anyone asked to agree to a file of that name. What the port would do to which
      // file is kept for the refusal: an existing file would be overwritten, not created.
      TPortFileEffect askedEffect = TPortFileEffect::Creates;
      QString askedPath = FPortName;
      const TPortFileConsent consentUnlessQueue = [&unreachable, &consent, &askedEffect, &askedPath](
                                                      const QString& path, TPortFileEffect effect) {
        askedEffect = effect;
        askedPath = path;
        return !unreachable && consent(path, effect);
      };
      if (!MayUsePortFromLabel(FPortName, list, consentUnlessQueue, queueExists)) {
        created->PortName.clear();
        portRefused = true;
        refusal = unreachable ? PortNameAlsoHereText(FPortName, *unreachable)
                              : GetLangText(askedEffect == TPortFileEffect::Overwrites
                                                ? QStringLiteral("strLabelPortFileOverwriteRefused")
                                                : QStringLiteral("strLabelPortFileRefused"))
                                    .replace(QStringLiteral("%s"), PortFileAsNamed(FPortName, askedPath));
        const QString text =
            unreachable
                ? refusal
                : GetLangText(QStringLiteral("strLabelPortFileNotUsed")).replace(QStringLiteral("%s"), FPortName);
        if (warnings)
          *warnings << text;
        else
          FProcShowErrors(QStringList{text});
      }
    }
    created->IsChanged = true;
    created->PrinterDPI = 0;
    // Driver-drawn models: no system printer list exists here; the system printer of the
    // port is left empty and the driver reports its own resolution.
    list.push_back(std::move(created));
    FPrinterInfoObj = list.back().get();
  }
  TPrinterInfo& info = *FPrinterInfoObj;

  // VLOPORTNAME points this run at another port also when a defined printer matched: the
  // defined printer itself, and the label, keep their own ports.
  const QString overridden = PortOverride();
  const QString port = overridden.isEmpty() ? info.PortName : overridden;
  MakeDriver(info.Model, port, warnings);
  // A print says which port was refused and how to agree to it, not merely that nothing is
  // connected.
  if (portRefused && FThPrinter) FThPrinter->PortRefusal = refusal;
  // The system printer's target is its driver name; where no defined printer gives one,
  // VLOPORTNAME names it (PDF, or a queue).
  const QString driverName =
      info.PrinterDriver.isEmpty() && DriverModels.Contains(info.Model) ? overridden : info.PrinterDriver;
  FPrinter = info.Model;
  // A refused file port stays in the label, so a save keeps what the file named.
  if (!overridden.isEmpty())
    FPortName = labelPort;
  else if (!portRefused)
    FPortName = port;
  // The file names the printer without the mark of a temporary one.
  FPrinterName = PrinterNameAsGiven(info.PrinterName);

  double dpi = info.PrinterDPI;
  if (dpi == 0) {
    if (DriverModels.Contains(info.Model)) {
      if (FThPrinter) {
        FThPrinter->SetNewDriverName(driverName);
        dpi = FThPrinter->DPI();
      }
    } else if (const TThPrinterInfo* entry = CatalogueEntryOf(FThPrinter ? FThPrinter->Model() : info.Model)) {
      const int index = FindModelDPIIndex(*entry, wantedDPI);
      dpi = index >= 0 ? entry->DPIandSpeedsList[static_cast<size_t>(index)].DPIValue : entry->DPI;
    }
    // Neither a driver nor the catalogue knows the model: keep the resolution the label
    // was made for rather than forcing one on it.
    if (dpi == 0) dpi = wantedDPI > 0 ? wantedDPI : kFallbackDPI;
  }
  info.PrinterDPI = dpi;

  if (FPrinterShift) TakeOffsetsFromPrinter(info);

  if (FThPrinter) {
    FThPrinter->SetNewDPI(dpi);
    FThPrinter->SetNewDriverName(driverName);
    FThPrinter->SendBeforePrint = info.SendBeforePrint;
    FThPrinter->SendBeforeLabel = info.SendBeforeLabel;
    FThPrinter->SendAfterLabel = info.SendAfterLabel;
    FThPrinter->SendAfterPrint = info.SendAfterPrint;
    FThPrinter->PrintMode = info.PrintMode;
    FThPrinter->RibbonSaver = info.RibbonSaver;
    FThPrinter->RTC = info.RTC;
    FThPrinter->BarcodeVerifier = info.BarcodeVerifier;
    FThPrinter->ChangeCommandSet(info.UseAS400);
  }
}

void TThermalLabel::ChangeThermalPrinter(TPrinterInfo& newPrinter, bool changeOffsets) {
  const TPrinters oldModel = FPrinter;
  FPrinterInfoObj = &newPrinter;
  FThPrinter.reset();
  FSensorType = newPrinter.SensorType;

  FPortName = newPrinter.PortName.isEmpty() ? kDefaultPort : newPrinter.PortName;
  const QString overridden = PortOverride();
  FPrinterName = PrinterNameAsGiven(newPrinter.PrinterName);

  if (MakeDriver(newPrinter.Model, overridden.isEmpty() ? FPortName : overridden, nullptr)) {
    FThPrinter->BaudRate = static_cast<int>(newPrinter.PortBaudRate);
    FThPrinter->ByteSize = newPrinter.PortByteSize;
    FThPrinter->Parity = newPrinter.PortParity;
    FThPrinter->PrintMode = newPrinter.PrintMode;
    FThPrinter->RibbonSaver = newPrinter.RibbonSaver;
    FThPrinter->RTC = newPrinter.RTC;
    FThPrinter->BarcodeVerifier = newPrinter.BarcodeVerifier;
    FThPrinter->SetNewDPI(newPrinter.PrinterDPI);
    FThPrinter->SetNewDriverName(newPrinter.PrinterDriver);
    FThPrinter->ChangeCommandSet(newPrinter.UseAS400);
  }

  if (changeOffsets) {
    TakeOffsetsFromPrinter(newPrinter);
  } else {
    FPrintOutOffset->SetValues(*FPrintOutOffset_FromLabel);
    FCutterOffset->SetValues(*FCutterOffset_FromLabel);
    FPeelerOffset->SetValues(*FPeelerOffset_FromLabel);
    FTearOffOffset->SetValues(*FTearOffOffset_FromLabel);
    FApplicatorOffset->SetValues(*FApplicatorOffset_FromLabel);
    SetActivePrinterOffset(FAddOnFromLabel);
  }

  if (FThPrinter) {
    FThPrinter->SendBeforePrint = newPrinter.SendBeforePrint;
    FThPrinter->SendBeforeLabel = newPrinter.SendBeforeLabel;
    FThPrinter->SendAfterLabel = newPrinter.SendAfterLabel;
    FThPrinter->SendAfterPrint = newPrinter.SendAfterPrint;
    FThPrinter->HDotSize = FHDotSize;
    FThPrinter->VDotSize = FVDotSize;
  }

  ChangeDPI(FThPrinter ? FThPrinter->DPIType() : DPIClassOfResolution(newPrinter.PrinterDPI, FDPI), true);

  FSettings->RememberLastPrinter(newPrinter.Model);
  if (FThPrinter) FThPrinter->HasFlashMemory = newPrinter.FlashMemoryCard;
  FPrinter = newPrinter.Model;
  ConvertDateTimeFormat(oldModel, FPrinter);
}

void TThermalLabel::ChangeDPI(TDPI newDPI, bool stretchBitmaps) {
  for (size_t i = 0; i < FThModels.size(); ++i) {
    IThObjectModel* model = FThModels[i].get();
    if (auto* barcode = dynamic_cast<TBarcodeModel*>(model)) {
      barcode->ChangeDPI(FDPI, newDPI);
    } else if (auto* picture = ModelAs<IObModelBitmapPicture>(model)) {
      // Stretched, a picture keeps its printed size; otherwise (a new label taking its
      // printer) its size follows its pixels at the new resolution.
      if (stretchBitmaps)
        picture->ChangeDPI(FDPI, newDPI);
      else
        picture->CalcNewSize();
    } else {
      model->SetBoundsMM(model->GetLeftMM(), model->GetTopMM(), model->GetWidthMM(), model->GetHeightMM());
    }
    if (stretchBitmaps) FProcRefresh(static_cast<int>(i));
  }
  FDPI = newDPI;
}

void TThermalLabel::ConvertDateTimeFormat(TPrinters oldPrinterModel, TPrinters newPrinterModel) {
  bool fromCitizen;
  if (CitizenModels.Contains(oldPrinterModel) && ZebraModels.Contains(newPrinterModel))
    fromCitizen = true;
  else if (ZebraModels.Contains(oldPrinterModel) && CitizenModels.Contains(newPrinterModel))
    fromCitizen = false;
  else
    return;
  for (const auto& model : FThModels)
    if (auto* text = dynamic_cast<TTextModel*>(model.get())) text->ConvertFormat(fromCitizen);
}

void TThermalLabel::AfterLoadPrinterBinding() {
  SaveToErrorLog(QStringLiteral("Label: ConvertDateTimeFormat"));
  ConvertDateTimeFormat(FOldPrinterModel, FPrinter);
  // Without a driver nobody knows the printer's real resolution: the label keeps its own.
  if (!FThPrinter) return;
  const TDPI dpi = FThPrinter->DPIType();
  SaveToErrorLog(QStringLiteral("Label: ChangeDPI ") + QString::number(static_cast<int>(dpi)));
  ChangeDPI(dpi, true);
}
