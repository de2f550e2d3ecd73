/*
 * Checks the values of a label's objects around printing and decides how its labels have to be
 * sent. CheckedObjects sorts the objects by the checks they ask for, and the check functions walk
 * those lists, stopping at the first object that fails. Unique values that pass are held in
 * TUniqueValueReservations: LabelSent moves them from the label to the job, JobSent makes them
 * final, and whatever is not final is given back, at the latest by the destructor.
 * CheckSomeThings, independent of these lists, writes its findings into the label's flags and the
 * returned decision.
 */
#include "document/print_run/pre_print_checks.h"

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/string_list.h"
#include "barcodes/codec/iz_record.h"
#include "document/thermal_label.h"
#include "base/char_classes.h"
#include "base/my_exception.h"
#include "model/barcode_model.h"
#include "model/ob_model_barcode_intf.h"
#include "model/ob_model_text_intf.h"
#include "model/ob_model_text_tt_intf.h"
#include "model/printer_fonts.h"
#include "model/th_object_model.h"
#include "model/unique_values.h"

#include <QLocale>
#include <QLockFile>

namespace {
// TrueType text objects form the graphic group and everything else the other, so a call for each
// group covers every object exactly once.
bool InGroup(IThObjectModel& model, bool graphicObjects) {
  return (ModelAs<IObModelTextTT>(&model) != nullptr) == graphicObjects;
}
bool IsCheckedCounterKind(IThObjectModel& model) {
  return ModelAs<IObModelNumerator>(&model) || ModelAs<IObModelBarCode>(&model);
}

// A printer counts a field only by the value and step it is given, so an object can be left
// to the printer's counting only when it shows its counter's value itself: the same text,
// counted the same way.
bool CountsAsItsSource(IThObjectModel& model, IThObjectModel& source) {
  // A source showing "001" with step 1 is matched by an object showing "001" with step 1, but not
  // by "A001" or by step 2.
  return model.GetIsCounter() && model.GetStep() == source.GetStep() && model.GetText() == source.GetText() &&
         model.GetHexCounter() == source.GetHexCounter() && model.GetFullASCIICounter() == source.GetFullASCIICounter();
}

// True when the object's value is made from a counter's value without being that value (a
// text around it, a GS1 identifier, an operation or a check digit): a job the printer repeats
// would print the first label's value on every label.
bool FollowsCounterWithOwnValue(const TThermalLabel& label, IThObjectModel& model) {
  auto* barcode = ModelAs<IObModelBarCode>(&model);
  // A GS1 barcode takes its parts from the table, not from Sources(), and is settled in this
  // branch alone. Any other object that counts and feeds an enabled entry is enough, without
  // comparing values.
  if (barcode && barcode->IsEAN128Code()) {
    const TIZRecord* table = barcode->GetEAN128();
    for (int i = 0; table && i < AICount; ++i) {
      if (!table[i].Enabled) continue;
      for (const TLinkedWith& part : table[i].LinkedWith) {
        if (part.Kind != lkObject || part.Value.isEmpty()) continue;
        const IThObjectModel* source = label.GetModel(part.Value);
        if (source && source != &model && source->GetIsCounter()) return true;
      }
    }
    return false;
  }
  if (!model.GetLink() && !barcode) return false;  // a barcode joins its sources also unlinked
  const TStringList& sources = model.Sources();
  for (int i = 0; i < sources.Count(); ++i) {
    IThObjectModel* source = label.GetModel(sources[i]);
    // A source name that finds no object is ignored, and so is an object that names itself.
    if (source && source != &model && source->GetIsCounter() && !CountsAsItsSource(model, *source)) return true;
  }
  return false;
}
}  // namespace

