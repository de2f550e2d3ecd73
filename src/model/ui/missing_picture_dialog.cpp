/*
 * Asks what to do about a picture that could not be loaded and, when the user picks another file,
 * puts it into the picture object. AskForMissingPicture drives this: it shows a TNoBitmapForm,
 * calls the chooser, and repeats while the chosen file is refused. In the form, LocalizeFromRes
 * settles the full wording and which label carries the file name, and ElideFileName then fits that
 * name to the width at hand, again after each resize.
 */
#include "model/ui/missing_picture_dialog.h"

#include "app/global_tables.h"
#include "app/language.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "model/picture/bitmap_picture_model.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TNoBitmapForm::TNoBitmapForm(const QString& bitmapFileName, QWidget* parent, const QString& reason)
    : TLocalizedForm(parent), FBitmapFileName(bitmapFileName), FReason(reason) {
  auto* layout = new QVBoxLayout(this);
  // The icon beside the text, as a message box that warns has it.
  auto* message = new QHBoxLayout;
  IconLabel = new QLabel(this);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  IconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
  IconLabel->setAlignment(Qt::AlignTop);
  message->addWidget(IconLabel);
  auto* texts = new QVBoxLayout;
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  FileLabel = new QLabel(this);
  FileLabel->setAlignment(Qt::AlignCenter);
  FileLabel->setToolTip(bitmapFileName);
  texts->addWidget(Label1);
  texts->addWidget(FileLabel);
  message->addLayout(texts, 1);
  layout->addLayout(message);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(420);
  // Label1 and FileLabel must exist before LocalizeFromRes runs, which uses both without a null
  // check.
  FinishCreate();
}

void TNoBitmapForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strWarning"));
  // A missing file is said above its name; anything else at the name (a named pipe, a folder,
  // a file that is no picture) as the reason says it.
  const bool missing =
      FReason.isEmpty() || FReason == FillPlaceholders(GetLangText("strFileNotFound"), {FBitmapFileName});
  // Filling the pattern with an empty name leaves the bare sentence, and trimming drops a blank
  // left at its end. FileLabel then shows the name.
  FShownReason = missing ? FillPlaceholders(GetLangText("strFileNotFound"), {QString()}).trimmed() : FReason;
  Label1->setText(FShownReason);
  Label1->setToolTip(FBitmapFileName);
  // QString::contains is true for an empty string, so the first test keeps an empty name from
  // counting as already named in the reason.
  FileLabel->setVisible(FBitmapFileName.isEmpty() || !FShownReason.contains(FBitmapFileName));
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn"))) ok->setText(GetLangText("strNewPath"));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn")))
    cancel->setText(GetLangText("strEraseBitmap"));
  ElideFileName();
}

void TNoBitmapForm::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  ElideFileName();
}

void TNoBitmapForm::ElideFileName() {
  // FileLabel is created after Label1, so this one test covers both when a resize comes before the
  // labels exist.
  if (!FileLabel) return;
  const int width = std::max(Label1->width(), 100);
  const QString shown = QFontMetrics(FileLabel->font()).elidedText(FBitmapFileName, Qt::ElideMiddle, width);
  // isVisibleTo also answers correctly while the form itself is not shown yet. A name inside the
  // reason is replaced in a copy of FShownReason, not in Label1's current text, so a widened form
  // can show the whole name again.
  if (FileLabel->isVisibleTo(this))
    FileLabel->setText(shown);
  else
    Label1->setText(QString(FShownReason).replace(FBitmapFileName, shown));
}

QString ChoosePictureFile(QWidget* parent, const QString& startFile) {
  QStringList patterns;
  // Each extension must bring its own dot: ".bmp" becomes "*.bmp".
  for (const QString& ext : GraphicExtensions) patterns << u'*' + ext;
  patterns << QStringLiteral("*.tiff") << QStringLiteral("*.svg");
  const QString filter = GetLangText("strPictureFiles") + QStringLiteral(" (") + patterns.join(u' ') + u')';
  return QFileDialog::getOpenFileName(parent, GetLangText("strNewPath"), startFile, filter);
}

bool AskedForWhenOpened(const TBitmapPictureModel& picture) {
  return picture.GetIncorrectValue() && !picture.GetInternalStore() && !picture.GetIsPictogram() &&
         picture.GetField().isEmpty();
}

bool AskForMissingPicture(TBitmapPictureModel& picture, QWidget* parent, const TPictureFileChooser& chooser) {
  for (;;) {
    // A new form each round takes the file name and load error the picture holds at that moment.
    TNoBitmapForm form(picture.GetBitmapFilename(), parent, picture.LastLoadError());
    if (form.exec() != QDialog::Accepted) return false;
    const QString chosen = chooser(parent, picture.GetBitmapFilename());
    if (chosen.isEmpty()) return false;
    try {
      picture.ReplaceMissingPicture(chosen);
      return true;
    } catch (const EMyException& e) {
      // Only EMyException leads to another round; any other exception leaves the function.
      ShowMessageBox(GetLangText("strError"), e.Message(), TMsgIcon::Error);
    }
  }
}
