#include "document/print_run/label_file_counters.h"

#include "document/print_run/print_stopped.h"

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/program_settings.h"
#include "base/text_numbers.h"
#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/print_run/label_file_return.h"
#include "document/print_run/print_counters.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <pugixml.hpp>
#include <sys/stat.h>
#include <thread>

namespace {

// A global counter keeps its value in the shared counters file, not in the label's.
bool IsKeptCounter(const IThObjectModel& model) {
  return model.GetIsCounter() && !model.GetLink() && model.GetSaveValue() && !model.GetGlobalCounter();
}

// The label was read from or saved to its name, whatever stands there this moment: an editor
// that saves by renaming the old file away (label.xml to label.xml~) and writing a new one, a
// file moved away and back, or something that is no label file put at the name (a named pipe,
// a folder) leaves the label away from its name, and a print then looks for the file again
// (ReadLabelOnDisk) rather than going on as a label that has no file and printing the counters
// from memory.
bool HasOwnFile(const TThermalLabel& label) { return !label.FNew && !label.FName.isEmpty(); }

bool HasKeptCounter(const TThermalLabel& label) {
  for (const auto& model : label.ThModels())
    if (IsKeptCounter(*model)) return true;
  return false;
}

using Clock = std::chrono::steady_clock;

// A label file that did not come back to its name: the print, or the write after it, fails
// with this reason alone.
class ELabelFileNotBack : public EMyException {
 public:
  using EMyException::EMyException;
};

}  // namespace

// Whether a read looks again for a label file away from its name, what ends the wait early
// (the print's stop request), and whom it tells that it waits. One look serves one take of
// numbers (its lock, reads and writes): the wait runs LabelFileReturnWait from the first look
// that found no regular file at the name and is never started anew by a later try (only the
// stop ends it early), so the print waits the time it says whatever lock waits come between.
struct TLabelFileLook {
  bool On = false;
  // Before the labels go out: a file that does not come back leaves nothing printed.
  bool BeforeLabels = false;
  std::function<bool()> StopRequested;
  TSharedFileLockWaitNotice Notice;
  // The end of the wait, set at the first look that found the name away.
  std::shared_ptr<std::optional<Clock::time_point>> Until = std::make_shared<std::optional<Clock::time_point>>();

  Clock::time_point Deadline() const {
    if (!*Until) *Until = Clock::now() + LabelFileReturnWait;
    return **Until;
  }
  // The wait began and its time is over.
  bool Over() const { return *Until && Clock::now() >= **Until; }
};

