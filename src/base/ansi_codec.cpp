#include "base/ansi_codec.h"

#include <QStringDecoder>

#include <iconv.h>

#include <QByteArray>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kDefaultCodePage = 1250;

QByteArray IconvName(int codePage) {
  switch (codePage) {
    case 65001:
      return "UTF-8";
    case 20127:
      return "ASCII";
    case 936:
      return "GBK";
    case 950:
      return "BIG5";
    default:
      break;
  }
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + QByteArray::number(codePage - 28590);
  return "CP" + QByteArray::number(codePage);
}

// One pair of converters per code page and thread: iconv descriptors keep state and must
// not be shared between threads, and opening them anew for every log line is wasteful.
struct TConverters {
  iconv_t To = iconv_t(-1);
  iconv_t From = iconv_t(-1);
  int CodePage = 0;
  // The code page writes U+0000..U+007F as the bytes 00..7F (not so in EBCDIC or UTF-16),
  // so a text of those characters alone needs no conversion: most printer texts are such.
  bool AsciiAsIs = false;
  // For a single-byte code page: what each UTF-16 code unit becomes, asked of iconv itself, so
  // a text converts by lookups (a print sends every object's command through here). A page
  // known to write one byte for every character fills it as characters are first met (asking
  // for all 65,536 costs more than printing a label of a thousand texts); any other page asks
  // for all of them at once and keeps the table only when each took one byte.
  std::vector<std::int16_t> ByteOf;
  bool ByteOfTried = false;
  // For a plain single-byte page: the character each byte reads as (a byte the page leaves
  // undefined as U+0080..U+00FF, as the whole-text conversion reads it), so a text reads by
  // lookups; empty for every other page.
  std::vector<char16_t> CharOf;
  bool CharOfTried = false;
};

constexpr std::int16_t kNoByte = -1;     // the code page has no such character: '?'
constexpr std::int16_t kDropped = -2;    // iconv writes nothing for it
constexpr std::int16_t kNotAsked = -3;   // not met yet (a table filled on demand)
constexpr std::int16_t kMultiByte = -4;  // the character takes more than one byte

// Code pages whose converter turns each character into one byte on its own. CP1255 and
// CP1258 are not among them: their converters compose and decompose characters.
bool IsPlainSingleBytePage(int codePage) {
  switch (codePage) {
    case 437:
    case 850:
    case 852:
    case 866:
    case 874:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1256:
    case 1257:
    case 20127:
      return true;
    default:
      return codePage >= 28591 && codePage <= 28605;
  }
}

bool WritesAsciiAsIs(iconv_t to) {
  char in[128 * 4] = {};
  for (int u = 0; u < 128; ++u) in[u * 4] = char(u);
  char out[128 * 4];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  iconv(to, nullptr, nullptr, nullptr, nullptr);
  const size_t rc = iconv(to, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv(to, nullptr, nullptr, nullptr, nullptr);
  if (rc == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 128) return false;
  for (int u = 0; u < 128; ++u)
    if (out[u] != char(u)) return false;
  return true;
}

bool IsUndefinedByte(iconv_t from, char byte);

// What one code unit (no surrogate) becomes: its byte, kNoByte, kDropped or kMultiByte.
std::int16_t ByteOfUnit(iconv_t to, iconv_t from, char16_t u) {
  char in[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), 0, 0};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  const size_t rc = iconv(to, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv(to, nullptr, nullptr, nullptr, nullptr);
  const size_t written = sizeof out - outLeft;
  if (rc == size_t(-1)) {
    // As the whole-text conversion does: U+0080..U+009F stand for bytes the code page
    // leaves undefined.
    if (u >= 0x80 && u <= 0x9F && IsUndefinedByte(from, char(u))) return std::int16_t(u);
    return kNoByte;
  }
  if (written > 1) return kMultiByte;
  return written == 0 ? kDropped : std::int16_t(uchar(out[0]));
}

// The byte of every UTF-16 code unit (a surrogate stands for U+FFFD), or an empty table when
// some character takes more than one byte.
std::vector<std::int16_t> SingleByteTable(iconv_t to, iconv_t from) {
  std::vector<std::int16_t> table(0x10000, kNoByte);
  for (char32_t u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    table[u] = ByteOfUnit(to, from, char16_t(u));
    if (table[u] == kMultiByte) return {};
  }
  for (char16_t u = 0xD800; u <= 0xDFFF; ++u) table[u] = table[0xFFFD];
  return table;
}

// The text through the code page's table; false when a character met for the first time
// takes more than one byte (the table is then dropped and the text must go through iconv).
bool ThroughTable(const QString& text, TConverters& c, QByteArray& out) {
  const qsizetype size = text.size();
  out.resize(size);  // never more bytes than code units; written through a pointer
  char* const first = out.data();
  char* next = first;
  const char16_t* const units = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < size; ++i) {
    char16_t u = units[i];
    if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
      *next++ = '?';  // no single-byte code page has a character beyond U+FFFF
      ++i;
      continue;
    }
    if (QChar::isSurrogate(u)) u = 0xFFFD;  // as the whole-text conversion reads it
    std::int16_t byte = c.ByteOf[u];
    if (byte == kNotAsked) {
      byte = c.ByteOf[u] = ByteOfUnit(c.To, c.From, u);
      if (byte == kMultiByte) {
        c.ByteOf.clear();
        return false;
      }
    }
    if (byte >= 0)
      *next++ = char(byte);
    else if (byte == kNoByte)
      *next++ = '?';
  }
  out.truncate(next - first);
  return true;
}

