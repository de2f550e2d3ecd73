// Where the program's dialogs open on a small desktop: a 1366x768 screen under a window manager
// (openbox) with a panel along its top, so the work area starts below the screen's top. Each
// dialog runs as the program runs it (exec()); its place is read from the X server once the
// window manager has framed it and the dialog stands where Qt has it, then it is cancelled.

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/message_box_handler.h"
#include "app/user_messages.h"
#include "app/ui/login_dialog.h"
#include "app/ui/password_dialog.h"
#include "app/ui/print_button_dialogs.h"
#include "app/users/login_throttle.h"
#include "designer/band_wizard.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/print_dialog.h"
#include "designer/print_lock_wait.h"
#include "designer/program_dialogs.h"
#include "designer/support/real_pointer.h"
#include "designer/window_placement.h"
#include "dialogs/object_setup_openers.h"
#include "dialogs/picture_setup_opener.h"
#include "model/picture/bitmap_picture_kind.h"
#include "model/truetype/text_tt_model_kind.h"
#include "production/ui/panel_add_form.h"
#include "support/dialog_test_env.h"
#include "support/driven_display.h"
#include "support/modal_dialog_script.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/top_dock.h"

namespace {

constexpr int PanelHeight = 40;
// How long a window may take to come up framed and settle: far more than a loaded machine
// needs, and within the limit of the child process the test runs in.
constexpr int SettleBoundMs = 30000;

std::string Text(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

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

// Where the middle of a frame of this length lies when centred over the owner's middle on a
// line of the work area: there, or as near as the work area lets a frame that has no room for
// it (a wide title, which holds the settings file's path, widens Program settings to the
// screen's width; the frame then touches the area's side).
double MiddleWithin(double ownerMiddle, int length, int areaStart, int areaLength) {
  const double lowest = areaStart + length / 2.0;
  const double highest = areaStart + areaLength - length / 2.0;
  return lowest >= highest ? lowest : std::clamp(ownerMiddle, lowest, highest);
}

// The frame's middle on the owner's frame's middle, within a few pixels, where the work area
// has room for it there, and the frame on the work area.
void ExpectCentredOver(const TOpened& opened, const QRect& owner) {
  SCOPED_TRACE(opened.Kind.toStdString());
  ExpectOnWorkArea(opened);
  const QRectF frame(opened.Frame);
  const QPointF ownerMiddle = QRectF(owner).center();
  EXPECT_NEAR(frame.center().x(),
              MiddleWithin(ownerMiddle.x(), opened.Frame.width(), opened.Area.x(), opened.Area.width()), 3.0)
      << "frame " << Text(opened.Frame) << ", owner " << Text(owner);
  EXPECT_NEAR(frame.center().y(),
              MiddleWithin(ownerMiddle.y(), opened.Frame.height(), opened.Area.y(), opened.Area.height()), 3.0)
      << "frame " << Text(opened.Frame) << ", owner " << Text(owner);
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

// Picture properties and Program settings open centred over the main window (as far as the work
// area lets them), wholly on the work area below the panel, on their first opening as on the
// next, in English and German.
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

// Program settings on a 1024x768 screen whose panel leaves a work area 728 pixels high: the
// dialog opens at the size its content needs, with nothing behind a scroll bar and each tab's
// title whole on its tab, in English and German.
TEST(DialogPlacement, ProgramSettingsOpenWholeOnA1024x768Screen) {
  RUN_ON_REAL_DESKTOP_OF("1024x768x24");
  ScopedEnv env;
  env.Set("CUPS_SERVER", "127.0.0.1:9");  // no print server: Program settings list no printers
  TSmallDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  ASSERT_EQ(QApplication::primaryScreen()->availableGeometry().height(), 728);
  TMainForm& main = *desktop.Designer.MainForm;
  for (const char* language : {"EN", "DE"}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    QStringList scrolled, cut;
    QSize size;
    const QList<TOpened> opened = PlacesWhileRunning(
        [&] {
          main.Dialogs().Run(TDesignerDialog::ProgramSettings, {&main, nullptr, nullptr});
        },
        [&](QDialog& dialog) {
          size = dialog.size();
          for (const QScrollArea* area : dialog.findChildren<QScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->isVisible())
              scrolled << area->metaObject()->className();
          for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
            const QTabBar* bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
              const QRect tab = bar->tabRect(i);
              if (!bar->rect().contains(tab) || tab.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                cut << bar->tabText(i);
            }
          }
          dialog.reject();
        });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].Kind, "TProgramOptionsForm");
    ExpectOnWorkArea(opened[0]);
    EXPECT_TRUE(scrolled.isEmpty()) << "a scroll bar in a dialog of " << size.width() << "x" << size.height();
    EXPECT_TRUE(cut.isEmpty()) << "cut tabs: " << cut.join(", ").toStdString() << " in a dialog " << size.width()
                               << " wide";
  }
  LoadLanguage("EN");
}