// The lists hold plain pointers to the label's objects, so they must not be used after objects
// were removed from the label. One object can stand in several lists.
TCheckedObjects CheckedObjects(const TThermalLabel& label, bool graphicObjects) {
  TCheckedObjects objects;
  for (const auto& model : label.ThModels()) {
    if (!InGroup(*model, graphicObjects)) continue;
    if (model->GetLengthControl()) objects.Length.push_back(model.get());
    if (model->GetCannotBeEmpty()) objects.Filled.push_back(model.get());
    if (model->GetMustHaveUniqueValue())
      if (auto* object = dynamic_cast<TThObjectModel*>(model.get())) objects.Unique.push_back(object);
    // The kind is asked first: the cast runs for barcodes alone (a print picks these per job).
    if (ModelAs<IObModelBarCode>(model.get()))
      if (auto* barcode = dynamic_cast<TBarcodeModel*>(model.get())) objects.Encoded.push_back(barcode);
  }
  return objects;
}

// The result is 1 for too long, -1 for too short and 0 when all fit. With limits 3 to 10, twelve
// characters give 1 and two give -1. An empty text has length 0 and fails any minimum above that.
void CheckValuesLength(const TCheckedObjects& objects, int& result, QString& objName) {
  result = 0;
  objName.clear();
  for (IThObjectModel* model : objects.Length) {
    const int length = int(model->GetText().size());
    if (length > model->GetMaxTextLength())
      result = 1;
    else if (length < model->GetMinTextLength())
      result = -1;
    else
      continue;
    objName = model->GetObjectName();
    return;
  }
}

// Sorts the label's objects anew at each call; a caller checking many labels can keep the lists
// and use the overload above.
void CheckValuesLength(TThermalLabel& label, int& result, QString& objName, bool graphicObjects) {
  CheckValuesLength(CheckedObjects(label, graphicObjects), result, objName);
}

void CheckFilledValues(const TCheckedObjects& objects, bool& result, QString& objName) {
  result = true;
  objName.clear();
  for (IThObjectModel* model : objects.Filled) {
    const QString text = model->GetText();
    // A single space counts as empty, two spaces count as filled.
    if (!text.isEmpty() && text != QLatin1String(" ")) continue;
    result = false;
    objName = model->GetObjectName();
    return;
  }
}

void CheckFilledValues(TThermalLabel& label, bool& result, QString& objName, bool graphicObjects) {
  CheckFilledValues(CheckedObjects(label, graphicObjects), result, objName);
}

// Unlike the other checks this one reports by throwing, with the object's name and the reason for
// the refusal in the message.
void CheckEncodedValues(const TCheckedObjects& objects) {
  for (TBarcodeModel* barcode : objects.Encoded) {
    const QString refusal = barcode->ValueRefusal();
    if (refusal.isEmpty()) continue;
    throw EMyException(GetLangText(QStringLiteral("strIncorrectValueOfObject")) + QStringLiteral(": ") +
                       barcode->GetObjectName() + QStringLiteral(" (") + refusal + u')');
  }
}

// When an object is refused, the values of the objects before it are already reserved in FLabel.
// They stay recorded until the caller gives the label back or the reservations end.
void CheckUniqueValues(TThermalLabel& label, const TCheckedObjects& objects, TUniqueValueReservations& reservations,
                       bool& result, QString& objName, QString& objValue) {
  result = true;
  objName.clear();
  objValue.clear();
  for (TThObjectModel* object : objects.Unique) {
    const QString value = object->GetText();
    if (!object->CheckUniqueValue()) {
      result = false;
      objName = object->GetObjectName();
      objValue = value;
      return;
    }
    // The reservation notes where the value is kept, as GiveBack works from these fields alone:
    // connection and table for a database, the file name otherwise.
    TUniqueValueReservations::TReserved reserved{object, value, label.UseDatabaseToCheckUniqueValues(), {}, {}, {}};
    if (reserved.InDatabase) {
      reserved.Connection = label.OpenUniqueValuesConnection();
      reserved.Table = UniqueValuesTableName(label.FileName(), object->GetObjectName(), object->GetCheckLastValue());
    } else {
      reserved.FileName = object->GetUniqueValuesFileName();
      object->SaveUniqueValue();  // recorded now, under the lock the check took
    }
    reservations.FLabel.push_back(reserved);
  }
}

