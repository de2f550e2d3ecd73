#pragma once
// Objects of a label file that this program cannot make: a Component whose Type a newer
// program wrote, or of a kind whose module is not part of this build, or whose own reader
// refused it. Each is kept as the XML element the file held and written back in its place
// when the label is saved as XML (".xml", ".vlx"), so opening and saving a label never
// loses an object.
//
// They live beside the label's object list, not in it: every loop over the objects
// (printing, drawing, values, counters, sources, the formula built-ins) sees only objects
// this program can work with, and none of them has to know that kept ones exist. A kept
// element remembers its place as the number of the label's own objects in front of it;
// taking an object out of the list moves the kept elements after it up by one, so the
// order of the objects around them is kept.
//
// The binary ".vlt" record has no room for them (an object record carries no length that
// would let a reader skip it): a save to ".vlt" asks first (SaveLosesKeptComponents).

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class TKeptComponents {
 public:
  // Keeps a copy of the Component element component, found in front of the label's
  // object number position (0: before the first). type is the stored Type as read (its
  // text, which may be empty when the element has none).
  void Add(pugi::xml_node component, const QString& type, int position);
  void Clear() { FKept.clear(); }
  bool IsEmpty() const { return FKept.empty(); }
  int Count() const { return static_cast<int>(FKept.size()); }

  // The object at index left the label's list: the kept elements behind it move up.
  void ObjectRemoved(int index);

  // Appends copies of the elements kept in front of object number position to components.
  // Elements whose place is past the end of a shorter list go behind the last object
  // (position = the number of objects).
  void AppendAt(pugi::xml_node components, int position, int objectCount) const;

  // Identifiers and names the kept objects hold, so new objects do not take them and
  // links to them survive.
  bool HasID(int id) const;
  bool HasName(const QString& name) const;

  // "Name (type N)" for each kept object, in order: what a warning names.
  QStringList Descriptions() const;
  // The same for one: the object's name (else its ID, else "?") and its type.
  QString Description(int index) const;

 private:
  struct TKept {
    std::unique_ptr<pugi::xml_document> Xml;  // holds the one Component element
    QString Type;
    QString Name;
    int ID = -1;
    bool HasID = false;
    int Position = 0;
  };
  std::vector<TKept> FKept;
};
