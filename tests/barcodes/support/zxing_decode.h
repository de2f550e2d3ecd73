#pragma once
// Decodes what our encoders produce with zxing-cpp, an independent reader.
//
// Debian's libZXing 1.4 is built with assertions on: merging results from the downscale
// pyramid, and stacked DataBar, abort the process. So downscaling is off, every decode runs in
// a forked child that reports through a pipe, and a child that dies is retried with isPure.
// Header-only on purpose: the test programs compile *_test.cpp files only.

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/ReadBarcode.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "barcodes/bit_matrix.h"

struct TZxDecoded {
  std::string Format;       // "QRCode", "DataMatrix", "PDF417", "DataBar", ...
  std::string SymbologyId;  // "]Q1", "]d2", ...
  bool GS1 = false;         // content type GS1 (FNC1 in first position)
  std::string Text;         // UTF-8 text as the reader interprets it
  std::string Bytes;        // the decoded content bytes, before character set conversion
  std::string EcLevel;
  std::string Error;  // empty when the symbol decoded cleanly
};

struct TZxOptions {
  ZXing::BarcodeFormats Formats = ZXing::BarcodeFormat::Any;
  int ModulePixels = 4;  // pixels per module, both ways
  int RowPixels = 0;     // pixels per matrix row; 0 = ModulePixels (stacked linear symbols want taller rows)
  int QuietModules = 4;  // light modules added on every side
  bool Pure = false;
};

namespace ZxDetail {

inline void PutString(std::string& out, const std::string& s) {
  uint32_t n = uint32_t(s.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += s;
}

inline bool GetString(const std::string& in, size_t& pos, std::string& s) {
  uint32_t n = 0;
  if (pos + sizeof n > in.size()) return false;
  std::memcpy(&n, in.data() + pos, sizeof n);
  pos += sizeof n;
  if (pos + n > in.size()) return false;
  s.assign(in, pos, n);
  pos += n;
  return true;
}

inline std::string Serialize(const ZXing::Results& results) {
  std::string out;
  for (const auto& r : results) {
    PutString(out, ZXing::ToString(r.format()));
    PutString(out, r.symbologyIdentifier());
    PutString(out, r.contentType() == ZXing::ContentType::GS1 ? "1" : "0");
    PutString(out, r.text());
    const auto& b = r.bytes();
    PutString(out, std::string(b.begin(), b.end()));
    PutString(out, r.ecLevel());
    PutString(out, r.error() ? ZXing::ToString(r.error()) : std::string());
  }
  return out;
}

inline std::vector<TZxDecoded> Deserialize(const std::string& in) {
  std::vector<TZxDecoded> out;
  size_t pos = 0;
  while (pos < in.size()) {
    TZxDecoded d;
    std::string gs1;
    if (!GetString(in, pos, d.Format) || !GetString(in, pos, d.SymbologyId) || !GetString(in, pos, gs1) ||
        !GetString(in, pos, d.Text) || !GetString(in, pos, d.Bytes) || !GetString(in, pos, d.EcLevel) ||
        !GetString(in, pos, d.Error))
      break;
    d.GS1 = gs1 == "1";
    out.push_back(std::move(d));
  }
  return out;
}

// Runs one decode in a child process; false when the child did not end normally.
inline bool DecodeInChild(const std::vector<uint8_t>& lum, int w, int h, const ZXing::DecodeHints& hints,
                          std::vector<TZxDecoded>& results) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    std::string data =
        Serialize(ZXing::ReadBarcodes(ZXing::ImageView(lum.data(), w, h, ZXing::ImageFormat::Lum), hints));
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = write(fds[1], data.data() + done, data.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string data;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    data.append(buf, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  results = Deserialize(data);
  return true;
}

}  // namespace ZxDetail

// Decodes an 8-bit grey image (0 dark, 255 light), row-major, w × h.
inline std::vector<TZxDecoded> ZxDecodeImage(const std::vector<uint8_t>& lum, int w, int h,
                                             ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any,
                                             bool pure = false) {
  ZXing::DecodeHints hints;
  hints.setFormats(formats).setTryHarder(true).setTryRotate(true).setTryDownscale(false).setIsPure(pure);
  std::vector<TZxDecoded> results;
  if (ZxDetail::DecodeInChild(lum, w, h, hints, results)) return results;
  results.clear();
  hints.setIsPure(true);
  if (!pure && ZxDetail::DecodeInChild(lum, w, h, hints, results)) return results;
  TZxDecoded failed;
  failed.Error = "decoder aborted";
  return {failed};
}

// Paints a module matrix with a quiet zone, scaled up, and decodes it.
inline std::vector<TZxDecoded> ZxDecodeMatrix(const TBitMatrix& m, const TZxOptions& o = {}) {
  const int mp = o.ModulePixels, rp = o.RowPixels > 0 ? o.RowPixels : o.ModulePixels;
  const int w = (m.Width() + 2 * o.QuietModules) * mp;
  const int h = m.Height() * rp + 2 * o.QuietModules * mp;
  std::vector<uint8_t> lum(size_t(w) * size_t(h), 255);
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      if (m.Get(x, y))
        for (int py = 0; py < rp; ++py) {
          uint8_t* row = lum.data() + size_t(o.QuietModules * mp + y * rp + py) * size_t(w);
          std::memset(row + (o.QuietModules + x) * mp, 0, size_t(mp));
        }
  return ZxDecodeImage(lum, w, h, o.Formats, o.Pure);
}

// The first cleanly decoded symbol, if any.
inline std::optional<TZxDecoded> ZxDecodeOne(const TBitMatrix& m, const TZxOptions& o = {}) {
  for (auto& r : ZxDecodeMatrix(m, o))
    if (r.Error.empty() && !r.Format.empty()) return r;
  return std::nullopt;
}

// One row of modules of a linear symbol (true = bar), drawn 2 pixels per module and 60 pixels
// tall with a 10-module quiet zone, and the first symbol read from it.
inline std::optional<TZxDecoded> ZxDecodeModuleRow(const std::vector<bool>& modules, ZXing::BarcodeFormats formats) {
  TBitMatrix row(int(modules.size()), 1);
  for (size_t x = 0; x < modules.size(); ++x) row.Set(int(x), 0, modules[x]);
  TZxOptions o;
  o.Formats = formats;
  o.ModulePixels = 2;
  o.RowPixels = 60;
  o.QuietModules = 10;
  return ZxDecodeOne(row, o);
}
