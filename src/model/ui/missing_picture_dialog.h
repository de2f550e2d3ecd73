#pragma once
// The question asked for a picture object whose file could not be loaded: why (the file is
// missing, or what stands at its name: a named pipe, a folder, a file that is no picture), the
// file's name, once, and two answers: choose another file ("New path"), or keep the object
// without its picture (the placeholder stays; the object keeps its file's name, so the label is
// saved as it was). The designer asks it for each such object after a label has opened
// (AskedForWhenOpened), in place of the load's warning about it.

#include "app/ui/localized_form.h"

#include <functional>

class QLabel;
class TBitmapPictureModel;

class TNoBitmapForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // reason: why the picture was not loaded (TBitmapPictureModel::LastLoadError); empty or the
  // file-not-found text says the file is missing.
  explicit TNoBitmapForm(const QString& bitmapFileName, QWidget* parent = nullptr, const QString& reason = {});

  void LocalizeFromRes() override;

  QString BitmapFileName() const { return FBitmapFileName; }
  QLabel* IconLabel = nullptr;  // the warning icon
  QLabel* Label1 = nullptr;     // why the picture is missing
  // The name alone, shortened in the middle when too long; hidden where the reason names the
  // file (it is shortened there instead), so the name stands in the box once.
  QLabel* FileLabel = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ElideFileName();

  QString FBitmapFileName;
  QString FReason;
  QString FShownReason;  // the reason as shown, the file's name in it still whole
};

// Whether the designer asks about the picture when its label opens: one read from a file of
// its own (not kept in the label, no pictogram, no record's field) that could not be loaded.
bool AskedForWhenOpened(const TBitmapPictureModel& picture);

// Chooses a picture file; empty when none was chosen. The default opens the file dialog.
using TPictureFileChooser = std::function<QString(QWidget* parent, const QString& startFile)>;
QString ChoosePictureFile(QWidget* parent, const QString& startFile);

// Asks about one picture that could not be loaded. "New path" and a file chosen: the file
// becomes the picture (true). Anything else leaves the placeholder (false). A chosen file that
// is no usable picture is said in a message box and the question is asked again.
bool AskForMissingPicture(TBitmapPictureModel& picture, QWidget* parent = nullptr,
                          const TPictureFileChooser& chooser = ChoosePictureFile);
