/*
 * Shows two columns of six radio buttons, one per axis, and reports the choice as an index from 0
 * to 5. That index is the link between the parts: it is the button's id in its group, the place of
 * its key in the caption arrays, and the value the getters and setters exchange. The constructor
 * builds the widgets without captions, and LocalizeFromRes() fills them in.
 */
#include "designer/align_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"

namespace {

// The items of both groups; the last one reads the same in every language.
const char* const HorizontalKeys[] = {"strNoChange", "strLeftSides", "strCenters", "strRightSides", "strCenterInLabel"};
// Must run parallel to HorizontalKeys: one loop index reads both arrays.
const char* const VerticalKeys[] = {"strNoChange", "strTopSides", "strCenters", "strBottomSides", "strCenterInLabel"};
// The ampersands mark different shortcut letters, R here and w below, as both groups share one
// window.
const char* const HorizontalSpacing = "&Równe odstępy";
const char* const VerticalSpacing = "Ró&wne odstępy";

QButtonGroup* AddItems(QGroupBox* box, const QString& prefix) {
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < 6; ++i) {
    auto* item = new QRadioButton(box);
    item->setObjectName(prefix + QString::number(i));
    // The explicit id matters: without it QButtonGroup hands out negative ids, and button(i) would
    // find nothing.
    group->addButton(item, i);
    layout->addWidget(item);
  }
  // With one item checked from the start in an exclusive group, checkedId() does not return -1.
  group->button(0)->setChecked(true);
  return group;
}

}  // namespace

TAlignForm::TAlignForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("AlignForm"));
  setProperty("Tag", 1);  // laid out by its layout
  FHorizontalRGrp = new QGroupBox(this);
  FHorizontalRGrp->setObjectName(QStringLiteral("HorizontalRGrp"));
  FVerticalRGrp = new QGroupBox(this);
  FVerticalRGrp->setObjectName(QStringLiteral("VerticalRGrp"));
  FHorizontal = AddItems(FHorizontalRGrp, QStringLiteral("Horizontal"));
  FVertical = AddItems(FVerticalRGrp, QStringLiteral("Vertical"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* groups = new QHBoxLayout;
  groups->addWidget(FHorizontalRGrp);
  groups->addWidget(FVerticalRGrp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(buttons);
  FinishCreate();
}

void TAlignForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strAlignment"));
  FHorizontalRGrp->setTitle(QLatin1Char(' ') + GetLangText("strHorizontal") + QLatin1Char(' '));
  FVerticalRGrp->setTitle(QLatin1Char(' ') + GetLangText("strVertical") + QLatin1Char(' '));
  // Stops at 5 because the sixth button has no key; its fixed text is set below.
  for (int i = 0; i < 5; ++i) {
    FHorizontal->button(i)->setText(GetLangText(QString::fromLatin1(HorizontalKeys[i])));
    FVertical->button(i)->setText(GetLangText(QString::fromLatin1(VerticalKeys[i])));
  }
  FHorizontal->button(5)->setText(QString::fromUtf8(HorizontalSpacing));
  FVertical->button(5)->setText(QString::fromUtf8(VerticalSpacing));
  // Found by the object name given in the constructor; if the two names differ, the caption is
  // silently left as it was.
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn"))) cancel->setText(GetLangText("strCancel"));
}

int TAlignForm::Horizontal() const { return FHorizontal->checkedId(); }
int TAlignForm::Vertical() const { return FVertical->checkedId(); }
void TAlignForm::SetHorizontal(int index) {
  // An index outside 0 to 5 yields no button, so the current choice stays.
  if (QAbstractButton* item = FHorizontal->button(index)) item->setChecked(true);
}
void TAlignForm::SetVertical(int index) {
  if (QAbstractButton* item = FVertical->button(index)) item->setChecked(true);
}
