// libFuzzer target: arbitrary bytes as a label file of each kind (plain XML, compressed XML,
// the older binary format). Opening may refuse the file with EMyException; anything else
// (a crash, a read past the end, a hang) is a fault. What opens is written as XML again. The
// first byte chooses the kind.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/label_file_io.h"
#include "document/thermal_label.h"
#include "model/barcode_model_kind.h"
#include "model/basic_model_kinds.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "printers/printer_models.h"

namespace {
const std::array<const char*, 3> Extensions{".xml", ".vlx", ".vlt"};

QString Prepare() {
  static std::unique_ptr<QTemporaryDir> folder;
  if (folder) return folder->path();
  static int argc = 1;
  static char name[] = "label_file_fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("VEROLANT_NONINTERACTIVE", "1");
  static QGuiApplication app(argc, argv);
  InitLanguageLists();
  LoadLanguage("EN");
  RegisterBasicModelKinds();
  RegisterBarcodeModelKind();
  RegisterBitmapPictureModelKind();
  RegisterTextTTModelKind();
  folder = std::make_unique<QTemporaryDir>();
  return folder->path();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString folder = Prepare();
  if (size == 0) return 0;
  const QString fileName = folder + "/input" + Extensions[data[0] % Extensions.size()];
  {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
  }
  TThermalLabel label(pmCLP621, QStringList{}, QStringLiteral("fuzz"));
  label.SetProcShowErrors([](const QStringList&) {});
  TLoadOptions options;
  options.DontStartWeighing = true;
  options.DontOpenDatabase = true;
  try {
    LoadLabel(label, fileName, options);
    // What opened is written again as XML (kept objects among it), as a save would.
    PlainLabelBytes(label);
  } catch (const EMyException&) {
  }
  return 0;
}
