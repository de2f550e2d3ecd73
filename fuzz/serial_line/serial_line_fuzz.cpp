// libFuzzer target: arbitrary bytes as what a serial device sends to operator mode's
// serial-data wait (TSerialLineReader). The first byte sets how many bytes the port hands
// over per read (1 to 64) and whether it fails once the bytes run out (bit 7); the rest is
// the device's stream. Every line given back holds no line end and no NUL and is shorter
// than MaxSerialLineLength; after an error the reader goes on reading. Each line is also
// read as the wait's port name (WaitForDataDevice).
#include "production/operator/serial_line.h"
#include "support/fuzz_support.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("serial_line_fuzz");
  if (size < 1) return 0;
  const std::int64_t chunk = (data[0] & 0x3F) + 1;
  const bool failsAtEnd = data[0] & 0x80;
  const char* stream = reinterpret_cast<const char*>(data + 1);
  const std::int64_t length = std::int64_t(size - 1);
  std::int64_t at = 0;
  const TByteSource source = [&](char* buffer, std::int64_t n) -> std::int64_t {
    if (at >= length) return failsAtEnd ? -1 : 0;
    const std::int64_t count = std::min({n, chunk, length - at});
    std::memcpy(buffer, stream + at, size_t(count));
    at += count;
    return count;
  };
  TSerialLineReader reader;
  // Each call consumes at least one byte until the stream ends, so this many calls suffice.
  for (std::int64_t calls = 0; calls <= length + 1; ++calls) {
    QString line;
    const TSerialLineStatus status = reader.Read(source, line);
    if (status == TSerialLineStatus::Line) {
      if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')) || line.contains(QChar(0)) ||
          line.size() >= MaxSerialLineLength)  // one character per byte (the ANSI code page)
        __builtin_trap();
      (void)WaitForDataDevice(line);
    }
    if (at >= length && status != TSerialLineStatus::Line) break;
  }
  return 0;
}