namespace {

// A look of the writes after the labels went out: no stop ends it, nothing is shown.
TLabelFileLook LookAgainAfterLabels() {
  TLabelFileLook look;
  look.On = true;
  return look;
}

// A print's look again before its labels go out: its stop request ends the wait, which the
// label's user interface shows.
TLabelFileLook LookAgainBeforeLabels(const TThermalLabel& label, const std::function<bool()>& stopRequested) {
  TLabelFileLook look;
  look.On = true;
  look.BeforeLabels = bool(stopRequested);
  look.StopRequested = stopRequested;
  if (stopRequested) look.Notice = label.FLockWaitNotice;
  return look;
}

// Whether the label file comes back into its name before the look's wait is over (polled).
// Throws "strParPrintStopped" as soon as the look's stop request says the print was stopped
// meanwhile. The look's notice is told while it waits.
bool LabelFileCameBackInTime(const QString& name, const TLabelFileLook& look) {
  if (LabelFileInPlace(name)) return true;
  const Clock::time_point deadline = look.Deadline();
  if (Clock::now() >= deadline) return false;
  return LabelFileCameBack(name, deadline, look.StopRequested, look.Notice);
}

// Why a print found no label file at its name for the whole wait; readError: why the last
// read failed, which names what stands there instead of a file (a named pipe, a folder).
// Before the labels: a sentence of its own, that nothing was printed and how to go on (and,
// on a line after it, what stands at the name); after them, the reason the counters could not
// be read.
ELabelFileNotBack LabelFileNotBack(const QString& name, const TLabelFileLook& look, const QString& readError) {
  const QString seconds =
      QString::number(std::chrono::duration_cast<std::chrono::seconds>(LabelFileReturnWait).count());
  const QFileInfo left(name);
  const bool somethingElse = left.exists() && !left.isFile();
  if (look.BeforeLabels) {
    QString text = FillPlaceholders(GetLangText(QStringLiteral("strLabelFileNotBackNothingPrinted")), {name, seconds});
    if (somethingElse) text += u'\n' + readError;
    return ELabelFileNotBack(text);
  }
  const QString reason =
      somethingElse ? readError : FillPlaceholders(GetLangText(QStringLiteral("strLabelFileNotBack")), {name, seconds});
  return ELabelFileNotBack(FillPlaceholders(GetLangText(QStringLiteral("strLabelCountersUnreadable")), {name, reason}));
}

// The label file as it was read once: its bytes, what the file was then, and the label they
// hold in a document of its own (no database, no scale).
struct TLabelOnDisk {
  QByteArray Bytes;
  TFileStamp Stamp;
  std::unique_ptr<TThermalLabel> Label;
};

// Reads the label file. With lookAgain on, a file away from its name (nothing there, an empty
// file, or something that is no regular file) is waited for as the look says, and one
// replaced while it was read is read again, a few seconds at most, before the read fails; a
// file that did not come back fails it with ELabelFileNotBack.
TLabelOnDisk ReadLabelOnDisk(const TThermalLabel& label, const TLabelFileLook& lookAgain = {}) {
  const TMyIniFile* ini = label.GetIniFile();
  const auto rereadUntil = Clock::now() + LabelFileReturnWait;
  for (;;) {
    TLabelOnDisk disk;
    disk.Label = std::make_unique<TThermalLabel>(label.FPrinter, ini ? ini->GetStrings() : QStringList{}, QString(),
                                                 &label.Settings());
    // The document's own load already told its warnings.
    disk.Label->SetProcShowErrors([](const QStringList&) {});
    TLoadOptions options;
    options.DontStartWeighing = true;
    options.DontOpenDatabase = true;
    const TFileStamp before = lookAgain.On ? StampOfFile(label.FName) : TFileStamp{};
    try {
      disk.Bytes = ReadLabelFile(label.FName, &disk.Stamp);
      LoadLabelFromBytes(*disk.Label, label.FName, disk.Bytes, options);
      return disk;
    } catch (const EMyException& e) {
      if (lookAgain.On) {
        // Away: the file is looked for. Another file than the one that failed (it came back
        // between the read and this look): read again.
        if (!LabelFileInPlace(label.FName)) {
          if (LabelFileCameBackInTime(label.FName, lookAgain)) continue;
          throw LabelFileNotBack(label.FName, lookAgain, e.Message());
        }
        if (Clock::now() < rereadUntil && StampOfFile(label.FName) != before) continue;
      }
      throw EMyException(
          FillPlaceholders(GetLangText(QStringLiteral("strLabelCountersUnreadable")), {label.FName, e.Message()}));
    }
  }
}

// The counter of that name the stored file keeps (the file's own setting counts: a run makes
// every counter keep its value while it goes on).
IThObjectModel* KeptInFile(const TThermalLabel& stored, const QString& name) {
  IThObjectModel* kept = stored.GetModel(name);
  return kept && IsKeptCounter(*kept) ? kept : nullptr;
}

// Empty while the file still keeps every counter this document took from it (or read, saved
// or wrote there); otherwise the name of a counter it lacks: another label was copied or saved
// over it, and numbers written into it would bring back the old label or count in one that is
// not printed.
QString CounterTheFileLacks(const TThermalLabel& label, const TThermalLabel& stored) {
  if (label.FCountersFile != label.FName) return {};
  QStringList names = label.FCountersAsInFile.keys();
  names.sort();
  for (const QString& name : names)
    if (!KeptInFile(stored, name)) return name;
  return {};
}

// The reason, naming the file and the counter it lacks, when the file is another label now.
QString OtherLabelReason(const TThermalLabel& label, const TThermalLabel& stored) {
  const QString lacked = CounterTheFileLacks(label, stored);
  if (lacked.isEmpty()) return {};
  return FillPlaceholders(GetLangText(QStringLiteral("strLabelFileLacksCounter")), {label.FName, lacked});
}

// What a label that replaced the label file is, said inside the reason of a print.
QString AnotherLabelNow(const QString& lacked) {
  return FillPlaceholders(GetLangText(QStringLiteral("strLabelFileIsAnotherLabel")), {lacked});
}

// The value a kept counter goes on from, of the window's and the file's (TCountersTake).
QString TakenText(const TThermalLabel& label, const IThObjectModel& model, const QString& inFile, TCountersTake take) {
  const QString shown = model.GetText();
  switch (take) {
    case TCountersTake::FileValues:
      return inFile;
    case TCountersTake::Further:
      return FurtherCounterText(model, shown, inFile);
    case TCountersTake::ForPrint:
      break;
  }
  const QString name = model.GetObjectName();
  const auto asInFile = label.FCountersAsInFile.constFind(name);
  if (label.FCountersFile != label.FName || (asInFile != label.FCountersAsInFile.cend() && *asInFile == shown))
    return inFile;
  // Moved on by this window's print, which the file never got: no number of it prints again.
  const auto asPrinted = label.FCountersAsPrinted.constFind(name);
  if (asPrinted != label.FCountersAsPrinted.cend() && *asPrinted == shown)
    return FurtherCounterText(model, shown, inFile);
  return shown;  // the user's
}

// The kept counters take the texts the file read holds (as take says), and the document
// remembers the file's as the file's. The reason when the file is another label now (nothing
// taken then).
QString TakeCounters(TThermalLabel& label, const TThermalLabel& stored,
                     TCountersTake take = TCountersTake::FileValues) {
  if (QString other = OtherLabelReason(label, stored); !other.isEmpty()) return other;
  QHash<QString, QString> asInFile;
  for (const auto& model : label.ThModels()) {
    if (!IsKeptCounter(*model)) continue;
    const IThObjectModel* kept = KeptInFile(stored, model->GetObjectName());
    if (!kept) continue;  // a counter new in this document has no value in the file yet
    model->SetText(TakenText(label, *model, kept->GetText(), take));
    asInFile.insert(model->GetObjectName(), kept->GetText());
  }
  label.UpdateValues(true);
  label.FCountersFile = label.FName;
  label.FCountersAsInFile = asInFile;
  return {};
}

// The content of the model's Text element as the program's writer puts it (a barcode's holds
// its settings in front of the value).
QString StoredText(IThObjectModel& model) {
  pugi::xml_document scratch;
  pugi::xml_node component = scratch.append_child("Component");
  model.SaveXML(component);
  return QString::fromUtf8(component.child("Text").text().get());
}

struct TCountersWritten {
  bool Ok = false;
  bool OtherValues = false;  // the file holds other values than expected: nothing was written
  QString Lacked;            // a counter the file lacks: it is another label now (nothing written)
  TFileStamp Stamp;          // the file as this write left it
  QString Error;             // names the file
  bool NotBack = false;      // the file did not come back to its name: Error says it all
};

// Tries of a write whose file another program (one that takes no lock) saved meanwhile.
constexpr int CounterWriteTries = 5;

// Reads the label file, checks it is still the label the counters came from, and writes the
// kept counters' values (after increment more labels) into its bytes: in the XML kinds only
// each counter's Text changes, every other byte stays; the binary record is written anew from
// the label read. The file must still be the one read when the write replaces it; one that
// another program saved meanwhile is read again and the edit made anew, so its change stays.
// takeFirst: the counters are taken from the file first, as it says (a batch's numbers go on
// from the file).
// expected: the values the file must hold, else nothing is written (OtherValues). A file
// missing from its name is looked for again (ReadLabelOnDisk).
TCountersWritten WriteCounters(TThermalLabel& label, int increment, std::optional<TCountersTake> takeFirst,
                               const QHash<QString, QString>* expected, const TLabelFileLook& lookAgain) {
  TCountersWritten result;
  for (int attempt = 1;; ++attempt) {
    TLabelOnDisk disk;
    try {
      disk = ReadLabelOnDisk(label, lookAgain);
    } catch (const ELabelFileNotBack& e) {
      result.Error = e.Message();
      result.NotBack = true;
      return result;
    } catch (const EPrintStopped&) {
      throw;  // a stop while the file was looked for is a stop, not a file that could not be saved
    } catch (const EMyException& e) {
      result.Error = e.Message();
      return result;
    }
    TThermalLabel& stored = *disk.Label;
    result.Lacked = CounterTheFileLacks(label, stored);
    if (!result.Lacked.isEmpty()) {
      result.Error = OtherLabelReason(label, stored);
      return result;
    }
    if (takeFirst) TakeCounters(label, stored, *takeFirst);
    if (expected) {
      for (auto it = expected->cbegin(); it != expected->cend(); ++it) {
        const IThObjectModel* kept = KeptInFile(stored, it.key());
        if (!kept || kept->GetText() != it.value()) {
          result.OtherValues = true;
          return result;
        }
      }
    }
    QList<std::pair<QString, QString>> asInFile, elementTexts;
    for (const auto& model : label.ThModels()) {
      if (!model->GetIsCounter() || model->GetLink() || model->GetGlobalCounter()) continue;
      IThObjectModel* kept = KeptInFile(stored, model->GetObjectName());
      if (!kept) continue;
      const QString text = increment == 0 ? model->GetText() : AdvancedCounterText(*model, increment);
      if (kept->GetText() != text) {
        kept->SetText(text);
        elementTexts.append({model->GetObjectName(), StoredText(*kept)});
      }
      asInFile.append({model->GetObjectName(), kept->GetText()});
    }
    result.Stamp = disk.Stamp;
    if (!elementTexts.isEmpty()) {
      std::optional<QByteArray> bytes;
      try {
        bytes = LabelFileWithComponentTexts(label.FName, disk.Bytes, elementTexts);
        // The binary record, or a text whose encoding does not give its bytes back exactly.
        if (!bytes) bytes = LabelFileBytes(stored);
      } catch (const std::exception& e) {
        result.Error = label.FName + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return result;
      }
      const TFileWriteOutcome written = WriteFileWhole(label.FName, *bytes, &disk.Stamp);
      // A file taken from its name between the read and the write (an editor's save) is
      // read again, as one changed meanwhile is; nothing was written.
      const bool vanished = lookAgain.On && written.Error == ENOENT;
      if ((written.Changed || vanished) && attempt < CounterWriteTries) continue;
      if (!written.Ok()) {
        if (written.Error != 0) label.Settings().RememberSaveError(written.Error);
        const QString notAFile = NotWrittenFileText(label.FName);
        result.Error = notAFile.isEmpty() ? label.FName + QStringLiteral(": ") + written.Reason() : notAFile;
        return result;
      }
      result.Stamp = StampOfFile(label.FName);
      label.FCounterSaveIgnored = false;  // the file takes the numbers again
    }
    label.FCountersFile = label.FName;
    for (const auto& [name, text] : asInFile) label.FCountersAsInFile.insert(name, text);
    result.Ok = true;
    return result;
  }
}

// Before the labels, a lock that cannot be made also says that nothing was printed and how to
// go on.
TSharedFileLockTexts LabelLockTexts(bool beforeLabels = false) {
  return {GetLangText(QStringLiteral("strLabelFileLocked")), GetLangText(QStringLiteral("strLabelFileLockNotMade")),
          beforeLabels ? GetLangText(QStringLiteral("strLabelFileLockNotMadeNothingPrinted")) : QString()};
}

// The label file's lock, unless this process holds it already. A wait before labels go out
// ends with a stop of the print, and the user is told of it; one that writes back what went
// out does neither. A look before labels also ends the wait for another station's lock once
// the label file has been away from its name for the look's whole wait (the station may be
// waiting for the file itself): the print then fails as the file did not come back.
std::unique_ptr<TSharedFileLock> LockLabelFile(const TThermalLabel& label, const TLabelFileLook& look = {}) {
  if (SharedFileLockedHere(label.FName)) return nullptr;
  const std::function<bool()>& stopRequested = look.StopRequested;
  if (!stopRequested) return LockSharedFile(label.FName, LabelLockTexts(look.BeforeLabels), 120000);
  const QString name = label.FName;
  bool awayTooLong = false;
  const auto stopOrAway = [&] {
    if (stopRequested()) return true;
    if (LabelFileInPlace(name)) return false;
    look.Deadline();
    awayTooLong = look.Over();
    return awayTooLong;
  };
  try {
    return LockSharedFile(label.FName, LabelLockTexts(look.BeforeLabels), 120000, stopOrAway, label.FLockWaitNotice);
  } catch (const EPrintStopped&) {
    if (awayTooLong && !stopRequested()) {
      QString readError;
      try {
        ReadLabelFile(name);
      } catch (const EMyException& e) {
        readError = e.Message();  // what stands at the name
      }
      throw LabelFileNotBack(label.FName, look, readError);
    }
    throw;
  }
}

}  // namespace

