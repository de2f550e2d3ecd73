/*
 * Tests the base class whose forms localize and lay themselves out later, on the event loop, and
 * which can generate tooltips describing its controls. FinishCreate only schedules that work, so a
 * test has to process events before it looks at the result. Sizes follow LayoutScale().
 */
#include "app/ui/new_localized_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Sample form with one control for each rule under test; the base recognises them by object name
// or by the CaptionCheckBox property.
class SampleForm : public TNewLocalizedForm {
 public:
  int localized = 0;
  SampleForm() {
    setObjectName("SampleForm");
    resize(400, 200);
    separator = new QFrame(this);
    separator->setGeometry(10, 150, 100, 2);
    ok = new QPushButton(this);
    ok->setObjectName("OKBtn");
    cancel = new QPushButton(this);
    cancel->setObjectName("CancelBtn");
    group = new QGroupBox(this);
    group->setGeometry(10, 10, 200, 100);
    captionCheck = new QCheckBox(group);
    captionCheck->setProperty("CaptionCheckBox", true);
    captionCheck->setGeometry(30, 2, 50, 20);
    edit = new QLineEdit(group);
    edit->setObjectName("NameEdit");
    edit->setGeometry(12, 40, 120, 22);
    versionHint = new QLabel(this);
    versionHint->setObjectName("lblVersionHint");
    FinishCreate();
  }
  void LocalizeFromRes() override { ++localized; }
  QFrame* separator;
  QPushButton* ok;
  QPushButton* cancel;
  QGroupBox* group;
  QCheckBox* captionCheck;
  QLineEdit* edit;
  QLabel* versionHint;
};
}  // namespace

TEST(NewLocalizedForm, LocalizesAndLaysOutOnTheEventLoopNotInTheConstructor) {
  SampleForm form;
  EXPECT_EQ(form.localized, 0);
  QApplication::processEvents();
  EXPECT_EQ(form.localized, 1);

  const double scale = form.LayoutScale();
  // Each scaled measure is cut to an integer on its own, so the expectations do the same. At scale
  // 1, Cancel is at 400 - 90 - 14 = 296 and OK at 296 - 90 - 14 = 192.
  const int button = int(90 * scale);
  EXPECT_EQ(form.cancel->width(), button);
  EXPECT_EQ(form.cancel->x(), 400 - button - int(14 * scale));
  EXPECT_EQ(form.ok->x(), form.cancel->x() - button - int(14 * scale));
  EXPECT_EQ(form.separator->x(), int(1 * scale));
  EXPECT_EQ(form.separator->width(), 400 - int(2 * scale));
  EXPECT_EQ(form.captionCheck->pos(), QPoint(int(8 * scale), int(8 * scale)));
  EXPECT_EQ(form.captionCheck->width(), 60);
  // The hint label can no longer be found once the layout has run, so its member pointer should
  // not be used after that.
  EXPECT_EQ(form.findChild<QLabel*>("lblVersionHint"), nullptr);
}

TEST(NewLocalizedForm, HintsNameThePlaceOfControlsWithoutOne) {
  SampleForm form;
  form.ok->setToolTip("keep me");
  // No events are processed first, so the edit still has its constructor geometry, given relative
  // to the group box. An existing tooltip is kept, and the unnamed separator gets none.
  form.GenerateHints("Opts", &form);
  EXPECT_EQ(form.edit->toolTip(), "Opts[12,40,120,22].NameEdit");
  EXPECT_EQ(form.ok->toolTip(), "keep me");
  EXPECT_TRUE(form.separator->toolTip().isEmpty());
}
