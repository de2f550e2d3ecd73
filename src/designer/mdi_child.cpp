#include "designer/mdi_child.h"

#include "document/scales/print_weight.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <cstring>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/message_box_handler.h"
#include "barcodes/codec/gs1_data.h"
#include "base/my_exception.h"
#include "barcodes/codec/iz_record.h"
#include "base/char_classes.h"
#include "designer/ask_for_values.h"
#include "designer/barcode_object.h"
#include "designer/design_grid.h"
#include "designer/designer_dialogs.h"
#include "designer/label_surface.h"
#include "designer/main_form.h"
#include "designer/object_factory.h"
#include "designer/object_popup.h"
#include "designer/ruler.h"
#include "designer/surface_scale.h"
#include "designer/thermal_object.h"
#include "designer/print_command.h"
#include "designer/undo_list.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_database.h"
#include "document/print_run/ask_before_label.h"
#include "document/label_file_io.h"
#include "document/print_run/label_file_counters.h"
#include "model/ob_model_barcode_intf.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/ui/missing_picture_dialog.h"
#include "printers/thermal_printer.h"
#include "production/ui/choose_table_form.h"
#include "model/ob_model_rectangle_intf.h"
#include "model/ob_model_text_intf.h"

namespace {

// True when the object's rectangle reaches past the label's right or bottom edge (tenths of
// a millimetre; a size not known yet is never passed).
bool ObjectReachesPastLabel(const IThObjectModel& model, int labelWidthMM, int labelHeightMM) {
  return (labelWidthMM > 0 && model.GetLeftMM() + model.GetWidthMM() > labelWidthMM) ||
         (labelHeightMM > 0 && model.GetTopMM() + model.GetHeightMM() > labelHeightMM);
}

std::unique_ptr<TThermalLabel> NewLabelDocument() {
  TMyApplication* settings = MyApplication();
  return std::make_unique<TThermalLabel>(settings ? settings->LastPrinter : DefaultLastPrinter,
                                         settings ? settings->GetIniFile() : nullptr,
                                         settings ? settings->UserName : QString(), settings);
}

// The classic message-box style word: buttons in the low four bits, the icon above them.
TMessageBoxRequest RequestOfStyle(const QString& header, const QString& body, int style) {
  TMessageBoxRequest request{header, body, TMsgIcon::Information, mbOK, mrOk};
  switch (style & 0x0F) {
    case 1:
      request.Buttons = mbOKCancel;
      request.DefaultResult = mrCancel;
      break;
    case 3:
      request.Buttons = mbYesNoCancel;
      request.DefaultResult = mrCancel;
      break;
    case 4:
      request.Buttons = mbYesNo;
      request.DefaultResult = mrNo;
      break;
    default:
      break;
  }
  switch (style & 0xF0) {
    case 0x10:
      request.Icon = TMsgIcon::Error;
      break;
    case 0x20:
      request.Icon = TMsgIcon::Question;
      break;
    case 0x30:
      request.Icon = TMsgIcon::Warning;
      break;
    default:
      break;
  }
  return request;
}

bool IsDigits(const QString& text) {
  for (const QChar c : text)
    if (!IsDigit(c)) return false;
  return true;
}

}  // namespace

// ---- Surface ----

TLabelSurface::TLabelSurface(TMDIChild* window, QWidget* parent) : QWidget(parent), FWindow(window) {
  setObjectName(QStringLiteral("PaintBoxPanel"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
}

void TLabelSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  FWindow->PaintSurface(painter);
}

void TLabelSurface::mousePressEvent(QMouseEvent* event) {
  FWindow->Guarded([&] { FWindow->PaintBoxMouseDown(event->button(), event->position().toPoint()); });
  FWindow->SelectionChanged();
}

void TLabelSurface::mouseMoveEvent(QMouseEvent* event) {
  FWindow->Guarded([&] { FWindow->PaintBoxMouseMove(event->position().toPoint()); });
}

void TLabelSurface::mouseReleaseEvent(QMouseEvent* event) {
  FWindow->Guarded([&] { FWindow->PaintBoxMouseUp(event->button(), event->position().toPoint()); });
}

// ---- Window ----

TMDIChild::TMDIChild(TMainForm* mainForm, QWidget* parent)
    : QWidget(parent), TLabelWindowProperties(NewLabelDocument()), FMainForm(mainForm) {
  setObjectName(QStringLiteral("MDIChild"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  auto* corner = new QWidget(this);
  corner->setFixedSize(25, 25);
  corner->setAutoFillBackground(true);
  QPalette white = corner->palette();
  white.setColor(QPalette::Window, Qt::white);
  corner->setPalette(white);
  FHorizontalRuler = new TRuler(Qt::Horizontal, this);
  FVerticalRuler = new TRuler(Qt::Vertical, this);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  FScrollBox->setBackgroundRole(QPalette::Mid);
  // Without a frame the surface's 0 lies exactly below and beside the rulers' 0.
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setWidgetResizable(false);
  FScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FSurface = new TLabelSurface(this, nullptr);
  FUndoList = std::make_unique<TUndoList>(*this, TUndoList::ConfiguredCapacity(*this));
  FObiektPopup = new TObjectPopup(this);
  FScrollBox->setWidget(FSurface);
  grid->addWidget(corner, 0, 0);
  grid->addWidget(FHorizontalRuler, 0, 1);
  grid->addWidget(FVerticalRuler, 1, 0);
  grid->addWidget(FScrollBox, 1, 1);
  connect(FScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });
  connect(FScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });

  SetCallbacks();
  NewLabel = true;
  FromTemplate = false;
  FLabel.FHDotSize = 1;
  FLabel.FVDotSize = 1;
  UpdateScreen();
}

TMDIChild::~TMDIChild() {
  FSelected.clear();
  FUndoList.reset();
  ClearObjects();
}

TDesignerDialogs& TMDIChild::Dialogs() const { return FMainForm->Dialogs(); }

TMyIniFile* TMDIChild::IniFile() const { return MyApplication() ? MyApplication()->GetIniFile() : nullptr; }

void TMDIChild::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    Dialogs().ShowCurrentError(this);
  }
}

