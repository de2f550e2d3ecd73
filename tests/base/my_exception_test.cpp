#include "base/my_exception.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "support/test_env.h"
#include "support/test_files.h"

TEST(MyException, CarriesItsMessage) {
  SetExceptionFileTarget(false, QString());
  try {
    throw EMyException(QStringLiteral("Port COM3 cannot be opened: żółw"));
  } catch (const std::runtime_error& e) {
    const auto* mine = dynamic_cast<const EMyException*>(&e);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Message(), QStringLiteral("Port COM3 cannot be opened: żółw"));
    EXPECT_EQ(QString::fromUtf8(e.what()), mine->Message());
  }
}

TEST(MyException, LogsToTheExceptionFileOnlyWhenSwitchedOn) {
  const QString file = TestEnv::FreshFolder("my_exception") + "/errors.log";
  SetExceptionFileTarget(false, file);
  EMyException quiet(QStringLiteral("not logged"));
  EXPECT_FALSE(QFile::exists(file));

  SetExceptionFileTarget(true, "'" + file + "'");
  EMyException first(QStringLiteral("first"));
  EMyException second(QStringLiteral("second"));
  SetExceptionFileTarget(false, QString());

  const QByteArray text = ReadAll(file);
  static const QRegularExpression shape(
      QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d first\r\n"
                     "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d second\r\n$"));
  EXPECT_TRUE(shape.match(QString::fromLatin1(text)).hasMatch()) << text.constData();
}

TEST(MyException, AnUnwritableExceptionFileDoesNotStopTheException) {
  SetExceptionFileTarget(true, TestEnv::Root() + "/no/such/folder/errors.log");
  EXPECT_THROW(throw EMyException(QStringLiteral("still raised")), EMyException);
  SetExceptionFileTarget(false, QString());
}