// Gives back every value that JobSent has not made final. An exception leaving a destructor would
// end the program, so all of them are caught.
TUniqueValueReservations::~TUniqueValueReservations() {
  try {
    GiveBackAll();
  } catch (...) {
    // A database that fails while a run unwinds must not hide the run's own error.
  }
}

// From here on GiveBackLabel no longer reaches these values, but GiveBackAll still does, because
// the job as a whole can fail later.
void TUniqueValueReservations::LabelSent() {
  FJob.insert(FJob.end(), FLabel.begin(), FLabel.end());
  FLabel.clear();
}

void TUniqueValueReservations::JobSent() {
  // Values of a label not yet reported as sent are moved along first, so clearing the job makes
  // them final too.
  LabelSent();
  FJob.clear();
}

// Undoes the current label only; the values of labels already sent stay reserved.
void TUniqueValueReservations::GiveBackLabel() { GiveBack(FLabel); }

void TUniqueValueReservations::GiveBackAll() {
  GiveBack(FLabel);
  GiveBack(FJob);
}

void TUniqueValueReservations::GiveBack(std::vector<TReserved>& list) {
  std::vector<TReserved> pending;
  // The list is emptied before the first removal, so if one throws, the destructor's later call
  // does not try the same values again.
  pending.swap(list);
  // Newest first, the reverse of the order in which they were reserved.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->InDatabase) {
      DeleteUniqueValue(it->Connection, it->Table, it->Value);
    } else {
      // The lock needs a name to live until the end of this block; a temporary would be released
      // before the value is removed.
      std::shared_ptr<QLockFile> lock = LockUniqueValuesFile(it->FileName);
      RemoveUniqueValue(it->FileName, it->Value);
    }
  }
}

bool ShouldCheckLastValues(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (model->GetCheckLastValue()) return true;
  return false;
}

// The setting alone is not enough: a label with no object that must be unique does not need the
// database.
bool HasToCheckUniqueValuesInDatabase(const TThermalLabel& label) {
  if (!label.FUseDatabaseToCheckUniqueValues) return false;
  for (const auto& model : label.ThModels())
    if (model->GetMustHaveUniqueValue()) return true;
  return false;
}