void TMDIChild::SetCallbacks() {
  FLabel.SetProcRepaint([this](int number) {
    if (number >= 0 && number < ObjectCount()) FObjects[number]->update();
  });
  FLabel.SetProcRefresh([this](int number) {
    if (number >= 0 && number < ObjectCount()) FObjects[number]->Refresh();
  });
  FLabel.SetProcIncrementCountersAskValue([this](IThObjectModel* barcode) { return AskNewSSCC(barcode); });
  FLabel.SetFormSelectTable([this] { AskLabelTable(); });
  FLabel.SetProcShowAskForm([this] { return AskValuesForPrint(); });
  FLabel.SetProcShowAskFormBeforeEachLabel(
      [this](int& copiesCounter, int& recordCopies) { return AskBeforeEachLabel(copiesCounter, recordCopies); });
  if (FMainForm) {
    FLabel.SetProcOpenKitSummaryLabel([this] { return OpenKitSummaryLabel(); });
    FLabel.SetProcCloseKitSummaryLabel([this](TKitSummaryLabel) { FMainForm->CheckLabelAndActivate(FLabel.FName); });
  }
  // Each weight of the label's scale prints it; its errors are shown like a command's.
  FLabel.FProcWeight = [this](const QString& weight, const QString& portData) {
    FMainForm->Guarded([&] { PrintWeight(FLabel, weight, portData); });
  };
  // A weight that comes while the designer prints waits for that print to end.
  if (FMainForm) FLabel.FHoldWeights = [main = FMainForm] { return main->Printing().Running(); };
  FLabel.SetProcMessageBox([this](const QString& header, const QString& body, int style) {
    return static_cast<int>(Dialogs().MessageBox(FMainForm, RequestOfStyle(header, body, style)));
  });
  // A database that fails to open is asked about in the database windows' dialog when they
  // installed one; the binding's own message box otherwise.
  if (FMainForm && Dialogs().DatabaseErrorQuestion())
    FLabel.Database().Services().ShowDatabaseError = [this](const QString& message, const QString& connection) {
      return Dialogs().DatabaseErrorQuestion()(this, message, connection);
    };
  FLabel.SetProcShowErrors([this](const QStringList& errors) {
    QStringList shown = errors;
    // A picture the window asks about once the file has opened is said in that question alone.
    if (FOpeningFile && !IsNonInteractive())
      for (const auto& model : FLabel.ThModels())
        if (auto* picture = dynamic_cast<const TBitmapPictureModel*>(model.get());
            picture && AskedForWhenOpened(*picture))
          shown.removeAll(picture->LoadWarning());
    if (shown.isEmpty()) return;
    QString text;
    for (const QString& line : shown) text += line + QStringLiteral("\r\n");
    Dialogs().MessageBox(this, {GetLangText("strWarning"), text, TMsgIcon::Warning, mbOK, mrOk});
  });
  // The print dialog's answers: none is shown by this window yet, so none is ticked.
  const auto unticked = [] { return false; };
  FLabel.SetProcPrintCurrrent(unticked);
  FLabel.SetProcPrintChosen(unticked);
  FLabel.SetProcToFlash(unticked);
  FLabel.SetProcFromFlash(unticked);
  FLabel.SetProcPrintToFile(unticked);
  FLabel.SetProcSendOnly(unticked);
  FLabel.SetProcSaveToGraphics([this] { return FLabel.FSaveToGraphics; });
}