bool KeepsCountersInFile(const TThermalLabel& label) {
  // Asked for every record a script prints: the file is looked at only for a kept counter.
  return HasKeptCounter(label) && HasOwnFile(label);
}

namespace {

void TakeCountersFromLabelFile(TThermalLabel& label, TCountersTake take, const TLabelFileLook& lookAgain) {
  const TLabelOnDisk disk = ReadLabelOnDisk(label, lookAgain);
  if (const QString other = TakeCounters(label, *disk.Label, take); !other.isEmpty()) throw EMyException(other);
}

}  // namespace

void TakeCountersFromLabelFile(TThermalLabel& label, TCountersTake take) {
  TakeCountersFromLabelFile(label, take, TLabelFileLook{});
}

QString FurtherCounterText(const IThObjectModel& counter, const QString& a, const QString& b) {
  // The digits the counter counts with, compared as numbers of one width: a trailing check
  // digit never decides, as the digits before it differ wherever the numbers do.
  const int base = counter.GetHexCounter() ? 16 : counter.GetFullASCIICounter() ? 36 : 10;
  QString digitsA = KeepDigitsOfBase(a, base).toUpper(), digitsB = KeepDigitsOfBase(b, base).toUpper();
  const qsizetype width = std::max(digitsA.size(), digitsB.size());
  digitsA = digitsA.rightJustified(width, u'0');
  digitsB = digitsB.rightJustified(width, u'0');
  const bool aFurther = counter.GetStep() < 0 ? digitsA < digitsB : digitsA > digitsB;
  return aFurther ? a : b;
}

