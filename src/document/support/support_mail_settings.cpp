#include "document/support/support_mail_settings.h"

#include <QRegularExpression>
#include <pugixml.hpp>

#include "app/my_ini_file.h"

namespace {

QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.text().get()).trimmed(); }

QString FromBase64(const QString& text) { return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())); }

}  // namespace

TSupportMailSettings ReadSupportMailSettings(const TMyIniFile& ini) {
  const QString section = QStringLiteral("SupportMail");
  TSupportMailSettings settings;
  settings.Host = ini.ReadString(section, "Host", QString()).trimmed();
  settings.Port = ini.ReadInteger(section, "Port", 587);
  settings.User = ini.ReadString(section, "User", QString());
  settings.Password = ini.ReadString(section, "Password", QString());
  settings.Recipients = ini.ReadString(section, "Recipients", QString())
                            .split(QRegularExpression(QStringLiteral("\\\\n|;")), Qt::SkipEmptyParts)
                            .join('\n');
  settings.ConfigurationURL = ini.ReadString(section, "ConfigurationURL", QString()).trimmed();
  settings.CAFile = ini.ReadString(section, "CAFile", QString()).trimmed();
  return settings;
}

bool ApplyHelpDeskConfig(const QByteArray& xml, TSupportMailSettings& settings) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.constData(), static_cast<size_t>(xml.size()))) return false;
  const pugi::xml_node root = document.child("VerolantConfig");
  if (!root) return false;
  TSupportMailSettings read = settings;
  QStringList recipients;
  for (const pugi::xml_node& child : root.children()) {
    if (QLatin1String(child.name()) == QLatin1String("Server")) {
      if (const QString host = Text(child.child("Host")); !host.isEmpty()) read.Host = host;
      bool isNumber = false;
      const int port = Text(child.child("Port")).toInt(&isNumber);
      if (isNumber && port > 0 && port < 65536) read.Port = port;
      if (const QString user = Text(child.child("User")); !user.isEmpty()) read.User = FromBase64(user);
      if (const QString password = Text(child.child("Password")); !password.isEmpty())
        read.Password = FromBase64(password);
    } else if (QLatin1String(child.name()) == QLatin1String("HelpDesk")) {
      for (const pugi::xml_node& address : child.children("Adress")) {
        const QString mail = Text(address);
        if (mail.isEmpty()) continue;
        const pugi::xml_attribute name = address.attribute("Name");
        recipients << (name ? QString::fromUtf8(name.value()).trimmed() + "|" + mail : mail);
      }
    }
  }
  if (!recipients.isEmpty()) read.Recipients = recipients.join('\n');
  settings = read;
  return true;
}

QList<TSupportRecipient> SupportRecipients(const QString& recipientsText) {
  QList<TSupportRecipient> list;
  for (const QString& line : recipientsText.split('\n', Qt::SkipEmptyParts)) {
    if (line.trimmed().isEmpty()) continue;
    const qsizetype bar = line.indexOf('|');
    if (bar < 0)
      list.append({line.trimmed(), line.trimmed()});
    else
      list.append({line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
  }
  return list;
}
