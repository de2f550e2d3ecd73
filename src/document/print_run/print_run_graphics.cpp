// The per-job graphics upload of the print run and the label written as a bitmap file.
#include "document/data_sources/label_data_set.h"
#include "document/print_run/label_bitmap.h"
#include "document/print_run/parse_globals.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/text_numbers.h"
#include "model/ob_model_text_tt_intf.h"

#include <QFileInfo>
#include <QProcess>

namespace {
void StoreLocalStartValues(TThermalLabel& label) {
  for (const auto& model : label.ThModels()) {
    auto* tt = ModelAs<IObModelTextTT>(model.get());
    const bool keepsNothing = model->GetIsDate() || (tt && tt->GetIsRTF());
    model->SetLocalStartValue(keepsNothing ? QString() : model->GetFText());
  }
}

void RestoreLocalStartValues(TThermalLabel& label) {
  bool restored = false;
  for (const auto& model : label.ThModels()) {
    if (model->GetLocalStartValue().isEmpty()) continue;
    model->SetText(model->GetLocalStartValue());
    restored = true;
  }
  if (!restored) return;
  ComputeLabelFormula(label);
  for (const auto& model : label.ThModels())
    if (model->GetParser()) model->ParseValue();
}
}  // namespace

bool TPrintRun::GraphicsGoWithTheirFields(TPrinters printer) {
  // The TPCL and SBPL drivers send every graphic inline with its field, the system printer
  // draws it on its sheet.
  return TecModels.Contains(printer) || SatoModels.Contains(printer) || DriverModels.Contains(printer);
}

TPrintRun::TGraphicsChecks TPrintRun::SendGraphics(const TRecordWalk* walk, int desiredQuantity, int desiredCopies,
                                                   int recordCounter, int copiesCounter, bool toFlash,
                                                   std::uint16_t color, int localLabelNumber) {
  L.SaveToErrorLog(QStringLiteral("SendGraphics"));
  TGraphicsChecks checks;
  if (GraphicsGoWithTheirFields(L.FPrinter)) return checks;

  // The look-ahead walks a copy of the run's walk and returns to the record it started on.
  TRecordWalk ahead = walk ? *walk : TRecordWalk{};
  const bool bookmark = walk && walk->Table && L.TableActive() && walk->Range != rrCurrent;
  const int startRecord = bookmark ? walk->Table->RecNo() : 0;
  StoreLocalStartValues(L);
  StoreParserGlobalValues(L);

  const int columns = std::max(1, L.FColumns);
  int records = recordCounter;
  int copies = copiesCounter;
  // Each further record gets the run's quantity: with none, the look-ahead would pass over
  // every record and leave the later columns of a row without their graphics.
  int quantity = desiredQuantity, recordCopies = desiredCopies;
  for (int col = 1;;) {
    CheckUniqueValues(L, FCheckedGraphics, FUnique, checks.ValuesAreUnique, checks.ObjName, checks.Value);
    if (!checks.ValuesAreUnique) break;
    FUnique.LabelSent();  // the look-ahead's values belong to the row's job
    CheckFilledValues(FCheckedGraphics, checks.AllValuesAreFilled, checks.ObjName);
    if (!checks.AllValuesAreFilled) break;
    CheckValuesLength(FCheckedGraphics, checks.AllValuesLengthInRange, checks.ObjName);
    if (checks.AllValuesLengthInRange != 0) break;
    // A barcode that goes as a graphic is drawn here, before the label's own checks: a value
    // its symbology refuses is refused naming the object, not by the encoder's bare words.
    CheckEncodedValues(FCheckedTexts);

    SendLabelBitmaps(col, false, toFlash, color);
    ++col;
    --copies;
    if (col > 1 && copies == 0) {
      IncrementCounters(L, ciTT, 1);
      if (localLabelNumber > 0) {
        ++localLabelNumber;
        UpdateGlobalParseValue(L, localLabelNumber, copiesCounter - copies + 1);
        ComputeLabelFormula(L);
        ParseComponents(L);
      }
    }
    if (copies == 0) {
      for (const auto& model : L.ThModels())
        if (model->GetIsCounter() && !ModelAs<IObModelTextTT>(model.get()))
          model->SetFText(IncrementTextNumber(model->GetTextWithoutChecksum(), model->GetStep(), model->GetHexCounter(),
                                              model->GetFullASCIICounter()));
      --records;
      copies = recordCopies;
    }
    ParseComponents(L);
    if (col > columns) break;
    bool more = records > 0;
    while (!more && walk) {
      if (!GoToNextRecord(L, ahead, false)) break;
      SetRecordCounter(L, ahead, records, quantity, recordCopies);
      if (records > 0) {
        UpdateDatabaseComps(L);
        more = true;
      }
    }
    if (!more) break;
  }

  RestoreParserGlobalValues(L);
  RestoreLocalStartValues(L);
  if (bookmark) {
    walk->Table->SetRecNo(startRecord);
    UpdateDatabaseComps(L);
  }
  return checks;
}

void TPrintRun::SaveToBitmap() {
  L.SaveToErrorLog(QStringLiteral("SaveToBitmap"));
  QString fileName;
  const bool fromData = L.FGraphicsFilename == gfFromDatabase;
  if (fromData) {
    const QString field = L.CurrentRecordField(L.CorrectFieldName(L.FGraphicsFieldName)).value_or(QString());
    fileName = LabelBitmapFileName(L, &field, false);
    if (fileName.isEmpty()) return;
  } else {
    const TMyIniFile* ini = L.GetIniFile();
    const bool debug = ini && ini->ReadBool(QStringLiteral("Debugging"), QStringLiteral("Debug"), false);
    fileName = LabelBitmapFileName(L, nullptr, debug);
  }
  // Never write over a picture without the user's word; a name from the data is asked about
  // as well.
  // The message callback takes the caption first, as every other caller gives it.
  if (QFileInfo::exists(fileName) &&
      L.FProcMessageBox(GetLangText(QStringLiteral("strWarning")),
                        FillPlaceholders(GetLangText(QStringLiteral("strGraphicsFileReplaceQuestion")), {fileName}),
                        52) != 6)
    return;
  const QImage image = LabelBitmap32(L, 0, false, 0);
  if (!image.save(fileName, "BMP"))
    throw EMyException(GetLangText(QStringLiteral("strFileWasNotSaved")) + QStringLiteral(": ") + fileName);
  const TMyIniFile* ini = L.GetIniFile();
  const QString command =
      ini ? ini->ReadString(QStringLiteral("Settings"), QStringLiteral("AfterSaveToGraphicsCommand"), QString())
          : QString();
  // The program and the file go as separate arguments: no shell reads the file name.
  if (!command.trimmed().isEmpty()) QProcess::startDetached(command.trimmed(), {fileName});
}