std::shared_ptr<TLabelFileLook> LabelFileLookBeforeLabels(const TThermalLabel& label,
                                                          const std::function<bool()>& stopRequested) {
  return std::make_shared<TLabelFileLook>(LookAgainBeforeLabels(label, stopRequested));
}

bool WriteCountersIntoLabelFile(TThermalLabel& label, int increment, QString* error, const TLabelFileLook* look) {
  const TCountersWritten written =
      WriteCounters(label, increment, std::nullopt, nullptr, look ? *look : LookAgainAfterLabels());
  // Before the labels, a file that did not come back ends the print: no retry of a save helps.
  if (look && written.NotBack) throw EMyException(written.Error);
  if (!written.Ok && error) *error = written.Error;
  return written.Ok;
}

void RememberCountersAsInFile(TThermalLabel& label) {
  label.FCountersFile = label.FName;
  label.FCounterSaveIgnored = false;
  label.FCountersAsInFile.clear();
  for (const auto& model : label.ThModels())
    if (IsKeptCounter(*model)) label.FCountersAsInFile.insert(model->GetObjectName(), model->GetText());
  label.FCountersAsPrinted = label.FCountersAsInFile;
}

void RememberCountersAsPrinted(TThermalLabel& label) {
  label.FCountersAsPrinted.clear();
  for (const auto& model : label.ThModels())
    if (IsKeptCounter(*model)) label.FCountersAsPrinted.insert(model->GetObjectName(), model->GetText());
}

