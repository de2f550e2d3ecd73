#include "app/users/password_hash.h"

#include <sodium.h>

#include <QByteArray>

#include "app/system_routines.h"
#include "base/my_exception.h"

namespace {

void EnsureSodium() {
  // Idempotent and safe from any thread; a negative result means the library cannot work.
  if (sodium_init() < 0) throw EMyException(QStringLiteral("The password library could not start."));
}

// Wipes a copy of a secret before its memory goes back.
struct TWipedBytes {
  QByteArray Bytes;
  explicit TWipedBytes(const QString& text) : Bytes(text.toUtf8()) {}
  ~TWipedBytes() { sodium_memzero(Bytes.data(), static_cast<size_t>(Bytes.size())); }
};

}  // namespace

QString HashPassword(const QString& plain) {
  EnsureSodium();
  const TWipedBytes secret(plain);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, secret.Bytes.constData(), static_cast<unsigned long long>(secret.Bytes.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw EMyException(QStringLiteral("The password could not be stored: not enough memory."));
  return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

TPasswordCheck CheckPassword(const QString& stored, const QString& typed, uint8_t codeKey) {
  if (IsPasswordHash(stored)) {
    EnsureSodium();
    const TWipedBytes secret(typed);
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), secret.Bytes.constData(),
                                    static_cast<unsigned long long>(secret.Bytes.size())) == 0
               ? TPasswordCheck::Right
               : TPasswordCheck::Wrong;
  }
  // An older installation's code: the same routine restores the plain text.
  return PasswordEncode(stored, codeKey) == typed ? TPasswordCheck::RightButOldCode : TPasswordCheck::Wrong;
}
