// libFuzzer target: a panel file (every byte after the first two) in which the panel designer
// swaps two buttons by a drop (SwapButtonSections); the first two bytes choose the two sections
// among those of the file and one it lacks. The swap is whole or nothing: either each of the two
// sections holds, once the panel is saved and read again, every key and value the other held,
// and every other section reads as before; or it raises EMyException with a message, only when
// an entry of the two could not be written back, and the panel is unchanged. Anything else is a
// fault. (A file holding broken UTF-16 is not compared after the save: it changes wherever the
// break stands.)
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "production/panels/panel_designer.h"
#include "support/fuzz_support.h"
#include "support/ini_section_view.h"

namespace {

QString ChosenSection(const QStringList& sections, std::uint8_t byte) {
  const qsizetype index = byte % (sections.size() + 1);
  return index < sections.size() ? sections[index] : QStringLiteral("Button9x9");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("panel_swap_fuzz");
  if (size < 2) return 0;
  const QString file = fuzz::WriteInput(QStringLiteral("operator.ini"), data + 2, size - 2);
  if (file.isEmpty()) return 0;
  try {
    TMyIniFile panel(file);
    panel.SetAutoSave(false);
    const QStringList sections = panel.ReadSections();
    const QString first = ChosenSection(sections, data[0]), second = ChosenSection(sections, data[1]);
    const bool oneCell = first.compare(second, Qt::CaseInsensitive) == 0;
    const QStringList before = panel.GetStrings();
    QList<QPair<QString, fuzz::TSectionView>> views;
    for (const QString& section : sections) views.append({section, fuzz::SectionView(panel, section)});
    const fuzz::TSectionView firstBefore = fuzz::SectionView(panel, first);
    const fuzz::TSectionView secondBefore = fuzz::SectionView(panel, second);
    const bool storable = fuzz::AllStorable(panel, first) && fuzz::AllStorable(panel, second);
    try {
      SwapButtonSections(panel, first, second);
    } catch (const EMyException& refused) {
      if (refused.Message().isEmpty() || storable || oneCell) __builtin_trap();
      if (panel.GetStrings() != before) __builtin_trap();  // refused after a change
      return 0;
    }
    if (!storable && !oneCell) __builtin_trap();  // a key that cannot come back was written
    // Broken UTF-16 changes wherever it stands once saved; the keys moved were checked above.
    if (!fuzz::WholeUnicode(panel)) return 0;
    panel.UpdateFile();
    const TMyIniFile saved(file);
    const fuzz::TSectionView firstAfter = fuzz::SectionView(saved, first);
    const fuzz::TSectionView secondAfter = fuzz::SectionView(saved, second);
    if (oneCell ? firstAfter != firstBefore : (firstAfter != secondBefore || secondAfter != firstBefore))
      __builtin_trap();
    for (const auto& [section, view] : views) {
      if (section.compare(first, Qt::CaseInsensitive) == 0 || section.compare(second, Qt::CaseInsensitive) == 0)
        continue;
      if (fuzz::SectionView(saved, section) != view) __builtin_trap();
    }
  } catch (const EMyException& e) {
    // A file that cannot be read or saved is an answer, told with a message.
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
