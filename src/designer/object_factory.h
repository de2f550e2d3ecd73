#pragma once
// Makes the design-time object of a model: the kind tests run from the special kinds to
// the general ones (a line is also a rectangle, a counter and a date also texts).

class IThObjectModel;
class QWidget;
class TMDIChild;
class TThermalObject;

class TObiektFabryka {
 public:
  // A new object owned by parent for the model; null for a model of no known kind.
  static TThermalObject* ObFactory(IThObjectModel* model, TMDIChild* window, QWidget* parent);
};