bool IsAscii(const QString& text) {
  for (const QChar ch : text)
    if (ch.unicode() >= 0x80) return false;
  return true;
}

class TConverterCache {
 public:
  ~TConverterCache() {
    for (auto& [page, c] : Items) {
      if (c.To != iconv_t(-1)) iconv_close(c.To);
      if (c.From != iconv_t(-1)) iconv_close(c.From);
    }
  }
  TConverters& Get(int codePage) {
    auto it = Items.find(codePage);
    if (it != Items.end()) return it->second;
    TConverters c;
    c.CodePage = codePage;
    const QByteArray name = IconvName(codePage);
    c.To = iconv_open(name.constData(), "UTF-32LE");
    c.From = iconv_open("UTF-32LE", name.constData());
    if (c.To != iconv_t(-1)) c.AsciiAsIs = WritesAsciiAsIs(c.To);
    return Items.emplace(codePage, c).first->second;
  }

 private:
  std::map<int, TConverters> Items;
};

TConverters& ConvertersFor(int codePage) {
  thread_local TConverterCache cache;
  TConverters& c = cache.Get(codePage);
  if (c.To != iconv_t(-1) && c.From != iconv_t(-1)) return c;
  return cache.Get(AnsiCodePage());
}

QByteArray Utf32(const QString& text) {
  const QList<uint> ucs4 = text.toUcs4();  // unpaired surrogates become U+FFFD
  QByteArray bytes;
  bytes.reserve(ucs4.size() * 4);
  for (uint u : ucs4) {
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    bytes.append(b, 4);
  }
  return bytes;
}

// Runs iconv over the whole input. On an input unit the target cannot take, onBad
// appends a replacement to the output and says how many input bytes to skip.
template <typename OnBad>
QByteArray Run(iconv_t cd, const QByteArray& input, OnBad onBad) {
  QByteArray out;
  if (input.isEmpty()) return out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> buffer(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = size_t(input.size());
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), qsizetype(buffer.size() - outLeft));
    if (rc != size_t(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (an incomplete sequence at the end): replace and go on.
    const size_t skip = onBad(in, inLeft, out);
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state (stateful encodings).
  char* outPtr = buffer.data();
  size_t outLeft = buffer.size();
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer.data(), qsizetype(buffer.size() - outLeft));
  return out;
}

// True when the single byte is no character of the code page (not merely the first byte
// of a longer sequence).
bool IsUndefinedByte(iconv_t from, char byte) {
  iconv(from, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {byte};
  char outBuffer[16];
  char* inPtr = in;
  char* outPtr = outBuffer;
  size_t inLeft = 1;
  size_t outLeft = sizeof outBuffer;
  const size_t rc = iconv(from, &inPtr, &inLeft, &outPtr, &outLeft);
  const bool undefined = rc == size_t(-1) && errno == EILSEQ;
  iconv(from, nullptr, nullptr, nullptr, nullptr);
  return undefined;
}

QString FromUtf32(const QByteArray& bytes) {
  QString s;
  s.reserve(bytes.size() / 4);
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  for (qsizetype i = 0; i + 3 < bytes.size(); i += 4) {
    const char32_t u = char32_t(p[i]) | char32_t(p[i + 1]) << 8 | char32_t(p[i + 2]) << 16 | char32_t(p[i + 3]) << 24;
    s += QChar::fromUcs4(u);
  }
  return s;
}

// The character of every byte of a plain single-byte page, or an empty table when a byte
// does not read as exactly one UTF-16 unit.
std::vector<char16_t> SingleCharTable(iconv_t from) {
  std::vector<char16_t> table(256);
  for (int b = 0; b < 256; ++b) {
    const QString read = FromUtf32(Run(from, QByteArray(1, char(b)), [](char* at, size_t, QByteArray& out) {
      const char u[4] = {*at, 0, 0, 0};
      out.append(u, 4);
      return size_t(1);
    }));
    if (read.size() != 1) return {};
    table[size_t(b)] = read.at(0).unicode();
  }
  return table;
}

bool IsAsciiBytes(const QByteArray& bytes) {
  for (const char b : bytes)
    if (uchar(b) >= 0x80) return false;
  return true;
}

}  // namespace

