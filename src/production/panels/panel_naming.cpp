#include "production/panels/panel_naming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "production/panels/panel_files.h"

namespace {

const QString kPanelSection = QStringLiteral("Panel");
const QString kPanelDescriptionKey = QStringLiteral("Description");

// Characters a file name on a Windows share cannot hold, the path separators, and the three
// that the panel file's own syntax or the operator's command line cannot carry in a name.
const QString kForbiddenCharacters = QStringLiteral("/\\<>:\"|?*,= ");

QString Txt(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// "What went wrong" for a file: the message of a failed write names the file and its reason.
[[noreturn]] void FailFile(const QString& fileName, const QString& reason) {
  throw EMyException(FillPlaceholders(Txt("strPanelNotSaved"), {QDir::toNativeSeparators(fileName), reason}));
}

// The panel file's content with the description set, written whole to fileName through a
// temporary file (an existing file of that name is replaced only when the write succeeded).
void WritePanel(const QString& fileName, const QStringList& lines, const QString& description) {
  if (QFileInfo(fileName).isDir()) FailFile(fileName, Txt("strPanelNameInUse"));
  TMyIniFile target(QString{});
  target.SetAutoSave(false);
  target.SetStrings(lines);
  target.WriteString(kPanelSection, kPanelDescriptionKey, description);
  target.Rename(fileName, false);
  target.SetAutoSave(false);
  try {
    target.UpdateFile();
  } catch (const EMyException& error) {
    FailFile(fileName, error.Message());
  }
}

QStringList PanelLines(const QString& fileName) {
  try {
    TMyIniFile source(fileName);
    source.SetAutoSave(false);
    return source.GetStrings();
  } catch (const EMyException& error) {
    FailFile(fileName, error.Message());
  }
}

}  // namespace

QString ForbiddenPanelNameText(const QString& name) {
  if (name.contains(QStringLiteral(".."))) return QStringLiteral("..");
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || kForbiddenCharacters.contains(c)) return QString(c);
  return QString();
}

TPanelNameProblem CheckPanelName(const QString& name, const QString& previousName, const QString& folder,
                                 const QString& defaultPanelText) {
  if (name.compare(defaultPanelText, Qt::CaseInsensitive) == 0) return TPanelNameProblem::Reserved;
  if (!ForbiddenPanelNameText(name).isEmpty()) return TPanelNameProblem::ReservedChars;
  if (name.size() < 2) return TPanelNameProblem::TooShort;
  if (name.size() > PanelNameMaxLength) return TPanelNameProblem::TooLong;
  if (!previousName.isEmpty() && name.compare(previousName, Qt::CaseInsensitive) == 0) return TPanelNameProblem::None;
  const QStringList existing = PanelNames(folder, QString());
  for (qsizetype i = 1; i < existing.size(); ++i)
    if (existing[i].compare(name, Qt::CaseInsensitive) == 0) return TPanelNameProblem::Exists;
  return TPanelNameProblem::None;
}

QString PanelNameProblemText(TPanelNameProblem problem, const QString& name) {
  switch (problem) {
    case TPanelNameProblem::None:
      return QString();
    case TPanelNameProblem::Reserved:
      return Txt("strReserverdPanelName");
    case TPanelNameProblem::ReservedChars:
      return FillPlaceholders(Txt("strPanelNameReservedChars"),
                              {QLatin1Char('"') + ForbiddenPanelNameText(name) + QLatin1Char('"')});
    case TPanelNameProblem::TooShort:
      return Txt("strPanelNameToShort");
    case TPanelNameProblem::TooLong:
      return FillPlaceholders(Txt("strPanelNameTooLong"), {QString::number(PanelNameMaxLength)});
    case TPanelNameProblem::Exists:
      return Txt("strPanelNameExist");
  }
  return QString();
}

void CreatePanelFile(const QString& folder, const QString& name, const QString& description, const QString& copyFrom) {
  const QString fileName = PanelFileName(folder, name);
  if (QFileInfo::exists(fileName)) FailFile(fileName, Txt("strPanelNameInUse"));
  const QStringList lines = !copyFrom.isEmpty() && QFileInfo(copyFrom).isFile() ? PanelLines(copyFrom) : QStringList();
  WritePanel(fileName, lines, description);
}

void RenamePanelFile(const QString& folder, const QString& oldName, const QString& newName,
                     const QString& description) {
  const QString oldFile = PanelFileName(folder, oldName);
  const QString newFile = PanelFileName(folder, newName);
  if (!QFileInfo(oldFile).isFile()) FailFile(oldFile, Txt("strPanelFileMissing"));
  const QStringList lines = PanelLines(oldFile);

  if (oldName.compare(newName, Qt::CaseInsensitive) == 0) {
    // Only the letter case changes: on a file system that does not tell case apart both names
    // are one file, so writing the new one would overwrite the old and removing the old would
    // lose both. The description goes into the file, which is then renamed in place.
    WritePanel(oldFile, lines, description);
    if (oldName != newName && !QFile::rename(oldFile, newFile)) FailFile(newFile, QFile(oldFile).errorString());
    return;
  }

  if (QFileInfo::exists(newFile)) FailFile(newFile, Txt("strPanelNameInUse"));
  WritePanel(newFile, lines, description);
  QFile old(oldFile);
  if (!old.remove()) {
    // Two panels with one content would be a surprise: the new file goes again and the old
    // panel stays what it was.
    const QString reason = old.errorString();
    QFile::remove(newFile);
    FailFile(oldFile, reason);
  }
}
