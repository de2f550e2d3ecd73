// libFuzzer target: a panel file (every byte after the first) brought from version 1 to the grid
// as operator mode does it (UpgradePanelIni); the first byte gives the grid's columns (low
// nibble) and lines (high nibble). The upgrade is whole or nothing: either the saved file reads
// as version 2 of that size, with each old button Button1 ... Button12 gone and every key and
// value of it in its grid section (over the keys that section had), and every other section as
// before; or it raises EMyException with a message, only when an old button holds an entry
// that could not be written back, and the panel and its file are unchanged. Anything else is a
// fault. (A file holding broken UTF-16 is not compared after the save: it changes wherever the
// break stands.)
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "production/panels/panel_upgrade.h"
#include "support/fuzz_support.h"
#include "support/ini_section_view.h"

namespace {

QString OldButton(int n) { return QStringLiteral("Button%1").arg(n); }

// Button1 -> Button1x1, Button2 -> Button2x1, Button3 -> Button1x2 ...
QString GridButton(int n) { return QStringLiteral("Button%1x%2").arg(2 - n % 2).arg((n + 1) / 2); }

bool IsNamed(const QString& section, const QString& name) { return section.compare(name, Qt::CaseInsensitive) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("panel_upgrade_fuzz");
  if (size < 1) return 0;
  const int columns = data[0] & 0x0F, lines = data[0] >> 4;
  const QString file = fuzz::WriteInput(QStringLiteral("operator.ini"), data + 1, size - 1);
  if (file.isEmpty()) return 0;
  try {
    TMyIniFile panel(file);
    panel.SetAutoSave(false);
    const QStringList before = panel.GetStrings();
    const QByteArray fileBefore = fuzz::Bytes(data + 1, size - 1);
    QList<QPair<QString, fuzz::TSectionView>> views;
    for (const QString& section : panel.ReadSections()) views.append({section, fuzz::SectionView(panel, section)});
    bool storable = true;
    for (int n = 1; n <= 12; ++n) storable = storable && fuzz::AllStorable(panel, OldButton(n));
    try {
      UpgradePanelIni(panel, 1, lines, columns);
    } catch (const EMyException& refused) {
      if (refused.Message().isEmpty() || storable) __builtin_trap();
      if (panel.GetStrings() != before) __builtin_trap();  // refused after a change
      QFile written(file);
      if (!written.open(QIODevice::ReadOnly) || written.readAll() != fileBefore) __builtin_trap();
      return 0;
    }
    if (!storable) __builtin_trap();  // a key that cannot come back was written
    if (!fuzz::WholeUnicode(panel)) return 0;
    const TMyIniFile saved(file);
    if (saved.ReadInteger(QStringLiteral("Panel"), QStringLiteral("Version"), 0) != CurrentPanelVersion ||
        saved.ReadInteger(QStringLiteral("Panel"), QStringLiteral("Columns"), -1) != columns ||
        saved.ReadInteger(QStringLiteral("Panel"), QStringLiteral("Lines"), -1) != lines)
      __builtin_trap();
    const auto viewBefore = [&views](const QString& name) {
      for (const auto& [section, view] : views)
        if (IsNamed(section, name)) return view;
      return fuzz::TSectionView{};
    };
    for (int n = 1; n <= 12; ++n) {
      if (saved.SectionExists(OldButton(n))) __builtin_trap();
      const fuzz::TSectionView old = viewBefore(OldButton(n));
      if (!old.isEmpty() &&
          fuzz::SectionView(saved, GridButton(n)) != fuzz::WrittenOver(viewBefore(GridButton(n)), old))
        __builtin_trap();
    }
    for (const auto& [section, view] : views) {
      bool moved = IsNamed(section, QStringLiteral("Panel"));
      for (int n = 1; n <= 12; ++n) moved = moved || IsNamed(section, OldButton(n)) || IsNamed(section, GridButton(n));
      if (!moved && fuzz::SectionView(saved, section) != view) __builtin_trap();
    }
  } catch (const EMyException& e) {
    // A file that cannot be read or saved is an answer, told with a message.
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
