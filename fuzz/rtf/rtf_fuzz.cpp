// libFuzzer target: arbitrary text as the rich text (RTF) of a TrueType text object. The
// reader fills a document and gives the plain text; what it read is written as RTF again
// and read back, as a save and a later open do. It never throws: anything but a return (a
// crash, a read past the end, a hang) is a fault. Bytes are UTF-8, as label files hold them.
#include <QTextDocument>

#include "model/truetype/rtf_reader.h"
#include "model/truetype/rtf_writer.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("rtf_fuzz");
  const QString rtf = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument document;
  ReadRtf(rtf, document);
  RtfPlainText(rtf);
  QTextDocument again;
  ReadRtf(WriteRtf(document), again);
  return 0;
}