// Besides deciding, this changes the label: the object named in the INI receives the global value
// as its text. Without an INI file there is no such object, and the INI switches count as off.
TPrePrintDecision CheckSomeThings(TThermalLabel& label) {
  TPrePrintDecision decision;
  const TMyIniFile* ini = label.GetIniFile();
  const QString globalName =
      ini ? ini->ReadString(QStringLiteral("ZmienneGlobalne"), QStringLiteral("Nazwa"), {}) : QString();
  const QString globalValue =
      ini ? ini->ReadString(QStringLiteral("ZmienneGlobalne"), QStringLiteral("Wartosc"), {}) : QString();
  const bool sscc = ini && ini->ReadBool(QStringLiteral("EAN128"), QStringLiteral("IncrementSSCC"), false);
  // The flags are cleared first because the loop mostly just raises them; a value left from an
  // earlier print would otherwise persist.
  label.FIncrementSSCC = false;
  label.FSendSingle = false;
  label.FShouldSendCitizenCodePage = false;
  const TPrinters printer = label.FPrinter;
  const QLocale locale;
  const QString upperGlobalName = globalName.isEmpty() ? QString() : locale.toUpper(globalName);
  for (const auto& model : label.ThModels()) {
    const QString name = model->GetObjectName();
    // The upper-case name is made only where it can matter (every record of a parameter file
    // comes through here): an ASCII name holds a marker in upper case only if it holds it in
    // any case, as the locale's upper case turns an ASCII letter into its own capital or none.
    const bool mayHoldMarker = !IsAsciiText(name) ||
                               name.contains(QLatin1String("SUMAKONTROLNA"), Qt::CaseInsensitive) ||
                               name.contains(QLatin1String("NUMERNADANIA"), Qt::CaseInsensitive);
    const QString upperName = mayHoldMarker || !globalName.isEmpty() ? locale.toUpper(name) : QString();
    // Done before this object's checks below, so that they compare the text that will print.
    if (!globalName.isEmpty() && upperName == upperGlobalName) model->SetText(globalValue);
    if (!TecModels.Contains(printer) && !SatoModels.Contains(printer) && model->ShouldBeSentAsBitmap())
      decision.SendGraphicsPerLabel = true;
    // Only the first entry of the GS1 table matters here. When enabled it forces single sending
    // whatever the INI says; the INI value decides only about FIncrementSSCC.
    if (auto* barcode = ModelAs<IObModelBarCode>(model.get());
        barcode && barcode->IsEAN128Code() && barcode->GetEAN128() && barcode->GetEAN128()[0].Enabled) {
      label.FSendSingle = true;
      label.FIncrementSSCC = sscc;
    }
    const bool counter = model->GetIsCounter();
    const bool numOrBarcode = IsCheckedCounterKind(*model);
    // Each line from here on adds one more reason why the printer cannot be left to repeat or
    // count this object by itself. The first that holds is enough, and later lines cannot take it
    // back.
    bool single =
        upperName.contains(QLatin1String("SUMAKONTROLNA")) || upperName.contains(QLatin1String("NUMERNADANIA"));
    single = single || (counter && model->ShouldBeUpdatedAsBitmap());
    single = single || (numOrBarcode && counter && (model->GetHexCounter() || AveryEltronModels.Contains(printer)));
    // Easy Plug printers count on through the copies of a label, which must all show one value.
    single = single || (numOrBarcode && counter && AveryModels.Contains(printer) && label.FPrintCopies > 1);
    single = single || (!CitizenModels.Contains(printer) && numOrBarcode && counter && model->GetFullASCIICounter());
    if (model->GetLink()) {
      const TStringList& sources = model->Sources();
      // The loop runs only while single is false, which is why the plain assignment inside cannot
      // lose an earlier true. It looks for a linked source that is a counter shown as TrueType
      // text.
      for (int i = 0; i < sources.Count() && !single; ++i) {
        IThObjectModel* source = label.GetModel(sources[i]);
        single = source && source->GetIsCounter() && ModelAs<IObModelTextTT>(source);
      }
    }
    single = single || FollowsCounterWithOwnValue(label, *model);
    // One such object decides for the whole label.
    if (single) label.FSendSingle = true;
    if (auto* text = ModelAs<IObModelText>(model.get()); text && text->GetPrinterFont() == pfTrueType)
      label.FShouldSendCitizenCodePage = true;
  }
  const int copies = label.FPrintCopies, columns = label.FColumns;
  // True when neither of copies and columns is a multiple of the other. Three copies in two
  // columns leave 1 and need single sending, as do two copies in three columns; four in two or two
  // in four divide evenly. The tests for above zero prevent a division by zero.
  const bool notDividing = (copies >= columns && columns > 0 && copies % columns != 0) ||
                           (columns >= copies && copies > 0 && columns % copies != 0);
  const bool globalPeelOff =
      ini && ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("GlobalWaitForPeelOff"), false);
  // These reasons hold for the label as a whole, so they are tested once, after the loop, and also
  // apply to a label without objects.
  if ((TecModels.Contains(printer) && copies > 1) || printer == pmDriver || printer == pmDriver2 || notDividing ||
      label.FAskBeforeEachLabel || ShouldCheckLastValues(label) || label.FWaitForPeelOff || globalPeelOff)
    label.FSendSingle = true;
  return decision;
}
