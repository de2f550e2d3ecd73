// libFuzzer target: arbitrary bytes (UTF-8) as a panel button pasted from the clipboard into
// the panel designer: the text applied to one button's section of a panel
// (ApplyButtonClipboardText), the panel written as the file's lines and read again, and the
// program the designer asks about before it stores the paste (ClipboardButtonProgram).
// A paste changes only its own button: every other section reads as before. The program
// asked about is the one the button then holds. Copying the pasted button and pasting that
// gives the same button. A paste refused (a line the file could not give back) changes nothing.
// Anything else is a fault.
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "production/panels/button_clipboard.h"
#include "production/panels/panel_designer.h"
#include "support/fuzz_support.h"

namespace {

const QStringList kPanelButtonLines{
    QStringLiteral("[Panel]"),     QStringLiteral("Version=2"),    QStringLiteral("Columns=2"),
    QStringLiteral("Lines=1"),     QStringLiteral("[Button1x1]"),  QStringLiteral("LabelName=a.vlx"),
    QStringLiteral("[Button2x1]"), QStringLiteral("ButtonType=2"), QStringLiteral("ExecuteFile=/bin/true"),
    QStringLiteral("[Other]"),     QStringLiteral("Caption=kept"),
};
const QString kPastedSection = QStringLiteral("Button1x1");

// Every section but the pasted one, as "section/key=value" lines.
QStringList OtherSections(const TMyIniFile& ini) {
  QStringList lines;
  for (const QString& section : ini.ReadSections()) {
    if (section.compare(kPastedSection, Qt::CaseInsensitive) == 0) continue;
    for (const QString& entry : ini.ReadSectionValues(section)) lines << section + u'/' + entry;
  }
  return lines;
}

std::unique_ptr<TMyIniFile> PanelOf(const QStringList& lines) {
  auto ini = std::make_unique<TMyIniFile>(QString());
  ini->SetAutoSave(false);
  ini->SetStrings(lines);
  return ini;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("panel_button_fuzz");
  const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
  try {
    const std::unique_ptr<TMyIniFile> panel = PanelOf(kPanelButtonLines);
    const QStringList before = OtherSections(*panel);
    const QString program = ClipboardButtonProgram(text);
    const QStringList whole = panel->GetStrings();
    try {
      if (!ApplyButtonClipboardText(*panel, kPastedSection, text)) {
        if (!program.isEmpty()) __builtin_trap();  // no paste: no program to ask about
        return 0;
      }
    } catch (const EMyException& refused) {
      // A button the file could not hold whole changes nothing.
      if (refused.Message().isEmpty() || panel->GetStrings() != whole) __builtin_trap();
      return 0;
    }
    // As the designer saves it and operator mode reads it.
    const std::unique_ptr<TMyIniFile> saved = PanelOf(panel->GetStrings());
    if (OtherSections(*saved) != before) __builtin_trap();
    if (saved->ReadString(kPastedSection, QStringLiteral("ExecuteFile"), QString()).trimmed() != program)
      __builtin_trap();
    const QString copy = ButtonClipboardText(*saved, kPastedSection);
    if (copy.isEmpty()) return 0;
    const std::unique_ptr<TMyIniFile> again = PanelOf(kPanelButtonLines);
    if (!ApplyButtonClipboardText(*again, kPastedSection, copy)) __builtin_trap();
    const std::unique_ptr<TMyIniFile> savedAgain = PanelOf(again->GetStrings());
    if (savedAgain->ReadSectionValues(kPastedSection) != saved->ReadSectionValues(kPastedSection)) __builtin_trap();
  } catch (const EMyException& e) {
    if (e.Message().isEmpty()) __builtin_trap();
  }
  return 0;
}
