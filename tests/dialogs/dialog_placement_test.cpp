// Where the program's dialogs open on a small desktop: a 1366x768 screen under a window manager
// (openbox) with a panel along its top, so the work area starts below the screen's top. Each
// dialog runs as the program runs it (exec()); its place is read from the X server once the
// window manager has framed it and the dialog stands where Qt has it, then it is cancelled.

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "designer/band_wizard.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "designer/program_dialogs.h"
#include "designer/support/real_pointer.h"
#include "designer/window_placement.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/picture_setup_opener.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "support/dialog_test_env.h"
#include "support/driven_display.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/top_dock.h"

namespace {

constexpr int PanelHeight = 40;
// How long a window may take to come up framed and settle: far more than a loaded machine
// needs, and within the limit of the child process the test runs in.
constexpr int SettleBoundMs = 30000;

// The window's frame as the X server has it, once the window manager has framed it and the
// window stands where Qt has it (no move of the program's still on its way); the same on two
// readings in a row, so a correction that follows the framing is waited for too.
std::optional<QRect> SettledFrame(QWidget& window) {
  const TestEnv::TDrivenProgram display(qEnvironmentVariable("DISPLAY"), QString());
  const QString id = QString::number(window.winId());
  std::optional<QRect> last;
  std::optional<QRect> settled;
  (void)QTest::qWaitFor(
      [&] {
        const std::optional<QRect> own = display.FramedGeometry(id);
        const std::optional<QMargins> frame = display.FrameExtents(id);
        std::optional<QRect> now;
        if (own && frame && *own == window.geometry()) now = own->marginsAdded(*frame);
        if (now && now == last) settled = now;
        last = now;
        return settled.has_value();
      },
      SettleBoundMs);
  return settled;
}

std::string Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where a dialog opened: its frame and the work area of its screen.
struct TOpened {
  QString Kind;  // the class of the dialog
  QRect Frame;
  QRect Area;
};

// Runs open (which runs a dialog with exec()) and reads the place of each modal dialog it
// shows; answer then closes that dialog (Cancel when none is given).
QList<TOpened> PlacesWhileRunning(const std::function<void()>& open,
                                  const std::function<void(QDialog&)>& answer = nullptr) {
  QList<TOpened> places;
  QPointer<QWidget> last;
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog == last || !dialog->isVisible()) return;
    last = dialog;
    watcher.stop();
    const std::optional<QRect> frame = SettledFrame(*dialog);
    if (!frame) ADD_FAILURE() << dialog->metaObject()->className() << " did not come up framed";
    places.append({QString::fromLatin1(dialog->metaObject()->className()), frame.value_or(QRect()),
                   dialog->screen()->availableGeometry()});
    if (answer && frame)
      answer(*dialog);
    else
      dialog->reject();
    watcher.start();
  });
  watcher.start();
  open();
  return places;
}

// The frame wholly on the work area.
void ExpectOnWorkArea(const TOpened& opened) {
  EXPECT_TRUE(opened.Area.contains(opened.Frame))
      << opened.Kind.toStdString() << ": frame " << Text(opened.Frame) << ", work area " << Text(opened.Area);
}

// The frame's middle on the owner's frame's middle, within a few pixels, and on the work area.
void ExpectCentredOver(const TOpened& opened, const QRect& owner) {
  SCOPED_TRACE(opened.Kind.toStdString());
  ExpectOnWorkArea(opened);
  const QPointF middle = QRectF(opened.Frame).center();
  const QPointF ownerMiddle = QRectF(owner).center();
  EXPECT_NEAR(middle.x(), ownerMiddle.x(), 3.0) << "frame " << Text(opened.Frame) << ", owner " << Text(owner);
  EXPECT_NEAR(middle.y(), ownerMiddle.y(), 3.0) << "frame " << Text(opened.Frame) << ", owner " << Text(owner);
}

// The designer on the small desktop, its main window away from the work area's middle (so a
// dialog centred on the screen is told from one centred over its owner), a label open.
struct TSmallDesktop {
  TTopDock Panel{PanelHeight};
  TScriptedBoxes Boxes;
  TDesignerUnderTest Designer;
  QRect OwnerFrame;
  TMDIChild* Window = nullptr;

  TSmallDesktop() {
    RegisterTextTTModelKind();
    RegisterBitmapPictureModelKind();
    RegisterObjectSetupDialogs(*Designer.Dialogs);
    RegisterPictureSetupDialogs(*Designer.Dialogs);
    InstallProgramDialogs(*Designer.MainForm);
    InstallBandWizard(*Designer.MainForm);
  }

  // False (with the test failed) when the desktop could not be set up.
  bool Ready() {
    if (!Panel.WaitUntilReserved()) {
      ADD_FAILURE() << "the panel did not reserve the screen's top: " << Panel.Failure();
      return false;
    }
    // Not maximised: about 1000x520 pixels at 80,160.
    WriteWindowPlacement(*Designer.MainForm->GetIniFile(), {0, 60, 210, 730, 680, false});
    Designer.MainForm->show();
    const std::optional<QRect> frame = SettledFrame(*Designer.MainForm);
    if (!frame) {
      ADD_FAILURE() << "the main window did not come up framed";
      return false;
    }
    OwnerFrame = *frame;
    if (!Designer.MainForm->OpenLabel(TestEnv::Fixture("labels/drawn.xml"))) {
      ADD_FAILURE() << "the label did not open";
      return false;
    }
    Window = Designer.MainForm->ActiveLabel();
    return Window != nullptr;
  }
};

}  // namespace

