#pragma once
// A throw-away PostgreSQL cluster of scripts/private_postgres.sh for the tests that need a
// real database server: started in a temporary folder with its Unix socket there, stopped and
// removed when the object goes. Error says why it did not start (the server not installed).

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class TPrivatePostgres {
 public:
  TPrivatePostgres() {
    QProcess start;
    start.start(QStringLiteral("bash"), {Script(), QStringLiteral("start")});
    if (!start.waitForFinished(120000) || start.exitCode() != 0) {
      Error = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
      if (Error.isEmpty()) Error = QStringLiteral("the cluster did not start");
      return;
    }
    Folder = QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed();
  }
  ~TPrivatePostgres() {
    if (Folder.isEmpty()) return;
    QProcess stop;
    stop.start(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), Folder});
    stop.waitForFinished(60000);
  }
  TPrivatePostgres(const TPrivatePostgres&) = delete;
  TPrivatePostgres& operator=(const TPrivatePostgres&) = delete;

  // The connection string of the database "postgres" as user "verolant".
  QString ConnectionString() const {
    return QStringLiteral("Provider=QPSQL;Data Source=%1;Initial Catalog=postgres;User ID=verolant").arg(Folder);
  }

  // Runs statements on a connection of the test's own; the first column of the last one's
  // rows. An error text in Failure.
  QStringList Run(const QStringList& statements, QString* failure = nullptr) const {
    QStringList values;
    const QString name = QStringLiteral("private-postgres-check");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      db.setHostName(Folder);
      db.setDatabaseName(QStringLiteral("postgres"));
      db.setUserName(QStringLiteral("verolant"));
      if (!db.open()) {
        if (failure) *failure = db.lastError().text();
      } else {
        QSqlQuery q(db);
        for (const QString& sql : statements) {
          values.clear();
          if (!q.exec(sql)) {
            if (failure) *failure = sql + QStringLiteral(": ") + q.lastError().text();
            break;
          }
          while (q.isSelect() && q.next()) values << q.value(0).toString();
        }
        db.close();
      }
    }
    QSqlDatabase::removeDatabase(name);
    return values;
  }

  QString Folder, Error;

 private:
  static QString Script() {
    return QStringLiteral(VEROLANT_SOURCE_DIR) + QStringLiteral("/scripts/private_postgres.sh");
  }
};