bool TMDIChild::AskNewSSCC(IThObjectModel* barcode) {
  auto* model = ModelAs<IObModelBarCode>(barcode);
  QString value;
  for (;;) {
    const std::optional<QString> typed =
        Dialogs().InputQuery(nullptr, GetLangText("strWarning"), GetLangText("strSSCCmaxWarning") + ": ", value);
    if (!typed) return false;
    value = typed->trimmed();
    // Only a number the identifier can hold is taken; anything else is asked again.
    if (!value.isEmpty() && value.size() <= 17 && IsDigits(value)) break;
    Dialogs().MessageBox(this,
                         {GetLangText("strError"), GetLangText("strSSCCDigitsOnly"), TMsgIcon::Error, mbOK, mrOk});
  }
  if (!model || !model->GetEAN128()) return false;
  model->GetEAN128()[0].Value = AppendCheckDigit(value.rightJustified(17, QChar('0')), 18);
  return true;
}

void TMDIChild::AskLabelTable() {
  // A label that reads a query (its own, or the program's [DatabaseSettings] SQL) needs no table.
  const TMyIniFile* ini = IniFile();
  if ((FLabel.FIsQuery && !FLabel.FQuery.isEmpty()) ||
      (ini && ini->ValueExists(QStringLiteral("DatabaseSettings"), QStringLiteral("SQL"))))
    return;
  TMyADOConnection* connection = FLabel.Database().Connection();
  if (!connection) return;
  const auto warn = [this](const QString& text) {
    Dialogs().MessageBox(this, {GetLangText("strWarning"), text, TMsgIcon::Warning, mbOK, mrOk});
  };
  QStringList tables;
  try {
    connection->GetTableNames(tables, false);
  } catch (const EMyException& e) {
    warn(e.Message());
    return;
  }
  if (tables.isEmpty()) {
    warn(GetLangText(QStringLiteral("strDatabaseHasNoTables")));
    return;
  }
  const std::optional<QString> chosen = ChooseTable(this, tables);
  if (chosen) FLabel.FDatabaseTableName = *chosen;
}

bool TMDIChild::AskValuesForPrint() {
  bool askBeforeEach = FLabel.FAskBeforeEachLabel;
  const int asked = AskForValues(this, *this, false, askBeforeEach);
  FLabel.FAskBeforeEachLabel = askBeforeEach;
  if (asked != arNothingToAsk && asked != arOK) return false;
  FLabel.UpdateValues(false);
  FLabel.UpdateDates(false);
  return true;
}

bool TMDIChild::AskBeforeEachLabel(int copiesCounter, int recordCopies) {
  if (!AsksBeforeLabel(FLabel.FAskBeforeEachLabel, copiesCounter, recordCopies)) return true;
  // The labels sent so far reach the printer, so the user sees the last one before typing the
  // next values. The connection stays open where that suffices (a network printer's ends once,
  // at the print's end: one wait for a printer that keeps it open, not one per label).
  if (TThermalPrinter* printer = FLabel.ThPrinter()) printer->HandOverSentLabels();
  // Cancel (Escape) there is the user's stop of the print, as Escape in this window is: the
  // print says how many labels went out before it.
  if (AskValuesForPrint()) return true;
  FLabel.FBreakPrinting = true;
  return false;
}

TKitSummaryLabel TMDIChild::OpenKitSummaryLabel() {
  const QString file = FLabel.FKitSummaryLabelName;
  try {
    if (!FMainForm->CheckLabelAndActivate(file)) FMainForm->OpenLabel(file);
  } catch (const std::exception& e) {
    FLabel.SaveToErrorLog(QStringLiteral("Kit summary label not opened: ") + QString::fromUtf8(e.what()));
    return nullptr;
  }
  // A file that did not open leaves this window in front; the kit never prints itself as its
  // own summary.
  TMDIChild* summary = FMainForm->ActiveLabel();
  if (!summary || summary == this || summary->Name().compare(file, Qt::CaseInsensitive) != 0) return nullptr;
  return TKitSummaryLabel::Borrowed(&summary->ThermalLabel());
}

// ---- Files ----

