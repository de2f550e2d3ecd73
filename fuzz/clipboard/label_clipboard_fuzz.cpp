// libFuzzer target: arbitrary text as the label clipboard's exchange text, pasted as the label
// window pastes it: the objects it holds are made and read, inserted into a label (names made
// unique, links following renamed objects), and copied as exchange text again. Text that is
// no clipboard text adds nothing; a reader may refuse an object with EMyException; anything
// else is a fault.
#include "base/my_exception.h"
#include "document/label_clipboard.h"
#include "document/thermal_label.h"
#include "model/barcode_model_kind.h"
#include "model/basic_model_kinds.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/printer_models.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::StartApplication("label_clipboard_fuzz");
    RegisterBasicModelKinds();
    RegisterBarcodeModelKind();
    RegisterBitmapPictureModelKind();
    RegisterTextTTModelKind();
    return true;
  }();
  (void)ready;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  TThermalLabel label(pmCLP621, QStringList{}, QStringLiteral("fuzz"));
  label.SetProcShowErrors([](const QStringList&) {});
  try {
    TSelected pasted;
    pasted.GetFromClipboardTxt(text, label);
    if (pasted.IsEmpty()) return 0;
    InsertPastedModels(label, pasted);
    // A second paste into the same label: every name is taken now.
    InsertPastedModels(label, pasted);
    pasted.CopyToClipboardAsText();
  } catch (const EMyException&) {
  }
  return 0;
}
