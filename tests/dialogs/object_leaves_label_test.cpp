// A value that makes its object larger than the room left on the label: OK in the object's
// dialog warns, naming the object, and still keeps what was typed; a value that fits says
// nothing. Driven from the label window as a user edits the drawn fixture (80 x 50 mm).

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/language.h"
#include "designer/main_form.h"
#include "dialogs/text_setup_dialog.h"
#include "support/barcode_dialog_env.h"
#include "support/widget_input.h"

namespace {

// The dialog of the object, its value typed and OK pressed.
void TypeValueAndConfirm(TBarcodeDialogEnv& env, const QString& name, const QString& value) {
  TThermalObject* object = env.Object(name);
  ASSERT_NE(object, nullptr) << name.toStdString();
  if (env.Barcode(name)) {
    env.Edit(name, [&](TBarCodeSetupDlg& dialog) {
      Type(dialog.ValueEdit, value);
      Click(dialog.OKBtn);
    });
    return;
  }
  EXPECT_TRUE(WithModal<TTextSetupDlg>([&] { env.Window->RunObjectSetup(object); },
                                       [&](TTextSetupDlg& dialog) {
                                         Type(dialog.TextEdit, value);
                                         Click(dialog.OKBtn);
                                       }));
}

}  // namespace

TEST(ObjectLeavesLabel, OkWarnsWhenTheValueCarriesTheObjectOffTheLabelAndKeepsIt) {
  const struct {
    const char* Object;
    QString Value;
    bool Warned;
  } cases[] = {
      {"Code128", QStringLiteral("LOT-43"), false},
      {"Code128", QString(300, u'A'), true},
      {"Title", QStringLiteral("Lot 43"), false},
      {"Title", QString(540, u'W'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Object << " with " << c.Value.size() << " characters");
    TBarcodeDialogEnv env;
    env.Boxes.Answers = {mrOk};  // a text too wide for the label: OK to the width question
    TypeValueAndConfirm(env, c.Object, c.Value);
    const QString warning = GetLangText(QStringLiteral("strObjectLeavesLabel")) + QStringLiteral(": ") + c.Object;
    EXPECT_EQ(env.Boxes.Texts().contains(warning), c.Warned) << env.Boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(env.Object(c.Object)->ObiektModel()->GetText(), c.Value) << "OK was taken back";
  }
}

// A new object made with a drawing tool near the label's right edge (80 mm wide): its dialog's
// OK warns when what was typed reaches past the edge, and the object is still made.
TEST(ObjectLeavesLabel, ANewObjectPlacedPastTheEdgeWarnsAndIsKept) {
  const struct {
    TDrawingTool Tool;
    QString Value;
    bool Warned;
  } cases[] = {
      {dtText, QStringLiteral("Lot 43"), false},
      {dtText, QString(540, u'W'), true},
      {dtBarCode, QStringLiteral("LOT43"), false},
      {dtBarCode, QString(60, u'A'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Tool) << " with " << c.Value.size() << " characters");
    TBarcodeDialogEnv env;
    env.Boxes.Answers = {mrOk};  // a text too wide for the label: OK to the width question
    const int before = env.Window->ObjectCount();
    TThermalObject* made = nullptr;
    const QRect band(40, 40, 20, 20);  // near the top left: only the value can carry it off
    const bool seen = c.Tool == dtBarCode
                          ? WithModal<TBarCodeSetupDlg>([&] { made = env.Window->AddDrawnObject(c.Tool, band); },
                                                        [&](TBarCodeSetupDlg& dialog) {
                                                          ChooseKind(dialog, bc128);
                                                          Type(dialog.ValueEdit, c.Value);
                                                          Click(dialog.OKBtn);
                                                        })
                          : WithModal<TTextSetupDlg>([&] { made = env.Window->AddDrawnObject(c.Tool, band); },
                                                     [&](TTextSetupDlg& dialog) {
                                                       Type(dialog.TextEdit, c.Value);
                                                       Click(dialog.OKBtn);
                                                     });
    ASSERT_TRUE(seen);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(env.Window->ObjectCount(), before + 1);
    const QString warning = GetLangText(QStringLiteral("strObjectLeavesLabel")) + QStringLiteral(": ") +
                            made->ObiektModel()->GetObjectName();
    EXPECT_EQ(env.Boxes.Texts().contains(warning), c.Warned) << env.Boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(made->ObiektModel()->GetText(), c.Value);
  }
}

// The width question of a printer-font text is about the width its new value gives it, not
// the width it had when the dialog opened: an over-long text shortened to fit is not asked
// about, and a short text made too long is (OK keeps the value and warns that it leaves the
// label).
TEST(ObjectLeavesLabel, APrinterFontTextsWidthQuestionIsAboutItsNewValue) {
  const struct {
    QString Before;
    QString After;
    bool Asked;
  } cases[] = {
      {QString(540, u'W'), QStringLiteral("Lot 43"), false},
      {QStringLiteral("Lot 43"), QString(540, u'W'), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before.size() << " to " << c.After.size() << " characters");
    TBarcodeDialogEnv env;
    const QString question = GetLangText(QStringLiteral("strObjectWidthGreaterThanLabel"));
    TThermalObject* title = env.Object(QStringLiteral("Title"));
    ASSERT_NE(title, nullptr);
    title->SetText(c.Before);
    ASSERT_EQ(title->GetWidthMM() > env.Window->WidthMM(), !c.Asked);
    env.Boxes.Answers = {mrOk};
    TypeValueAndConfirm(env, QStringLiteral("Title"), c.After);
    EXPECT_EQ(env.Boxes.Texts().contains(question), c.Asked) << env.Boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(title->ObiektModel()->GetText(), c.After);
    EXPECT_EQ(title->GetWidthMM() > env.Window->WidthMM(), c.Asked);
  }
}
