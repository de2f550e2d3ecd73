/*
 * Lets tests exercise printer drivers with no real label document and no printer. The label
 * answers a driver's questions from public fields that a test sets directly, so a change is seen
 * by the driver's next question. Label and driver refer to each other: the driver takes the label
 * when it is constructed, and the label's ThPrinter has to be set afterwards, before the label can
 * draw itself. The recording driver turns print operations into lines of text in Calls, where a
 * test can compare which ones were reached and in what order.
 */
#pragma once
// A stand-in for the label document as the printer drivers see it, and a language driver
// that records which operation each object reached.

#include <QStringList>
#include <memory>

#include "app/language.h"
#include "app/program_settings.h"
#include "model/th_object_model_intf.h"
#include "printers/drivers/language_driver.h"
#include "printers/printer_label.h"
#include "printers/printer_mediator.h"
#include "printers/printer_offset.h"
#include "printers/thermal_printer.h"
#include "support/fake_model_label.h"

// The settings, the driver and the active add-on are held as plain pointers and not owned, so a
// test keeps their targets alive for as long as the label is in use.
class TFakePrinterLabel : public TFakeModelLabelOf<IPrinterLabel, TThermalPrinter> {
 public:
  // Sizes are in tenths of a millimetre, so 500 by 300 is a label of 50 x 30 mm. A test that wants
  // an offset in the job has to clear its DontSend as well as fill in its values.
  TFakePrinterLabel() {
    LabelFile.clear();
    Width = 500;
    Height = 300;
    PrintOut.DontSend = true;
    ColumnOff.DontSend = true;
    NoAddOn.DontSend = true;
    Cutter.DontSend = true;
    Peeler.DontSend = true;
    Applicator.DontSend = true;
  }

  std::unique_ptr<IPrinterMediator> CreatePrinterMediator() override {
    return std::make_unique<TPrinterMediator>(this);
  }
  // The reference stays valid without any set-up: with a null ProgramSettings it comes from
  // NoProgramSettings().
  IProgramSettings& Settings() const override { return ProgramSettings ? *ProgramSettings : NoProgramSettings(); }

  // IPrinterLabel
  TThermalPrinter* ThermalPrinter() const override { return ThPrinter; }
  QString Name() const override { return QStringLiteral("Box"); }
  TPrintDirection PrintDirection() const override { return Direction; }
  int Columns() const override { return ColumnCount; }
  int ColumnGap() const override { return Gap; }
  int ColumnYShift() const override { return YShift; }
  int RowGap() const override { return RowGapTenths; }
  QString PrinterLabelName() const override { return QStringLiteral("BOX"); }
  bool AutomaticConstantBitmapNames() const override { return AutomaticNames; }
  bool WaitForPeelOff() const override { return PeelOff; }
  bool SaveToLogEnabled() const override { return LogEnabled; }
  // Keeps the value whatever LogEnabled says, so Logged also shows values that were added while
  // logging was off.
  void SaveToLogAddValue(const QString& name, const QString& value) override { Logged << name + "=" + value; }
  int HeadHeat() const override { return Heat; }
  bool DontSendHeadHeat() const override { return NoHeadHeat; }
  int PaperKind() const override { return Paper; }
  TPrintSpeed PrintSpeed() const override { return Speed; }
  bool DontSendPrintSpeed() const override { return NoSpeed; }
  bool DontSendAfterPrintSettings() const override { return NoAfterPrintSettings; }
  TSensorType SensorType() const override { return Sensor; }
  int CitizenCodePageToSend() const override { return CodePage; }
  const TPrinterOffset* LabelPrintOutOffset() const override { return &PrintOut; }
  const TPrinterOffset* LabelColumnOffset() const override { return &ColumnOff; }
  const TPrinterOffset* LabelActiveOffset() const override { return Active; }
  bool SendAndDontPrint() const override { return SendOnly; }
  int RFIDOffset() const override { return RFID; }
  int CutNumber() const override { return Cut; }
  TBarcodeVerifyingSettings BarcodeVerifying() const override { return Verifying; }
  // The label drawn by its driver, upright, at the driver's resolution.
  QImage WholeLabelBitmap(std::uint16_t printColorIndexNumber) override {
    // Without a driver there is no resolution to convert with, and the caller gets a null image.
    if (!ThPrinter) return QImage();
    // At least one dot each way, because a QImage of zero width or height is null and cannot be
    // painted on.
    QImage image(std::max(1, ThPrinter->MMtoDots(Width, 0)), std::max(1, ThPrinter->MMtoDots(Height, 0)),
                 QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the background is painted before any object.
    image.fill(Qt::white);
    for (int i = 0; i < ObjectCount(); ++i) {
      IThObjectModel* model = GetModelAt(i);
      if (!model || model->GetInvisible()) continue;
      // Numbers up to 32766 select one colour; a larger one turns the filter off. With 2, an
      // object of colour index 1 is skipped; with 32767, the value the job rig passes to drivers,
      // every visible object is drawn.
      if (printColorIndexNumber <= 32766 && model->GetColorIndex() != printColorIndexNumber) continue;
      ThPrinter->PrintObject(image, 0, 0, *model);
    }
    return image;
  }
  int PrintCopies() const override { return Copies; }

  IProgramSettings* ProgramSettings = nullptr;
  TPrintDirection Direction = pdTopDown;
  int ColumnCount = 1;
  int Gap = 0;
  int YShift = 0;
  int RowGapTenths = 0;
  bool AutomaticNames = true;
  bool PeelOff = false;
  bool LogEnabled = false;
  QStringList Logged;
  int Heat = 15;
  bool NoHeadHeat = false;
  int Paper = 0;
  TPrintSpeed Speed = spd3in;
  bool NoSpeed = false;
  bool NoAfterPrintSettings = false;
  TSensorType Sensor = stDefault;
  int CodePage = -1;
  // Offsets that send nothing unless a test sets them.
  TPrintOutOffset PrintOut;
  TColumnOffset ColumnOff;
  TNoAddOnOffset NoAddOn;
  TCutterOffset Cutter;
  TPeelerOffset Peeler;
  // Points at a member of this same label, whose DontSend is set by the constructor; pointing it
  // elsewhere changes what LabelActiveOffset returns at once.
  const TPrinterOffset* Active = &NoAddOn;
  TApplicatorOffset Applicator;
  bool SendOnly = false;
  int RFID = 0;
  int Cut = 1;
  TBarcodeVerifyingSettings Verifying;
  int Copies = 1;
};

// Records "Operation:object[:column:moveX:moveY[:value:step]]" for each print operation it
// receives, and sends nothing.
class TRecordingDriver : public TLanguageDriver {
 public:
  explicit TRecordingDriver(IPrinterLabel* label) : TLanguageDriver(QString(), label) {}

