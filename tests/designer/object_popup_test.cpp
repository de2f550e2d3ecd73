// The right button and the pictograms with the real pointer on a 1366 x 768 desktop with a
// window manager, under both editing engines: a right click on an object selects it and
// opens the object pop-up menu, whose every item is chosen by a click; and a click on a
// duplicated pictogram of a reopened label (its frame part lies over it) selects and drags
// the pictogram; pictogram parts of a label file that name each other as their pictogram.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/user_messages.h"
#include "designer/align_dialog.h"
#include "designer/mdi_child.h"
#include "designer/object_command_dialogs.h"
#include "designer/object_commands.h"
#include "designer/object_popup.h"
#include "designer/selection_frame.h"
#include "designer/thermal_object.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/picture/bitmap_picture_model.h"
#include "support/designer_test_env.h"
#include "support/real_pointer.h"
#include "support/test_env.h"

namespace {

using namespace RealPointer;

// A new 100 x 50 mm label at zoom 1 in a maximized window of a maximized main window,
// snapping off, the arrangement dialogs registered.
struct TPopupLabel {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  explicit TPopupLabel(bool fast) {
    RegisterBitmapPictureModelKind();
    RegisterObjectCommandDialogs(*Designer.Dialogs);
    Designer.MainForm->Grid.SnapToGrid = false;
    Window = Designer.NewLabelMaximizedAtZoomOne();
    if (Window) Window->SetFastFrames(fast);
  }
  QWidget* Surface() const { return Window->PaintBoxPanel(); }
  bool Show() {
    Designer.MainForm->showMaximized();
    return ShowActive(Designer.MainForm.get());
  }
};

QString PopupItemNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* action : menu.actions()) names << (action->isSeparator() ? "-" : action->objectName());
  return names.join(' ');
}

// A right click at a point of the surface; true once the pop-up menu shows.
bool PopupRightClick(TPopupLabel& label, const QPoint& at) {
  QMenu* menu = label.Window->ObiektPopup();
  if (!XDo(QStringList{"mousemove"} + ScreenPoint(label.Surface(), at) + QStringList{"sleep", "0.05", "click", "3"}, 1))
    return false;
  return QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000);
}

// A click on an item of the shown pop-up menu; true once the menu is gone.
bool PopupChoose(TPopupLabel& label, const char* item) {
  QMenu* menu = label.Window->ObiektPopup();
  QAction* action = menu->findChild<QAction*>(QString::fromLatin1(item));
  if (!action || !action->isEnabled()) {
    ADD_FAILURE() << item << " is missing or disabled";
    return false;
  }
  if (!RealClick(menu, menu->actionGeometry(action).center())) return false;
  return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 20000);
}

class ObjectPopupEngines : public ::testing::TestWithParam<bool> {};