bool IsCodePageSupported(int codePage) {
  const QByteArray name = IconvName(codePage);
  iconv_t cd = iconv_open(name.constData(), "UTF-32LE");
  if (cd == iconv_t(-1)) return false;
  iconv_close(cd);
  return true;
}

int AnsiCodePage() {
  // Asked for every printer command: the usual unset variable costs no text made of it.
  if (qEnvironmentVariableIsEmpty("VEROLANT_ANSI_CODEPAGE")) return kDefaultCodePage;
  const QString setting = qEnvironmentVariable("VEROLANT_ANSI_CODEPAGE").trimmed();
  if (setting.isEmpty()) return kDefaultCodePage;
  static const QRegularExpression shape(QStringLiteral("^(?:cp|windows-?)?([0-9]{3,5})$"),
                                        QRegularExpression::CaseInsensitiveOption);
  const auto match = shape.match(setting);
  const int page = match.hasMatch() ? match.captured(1).toInt() : 0;
  if (page > 0 && IsCodePageSupported(page)) return page;
  static std::atomic<bool> warned{false};  // once per run, whichever thread asks first
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "VEROLANT_ANSI_CODEPAGE=\"%s\" names no known code page; using %d\n",
                 setting.toLocal8Bit().constData(), kDefaultCodePage);
  }
  return kDefaultCodePage;
}

QByteArray ToCodePage(const QString& text, int codePage) {
  if (text.isEmpty()) return QByteArray();
  TConverters& c = ConvertersFor(codePage);
  if (c.To == iconv_t(-1)) return text.toLatin1();  // not even the fallback opened
  if (c.AsciiAsIs && IsAscii(text)) return text.toLatin1();
  if (!c.ByteOfTried) {
    c.ByteOfTried = true;
    if (c.From != iconv_t(-1)) {
      if (IsPlainSingleBytePage(c.CodePage))
        c.ByteOf.assign(0x10000, kNotAsked);
      else
        c.ByteOf = SingleByteTable(c.To, c.From);
    }
  }
  if (!c.ByteOf.empty()) {
    QByteArray out;
    if (ThroughTable(text, c, out)) return out;
  }
  iconv_t from = c.From;
  return Run(c.To, Utf32(text), [from](char* at, size_t left, QByteArray& out) {
    // U+0080..U+009F stand for bytes the code page leaves undefined (that is how they are
    // read), so they go back to those bytes and a text read and written again keeps them.
    const uint u =
        left >= 4 ? uint(uchar(at[0])) | uint(uchar(at[1])) << 8 | uint(uchar(at[2])) << 16 | uint(uchar(at[3])) << 24
                  : 0;
    out.append(u >= 0x80 && u <= 0x9F && IsUndefinedByte(from, char(u)) ? char(u) : '?');
    return left < 4 ? left : size_t(4);
  });
}

QString FromCodePage(const QByteArray& bytes, int codePage) {
  if (bytes.isEmpty()) return QString();
  TConverters& c = ConvertersFor(codePage);
  if (c.From == iconv_t(-1)) return QString::fromLatin1(bytes);
  // Parameter files and printer answers are mostly ASCII, which such a page reads as it is.
  if (c.AsciiAsIs && IsAsciiBytes(bytes)) return QString::fromLatin1(bytes);
  if (!c.CharOfTried) {
    c.CharOfTried = true;
    if (IsPlainSingleBytePage(c.CodePage)) c.CharOf = SingleCharTable(c.From);
  }
  if (!c.CharOf.empty()) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char b : bytes) *out++ = c.CharOf[uchar(b)];
    return text;
  }
  return FromUtf32(Run(c.From, bytes, [](char* at, size_t, QByteArray& out) {
    const char b[4] = {*at, 0, 0, 0};  // the byte as U+00xx
    out.append(b, 4);
    return size_t(1);
  }));
}

QByteArray ToAnsi(const QString& text) { return ToCodePage(text, AnsiCodePage()); }

QString FromAnsi(const QByteArray& bytes) { return FromCodePage(bytes, AnsiCodePage()); }

QString ToAnsiBase64(const QString& text) { return QString::fromLatin1(ToAnsi(text).toBase64()); }

QString FromAnsiBase64(const QString& stored) {
  // Qt's default decoding already skips characters outside the alphabet; non-Latin-1
  // characters are dropped first so toLatin1 cannot turn them into alphabet letters.
  QByteArray ascii;
  ascii.reserve(stored.size());
  for (const QChar ch : stored)
    if (ch.unicode() < 128) ascii.append(static_cast<char>(ch.unicode()));
  return FromAnsi(QByteArray::fromBase64(ascii));
}

QString DecodeTextFileBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return decoder.decode(bytes.mid(2));
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return FromAnsi(bytes);
}
