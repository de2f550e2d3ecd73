// libFuzzer target: arbitrary bytes into the common object-record readers (binary at every
// version gate, and XML). A reader may refuse the data with EMyException; anything else
// (a crash, a read past the end, a hang) is a fault.
#include <QBuffer>
#include <QGuiApplication>
#include <QStringList>

#include <array>
#include <cstdint>
#include <pugixml.hpp>

#include "app/language.h"
#include "base/my_exception.h"
#include "model/load_context.h"
#include "model/record_stream.h"
#include "model/th_object_model.h"

namespace {
const std::array<double, 8> Versions{1.00, 1.02, 1.16, 1.26, 1.31, 1.32, 1.35, 1.37};

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  static int argc = 1;
  static char name[] = "object_record_fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  InitLanguageLists();
  LoadLanguage("EN");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  TThObjectModel model(nullptr);
  TLoadContext load;
  try {
    if (selector & 0x80) {
      pugi::xml_document document;
      if (document.load_buffer(bytes.constData(), bytes.size())) model.LoadXML(document.first_child(), load);
    } else {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      TRecordReader reader(buffer, Versions[selector % Versions.size()]);
      if (selector & 0x40)
        model.Import(reader);
      else
        model.Load(reader, load);
      if (buffer.pos() > bytes.size()) __builtin_trap();
    }
  } catch (const EMyException&) {
  }
  return 0;
}