TEST_P(ObjectPopupEngines, ARightClickSelectsTheObjectAndEveryItemOfTheMenuWorks) {
  RUN_ON_REAL_DESKTOP();
  TPopupLabel label(GetParam());
  ASSERT_NE(label.Window, nullptr);
  QList<TThermalObject*> setups;
  label.Designer.Dialogs->Register(TDesignerDialog::ObjectSetup, [&](const TDesignerDialogContext& context) {
    setups.append(context.Object);
    return false;
  });
  TThermalObject* first = label.Window->AddDrawnObject(dtRect, QRect(200, 120, 240, 120));
  TThermalObject* second = label.Window->AddDrawnObject(dtRect, QRect(520, 120, 160, 80));
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(label.Show());
  QMenu* menu = label.Window->ObiektPopup();
  const auto selected = [&] { return label.Window->Selected(); };

  // On an object that is not selected: it alone is selected and the menu lists the items.
  label.Window->AddToSelected(second, true);
  ASSERT_TRUE(PopupRightClick(label, {300, 180}));
  EXPECT_EQ(selected(), QList<TThermalObject*>{first});
  EXPECT_EQ(label.Window->ObiektPopup()->PopupComponent(), first);
  EXPECT_EQ(PopupItemNames(*menu),
            "PopupDuplicateItem PopupDeleteItem - PopupBringToFrontItem PopupSendToBackItem - PopupHelpItem "
            "PopupPropertiesItem - PopupAlignItem");
  EXPECT_EQ(menu->findChild<QAction*>("PopupDuplicateItem")->text(), GetLangText("mnuDuplicate"));
  EXPECT_EQ(menu->findChild<QAction*>("PopupAlignItem")->text(), GetLangText("mnuAlignment"));
  // The main window's commands follow the new selection at once.
  EXPECT_TRUE(label.Designer.MainForm->Action("EditDeleteItem")->isEnabled());

  // In frame mode a handle of the selected object's frame opens the menu too; Escape closes it.
  if (!GetParam()) {
    ASSERT_TRUE(PopupChoose(label, "PopupBringToFrontItem"));
    ASSERT_NE(first->Frame(), nullptr);
    const QWidget* handle = first->Frame()->Handle(hkE);
    ASSERT_TRUE(handle && !handle->isHidden());
    const QPoint middle = handle->mapTo(label.Surface(), handle->rect().center());
    ASSERT_TRUE(PopupRightClick(label, middle));
    EXPECT_EQ(selected(), QList<TThermalObject*>{first});
    EXPECT_EQ(label.Window->ObiektPopup()->PopupComponent(), first);
  }
  ASSERT_TRUE(RealKey("Escape"));
  ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 20000));

  // Properties opens the object's dialog.
  ASSERT_TRUE(PopupRightClick(label, {330, 200}));
  ASSERT_TRUE(PopupChoose(label, "PopupPropertiesItem"));
  EXPECT_EQ(setups, QList<TThermalObject*>{first});

  // Bring to front and send to back on the selected object (in frame mode its frame takes
  // the click): the print order changes.
  ASSERT_TRUE(PopupRightClick(label, {310, 190}));
  EXPECT_EQ(selected(), QList<TThermalObject*>{first});
  ASSERT_TRUE(PopupChoose(label, "PopupBringToFrontItem"));
  EXPECT_EQ(label.Window->Objects().back(), first);
  ASSERT_TRUE(PopupRightClick(label, {320, 200}));
  ASSERT_TRUE(PopupChoose(label, "PopupSendToBackItem"));
  EXPECT_EQ(label.Window->Objects().front(), first);
  EXPECT_EQ(label.Window->Objects().back(), second);

  // Duplicate puts a copy 0.5 mm right and down, selected in the original's place.
  ASSERT_TRUE(PopupRightClick(label, {600, 150}));
  EXPECT_EQ(selected(), QList<TThermalObject*>{second});
  ASSERT_TRUE(PopupChoose(label, "PopupDuplicateItem"));
  ASSERT_EQ(label.Window->ObjectCount(), 3);
  TThermalObject* copy = label.Window->Objects().back();
  EXPECT_EQ(selected(), QList<TThermalObject*>{copy});
  EXPECT_EQ(QRect(copy->GetLeftMM(), copy->GetTopMM(), copy->GetWidthMM(), copy->GetHeightMM()),
            QRect(655, 155, 200, 100));

  // Delete takes the copy away; undo would bring it back.
  ASSERT_TRUE(PopupRightClick(label, {640, 170}));
  EXPECT_EQ(selected(), QList<TThermalObject*>{copy});
  ASSERT_TRUE(PopupChoose(label, "PopupDeleteItem"));
  EXPECT_EQ(label.Window->ObjectCount(), 2);
  EXPECT_FALSE(label.Window->HasObject(copy));
  EXPECT_TRUE(selected().isEmpty());
  EXPECT_TRUE(label.Designer.MainForm->Action("EditUndoItem")->isEnabled());

  // Alignment opens the align dialog.
  bool aligned = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* form = qobject_cast<TAlignForm*>(QApplication::activeModalWidget())) {
      aligned = true;
      closer.stop();
      form->reject();
    }
  });
  closer.start(50);
  ASSERT_TRUE(PopupRightClick(label, {300, 180}));
  ASSERT_TRUE(PopupChoose(label, "PopupAlignItem"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return aligned; }, 20000));

  // Help opens the user manual, here with no program for PDF files: it says so.
  const QString bin = TestEnv::FreshFolder("popup_no_pdf_program");
  QFile script(bin + "/xdg-mime");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nexit 0\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toLocal8Bit() + ":" + path);
  QStringList boxes;
  TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    boxes << request.Text;
    return mrOk;
  });
  ASSERT_TRUE(PopupRightClick(label, {300, 180}));
  ASSERT_TRUE(PopupChoose(label, "PopupHelpItem"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 20000));
  SetMessageBoxHandler(previous);
  qputenv("PATH", path);
  EXPECT_EQ(boxes, QStringList{GetLangText("strAdobeReaderNotFound")});
}