void ForgetCounterEditsKeptInFile(TThermalLabel& label) {
  if (!KeepsCountersInFile(label) || label.FCountersFile != label.FName) return;
  for (const auto& model : label.ThModels()) {
    if (!IsKeptCounter(*model)) continue;
    const auto asInFile = label.FCountersAsInFile.constFind(model->GetObjectName());
    const auto asPrinted = label.FCountersAsPrinted.constFind(model->GetObjectName());
    const bool inFile = asInFile != label.FCountersAsInFile.cend() && *asInFile == model->GetText();
    const bool printed = asPrinted != label.FCountersAsPrinted.cend() && *asPrinted == model->GetText();
    if (!inFile && !printed) return;
  }
  label.SetModified(false);
  for (const auto& model : label.ThModels()) model->SetModified(false);
}

bool SaveLabelKeepingFileCounters(TThermalLabel& label, QString* error) {
  if (!KeepsCountersInFile(label) || label.FCountersFile != label.FName) return PerformSaving(label, error);
  std::unique_ptr<TSharedFileLock> lock;
  try {
    lock = LockLabelFile(label);
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
  std::unique_ptr<TThermalLabel> stored;
  try {
    stored = ReadLabelOnDisk(label).Label;
  } catch (const EMyException&) {
    // A file that is no label any more keeps no counters to go on from.
  }
  bool taken = false;
  for (const auto& model : label.ThModels()) {
    if (!stored || !IsKeptCounter(*model)) continue;
    const IThObjectModel* kept = KeptInFile(*stored, model->GetObjectName());
    if (!kept) continue;
    // The file's value unless the user changed the counter here (or this window printed past it).
    const QString text = TakenText(label, *model, kept->GetText(), TCountersTake::ForPrint);
    if (text == model->GetText()) continue;
    model->SetText(text);
    taken = true;
  }
  if (taken) label.UpdateValues(true);
  return PerformSaving(label, error);
}

std::unique_ptr<TSharedFileLock> LockLabelFileCounters(TThermalLabel& label, const std::function<bool()>& stopRequested,
                                                       TCountersTake take, const TLabelFileLook* look) {
  if (!HasOwnFile(label) || SharedFileLockedHere(label.FName)) return nullptr;
  // A print's numbers wait a moment for a file away from its name (an editor's save), the
  // wait for the lock included.
  const TLabelFileLook own = look ? *look : LookAgainBeforeLabels(label, stopRequested);
  auto lock = LockLabelFile(label, own);
  TakeCountersFromLabelFile(label, take, own);
  return lock;
}

// ---- a batch ----

QString SettledCountersMessage(TFileCountersSettled settled, const QString& reason, const QString& fileName) {
  switch (settled) {
    case TFileCountersSettled::Saved:
      return {};
    case TFileCountersSettled::SavedThenReplaced:
      return reason;
    case TFileCountersSettled::NotSaved:
      break;
  }
  return GetLangText(QStringLiteral("strFileWasNotSaved")) + QStringLiteral(": ") + fileName + QLatin1Char('\n') +
         reason;
}

// A label whose file is missing from its name this moment (an editor's save) is still the
// file's: its batch looks for the file again when it takes its numbers.
TLabelFileCounterBatch::TLabelFileCounterBatch(TThermalLabel& label) : L(label), FActive(KeepsCountersInFile(label)) {
  if (FActive) ++L.FFileCountersReserved;
}

TLabelFileCounterBatch::~TLabelFileCounterBatch() {
  try {
    Settle();
  } catch (...) {
    // The print's own error is the one the caller learns about.
  }
  if (FActive) --L.FFileCountersReserved;
}

void TLabelFileCounterBatch::Reserve(int quantity, const QString& notSaved) {
  if (!FActive) return;
  FModifiedBefore = L.HasEdits();
  const std::function<bool()> stopRequested = PrintStopRequest(L);
  // The file may be away from its name a moment (an editor's save): looked for again, for one
  // wait that the wait for the lock is part of.
  const TLabelFileLook look = LookAgainBeforeLabels(L, stopRequested);
  const std::unique_ptr<TSharedFileLock> lock = LockLabelFile(L, look);
  const TCountersWritten written = WriteCounters(L, quantity, TCountersTake::ForPrint, nullptr, look);
  // Another label in the file is no failure to save: the file is left to it, and says so.
  if (!written.Lacked.isEmpty())
    throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strLabelFileReplacedNothingSent")),
                                        {L.FName, AnotherLabelNow(written.Lacked)}));
  if (!written.Ok) {
    // A stop while the file was looked for is a stop, not a file that could not be saved.
    if (stopRequested && stopRequested()) throw EPrintStopped();
    // A file that did not come back says that nothing was printed and how to go on.
    if (written.NotBack) throw EMyException(written.Error);
    throw EMyException(notSaved + u' ' + written.Error);
  }
  FReservedFile = written.Stamp;
  FReserved = true;
}

