#pragma once
// The question asked for a picture object whose file could not be loaded: the file's name,
// and two answers: choose another file ("New path"), or keep the object without its picture
// (the placeholder stays and is saved as it is). The designer asks it for each such object
// after a label has opened (TBitmapPictureModel::GetIncorrectValue).

#include "app/ui/localized_form.h"

#include <functional>

class QLabel;
class TBitmapPictureModel;

class TNoBitmapForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TNoBitmapForm(const QString& bitmapFileName, QWidget* parent = nullptr);

  void LocalizeFromRes() override;

  QString BitmapFileName() const { return FBitmapFileName; }
  QLabel* Label1 = nullptr;     // the message with the file's name
  QLabel* FileLabel = nullptr;  // the name alone, shortened in the middle when too long

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ElideFileName();

  QString FBitmapFileName;
};

// Chooses a picture file; empty when none was chosen. The default opens the file dialog.
using TPictureFileChooser = std::function<QString(QWidget* parent, const QString& startFile)>;
QString ChoosePictureFile(QWidget* parent, const QString& startFile);

// Asks about one picture that could not be loaded. "New path" and a file chosen: the file
// becomes the picture (true). Anything else leaves the placeholder (false). A chosen file that
// is no usable picture is said in a message box and the question is asked again.
bool AskForMissingPicture(TBitmapPictureModel& picture, QWidget* parent = nullptr,
                          const TPictureFileChooser& chooser = ChoosePictureFile);
