/*
 * Carries out the two network transfers of the support feature with libcurl: downloading the
 * help-desk configuration and sending the mail. Both follow the same path: check the input before
 * any connection, initialise the library, set the options of their own, then take the TLS rules
 * from SecureTls and the timeout, error and cancel handling from CommonOptions, and run one
 * blocking transfer. The handle keeps pointers to local buffers and to the cancel flag, so these
 * must stay alive until the transfer returns.
 */
#include "document/support/support_transport.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/lazy_library.h"

namespace {

// libcurl is loaded when the first transfer starts (platform/lazy_library.h); its soname has
// stayed libcurl.so.4 since 2006.
TLazyLibrary& CurlLibrary() {
  static TLazyLibrary library("libcurl.so.4");
  return library;
}

// Looks the function up by name in the library loaded at run time, with its type taken from the
// curl header. Each curl function called here goes through this macro; a direct call would make
// the program need libcurl at link time.
#define VL_CURL(name) LazyFunction<decltype(::name)>(CurlLibrary(), #name)

struct TCurlGlobal {
  TCurlGlobal() { VL_CURL(curl_global_init)(CURL_GLOBAL_DEFAULT); }
};
// A function-local static is initialised once even when several threads arrive together, so the
// global initialisation runs before the first handle and is not repeated.
void EnsureCurl() { static TCurlGlobal global; }

using TCurl = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

constexpr qsizetype MaxConfigBytes = 256 * 1024;

// TooLarge keeps the refusal by size apart from other failures, because curl reports just a write
// error for it.
struct TDownload {
  QByteArray Bytes;
  bool TooLarge = false;
};

// Returning fewer bytes than were offered makes curl end the transfer. The limit is 262144 bytes:
// with 262000 held, a block of 144 still fits, while one of 145 is refused whole.
size_t WriteBytes(char* data, size_t size, size_t count, void* target) {
  auto* download = static_cast<TDownload*>(target);
  const size_t length = size * count;
  if (download->Bytes.size() + static_cast<qsizetype>(length) > MaxConfigBytes) {
    download->TooLarge = true;
    return 0;
  }
  download->Bytes.append(data, static_cast<qsizetype>(length));
  return length;
}

// A value other than 0 makes curl abort, so a cancel also takes effect while a transfer is
// running.
int Progress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic_bool*>(cancel)->load() ? 1 : 0;
}

// The system's trusted certificates and those of caFile, as one PEM bundle.
QByteArray TrustedCertificates(const QString& caFile) {
  QByteArray bundle;
  // The places used by Debian-like and Red Hat-like systems; the first one that opens is taken and
  // the other is not read.
  for (const char* system : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"}) {
    QFile file(QString::fromLatin1(system));
    if (file.open(QIODevice::ReadOnly)) {
      bundle = file.readAll();
      break;
    }
  }
  QFile extra(caFile);
  // The line break keeps the last END line of the first bundle apart from the first BEGIN line of
  // the second when the first does not end in one.
  if (extra.open(QIODevice::ReadOnly)) bundle += "\n" + extra.readAll();
  return bundle;
}

// Verified TLS; with a CA file, its certificates are trusted besides the system's.
void SecureTls(CURL* curl, const QString& caFile, QByteArray& bundle) {
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names the host; VERIFYPEER alone would accept any
  // valid certificate of another host.
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // Without a CA file curl keeps its own default certificates, and bundle stays empty.
  if (caFile.isEmpty()) return;
  bundle = TrustedCertificates(caFile);
  // NOCOPY means curl reads straight from bundle. That is why the array belongs to the caller,
  // next to the handle, and must not change or go before the transfer ends. The small blob
  // structure itself may go, as curl copies it.
  curl_blob blob{bundle.data(), static_cast<size_t>(bundle.size()), CURL_BLOB_NOCOPY};
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_CAINFO_BLOB, &blob);
}

void CommonOptions(CURL* curl, const std::atomic_bool& cancel, char* errorBuffer) {
  // Keeps curl from using signals for its timeouts, which would be unsuitable on a worker thread.
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_NOSIGNAL, 1L);
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  // Curl calls the progress function only when NOPROGRESS is 0; without this line a cancel would
  // go unnoticed.
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_NOPROGRESS, 0L);
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  VL_CURL(curl_easy_setopt)(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(&cancel));
}

// The buffer starts out zeroed, so an empty one means curl gave no details, and the general text
// for the code is used.
QString CurlError(CURLcode code, const char* buffer) {
  return buffer[0] ? QString::fromLocal8Bit(buffer) : QString::fromLatin1(VL_CURL(curl_easy_strerror)(code));
}

}  // namespace

std::optional<QByteArray> FetchHelpDeskConfig(const QString& url, const QString& caFile, const std::atomic_bool& cancel,
                                              QString& error) {
  // Blanks around the address and capital letters in the scheme are accepted; the same trimming is
  // done again for the address handed to curl.
  if (!url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    error = QStringLiteral("only an https address is used for the help-desk configuration");
    return std::nullopt;
  }
  EnsureCurl();
  TCurl curl(VL_CURL(curl_easy_init)(), VL_CURL(curl_easy_cleanup));
  if (!curl) return std::nullopt;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  QByteArray bundle;
  TDownload download;
  const QByteArray address = url.trimmed().toUtf8();
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_URL, address.constData());
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
  // Redirects have a protocol list of their own, so a redirect from https to http fails instead of
  // being followed.
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_MAXREDIRS, 3L);
  // Turns an HTTP status of 400 or above into a failure; otherwise the server's error page would
  // be returned as the configuration.
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_FAILONERROR, 1L);
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_TIMEOUT, 60L);
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_WRITEFUNCTION, &WriteBytes);
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_WRITEDATA, &download);
  SecureTls(curl.get(), caFile, bundle);
  CommonOptions(curl.get(), cancel, errorBuffer);
  const CURLcode code = VL_CURL(curl_easy_perform)(curl.get());
  if (code != CURLE_OK) {
    error = download.TooLarge ? QStringLiteral("the configuration is too large") : CurlError(code, errorBuffer);
    return std::nullopt;
  }
  return download.Bytes;
}