TEST_P(ObjectPopupEngines, AClickOnAReopenedDuplicatedPictogramSelectsAndDragsThePictogram) {
  RUN_ON_REAL_DESKTOP();
  const bool fast = GetParam();
  QString file;
  {
    TPopupLabel made(fast);
    ASSERT_NE(made.Window, nullptr);
    ASSERT_TRUE(CreatePictogramBitmapPicture(*made.Window, [](IObModelBitmapPicture&) { return true; }));
    CopyComponents(*made.Window, caDuplicate);
    file = TestEnv::FreshFolder(fast ? "popup_pictogram_fast" : "popup_pictogram_frames") + "/pictogram.vlx";
    made.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{file, 0});
    made.Window->LabelSaveAsClick(false);
    ASSERT_TRUE(QFile::exists(file));
  }
  TPopupLabel label(fast);
  ASSERT_TRUE(label.Designer.MainForm->OpenLabel(file));
  TMDIChild* window = label.Designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  label.Window = window;
  window->DoZoom(1.0);
  window->SetFastFrames(fast);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
  ASSERT_EQ(window->ObjectCount(), 4);
  // The duplicate and its part, 0.5 mm right and down of the first pictogram.
  TThermalObject* copy = nullptr;
  TThermalObject* part = nullptr;
  for (TThermalObject* object : window->Objects()) {
    if (object->GetLeftMM() != 5) continue;
    (object->IsPictogramPart() ? part : copy) = object;
  }
  ASSERT_TRUE(copy && part);
  ASSERT_EQ(window->PictogramOf(part), copy);
  ASSERT_TRUE(label.Show());
  // The piece lies over its pictogram where the click lands.
  const QPoint at(100, 100);
  ASSERT_EQ(window->PaintBoxPanel()->childAt(at), part);

  window->DeselectAll();
  ASSERT_TRUE(RealClick(window->PaintBoxPanel(), at));
  EXPECT_EQ(window->Selected(), QList<TThermalObject*>{copy});

  // A drag on the piece, lying over its pictogram again, moves the pictogram, and the piece
  // with it. (A little further on: two clicks on one spot would make a double click.)
  window->DeselectAll();
  part->raise();
  ASSERT_EQ(window->PaintBoxPanel()->childAt(at + QPoint(20, 20)), part);
  ASSERT_TRUE(RealDrag(window->PaintBoxPanel(), at + QPoint(20, 20), at + QPoint(36, 36)));
  EXPECT_EQ(window->Selected(), QList<TThermalObject*>{copy});
  EXPECT_EQ(QPoint(copy->GetLeftMM(), copy->GetTopMM()), QPoint(25, 25));
  EXPECT_EQ(QPoint(part->GetLeftMM(), part->GetTopMM()), QPoint(25, 25));
}