void TMDIChild::AskForMissingPictures() {
  // Nobody there to answer (a print without windows): the load's warning says it instead.
  if (IsNonInteractive()) return;
  const auto chooser = [this](QWidget* owner, const QString& startFile) {
    TFileDialogRequest request;
    request.Caption = GetLangText("strNewPath");
    QStringList patterns;
    for (const QString& ext : GraphicExtensions) patterns << u'*' + ext;
    request.Filters = {GetLangText("strPictureFiles") + QStringLiteral(" (") + patterns.join(u' ') + u')',
                       GetLangText("strAllFiles") + QStringLiteral(" (*)")};
    request.Folder = QFileInfo(startFile).absolutePath();
    const QStringList chosen = Dialogs().ChooseFilesToOpen(owner, request);
    return chosen.isEmpty() ? QString() : chosen.front();
  };
  for (TThermalObject* object : FObjects) {
    // Only a picture read from its own file is asked about: one kept in the label, or one a
    // record names, has no file to look for again.
    auto* picture = dynamic_cast<TBitmapPictureModel*>(object->ObiektModel());
    if (!picture || !AskedForWhenOpened(*picture)) continue;
    if (AskForMissingPicture(*picture, this, chooser)) {
      object->RefreshAfterSetBoundsMM();
      FLabel.SetModified(true);
    }
  }
}

bool TMDIChild::Load(const QString& fileName, bool isOld, bool isTemplate, bool dontStartWeighing,
                     bool dontOpenDatabase) {
  LockRefresh();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  struct TFinish {
    TMDIChild* Window;
    ~TFinish() {
      Window->UnlockRefresh();
      Window->UpdateScreen();
      Window->RefreshComponents();
      QGuiApplication::restoreOverrideCursor();
    }
  } finish{this};
  FLabel.FName = fileName;
  TLoadOptions options;
  options.IsOld = isOld;
  options.IsTemplate = isTemplate;
  options.DontStartWeighing = dontStartWeighing;
  options.DontOpenDatabase = dontOpenDatabase;
  bool loaded = false;
  {
    const QScopedValueRollback<bool> opening(FOpeningFile, true);
    loaded = LoadLabel(FLabel, fileName, options);
  }
  if (loaded) {
    CreateObjectsFromModels();
    AskForMissingPictures();
    FMainForm->UpdateMenuItems(this);
    RefreshCaption();
    if (MyApplication() && MyApplication()->UserLevel == ulPrinter) HideInvisibleObjects();
    // A label bound to a scale prints each weight from here on.
    if (!dontStartWeighing) FMainForm->Guarded([this] { FLabel.ChangeWeightThread(false); });
  }
  if (isTemplate) GiveTemporaryName();
  return loaded;
}

void TMDIChild::KeepNewLabelOnOwnPrinter() {
  if (!NewLabel) return;
  GiveTemporaryName();
  NewLabel = false;
  FMainForm->UpdateMenuItems(this);
  RefreshCaption();
}

void TMDIChild::GiveTemporaryName() {
  const int format = IniFile() ? IniFile()->ReadInteger("Settings", "DefaultLabelFileFormat", 3) : 3;
  const QString caption = GetLangText("strTempLabel") + QString::number(FMainForm->LabelNumber) +
                          (format == 3 ? QStringLiteral(".vlx") : QStringLiteral(".vlt"));
  // The temporary name lies in the folder Save As proposes for a new label.
  const QString folder = MyApplication() ? MyApplication()->GetDefaultLabelsPath() : QString();
  FLabel.FName = folder.isEmpty() ? caption : QFileInfo(folder + QLatin1Char('/') + caption).absoluteFilePath();
  setWindowTitle(FLabel.FName);
}

void TMDIChild::LabelSaveClick() {
  if (FLabel.FNew || FLabel.FReadOnly)
    LabelSaveAsClick(false);
  else
    SaveLabelFile();
}

bool TMDIChild::SaveLabelFile() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QString reason;
  // Counters the file keeps go on from what other prints left in it, unless changed here.
  const bool saved = SaveLabelKeepingFileCounters(FLabel, &reason);
  QGuiApplication::restoreOverrideCursor();
  if (!saved) ShowLastSaveError(reason);
  return saved;
}

void TMDIChild::ShowLastSaveError(const QString& reason) {
  QString text = reason;
  if (TMyApplication* settings = MyApplication(); settings && settings->MyLastError != 0) {
    const QString system = QString::fromLocal8Bit(std::strerror(settings->MyLastError));
    settings->MyLastError = 0;
    if (text.isEmpty()) text = system;
  }
  if (text.isEmpty()) return;
  Dialogs().MessageBox(this, {GetLangText("strError"), text, TMsgIcon::Error, mbOK, mrOk});
}

