#pragma once
// Peers for the support e-mail tests, all on 127.0.0.1: a certificate made by openssl for
// the address, an https server (Python's http.server in TLS) and an SMTP server (aiosmtpd,
// with or without STARTTLS). Each server prints its port when it listens. A peer that cannot
// be started (no openssl, no aiosmtpd) gives an empty result, and the test skips.
// Header-only: the test programs compile *_test.cpp files only.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <memory>

#include "support/test_files.h"

// Writes key.pem and cert.pem (a self-signed certificate for IP 127.0.0.1) into folder;
// false without openssl.
inline bool MakeLocalCertificate(const QString& folder) {
  if (QStandardPaths::findExecutable("openssl").isEmpty()) return false;
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/key.pem", "-out",
                            folder + "/cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"});
  return openssl.waitForFinished(60000) && openssl.exitCode() == 0 && QFile::exists(folder + "/cert.pem");
}

// A Python peer started from a script; Port is what it printed first (0 when it did not start).
struct TPythonPeer {
  std::unique_ptr<QProcess> Process = std::make_unique<QProcess>();
  int Port = 0;
  ~TPythonPeer() {
    if (Process->state() != QProcess::NotRunning) {
      Process->kill();
      Process->waitForFinished(10000);
    }
  }
  bool Start(const QString& python, const QString& scriptFile, const QStringList& arguments) {
    Process->start(python, QStringList{scriptFile} + arguments);
    if (!Process->waitForStarted(30000)) return false;
    while (Process->waitForReadyRead(60000) || Process->canReadLine()) {
      if (!Process->canReadLine()) continue;
      Port = QString::fromLatin1(Process->readLine()).trimmed().toInt();
      return Port > 0;
    }
    return false;
  }
};

// Serves the files of a folder over https with the certificate of MakeLocalCertificate; the
// path /stall accepts the request and never answers.
inline const char* HttpsServerScript = R"PY(
import http.server, ssl, sys, os, time
folder = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=folder, **k)
    def do_GET(self):
        if self.path == '/stall':
            time.sleep(300)
            return
        super().do_GET()
    def log_message(self, *a):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem'))
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// An SMTP server that writes each message it receives to <folder>/message<n>.eml; with "tls"
// it offers STARTTLS and requires it before the mail.
inline const char* SmtpServerScript = R"PY(
import asyncio, ssl, sys, os, socket, time
from aiosmtpd.controller import Controller
folder, mode = sys.argv[1], sys.argv[2]
class Handler:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        Handler.count += 1
        with open(os.path.join(folder, 'message%d.eml' % Handler.count), 'wb') as f:
            f.write(envelope.original_content or envelope.content)
        return '250 OK'
s = socket.socket(); s.bind(('127.0.0.1', 0)); port = s.getsockname()[1]; s.close()
kwargs = {}
if mode == 'tls':
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, 'cert.pem'), os.path.join(folder, 'key.pem'))
    kwargs = dict(tls_context=context, require_starttls=True)
controller = Controller(Handler(), hostname='127.0.0.1', port=port, **kwargs)
controller.start()
print(port, flush=True)
while True:
    time.sleep(3600)
)PY";