TFileCountersSettled TLabelFileCounterBatch::Settle(QString* error) {
  if (!FReserved) return TFileCountersSettled::Saved;
  FReserved = false;
  // However it settles: counters the file holds as the window shows them are no change to save.
  struct TForgetEdits {
    TLabelFileCounterBatch& B;
    ~TForgetEdits() {
      RememberCountersAsPrinted(B.L);
      if (!B.FModifiedBefore) ForgetCounterEditsKeptInFile(B.L);
    }
  } forgetEdits{*this};
  // What Reserve wrote into the file, and whether the counters stand there now.
  const QHash<QString, QString> reserved = L.FCountersAsInFile;
  bool sentAll = true;
  for (const auto& model : L.ThModels())
    if (IsKeptCounter(*model) && reserved.contains(model->GetObjectName()))
      sentAll = sentAll && reserved.value(model->GetObjectName()) == model->GetText();
  QString notSaved;
  if (!sentAll && GiveBackLabelFileCounters(L, &notSaved)) return TFileCountersSettled::Saved;
  // Nothing to write back, or the write-back failed. A file that is not the one Reserve wrote
  // is looked at: a label copied over it meanwhile (or bytes that are no label) took the
  // numbers written for this batch with it. Those were saved before the labels went out, so
  // the labels printed used none that a later print of this label could take again.
  QString replaced;
  try {
    if (StampOfFile(L.FName) != FReservedFile) {
      const TLabelOnDisk disk = ReadLabelOnDisk(L, LookAgainAfterLabels());
      if (const QString lacked = CounterTheFileLacks(L, *disk.Label); !lacked.isEmpty())
        replaced = AnotherLabelNow(lacked);
    }
  } catch (const EMyException& e) {
    replaced = e.Message();
  }
  if (!replaced.isEmpty()) {
    if (error)
      *error = FillPlaceholders(GetLangText(QStringLiteral("strLabelFileReplacedWhilePrinting")), {L.FName, replaced});
    return TFileCountersSettled::SavedThenReplaced;
  }
  if (sentAll) return TFileCountersSettled::Saved;
  if (error) *error = notSaved;
  return TFileCountersSettled::NotSaved;
}

