/*
 * Turns the child elements of an XML record into a name-to-text table plus three link lists, and
 * writes such elements. The constructor does all the reading of the XML; the Read methods then
 * look up the stored text and convert it through ToInt and ToBool. The writers for integers and
 * booleans both go through AddXmlText.
 */
#include "model/xml_fields.h"

namespace {
QString NodeText(pugi::xml_node node) { return QString::fromUtf8(node.child_value()); }

// Appends to the list, so a second Sources element adds its names to those of the first.
void CollectLinkEntries(pugi::xml_node list, const char* entryName, const char* valueName, QStringList& into) {
  for (pugi::xml_node entry : list.children(entryName))
    for (pugi::xml_node value : entry.children(valueName)) into << NodeText(value);
}
}  // namespace

TXmlFields::TXmlFields(pugi::xml_node node) {
  for (pugi::xml_node child : node.children()) {
    // Skips comments and loose text between the elements.
    if (child.type() != pugi::node_element) continue;
    const QString name = QString::fromUtf8(child.name());
    if (name == u"Sources") {
      HasSources = true;
      CollectLinkEntries(child, "Component", "Name", SourceNames);
    } else if (name == u"Clients") {
      HasClients = true;
      CollectLinkEntries(child, "Component", "Name", ClientNames);
    } else if (name == u"Separators") {
      HasSeparators = true;
      CollectLinkEntries(child, "Separator", "Value", SeparatorValues);
    } else {
      // The three link lists never get here, so Has("Sources") is false even when HasSources is
      // true.
      FValues.insert(name, NodeText(child));
    }
  }
}

// Accepts decimal, "$1F" and "0x1F" (both 31). Text that is no number or does not fit an int
// returns false and leaves value as it was.
bool TXmlFields::ToInt(const QString& text, int& value) {
  const QString t = text.trimmed();
  bool ok = false;
  int result = 0;
  if (t.startsWith(u'$'))
    result = t.mid(1).toInt(&ok, 16);
  else if (t.startsWith(u"0x", Qt::CaseInsensitive))
    result = t.mid(2).toInt(&ok, 16);
  else
    result = t.toInt(&ok, 10);
  if (ok) value = result;
  return ok;
}

// "2" and " TRUE " are true, "$0" is false.
bool TXmlFields::ToBool(const QString& text) {
  int number = 0;
  if (ToInt(text, number)) return number != 0;
  return text.trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
}

void TXmlFields::ReadString(const char* name, QString& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = *it;
}

void TXmlFields::ReadInt(const char* name, int& field, int fallback) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it == FValues.constEnd()) return;
  // ToInt leaves value alone on failure, so unreadable text yields the fallback, while an absent
  // element keeps the field's old value.
  int value = fallback;
  ToInt(*it, value);
  field = value;
}

void TXmlFields::ReadBool(const char* name, bool& field) const {
  const auto it = FValues.constFind(QLatin1String(name));
  if (it != FValues.constEnd()) field = ToBool(*it);
}

void AddXmlText(pugi::xml_node node, const char* name, const QString& value) {
  pugi::xml_node child = node.append_child(name);
  // An empty value still writes the element, without text, and it reads back as present and empty.
  if (!value.isEmpty()) child.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
}

void AddXmlInt(pugi::xml_node node, const char* name, long long value) {
  AddXmlText(node, name, QString::number(value));
}

void AddXmlBool(pugi::xml_node node, const char* name, bool value) {
  AddXmlText(node, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}
