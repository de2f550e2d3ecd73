#pragma once
// The object clipboard: a container of object models that the label window fills for a
// copy or a paste, their exchange text (XML with the root "VerolantClipboard", readable by
// any program as plain text), and the paste of such models into a label.
//
// Nothing here uses widgets; the two functions at the end reach the system clipboard
// through Qt Gui and do nothing when no application object exists.

#include <QString>
#include <memory>
#include <vector>

class IThObjectModel;
class TThermalLabel;

enum TCopyAction : int { caDuplicate, caCopy, caCut, caPaste, caClone };

class TSelected {
 public:
  TSelected() = default;
  ~TSelected();
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

  void Add(std::unique_ptr<IThObjectModel> model);
  const std::vector<std::unique_ptr<IThObjectModel>>& Models() const { return FModels; }
  bool IsEmpty() const { return FModels.empty(); }

  // The exchange text of the contained models, in order, each written by its own model.
  QString CopyToClipboardAsText() const;
  // Adds the models of an exchange text, made for and bound to label (not inserted into
  // it). Text that is no XML or has another root adds nothing; a Component whose model
  // cannot be made or cannot read itself is left out; any other failure adds nothing.
  void GetFromClipboardTxt(const QString& text, TThermalLabel& label);

 private:
  std::vector<std::unique_ptr<IThObjectModel>> FModels;
};

// A new model of the same kind filled from old (Clone for caClone, Duplicate otherwise),
// bound to label; copy and cut also take the old model's name. Null when the factory has
// no kind for the model.
std::unique_ptr<IThObjectModel> CopyComponentModel(IThObjectModel& old, TCopyAction action, TThermalLabel& label);

// The name a new object gets: the text of "strComponent", a blank and the first number
// from the object count + 1 up that no object of the label has (compared exactly).
QString CreateObjectName(const TThermalLabel& label);

// Inserts copies of the contained models into the label, as a paste does: moved 0.5 mm
// right and down while their names are found in the label (so a paste into the label
// they came from does not cover the originals), with fresh IDs, and keeping their names
// unless a name is empty, the placeholder "Component 0" or already taken, in which case
// a new one is made and the links among the pasted objects follow the new name. Marks
// the label modified and repairs its links. Returns the inserted models in order.
std::vector<IThObjectModel*> InsertPastedModels(TThermalLabel& label, const TSelected& container);

// The system clipboard's plain text.
void SetClipboardText(const QString& text);
QString ClipboardText();
