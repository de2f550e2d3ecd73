// Credentials in texts that are shown or logged: each kind is hidden, the rest of the text
// and names that only look alike stay as they were; the error log never keeps one.
#include "base/credential_mask.h"

#include <gtest/gtest.h>

#include "base/error_log.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {
struct TMaskCase {
  const char* Text;
  const char* Shown;
};

TEST(CredentialMask, EveryKindOfCredentialIsHiddenAndTheRestKept) {
  const TMaskCase cases[] = {
      {"DSN=shop;UID=u;PWD=s3cret;Port=5", "DSN=shop;UID=u;PWD=***;Port=5"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=s3cret;Mode=1",
       "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=***;Mode=1"},
      {"ApiToken=abc123", "ApiToken=***"},
      {"[Mail] ClientSecret = abc;Host=x", "[Mail] ClientSecret = ***;Host=x"},
      {"Cannot reach https://shop.example/api?user=u&access_token=abc",
       "Cannot reach https://shop.example/api?user=u&access_token=***"},
      {"Cannot reach https://u:s3cret@shop.example/x", "Cannot reach https://u:***@shop.example/x"},
      {"odbc:Driver={X};Pwd={a;b}}c};Server=y", "odbc:Driver={X};Pwd=***;Server=y"},
      {"Password=\"a;b\";X=1", "Password=***;X=1"},
      // PostgreSQL's keyword lists apart by blanks, quoted values with their escapes.
      {"host=127.0.0.1 port=5432 dbname=log user=printer password=LogSecret42",
       "host=127.0.0.1 port=5432 dbname=log user=printer password=***"},
      {"could not connect: password='Log\\'Se cret' host=db", "could not connect: password=*** host=db"},
      {"Password='it''s';X=1", "Password=***;X=1"},
      {"postgresql://printer:LogSecret42@db/log", "postgresql://printer:***@db/log"},
      {"postgresql://db/log?user=printer&password=LogSecret42", "postgresql://db/log?user=printer&password=***"},
      // Names that only contain a credential's name, and texts with none.
      {"Passwordless=1;NewPWD=2;Tokens2=3", "Passwordless=1;NewPWD=2;Tokens2=3"},
      {"File not found: /labels/a=b.xml", "File not found: /labels/a=b.xml"},
      {"http://host:8080/path", "http://host:8080/path"},
  };
  for (const TMaskCase& c : cases)
    EXPECT_EQ(MaskCredentials(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Shown)) << c.Text;
}

TEST(CredentialMask, TheErrorLogKeepsNoCredential) {
  const QString file = TestEnv::FreshFolder("credential_mask_log") + "/errors.log";
  AppendLogLine(file, QStringLiteral("Open failed: DSN=x;PWD=s3cret"));
  AppendLogLine(file, QStringLiteral("GET ftp://u:s3cret@host/ failed"));
  AppendLogLine(file, QStringLiteral("Log: host=db user=printer password=s3cret: refused"));
  const QByteArray log = ReadAll(file);
  EXPECT_FALSE(log.contains("s3cret")) << log.constData();
  EXPECT_TRUE(log.contains("PWD=***")) << log.constData();
}
}  // namespace