  // Like the other operations here, it drops the sizes and the direction and returns true, so a
  // recorded line cannot tell two directions apart.
  bool PrintTextTT(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintTextTT", m, col, x, y);
  }
  bool PrintDateTimeTxt(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintDateTimeTxt", m, col, x, y);
  }
  bool PrintBitmapPicture(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintBitmapPicture", m, col, x, y);
  }
  bool PrintRectangle(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintRectangle", m, col, x, y);
  }
  bool PrintLine(int, int, TPrintDirection, int x, int y, int col, IThObjectModel& m) override {
    return Record("PrintLine", m, col, x, y);
  }
  bool PrintBarCode(int, int, TPrintDirection, int x, int y, const QString& v, std::int64_t s, int col,
                    IThObjectModel& m) override {
    return Record("PrintBarCode", m, col, x, y, v, s);
  }
  bool PrintNumerator(int, int, TPrintDirection, int x, int y, const QString& v, std::int64_t s, int col,
                      IThObjectModel& m) override {
    return Record("PrintNumerator", m, col, x, y, v, s);
  }
  // The suffix keeps drawing into a bitmap apart from the printer operation of the same name,
  // which would otherwise start its line alike.
  bool PrintRectangle(TBitmapTarget, int, int, IThObjectModel& m) override {
    return Record("PrintRectangle(bitmap)", m);
  }
  bool PrintLine(TBitmapTarget, int, int, IThObjectModel& m) override { return Record("PrintLine(bitmap)", m); }
  bool PrintRectangle(TBitmap32Target, int, int, IThObjectModel& m) override {
    return Record("PrintRectangle(bitmap32)", m);
  }
  void SendObjectBitmap(TPrintDirection, int col, bool, IThObjectModel& m) override {
    // Only the object and the column are kept; neither the direction nor the flag shows in the
    // line.
    Calls << QStringLiteral("SendObjectBitmap:%1:%2").arg(m.GetObjectName()).arg(col);
  }
  QString FormatFieldLocation(int, int, TPrintDirection, int, int, int, IThObjectModel&) override { return Location; }
  // BitmapAll sends every object down the graphic path; while it is false the real language
  // driver's rule decides, so tests see its normal choice.
  bool IsSentOnlyAsBitmap(IThObjectModel& m) override { return BitmapAll || TLanguageDriver::IsSentOnlyAsBitmap(m); }

  using TLanguageDriver::FormatDPLTextFieldRecord;

  QStringList Calls;
  // Returned for every object whatever its position, which gives tests of field records a known
  // location to look for.
  QString Location = QStringLiteral("01000200");
  bool BitmapAll = false;

 private:
  bool Record(const char* op, IThObjectModel& m) {
    Calls << QString::fromLatin1(op) + ":" + m.GetObjectName();
    return true;
  }
  bool Record(const char* op, IThObjectModel& m, int col, int x, int y) {
    // The column comes before the position here, although the operations take it after: a line
    // named Frame in column 2 moved by 10 and 20 gives "PrintLine:Frame:2:10:20".
    Calls << QStringLiteral("%1:%2:%3:%4:%5").arg(QString::fromLatin1(op), m.GetObjectName()).arg(col).arg(x).arg(y);
    return true;
  }
  bool Record(const char* op, IThObjectModel& m, int col, int x, int y, const QString& v, std::int64_t s) {
    // Value and step follow the position: a barcode named Code in column 1 at 0 and 5, value 123
    // and step 1, gives "PrintBarCode:Code:1:0:5:123:1".
    Calls << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                 .arg(QString::fromLatin1(op), m.GetObjectName())
                 .arg(col)
                 .arg(x)
                 .arg(y)
                 .arg(v)
                 .arg(s);
    return true;
  }
};

// English texts once per suite.
inline void LoadEnglishTexts() {
  // The lists are initialised before the language is loaded. Fixtures call this from
  // SetUpTestSuite, so it runs again for each such suite in one process.
  InitLanguageLists();
  LoadLanguage("EN");
}
