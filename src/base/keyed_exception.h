#pragma once
// An error raised below the language tables (the barcode encoders know no texts) that the
// user is to read in the user's language: it carries the key of its text and the values for
// the text's "%s" places, and its message is the English text, for logs and for callers that
// translate nothing. The layer that shows it translates it (KeyedMessage in app/language.h).

#include <QString>
#include <QStringList>

#include "base/my_exception.h"

class EKeyedException : public EMyException {
 public:
  EKeyedException(const char* key, const QStringList& args, const QString& english)
      : EMyException(english), FKey(QString::fromLatin1(key)), FArgs(args) {}

  const QString& Key() const { return FKey; }
  const QStringList& Args() const { return FArgs; }

 private:
  QString FKey;
  QStringList FArgs;
};