QString EncodedHeaderText(const QString& text) {
  bool ascii = true;
  // Control characters count as not plain, so a line break in a subject is encoded and cannot
  // start a new header line. "Café" becomes "=?UTF-8?B?Q2Fmw6k=?=".
  for (const QChar c : text)
    if (c.unicode() < 32 || c.unicode() > 126) ascii = false;
  if (ascii) return text;
  return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(text.toUtf8().toBase64()) + QStringLiteral("?=");
}

bool SendSupportMail(const TSupportMailSettings& server, const TSupportMail& mail, const std::atomic_bool& cancel,
                     QString& error) {
  if (server.Host.isEmpty()) {
    error = QStringLiteral("no mail server is configured ([SupportMail] Host)");
    return false;
  }
  // Checked before connecting. Here error holds the bare path of the missing file, not a sentence.
  for (const QString& file : mail.Attachments)
    if (!QFileInfo(file).isFile()) {
      error = file;
      return false;
    }
  EnsureCurl();
  TCurl curl(VL_CURL(curl_easy_init)(), VL_CURL(curl_easy_cleanup));
  if (!curl) return false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  QByteArray bundle;
  // Port 465 gives the scheme smtps, with TLS from the first byte; any other, such as 587, gives
  // smtp, which USE_SSL below then forces to upgrade.
  const bool implicitTls = server.Port == 465;
  const QByteArray url =
      QStringLiteral("%1://%2:%3").arg(implicitTls ? "smtps" : "smtp", server.Host).arg(server.Port).toUtf8();
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_URL, url.constData());
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // STARTTLS is required: a server that does not offer it gets no message.
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  // Five minutes for the whole transfer, attachments included, against one minute for the
  // configuration.
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_TIMEOUT, 300L);
  SecureTls(curl.get(), server.CAFile, bundle);
  CommonOptions(curl.get(), cancel, errorBuffer);
  const QByteArray user = server.User.toUtf8();
  const QByteArray password = server.Password.toUtf8();
  if (!user.isEmpty()) {
    VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_USERNAME, user.constData());
    VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_PASSWORD, password.constData());
  }
  // This is the sender on the envelope, which the server acts on; the From and To lines below are
  // only what the reader sees.
  const QByteArray from = "<" + mail.From.toUtf8() + ">";
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_MAIL_FROM, from.constData());
  const QByteArray to = "<" + mail.To.toUtf8() + ">";
  curl_slist* recipients = VL_CURL(curl_slist_append)(nullptr, to.constData());
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_MAIL_RCPT, recipients);

  const QByteArray subject = "Subject: " + EncodedHeaderText(mail.Subject).toUtf8();
  const QByteArray fromHeader = "From: " + mail.From.toUtf8();
  const QByteArray toHeader = "To: " + mail.To.toUtf8();
  curl_slist* headers = nullptr;
  for (const QByteArray* line : {&subject, &fromHeader, &toHeader})
    headers = VL_CURL(curl_slist_append)(headers, line->constData());
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_HTTPHEADER, headers);

  curl_mime* mime = VL_CURL(curl_mime_init)(curl.get());
  curl_mimepart* body = VL_CURL(curl_mime_addpart)(mime);
  const QByteArray bodyText = mail.Body.toUtf8();
  VL_CURL(curl_mime_data)(body, bodyText.constData(), static_cast<size_t>(bodyText.size()));
  VL_CURL(curl_mime_type)(body, "text/plain; charset=utf-8");
  VL_CURL(curl_mime_encoder)(body, "quoted-printable");
  QList<QByteArray> names;
  for (const QString& file : mail.Attachments) {
    curl_mimepart* part = VL_CURL(curl_mime_addpart)(mime);
    names.append(QFile::encodeName(file));
    // Only the path is set here. Curl reads the file during the transfer, so attachments must
    // still exist then, and it sends the file's base name as the attachment name.
    VL_CURL(curl_mime_filedata)(part, names.last().constData());
    VL_CURL(curl_mime_encoder)(part, "base64");
    VL_CURL(curl_mime_type)(part, "application/octet-stream");
  }
  VL_CURL(curl_easy_setopt)(curl.get(), CURLOPT_MIMEPOST, mime);
  const CURLcode code = VL_CURL(curl_easy_perform)(curl.get());
  // The parts and both lists are still in use during the transfer, so they are freed after it, and
  // before the result is looked at so that both outcomes release them.
  VL_CURL(curl_mime_free)(mime);
  VL_CURL(curl_slist_free_all)(headers);
  VL_CURL(curl_slist_free_all)(recipients);
  if (code != CURLE_OK) {
    error = CurlError(code, errorBuffer);
    return false;
  }
  return true;
}

#undef VL_CURL
