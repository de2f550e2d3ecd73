/*
 * Holds XML elements as deep copies, with the place, name and ID read once when each is added.
 * Removing a label object shifts the places, and one AppendAt call writes the elements of one
 * place only, so a full save needs a call for each position from 0 to the object count.
 */
#include "document/kept_components.h"

#include "app/language.h"

#include <algorithm>

namespace {
QString ChildText(pugi::xml_node node, const char* name) {
  return QString::fromUtf8(node.child(name).child_value()).trimmed();
}
}  // namespace

void TKeptComponents::Add(pugi::xml_node component, const QString& type, int position) {
  TKept kept;
  kept.Xml = std::make_unique<pugi::xml_document>();
  kept.Xml->append_copy(component);
  kept.Type = type;
  kept.Name = ChildText(component, "ObjectName");
  QString id = ChildText(component, "ID");
  if (id.isEmpty()) id = QString::fromUtf8(component.attribute("ID").value()).trimmed();
  // A missing or non-numeric ID leaves 0 here with HasID false, so the number counts only together
  // with HasID.
  kept.ID = id.toInt(&kept.HasID, 10);
  kept.Position = std::max(0, position);
  FKept.push_back(std::move(kept));
}

void TKeptComponents::ObjectRemoved(int index) {
  // Position counts the objects in front: at 3, removing index 2 gives 2, while removing index 3
  // changes nothing.
  for (TKept& kept : FKept)
    if (kept.Position > index) --kept.Position;
}

void TKeptComponents::AppendAt(pugi::xml_node components, int position, int objectCount) const {
  // With 2 objects left, an element kept at 5 is written at position 2.
  for (const TKept& kept : FKept)
    if (std::min(kept.Position, objectCount) == position) components.append_copy(kept.Xml->first_child());
}

bool TKeptComponents::HasID(int id) const {
  return std::any_of(FKept.begin(), FKept.end(), [id](const TKept& k) { return k.HasID && k.ID == id; });
}

bool TKeptComponents::HasName(const QString& name) const {
  // Unnamed kept elements would otherwise match an empty name.
  if (name.isEmpty()) return false;
  return std::any_of(FKept.begin(), FKept.end(),
                     [&](const TKept& k) { return k.Name.compare(name, Qt::CaseInsensitive) == 0; });
}

QString TKeptComponents::Description(int index) const {
  const TKept& kept = FKept.at(static_cast<size_t>(index));
  QString name = kept.Name;
  if (name.isEmpty()) name = kept.HasID ? QStringLiteral("ID %1").arg(kept.ID) : QStringLiteral("?");
  return FillPlaceholders(GetLangText("strKeptObjectDescription"),
                          {name, kept.Type.isEmpty() ? QStringLiteral("?") : kept.Type});
}

QStringList TKeptComponents::Descriptions() const {
  QStringList list;
  for (int i = 0; i < Count(); ++i) list << Description(i);
  return list;
}
