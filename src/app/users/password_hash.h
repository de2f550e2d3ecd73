#pragma once
// Stored user passwords: salted slow hashes in libsodium's crypto_pwhash string form
// ("$argon2id$..."), which carries its own salt and cost, so a stored value checks on any
// installation. Older files hold the reversible byte code of system_routines.h instead; such a
// value still checks, and the caller replaces it by a hash once the password is known.

#include <QString>
#include <cstdint>

// A new stored form of the password. Raises EMyException when the library cannot hash (out
// of memory).
QString HashPassword(const QString& plain);

// True for a value in the crypto_pwhash string form; anything else is an older code.
bool IsPasswordHash(const QString& stored);

enum class TPasswordCheck {
  Wrong,
  Right,
  RightButOldCode,  // right, and the stored value should be replaced by a hash
};

// Compares the typed password with the stored form: a hash through crypto_pwhash_str_verify,
// an older code by decoding it with codeKey. No plain password is kept or logged.
TPasswordCheck CheckPassword(const QString& stored, const QString& typed, uint8_t codeKey);