void TMDIChild::LabelSaveAsClick(bool isTemplate) {
  TMyApplication* settings = MyApplication();
  TFileDialogRequest request;
  request.Caption = GetLangText("strSaveAs");
  // The extension of each filter, in the order of the filters.
  QStringList extensions;
  if (isTemplate) {
    request.Filters = {GetLangText("strTemplateFiles") + QStringLiteral(" (*.vlxt)")};
    extensions = {QStringLiteral("vlxt")};
    if (settings) request.Folder = settings->GetDefaultTemplatePath();
  } else {
    request.Filters = {GetLangText("strNewLabelFiles") + QStringLiteral(" (*.vlx)"),
                       GetLangText("strLabelFiles") + QStringLiteral(" (*.vlt)"),
                       GetLangText("strXMLFiles") + QStringLiteral(" (*.xml)")};
    extensions = {QStringLiteral("vlx"), QStringLiteral("vlt"), QStringLiteral("xml")};
    const int format = IniFile() ? IniFile()->ReadInteger("Settings", "DefaultLabelFileFormat", 3) : 3;
    request.FilterIndex = format == 2 ? 1 : 0;
    // A label that has a file is saved beside it; a new one (or one made from a template)
    // in the labels folder, where its temporary name lies.
    if (!FLabel.FNew && !FLabel.FName.isEmpty())
      request.Folder = QFileInfo(FLabel.FName).absolutePath();
    else if (settings)
      request.Folder = settings->GetDefaultLabelsPath();
  }
  // A name typed without a suffix gets the chosen filter's; a kind typed with it is kept.
  request.DefaultSuffix = extensions.at(request.FilterIndex);
  request.FileName = QFileInfo(FLabel.FName).completeBaseName();
  const std::optional<TSaveFileChoice> choice = Dialogs().ChooseFileToSave(this, request);
  if (!choice) return;
  // A kind the program writes stays as typed; any other suffix gives way to the filter's.
  const QFileInfo chosen(choice->FileName);
  const int filter =
      choice->FilterIndex >= 0 && choice->FilterIndex < extensions.size() ? choice->FilterIndex : request.FilterIndex;
  FLabel.FName =
      extensions.contains(chosen.suffix().toLower())
          ? choice->FileName
          : chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QLatin1Char('.') + extensions.at(filter);
  FLabel.FNew = isTemplate;  // after a template, the next Save asks for a name again
  const bool saved = SaveLabelFile();
  RefreshCaption();
  FMainForm->MyIniDir = QFileInfo(FLabel.FName).path();
  if (saved && !isTemplate) FMainForm->AddToLastOpenedFiles(FLabel.FName);
}

bool TMDIChild::CloseQuery() {
  TMyApplication* settings = MyApplication();
  const bool printingUser = settings && settings->UserLevel == ulPrinter;
  if (printingUser && IniFile() && IniFile()->ReadBool("Users", "PrintingUserAutoSaveLabel", false)) {
    SaveLabelFile();
  } else if (FLabel.GetModified() && !FLabel.FDontAskForSave) {
    const QString text =
        QString(GetLangText("strSaveLabel")).replace(QStringLiteral("%s"), QFileInfo(FLabel.FName).fileName());
    switch (Dialogs().MessageBox(
        this, {MessageCaption(TMsgIcon::Question), text, TMsgIcon::Question, mbYesNoCancel, mrCancel})) {
      case mrYes:
        LabelSaveClick();
        if (FLabel.GetModified()) return false;
        break;
      case mrNo:
        FLabel.SetModified(false);
        break;
      default:
        return false;
    }
  }
  if (!NewLabel) RememberPrinterSettings();
  return true;
}

void TMDIChild::RememberPrinterSettings() {
  TMyApplication* settings = MyApplication();
  TMyIniFile* ini = IniFile();
  const TThermalPrinter* printer = FLabel.ThPrinter();
  if (!settings || !ini || !printer) return;
  settings->LastPrinter = printer->Model();
  ini->WriteString("Settings", "Port", QString::number(printer->ComPort));
  const TPrinterInfoList& defined = settings->DefinedPrintersList;
  for (size_t i = 0; i < defined.size(); ++i)
    if (defined[i].get() == FLabel.FPrinterInfoObj)
      ini->WriteString("Settings", "PrinterDefinedIdx", QString::number(i));
  if (printer->ComPort < 5) {
    ini->WriteString("PortSettings", "BaudRate", QString::number(printer->BaudRate));
    ini->WriteString("PortSettings", "ByteSize", QString::number(printer->ByteSize));
    ini->WriteString("PortSettings", "Parity", QString::number(printer->Parity));
  }
  ini->WriteString("Label", "Width", QString::number(FLabel.FWidthMM));
  ini->WriteString("Label", "Height", QString::number(FLabel.FHeightMM));
  static const char* const paperNames[] = {"Label", "Continuous", "Reflective"};
  if (FLabel.FPaperKind >= 0 && FLabel.FPaperKind <= 2)
    ini->WriteString("Label", "Paper", QString::fromLatin1(paperNames[FLabel.FPaperKind]));
}