// Picture properties and Program settings open centred over the main window, wholly on the work
// area below the panel, on their first opening as on the next, in English and German.
TEST(DialogPlacement, PicturePropertiesAndProgramSettingsOpenCentredOverTheMainWindow) {
  RUN_ON_REAL_DESKTOP();
  ScopedEnv env;
  env.Set("CUPS_SERVER", "127.0.0.1:9");  // no print server: Program settings list no printers
  TSmallDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dialog_placement"));
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(folder + QStringLiteral("/picture.png")));
  desktop.Designer.Dialogs->OpenAnswers.push_back({folder + QStringLiteral("/picture.png")});
  TThermalObject* picture = desktop.Window->AddDrawnObject(dtBitmap, QRect(40, 40, 80, 80));
  ASSERT_NE(picture, nullptr);
  TMainForm& main = *desktop.Designer.MainForm;
  for (const char* language : {"EN", "DE"}) {
    LoadLanguage(language);
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(std::string(language) + " opening " + std::to_string(opening));
      const QList<TOpened> pictureDialog = PlacesWhileRunning([&] { desktop.Window->RunObjectSetup(picture); });
      ASSERT_EQ(pictureDialog.size(), 1);
      EXPECT_EQ(pictureDialog[0].Kind, "TBitmapSetupDlg");
      ExpectCentredOver(pictureDialog[0], desktop.OwnerFrame);
      const QList<TOpened> settings = PlacesWhileRunning([&] {
        main.Dialogs().Run(TDesignerDialog::ProgramSettings, {&main, nullptr, nullptr});
      });
      ASSERT_EQ(settings.size(), 1);
      EXPECT_EQ(settings[0].Kind, "TProgramOptionsForm");
      ExpectCentredOver(settings[0], desktop.OwnerFrame);
    }
  }
  LoadLanguage("EN");
}

// The print dialog, where the quantity is typed, lies wholly on the work area, also with the
// label's table open (its record ranges shown), in English and German; one that fits the work
// area is centred over the main window.
TEST(DialogPlacement, ThePrintDialogLiesWhollyOnTheWorkArea) {
  RUN_ON_REAL_DESKTOP();
  TSmallDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  for (const char* language : {"EN", "DE"}) {
    LoadLanguage(language);
    for (const bool tableOpen : {false, true}) {
      SCOPED_TRACE(std::string(language) + (tableOpen ? " with the table open" : ""));
      TPrintDialogValues values;
      values.Printer = pmZeb105SL200;
      values.TableOpen = tableOpen;
      TDialogPrintQuestions questions(*desktop.Designer.Dialogs);
      const QList<TOpened> opened = PlacesWhileRunning([&] { questions.ShowPrintDialog(*desktop.Window, values); });
      ASSERT_EQ(opened.size(), 1);
      EXPECT_EQ(opened[0].Kind, "TPrintDlg");
      if (opened[0].Frame.height() < opened[0].Area.height())
        ExpectCentredOver(opened[0], desktop.OwnerFrame);
      else
        ExpectOnWorkArea(opened[0]);
    }
  }
  LoadLanguage("EN");
}

// Each page of the new-label wizard lies wholly on the work area: at its first place (the
// bottom of the work area) and at a place remembered from a larger screen, in English and
// German.
TEST(DialogPlacement, EveryWizardPageLiesWhollyOnTheWorkArea) {
  RUN_ON_REAL_DESKTOP();
  TSmallDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  TMainForm& main = *desktop.Designer.MainForm;
  TMyIniFile* ini = main.GetIniFile();
  ASSERT_NE(ini, nullptr);
  for (const char* language : {"EN", "DE"})
    for (const bool remembered : {false, true}) {
      SCOPED_TRACE(std::string(language) + (remembered ? " remembered place" : " first place"));
      LoadLanguage(language);
      if (remembered) {
        ini->WriteInteger("Wizard", "WindowLeft", 1200);
        ini->WriteInteger("Wizard", "WindowTop", 700);
      } else {
        ini->DeleteKey("Wizard", "WindowLeft");
        ini->DeleteKey("Wizard", "WindowTop");
      }
      QStringList clicks{"NextBtn", "NextBtn", "CancelBtn"};
      TBandWizard wizard(main, ini);
      const QList<TOpened> pages = PlacesWhileRunning([&] { wizard.Run(); },
                                                      [&](QDialog& page) {
                                                        auto* button = page.findChild<QPushButton*>(clicks.takeFirst());
                                                        ASSERT_NE(button, nullptr);
                                                        button->click();
                                                      });
      ASSERT_EQ(pages.size(), 3);
      for (const TOpened& page : pages) ExpectOnWorkArea(page);
    }
  LoadLanguage("EN");
}