// A label whose pictogram parts name each other as their pictogram (the program never writes
// one; a damaged or hand-made file may hold it): the circle is broken when the label opens,
// with a warning naming the objects, and a real click on a part selects its pictogram. A
// circle made again after the load passes the press on once instead of for ever.
TEST(PictogramParts, PartsThatNameEachOtherAsTheirPictogramAreMendedAndAClickPassesOnOnce) {
  RUN_ON_REAL_DISPLAY();
  QString file;
  QString frameName, pictogramName, selfName;
  {
    TPopupLabel made(false);
    ASSERT_NE(made.Window, nullptr);
    const auto accept = [](IObModelBitmapPicture&) { return true; };
    ASSERT_TRUE(CreatePictogramBitmapPicture(*made.Window, accept));
    ASSERT_TRUE(CreatePictogramBitmapPicture(*made.Window, accept));
    ASSERT_EQ(made.Window->ObjectCount(), 4);
    // Made in this order: frame and symbol of the first pictogram, then of the second.
    const auto picture = [&](int index) {
      return ModelAs<IObModelBitmapPicture>(made.Window->ObjectAt(index)->ObiektModel());
    };
    IThObjectModel* frame = made.Window->ObjectAt(0)->ObiektModel();
    IThObjectModel* symbol = made.Window->ObjectAt(1)->ObiektModel();
    IThObjectModel* secondFrame = made.Window->ObjectAt(2)->ObiektModel();
    ASSERT_EQ(picture(0)->GetPictogramParent(), symbol->GetID());
    // The symbol names its own frame as its pictogram; the second frame names itself.
    picture(1)->SetPictogramParent(frame->GetID());
    picture(2)->SetPictogramParent(secondFrame->GetID());
    for (int index : {2, 3}) {
      IThObjectModel* model = made.Window->ObjectAt(index)->ObiektModel();
      model->SetBoundsMM(500, 0, model->GetWidthMM(), model->GetHeightMM());
    }
    frameName = frame->GetObjectName();
    pictogramName = symbol->GetObjectName();
    selfName = secondFrame->GetObjectName();
    file = TestEnv::FreshFolder("pictogram_circle") + "/circle.vlx";
    made.Designer.Dialogs->SaveAnswers.push_back(TSaveFileChoice{file, 0});
    made.Window->LabelSaveAsClick(false);
    ASSERT_TRUE(QFile::exists(file));
  }
  TPopupLabel label(false);
  label.Designer.Dialogs->Boxes.clear();
  ASSERT_TRUE(label.Designer.MainForm->OpenLabel(file));
  TMDIChild* window = label.Designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  label.Window = window;
  window->DoZoom(1.0);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
  ASSERT_EQ(window->ObjectCount(), 4);
  TThermalObject* frame = window->ObjectAt(0);
  TThermalObject* symbol = window->ObjectAt(1);
  // The first of each circle in the label is the pictogram now; the symbol stays its part.
  ASSERT_EQ(label.Designer.Dialogs->Boxes.size(), 1);
  const QString warned = label.Designer.Dialogs->Boxes[0].Text;
  EXPECT_TRUE(warned.contains(frameName + ", " + pictogramName + " name one another")) << warned.toStdString();
  EXPECT_TRUE(warned.contains(frameName + " is now their pictogram")) << warned.toStdString();
  EXPECT_TRUE(warned.contains(selfName + " is now their pictogram")) << warned.toStdString();
  EXPECT_FALSE(frame->IsPictogramPart());
  EXPECT_FALSE(window->ObjectAt(2)->IsPictogramPart());
  ASSERT_EQ(window->PictogramOf(symbol), frame);

  ASSERT_TRUE(label.Show());
  const QPoint at(40, 40);
  ASSERT_EQ(window->PaintBoxPanel()->childAt(at), symbol);
  window->DeselectAll();
  ASSERT_TRUE(RealClick(window->PaintBoxPanel(), at));
  EXPECT_EQ(window->Selected(), QList<TThermalObject*>{frame});

  // The circle closed again in the running program: the frame takes the press as its own and
  // passes it on no further. Being a part now, it is not selected; the program goes on.
  ModelAs<IObModelBitmapPicture>(frame->ObiektModel())->SetPictogramParent(symbol->GetID());
  ASSERT_EQ(window->PictogramOf(frame), symbol);
  window->DeselectAll();
  symbol->raise();  // the click before brought the frame to the front
  ASSERT_EQ(window->PaintBoxPanel()->childAt(at + QPoint(30, 30)), symbol);
  ASSERT_TRUE(RealClick(window->PaintBoxPanel(), at + QPoint(30, 30)));
  EXPECT_TRUE(window->Selected().isEmpty());
  EXPECT_EQ(window->ObjectCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(FrameAndFastFrame, ObjectPopupEngines, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FastFrames" : "Frames");
                         });

}  // namespace
