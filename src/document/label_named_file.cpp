/*
 * Decides whether a label may append to a named file: one in the label's or the program's own
 * folders passes, any other needs the user's consent, and refusal is an exception.
 */
#include "document/label_named_file.h"

#include "base/my_exception.h"
#include "document/thermal_label.h"
#include "platform/folders.h"

#include <QFileInfo>

namespace {
// The folder is compared by its real path, so "../" and links lead nowhere unnoticed.
bool FileIsInsideFolder(const QString& file, const QString& folder) {
  if (folder.isEmpty()) return false;
  // Only the parent is resolved, so the file need not exist yet; a missing folder resolves to
  // empty and gives false.
  const QString dir = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
  const QString root = QFileInfo(folder).canonicalFilePath();
  // The added slash keeps /labels2 from counting as inside /labels.
  return !dir.isEmpty() && !root.isEmpty() && (dir == root || dir.startsWith(root + QLatin1Char('/')));
}
}  // namespace

void CheckFileLabelAppendsTo(const TThermalLabel& label, const QString& fileName, const QString& refused) {
  const QString message = refused + QStringLiteral(": ") + fileName;
  const QFileInfo info(fileName);
  // An existing folder or device is refused before consent is considered.
  if (info.exists() && !info.isFile()) throw EMyException(message);
  const bool trusted =
      (!label.FName.isEmpty() && FileIsInsideFolder(fileName, QFileInfo(label.FName).absolutePath())) ||
      FileIsInsideFolder(fileName, Folders::ProgramFolder()) ||
      FileIsInsideFolder(fileName, Folders::WritableProgramFolder());
  if (!trusted && !label.PortFileConsent()(info.absoluteFilePath(), TPortFileEffect::Appends))
    throw EMyException(message);
}
