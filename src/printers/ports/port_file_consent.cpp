/*
 * Decides whether a port named by a label may be opened, given what that would do to the file
 * system. The name is first classified and its path looked up, giving an effect; no effect allows
 * the port at once. Otherwise a defined printer on the same file vouches for it, and only then is
 * the consent function asked. No state is kept, so each call looks at the disk anew.
 */
#include "printers/ports/port_file_consent.h"

#include "app/language.h"
#include "app/user_messages.h"

#include <QFileInfo>

namespace {

QString CanonicalOrAbsolute(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();  // empty when it does not exist
  // The fallback lets two spellings of a file not yet created still match: in /tmp, "out.prn" and
  // "/tmp/out.prn" both give "/tmp/out.prn".
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

TPortFileEffect PortFileEffect(const QString& portName, const TQueueExists& queueExists) {
  const TPortAddress a = ClassifyPortName(portName, queueExists);
  if (a.Kind != TPortKind::File) return TPortFileEffect::None;
  const TNameHere here = NameHere(a.Path);
  // A bare name is written only where a file stands, and never creates one: the open refuses
  // anything else.
  if (a.BareName && here != TNameHere::File) return TPortFileEffect::None;
  // A link to nothing creates the file it points to.
  if (here == TNameHere::Nothing || here == TNameHere::LinkToNothing) return TPortFileEffect::Creates;
  // Devices, FIFOs and sockets are written, never truncated.
  return here == TNameHere::File ? TPortFileEffect::Overwrites : TPortFileEffect::None;
}

bool PortUsedByDefinedPrinter(const QString& portName, const std::vector<std::unique_ptr<TPrinterInfo>>& printers) {
  if (portName.isEmpty()) return false;
  const QString target = CanonicalOrAbsolute(portName);
  for (const auto& p : printers) {
    // An entry marked IsChanged does not count as defined, so it cannot vouch for its own port.
    if (!p || p->IsChanged || p->PortName.isEmpty()) continue;
    if (p->PortName == portName || CanonicalOrAbsolute(p->PortName) == target) return true;
  }
  return false;
}

bool MayUsePortFromLabel(const QString& portName, const std::vector<std::unique_ptr<TPrinterInfo>>& printers,
                         const TPortFileConsent& consent, const TQueueExists& queueExists) {
  const TPortFileEffect effect = PortFileEffect(portName, queueExists);
  if (effect == TPortFileEffect::None) return true;
  if (PortUsedByDefinedPrinter(portName, printers)) return true;
  // Calling an empty std::function throws, hence the test before the call.
  return consent && consent(ClassifyPortName(portName, queueExists).Path, effect);
}

bool AskPortFileConsent(const QString& path, TPortFileEffect effect) {
  if (effect == TPortFileEffect::None) return true;
  // Overwriting is the fallback, so a new effect would get that question unless added here.
  const QString key = effect == TPortFileEffect::Creates   ? QStringLiteral("strPortFileCreateQuestion")
                      : effect == TPortFileEffect::Appends ? QStringLiteral("strLabelFileAppendQuestion")
                                                           : QStringLiteral("strPortFileOverwriteQuestion");
  const QString text = GetLangText(key).replace(QStringLiteral("%s"), path);
  return ShowMessageBox(GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Question, mbYesNo, mrNo) == mrYes;
}