namespace {

// The width a window manager's title bar needs for the window's title: the title the manager
// was given (the program's name after the dialog's own), in openbox's title font (sans 8 bold),
// and room for its icon and buttons, each no wider than the title bar is high.
int TitleBarNeeds(QWidget& window, const QMargins& frame) {
  const TestEnv::TDrivenProgram display(qEnvironmentVariable("DISPLAY"), QString());
  const QString title = display.WindowTitle(QString::number(window.winId()));
  QFont font(QStringLiteral("sans"));
  font.setPointSizeF(8);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + 5 * frame.top();
}

}  // namespace

// Dialogs whose own content is narrow (a line or two, a short list) are wide enough for their
// titles, which the window manager would otherwise cut ("Waiting fo... - Verolant"), in
// English and German: the lock-wait window, the operator's Add panel, the language choice, the
// login, the new user and a message box with a line of text.
TEST(DialogPlacement, NarrowDialogsAreWideEnoughForTheirTitles) {
  RUN_ON_REAL_DESKTOP();
  TSmallDesktop desktop;
  ASSERT_TRUE(desktop.Ready());
  TMainForm& main = *desktop.Designer.MainForm;
  const QString folder = TestEnv::FreshFolder(QStringLiteral("titles_whole"));
  TMyIniFile users(folder + QStringLiteral("/users.ini"));
  TLoginThrottle throttle;
  const TestEnv::TDrivenProgram display(qEnvironmentVariable("DISPLAY"), QString());
  // Reads the dialog's frame once it is up and its title's needs, then closes it.
  const auto check = [&](QDialog& dialog) {
    const std::optional<QRect> frame = SettledFrame(dialog);
    ASSERT_TRUE(frame.has_value()) << dialog.metaObject()->className() << " did not come up framed";
    const std::optional<QMargins> extents = display.FrameExtents(QString::number(dialog.winId()));
    ASSERT_TRUE(extents.has_value());
    EXPECT_GE(frame->width(), TitleBarNeeds(dialog, *extents))
        << dialog.metaObject()->className() << " \"" << dialog.windowTitle().toStdString() << "\" in a frame "
        << Text(*frame);
    dialog.reject();
  };
  const auto run = [&](QDialog& dialog) {
    WhenModal<QDialog>(check);
    dialog.exec();
  };
  for (const char* language : {"EN", "DE"}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    {
      TPrintLockWait wait(&main, desktop.Window->ThermalLabel());
      WhenModal<QDialog>(check);
      desktop.Window->ThermalLabel().FLockWaitNotice.Begins(folder + QStringLiteral("/label.vlx"), QString());
      // The wait goes on until its Stop (the reject above) is seen.
      EXPECT_TRUE(QTest::qWaitFor([&] { return wait.Stopped(); }, SettleBoundMs));
      desktop.Window->ThermalLabel().FLockWaitNotice.Ends();
    }
    {
      TfmPanelAdd panel(&main, TPanelAddMode::Add, QStringLiteral("Default"), nullptr, folder,
                        QStringLiteral("Default"));
      run(panel);
    }
    {
      TChooseLanguageForm choice(MyApplication(), &main);
      run(choice);
    }
    {
      TLoginUserForm login(users, throttle, &main);
      run(login);
    }
    {
      TEditPasswordsForm newUser(TPasswordDialogMode::NewUser, &main);
      run(newUser);
    }
    {
      // A message box with a short text, as the program shows a refused field.
      const TMessageBoxHandler previous = SetMessageBoxHandler({});
      InstallMessageBoxHandler();
      WhenModal<QDialog>(check);
      ShowMessageBox(MessageCaption(TMsgIcon::Error), GetLangText("strFirstNameTooShort"), TMsgIcon::Error);
      SetMessageBoxHandler(previous);
    }
  }
  LoadLanguage("EN");
}
