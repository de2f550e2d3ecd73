#pragma once
// Where support e-mail goes: the mail server and the help-desk recipients. Nothing of it is
// built into the program: the program INI's [SupportMail] section names it, and the help-desk
// configuration (an XML document fetched over HTTPS, see help_desk_fetch.h) may replace it.

#include <QByteArray>
#include <QString>

class TMyIniFile;

struct TSupportMailSettings {
  QString Host;    // SMTP server; empty: sending is not possible, saving still is
  int Port = 587;  // 465 means SMTP over TLS from the start, any other port STARTTLS
  QString User;    // empty: no login
  QString Password;
  QString Recipients;        // one entry a line: "name|address" or an address alone
  QString ConfigurationURL;  // the help-desk XML (https only); empty: none is fetched
  QString CAFile;            // a PEM file of certificates trusted besides the system's
};

// [SupportMail] Host, Port, User, Password, Recipients ("\n" or ";" between entries),
// ConfigurationURL, CAFile.
TSupportMailSettings ReadSupportMailSettings(const TMyIniFile& ini);

// Reads a help-desk configuration from memory and takes what it names into settings: the
// first top-level element VerolantConfig; its Server's Host, Port (a whole number, blanks
// around it allowed), User and Password (both Base64); its HelpDesk's Adress elements (text:
// the address, attribute Name: the display name) as the recipient lines. Empty texts, a port
// that is not a number and an empty address list change nothing. False when the document
// does not parse or has no VerolantConfig element (settings unchanged).
bool ApplyHelpDeskConfig(const QByteArray& xml, TSupportMailSettings& settings);

// The recipient lines as display name and address: "name|address", else the address alone.
struct TSupportRecipient {
  QString Name;
  QString Address;
};
QList<TSupportRecipient> SupportRecipients(const QString& recipientsText);