void TLabelFileCounterBatch::SettleAfterPortFailure(bool lastLabelTakenInPart) {
  if (FReserved && lastLabelTakenInPart) {
    FReserved = false;
    // The run put the counters back to where that label started; the file holds the values
    // after the batch, which are what the next print goes on from.
    for (const auto& model : L.ThModels())
      if (IsKeptCounter(*model))
        if (const auto reserved = L.FCountersAsInFile.constFind(model->GetObjectName());
            reserved != L.FCountersAsInFile.cend())
          model->SetText(*reserved);
    return;
  }
  try {
    Settle();
  } catch (...) {
    // The port's failure is the one the caller learns about.
  }
}

bool GiveBackLabelFileCounters(TThermalLabel& label, QString* error) {
  // What this document last wrote into the file: the values the file must still hold.
  const QHash<QString, QString> written = label.FCountersAsInFile;
  bool differs = false;
  for (const auto& model : label.ThModels())
    if (IsKeptCounter(*model) && written.contains(model->GetObjectName()))
      differs = differs || written.value(model->GetObjectName()) != model->GetText();
  if (!differs) return true;  // the file holds what the labels sent left
  try {
    const std::unique_ptr<TSharedFileLock> lock = LockLabelFile(label);
    const TCountersWritten back = WriteCounters(label, 0, std::nullopt, &written, LookAgainAfterLabels());
    // Another print went on from the written numbers: this document goes on from the file,
    // or from its own value where that lies further (its print went on without the file).
    if (back.OtherValues) {
      TakeCountersFromLabelFile(label, TCountersTake::Further);
      return true;
    }
    if (!back.Ok && error) *error = back.Error;
    return back.Ok;
  } catch (const EMyException& e) {
    if (error) *error = e.Message();
    return false;
  }
}