void TMDIChild::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  Guarded([&] { mayClose = CloseQuery(); });
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

void TMDIChild::keyPressEvent(QKeyEvent* event) {
  Guarded([&] {
    if (event->key() == Qt::Key_Escape) {
      FLabel.FBreakPrinting = true;
      if (!FSelected.isEmpty()) {
        DeselectAll();
        SelectionChanged();
      }
    } else if (MoveSelectionByKey(event->key(), event->modifiers() & Qt::ShiftModifier)) {
    } else if (event->key() == Qt::Key_F9) {
      if (FMainForm) FMainForm->Printing().RepeatLastLabel(*this);
    } else {
      QWidget::keyPressEvent(event);
    }
  });
}

void TMDIChild::mousePressEvent(QMouseEvent* event) {
  // Presses the surface and the objects leave to their parents: the margin around the
  // label, the rulers and their corner.
  setFocus(Qt::MouseFocusReason);
  Guarded([&] {
    DropLostDrags();
    DeselectAll();
  });
  SelectionChanged();
  event->accept();
}

void TMDIChild::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Guarded([this] {
      if (FLabel.FPrinterInfoObj && FLabel.ThPrinter())
        FLabel.ThPrinter()->ChangeCommandSet(FLabel.FPrinterInfoObj->UseAS400);
    });
  }
}

// ---- Printer and label settings ----

void TMDIChild::ThermalPrinterChange(TPrinterInfo& newPrinter, bool changeOffsets) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  LockRefresh();
  struct TFinish {
    TMDIChild* Window;
    ~TFinish() {
      Window->UnlockRefresh();
      Window->RefreshAll();
      Window->RefreshCaption();
      QGuiApplication::restoreOverrideCursor();
    }
  } finish{this};
  FLabel.ChangeThermalPrinter(newPrinter, changeOffsets);
  if (NewLabel) {
    GiveTemporaryName();
    NewLabel = false;
  }
  FMainForm->UpdateMenuItems(this);
  // Printer-font texts take their size from the new printer's fonts.
  for (TThermalObject* object : FObjects)
    if (ModelAs<IObModelText>(object->ObiektModel())) object->ObiektModel()->SetText(object->ObiektModel()->GetText());
  RefreshComponents();
}

bool TMDIChild::LabelOptionsClick() {
  if (!Dialogs().Has(TDesignerDialog::LabelOptions)) return false;
  // The scale rests while its settings are open (the dialog's test read may want the port);
  // afterwards it runs again as the settings now say, whatever the dialog's answer.
  FLabel.ChangeWeightThread(true);
  struct TRestartScale {
    TMDIChild& Window;
    bool Closing = false;
    ~TRestartScale() {
      if (!Closing) Window.FMainForm->Guarded([this] { Window.FLabel.ChangeWeightThread(false); });
    }
  } restartScale{*this};
  const bool confirmed = Dialogs().Run(TDesignerDialog::LabelOptions, {this, this, nullptr});
  if (!confirmed && NewLabel && !FromTemplate) {
    // A label that never got its settings is not kept.
    restartScale.Closing = true;
    FLabel.SetModified(false);
    if (QWidget* frame = parentWidget()) frame->close();
    return false;
  }
  FSurface->update();
  return confirmed;
}

bool TMDIChild::EtykietaUstDrukClick() {
  return Dialogs().Has(TDesignerDialog::PrinterOptions) &&
         Dialogs().Run(TDesignerDialog::PrinterOptions, {this, this, nullptr});
}

void TMDIChild::SetFastFrames(bool value) {
  if (value == FLabel.FFastFrames) return;
  DeselectAll();
  FLabel.FFastFrames = value;
}

void TMDIChild::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMDIChild::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  // The point on the label, past the rulers and the scrolled part; beside the label the
  // label's corner.
  QPoint point = FSurface->mapFrom(this, event->position().toPoint());
  if (!FSurface->rect().contains(point)) point = QPoint(0, 0);
  event->acceptProposedAction();
  // The files are taken once the drop is over: the program they came from waits for its end,
  // and a file may ask a question.
  QMetaObject::invokeMethod(
      this, [this, files, point] { HandleDroppedFiles(files, point); }, Qt::QueuedConnection);
}

void TMDIChild::FillSources(QStringList& items, const TThermalObject* sender) const {
  FLabel.FillSources(items, sender ? sender->ObiektModel() : nullptr);
}

void TMDIChild::SetObjectID(TThermalObject* object) {
  if (object) FLabel.SetObjectID(*object->ObiektModel());
}

// ---- Objects ----

TThermalObject* TMDIChild::ObjectAt(int index) const {
  return index >= 0 && index < ObjectCount() ? FObjects[index] : nullptr;
}

