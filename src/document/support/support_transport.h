#pragma once
// The network side of support e-mail, through libcurl, always over verified TLS: the
// help-desk configuration only over https (also after redirects), and the mail only with
// STARTTLS required (or SMTP over TLS on port 465). A server that offers no TLS, or whose
// certificate does not verify, gets nothing. CAFile adds a PEM bundle to the system's trusted
// certificates. Both calls may run on a worker thread; cancel stops them between transfers.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

#include "document/support/support_mail_settings.h"

// The document at url, at most 256 KiB, held in memory; none (with the reason in error) when
// the URL is not https, the transfer fails or cancel was set.
std::optional<QByteArray> FetchHelpDeskConfig(const QString& url, const QString& caFile, const std::atomic_bool& cancel,
                                              QString& error);

struct TSupportMail {
  QString From;
  QString To;
  QString Subject;
  QString Body;
  QStringList Attachments;  // files, attached under their own names
};

// Sends the message through the settings' server; false with the reason in error.
bool SendSupportMail(const TSupportMailSettings& server, const TSupportMail& mail, const std::atomic_bool& cancel,
                     QString& error);

// A header text as it travels: printable ASCII as it is, anything else as one RFC 2047
// UTF-8 word.
QString EncodedHeaderText(const QString& text);