TThermalObject* TMDIChild::GetObject(const QString& name) const {
  if (IsNoneText(name)) return nullptr;
  // "Name.field" names a field of a GS1-128 barcode: the barcode matches by the name before
  // the dot, letter case ignored; every other object by its whole name, exactly.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  for (TThermalObject* object : FObjects) {
    auto* barcode = ModelAs<IObModelBarCode>(object->ObiektModel());
    if (dot >= 0 && barcode && barcode->IsEAN128Code()) {
      if (dot + 1 < name.size() && object->ObjectName().toUpper() == name.left(dot).toUpper()) return object;
    } else if (object->ObjectName() == name) {
      return object;
    }
  }
  return nullptr;
}

TThermalObject* TMDIChild::GetObjectByID(int id) const {
  for (TThermalObject* object : FObjects)
    if (object->ObiektModel()->GetID() == id) return object;
  return nullptr;
}

void TMDIChild::CreateObjectsFromModels() {
  ClearObjects();
  for (const auto& model : FLabel.ThModels()) {
    TThermalObject* object = TObiektFabryka::ObFactory(model.get(), this, FSurface);
    if (!object) continue;
    FObjects.push_back(object);
    object->setGeometry(object->PixelBounds());
    object->UpdateSide();
    if (ModelAs<IObModelRectangle>(model.get())) object->lower();
  }
}

void TMDIChild::ClearObjects() {
  // Steps point at the objects about to go.
  if (FUndoList) FUndoList->Clear();
  FSelected.clear();
  while (!FObjects.empty()) {
    TThermalObject* last = FObjects.back();
    FObjects.pop_back();
    delete last;
  }
}

QString TMDIChild::CreateObjectName() const {
  const QString prefix = GetLangText("strComponent") + QLatin1Char(' ');
  int n = ObjectCount() + 1;
  while (!ValidObjectName(prefix + QString::number(n))) ++n;
  return prefix + QString::number(n);
}

bool TMDIChild::ValidObjectName(const QString& name) const {
  for (TThermalObject* object : FObjects)
    if (object->ObjectName() == name) return false;
  return true;
}

void TMDIChild::HideInvisibleObjects() {
  for (TThermalObject* object : FObjects)
    if (object->ObiektModel()->GetInvisible()) object->hide();
}

// ---- Surface ----

double TMDIChild::PixelsPerMM() const { return PixelsPerMMAt(FLabel.FZoom); }
double TMDIChild::PixelSizeInTenthMM() const { return PixelSizeInTenthMMAt(FLabel.FZoom); }
int TMDIChild::MMtoPixels(int tenthMM) const { return MMtoPixelsAt(FLabel.FZoom, tenthMM); }
int TMDIChild::WidthPix() const { return MMtoPixels(FLabel.FWidthMM); }
int TMDIChild::HeightPix() const { return MMtoPixels(FLabel.FHeightMM); }
QWidget* TMDIChild::PaintBoxPanel() const { return FSurface; }

void TMDIChild::DoZoom(double factor) {
  if (factor == FLabel.FZoom) return;
  FLabel.FZoom = factor;
  FSurface->resize(WidthPix(), HeightPix());
  for (TThermalObject* object : FObjects) object->DoZoom(factor);
  UpdateRulers();
  FSurface->update();
}

void TMDIChild::UpdateScreen() {
  FSurface->resize(WidthPix(), HeightPix());
  UpdateRulers();
}

void TMDIChild::SetSize(int widthMM, int heightMM) {
  FLabel.FWidthMM = widthMM;
  FLabel.FHeightMM = heightMM;
  UpdateScreen();
}

void TMDIChild::UpdateRulers() {
  const int step = std::max(1, static_cast<int>(PixelsPerMM()));
  FHorizontalRuler->SetStep(step);
  FVerticalRuler->SetStep(step);
  // The surface's corner in the viewport, which moves as the box scrolls.
  const QPoint origin = FSurface->pos();
  FHorizontalRuler->SetSpan(origin.x(), FSurface->width());
  FVerticalRuler->SetSpan(origin.y(), FSurface->height());
}

void TMDIChild::PaintSurface(QPainter& painter) {
  if (FLabel.FBackgroundActive && !FLabel.FBackgroundImage.IsEmpty()) {
    if (FLabel.FBackgroundStretch)
      painter.drawImage(QRect(0, 0, FSurface->width(), FSurface->height()), FLabel.FBackgroundImage.Image);
    else
      painter.drawImage(0, 0, FLabel.FBackgroundImage.Image);
  }
  DrawGrid(painter, Qt::black, FSurface->size(), FLabel.FZoom, FMainForm->Grid);
}

void TMDIChild::UnlockRefresh() {
  if (FLockedRefresh > 0) --FLockedRefresh;
}

void TMDIChild::RefreshCaption() {
  const QString printer = FLabel.ThPrinter() ? FLabel.ThPrinter()->PrinterName() : QString();
  setWindowTitle(FLabel.FName + QStringLiteral(" - ") + printer);
}

void TMDIChild::RefreshAll() {
  for (TThermalObject* object : FObjects) object->update();
}

void TMDIChild::RefreshComponents() {
  for (TThermalObject* object : FObjects) {
    object->RefreshAfterSetBoundsMM();
    if (auto* barcode = qobject_cast<TBarCode*>(object)) {
      IThObjectModel* model = barcode->ObiektModel();
      barcode->SetBoundsMM(model->GetLeftMM(), model->GetTopMM(), model->GetWidthMM(), model->GetHeightMM());
      barcode->Refresh();
    }
  }
}

// ---- Selection ----

void TMDIChild::AddToSelected(TThermalObject* object, bool clear) {
  if (clear) DeselectAll();
  if (!object || object->IsPictogramPart()) return;
  if (!FSelected.contains(object)) FSelected.append(object);
  const bool multi = FSelected.size() > 1;
  for (TThermalObject* selected : FSelected) selected->SetSelectedLook(true, multi);
}

void TMDIChild::RemoveFromSelected(TThermalObject* object) {
  FSelected.removeAll(object);
  if (object) object->SetSelectedLook(false, false);
  const bool multi = FSelected.size() > 1;
  for (TThermalObject* selected : FSelected) selected->SetSelectedLook(true, multi);
}

void TMDIChild::DeselectAll() {
  for (TThermalObject* object : FSelected) object->SetSelectedLook(false, false);
  FSelected.clear();
}

void TMDIChild::EditSelectAllItemClick() {
  setUpdatesEnabled(false);
  DeselectAll();
  for (TThermalObject* object : FObjects) AddToSelected(object, false);
  setUpdatesEnabled(true);
  SelectionChanged();
}

TThermalObject* TMDIChild::TopObjectAt(const QPoint& surfacePoint) const {
  const QObjectList& stacked = FSurface->children();
  for (auto it = stacked.crbegin(); it != stacked.crend(); ++it) {
    auto* object = qobject_cast<TThermalObject*>(*it);
    if (object && HasObject(object) && !object->isHidden() && object->GetSide() == FLabel.Side() &&
        object->geometry().contains(surfacePoint))
      // A pictogram's part stands for its pictogram.
      return object->IsPictogramPart() && PictogramOf(object) ? PictogramOf(object) : object;
  }
  return nullptr;
}

TThermalObject* TMDIChild::PictogramOf(const TThermalObject* part) const {
  if (!part || !part->IsPictogramPart()) return nullptr;
  TThermalObject* pictogram = GetObjectByID(part->PictogramParentID());
  return pictogram != part ? pictogram : nullptr;
}

void TMDIChild::PopupObjectMenu(TThermalObject* object, const QPoint& globalPoint) {
  if (!object || !HasObject(object)) return;
  FObiektPopup->PopupFor(object, globalPoint);
}

void TMDIChild::SelectionChanged() { FMainForm->UpdateMenuItems(this); }

bool TMDIChild::MayEdit() const {
  const TMyApplication* settings = MyApplication();
  return !settings || (settings->UserLevel != ulPrinter && settings->UserLevel != ulBlocked);
}

void TMDIChild::WarnWhenPastTheLabel(TThermalObject& object) {
  if (!ObjectReachesPastLabel(*object.ObiektModel(), WidthMM(), HeightMM())) return;
  ShowMessageBox(GetLangText(QStringLiteral("strWarning")),
                 GetLangText(QStringLiteral("strObjectLeavesLabel")) + QStringLiteral(": ") +
                     object.ObiektModel()->GetObjectName(),
                 TMsgIcon::Warning);
}

void TMDIChild::RunObjectSetup(TThermalObject* object) {
  Guarded([&] {
    // The properties as they were, so that Undo takes the edit back as one step.
    std::unique_ptr<IThObjectModel> before = TUndoList::PropertiesOf(*object);
    if (object->Setup(false)) {
      FLabel.SetModified(true);
      object->RefreshAfterSetBoundsMM();
      // A long value can carry a barcode or text off the label. The edit stays (the value may
      // be meant for a larger label), but the user learns that it would print cut.
      if (!(before && ObjectReachesPastLabel(*before, WidthMM(), HeightMM()))) WarnWhenPastTheLabel(*object);
      FUndoList->AddProperties(object, std::move(before));
      FMainForm->UpdateMenuItems(this);  // Undo is enabled by the step it now has
    }
  });
}
