// Shows the program's dialogs one after another on the X display it is started on and writes,
// for each, whether it opens whole: its buttons, title bar and close box inside the screen, not
// squashed below what it needs, and (where a case asks) its content without a scroll bar:
//   dialog_fit_probe
// prints one line per dialog, "name<TAB>ok" or "name<TAB>off<TAB>what lies outside", and exits
// 0 when every dialog could be shown.
//   dialog_fit_probe whole
// shows, below a panel reserving the screen's top 40 pixels (as a desktop's top bar), the
// dialogs that must open whole on a small screen, their content without a scroll bar: Call
// parameters and the TrueType text dialog (plain and formatted text), in English and German.
//   dialog_fit_probe bold
// shows the TrueType text dialog with formatted text, prints "bold<TAB>x<TAB>y" (the Bold
// button's middle on the screen) and waits, up to a minute, for the test to click there and
// type "xyz" after the text; then prints "typed<TAB>the editor's text<TAB>1 when xyz is bold<TAB>the focused
// widget's name". The test that starts it gives it a private X server of
// the screen size it checks and a window manager, whose title bars are what a screen loses.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>
#include <memory>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/parameter_map_dialog.h"
#include "designer/print_dialog.h"
#include "dialogs/bitmap_setup_dialog.h"
#include "dialogs/date_time_setup_dialog.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/rtf_editor_frame.h"
#include "dialogs/text_setup_dialog.h"
#include "dialogs/text_tt_setup_dialog.h"
#include "printers/ui/printer_options_form.h"
#include "production/ui/connection_dialog.h"
#include "production/ui/operator_button_config_form.h"
#include "designer/support/designer_test_env.h"
#include "support/test_env.h"
#include "support/top_dock.h"

namespace {

// The longest a dialog is given to settle: far above what it takes on a busy machine, and short
// enough that a dialog that never settles is told, with what was seen, well inside the test's
// own bound.
constexpr int kSettleBoundMs = 15000;

// Serves events for a while: the window manager frames and places a window in its own time.
void ServeEventsFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

xcb_connection_t* XConnection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Where the X server has an X window on the screen, its border included; empty when it cannot
// tell.
QRect ServerRect(xcb_connection_t* connection, xcb_window_t id) {
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
  if (!size) return {};
  xcb_translate_coordinates_reply_t* place =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr);
  // The translation gives the inside's corner; the border lies around it.
  const int border = size->border_width;
  const QRect geometry =
      place ? QRect(place->dst_x - border, place->dst_y - border, size->width + 2 * border, size->height + 2 * border)
            : QRect();
  std::free(place);
  std::free(size);
  return geometry;
}

// Where the X server has the window's inside on the screen; empty when it cannot tell. It
// differs from the window's geometry while a move or resize the program asked for still waits
// for the window manager.
QRect ServerGeometry(QWidget& window) {
  xcb_connection_t* connection = XConnection();
  return connection ? ServerRect(connection, xcb_window_t(window.winId())) : QRect();
}

// The frame the window manager put round the window, as the X server has it: the window's
// ancestor that is a child of the root (the window itself until a window manager reparents it
// into its frame); empty when the server cannot tell. Asked of the server because Qt's
// frameGeometry() is no sign of a frame: Qt takes a window's frame margins afresh only on a move
// or resize, and a window framed where it already stood gets neither, so they may stay at none.
QRect ServerFrame(QWidget& window) {
  xcb_connection_t* connection = XConnection();
  if (!connection) return {};
  xcb_window_t id = xcb_window_t(window.winId());
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    if (!tree) return {};
    const xcb_window_t parent = tree->parent, root = tree->root;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) break;
    id = parent;
  }
  return ServerRect(connection, id);
}

// Counts the moves and resizes of a window.
class TMoveCount : public QObject {
 public:
  explicit TMoveCount(QWidget& window) { window.installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ++Count;
    return QObject::eventFilter(watched, event);
  }
};

// Serves events until the dialog has stopped moving and resizing: the window manager has framed
// it (the X server has it inside a frame), the X server has it where the program has it (no move
// or resize waits for the window manager), and its geometry, its frame and the count of its move
// and resize events stay the same over consecutive checks. A dialog grows, is fitted to the
// screen and moved by its program and its window manager in turns, each in its own time on a
// busy machine, so no fixed wait is long enough. False when it did not settle within the bound;
// what describes the last look then.
bool WaitUntilSettled(QDialog& dialog, const TMoveCount& moves, QString* what = nullptr) {
  constexpr int kSameChecks = 5;
  constexpr int kCheckEveryMs = 100;
  struct TLook {
    QRect Geometry, Frame, Server;
    int Moves = -1;
    bool operator==(const TLook&) const = default;
  };
  TLook last;
  int same = 0;
  const QDeadlineTimer bound(kSettleBoundMs);
  while (same < kSameChecks && !bound.hasExpired()) {
    QEventLoop loop;
    QTimer::singleShot(kCheckEveryMs, &loop, &QEventLoop::quit);
    loop.exec();
    QGuiApplication::sync();  // what the X server has sent so far is handled
    const TLook now{dialog.geometry(), ServerFrame(dialog), ServerGeometry(dialog), moves.Count};
    const bool placed = now.Frame.contains(now.Server) && now.Frame != now.Server && now.Server == now.Geometry;
    same = placed && now == last ? same + 1 : 0;
    last = now;
  }
  if (same < kSameChecks && what) {
    const auto text = [](const QRect& r) {
      return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    *what = QStringLiteral("did not settle within %1 s: Qt has it at %2, the X server at %3 in a frame at %4")
                .arg(kSettleBoundMs / 1000)
                .arg(text(last.Geometry), text(last.Server), text(last.Frame));
  }
  return same >= kSameChecks;
}

// Shows the dialog and waits until the window manager has framed and placed it.
void ShowFramed(QDialog& dialog) {
  const TMoveCount moves(dialog);
  dialog.show();
  WaitUntilSettled(dialog, moves);
}

// The buttons a user closes the dialog with.
QList<QAbstractButton*> ClosingButtons(QDialog& dialog) {
  QList<QAbstractButton*> buttons;
  for (auto* box : dialog.findChildren<QDialogButtonBox*>()) buttons += box->buttons();
  for (const char* name : {"OKBtn", "CancelBtn", "PrintBtn", "CloseBtn"})
    if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
        button && !buttons.contains(button))
      buttons.append(button);
  return buttons;
}

// What of the dialog lies off the screen or is cut; empty when nothing is.
QString OffScreen(QDialog& dialog, bool whole) {
  const QRect screen = dialog.screen()->geometry();
  QStringList off;
  const QRect frame = ServerFrame(dialog);
  if (frame.top() < screen.top())
    off.append(QStringLiteral("title bar (frame %1,%2 %3x%4)")
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height()));
  if (frame.right() > screen.right())
    off.append(QStringLiteral("close box (dialog %1 px wide at %2)").arg(dialog.width()).arg(dialog.x()));
  // Squashed: lower than it needs although the screen has the room.
  const int room = dialog.screen()->availableGeometry().height() - (frame.height() - dialog.geometry().height());
  const int needed = std::min(dialog.minimumSizeHint().height(), room);
  if (dialog.height() < needed) off.append(QStringLiteral("squashed to %1 px high").arg(dialog.height()));
  if (whole)
    for (auto* area : dialog.findChildren<QAbstractScrollArea*>())
      if (area->isVisible() && area->verticalScrollBar()->isVisible() && !qobject_cast<QAbstractItemView*>(area) &&
          !qobject_cast<QTextEdit*>(area))
        off.append(QStringLiteral("content behind a scroll bar (%1; dialog %2x%3, its content %4 px high)")
                       .arg(area->objectName())
                       .arg(dialog.width())
                       .arg(dialog.height())
                       .arg(area->viewport()->childrenRect().height()));
  const QList<QAbstractButton*> buttons = ClosingButtons(dialog);
  if (buttons.isEmpty()) off.append(QStringLiteral("no buttons found"));
  for (QAbstractButton* button : buttons) {
    if (!button->isVisible()) continue;
    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
    if (!screen.contains(place))
      off.append(QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(button->objectName().isEmpty() ? button->text() : button->objectName())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height()));
  }
  return off.join(QStringLiteral("; "));
}

// The TrueType text dialog with formatted text: its editor's format bar is the widest part.
std::unique_ptr<TTextTTSetupDlg> RichTextDialog() {
  auto dialog = std::make_unique<TTextTTSetupDlg>();
  dialog->LabelFacts = {800, 500, false};
  dialog->EWidthMM = 200;
  dialog->EHeightMM = 100;
  dialog->EIsRTF = true;
  dialog->ERTF = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ABC\\par}");
  return dialog;
}

struct TFitCase {
  const char* Name;
  std::function<std::unique_ptr<QDialog>()> Make;
  std::function<void(QDialog&)> AfterShow = {};  // what the user does once it is up
  bool Whole = false;                            // its content must show without scrolling
  const char* Language = "EN";
};

// Shows each case's dialog and prints how it fits.
void ShowEach(const std::vector<TFitCase>& cases) {
  for (const TFitCase& c : cases) {
    LoadLanguage(QString::fromLatin1(c.Language));
    std::unique_ptr<QDialog> dialog = c.Make();
    const TMoveCount moves(*dialog);
    dialog->show();
    QString unsettled;
    bool settled = WaitUntilSettled(*dialog, moves, &unsettled);
    if (settled && c.AfterShow) {
      c.AfterShow(*dialog);
      settled = WaitUntilSettled(*dialog, moves, &unsettled);
    }
    const QString off = settled ? OffScreen(*dialog, c.Whole) : unsettled;
    std::printf("%s\t%s%s\n", c.Name, off.isEmpty() ? "ok" : "off\t", qPrintable(off));
    std::fflush(stdout);
    dialog->hide();
  }
}

// The TrueType text dialog with plain text.
std::unique_ptr<TTextTTSetupDlg> PlainTextDialog() {
  auto dialog = std::make_unique<TTextTTSetupDlg>();
  dialog->LabelFacts = {800, 500, false};
  dialog->EWidthMM = 200;
  dialog->EHeightMM = 100;
  dialog->EText = QStringLiteral("ABC");
  return dialog;
}

// The dialogs that open whole on a small screen below a top bar, in English and German.
int WholeOnASmallScreen(TMyIniFile& ini) {
  TTopDock panel(40);
  if (!panel.WaitUntilReserved()) {
    std::fprintf(stderr, "the panel reserved no room: %s\n", panel.Failure().c_str());
    return 1;
  }
  const auto callParameters = [&] { return std::make_unique<TCmdLineParamsForm>(&ini, nullptr); };
  ShowEach({
      {"CallParameters", callParameters, {}, true},
      {"CallParametersGerman", callParameters, {}, true, "DE"},
      {"TrueTypeText", [] { return PlainTextDialog(); }, {}, true},
      {"TrueTypeTextGerman", [] { return PlainTextDialog(); }, {}, true, "DE"},
      {"TrueTypeRichText", [] { return RichTextDialog(); }, {}, true},
      {"TrueTypeRichTextGerman", [] { return RichTextDialog(); }, {}, true, "DE"},
  });
  return 0;
}

}  // namespace

// The Bold button clicked and text typed by the test, with real mouse and keys.
int BoldKeepsTheFocus() {
  std::unique_ptr<TTextTTSetupDlg> dialog = RichTextDialog();
  ShowFramed(*dialog);
  dialog->activateWindow();
  ServeEventsFor(300);
  // The caret after the text, nothing selected: Bold then applies to what is typed next.
  dialog->RTFEditor->Editor->moveCursor(QTextCursor::End);
  QToolButton* bold = dialog->RTFEditor->BoldBtn;
  const QPoint middle = bold->mapToGlobal(bold->rect().center());
  std::printf("bold\t%d\t%d\n", middle.x(), middle.y());
  std::fflush(stdout);
  QTextEdit* editor = dialog->RTFEditor->Editor;
  QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired() && !editor->toPlainText().contains(QLatin1String("xyz"))) ServeEventsFor(50);
  ServeEventsFor(200);
  const QString text = editor->toPlainText();
  bool isBold = false;
  if (const int at = int(text.indexOf(QLatin1String("xyz"))); at >= 0) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(at + 1);
    isBold = cursor.charFormat().fontWeight() >= QFont::Bold;
  }
  const QWidget* focus = QApplication::focusWidget();
  const QString focusName = !focus                          ? QStringLiteral("none")
                            : focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                            : focus->objectName();
  std::printf("typed\t%s\t%d\t%s\n", qPrintable(text), isBold ? 1 : 0, qPrintable(focusName));
  std::fflush(stdout);
  return 0;
}

int main(int argc, char** argv) {
  TestEnv::Setup();
  QApplication app(argc, argv);
  EnsureDesignerModules();
  LoadLanguage("EN");
  if (argc > 1 && QByteArray(argv[1]) == "bold") return BoldKeepsTheFocus();
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dialog_fit"));
  TMyIniFile ini(folder + QStringLiteral("/Verolant.ini"));
  if (argc > 1 && QByteArray(argv[1]) == "whole") return WholeOnASmallScreen(ini);
  TPrinterInfoList printers;
  TScriptedDialogs questions;

  const std::vector<TFitCase> cases = {
      {"TrueTypeText", [] { return PlainTextDialog(); }},
      {"PrinterText", [] { return std::make_unique<TTextSetupDlg>(); }},
      {"DateTime", [] { return std::make_unique<TDateTimeSetupDlg>(); }},
      {"Picture", [] { return std::make_unique<TBitmapSetupDlg>(); }},
      {"LabelOptions",
       [&] {
         auto dialog = std::make_unique<TLabelOptionsDlg>();
         dialog->IniFile = &ini;
         dialog->DefinedPrinters = [&]() -> const TPrinterInfoList* { return &printers; };
         dialog->ELabelWidth = 1000;
         dialog->ELabelHeight = 500;
         return dialog;
       }},
      {"PrintAdvanced",
       [&] {
         auto dialog = std::make_unique<TPrintDlg>(nullptr, questions);
         dialog->Values.Printer = pmZeb105SL200;
         return dialog;
       },
       [](QDialog& d) { static_cast<TPrintDlg&>(d).AdvancedBox->setChecked(true); }},
      {"PrintAdvancedWithDatabase",
       [&] {
         auto dialog = std::make_unique<TPrintDlg>(nullptr, questions);
         dialog->Values.Printer = pmZeb105SL200;
         dialog->Values.TableOpen = true;
         return dialog;
       },
       [](QDialog& d) { static_cast<TPrintDlg&>(d).AdvancedBox->setChecked(true); }},
      {"PrinterSettings", [&] { return std::make_unique<TThermalPrinterOptions>(printers, ini); }},
      {"DatabaseConnection", [] { return std::make_unique<TConnectionDialog>(nullptr, nullptr); }},
      {"TrueTypeRichText", [] { return RichTextDialog(); }},
      {"TrueTypeRichTextGerman", [] { return RichTextDialog(); }, {}, false, "DE"},
      {"TrueTypeTickedRichText",
       [] {
         auto dialog = RichTextDialog();
         dialog->EIsRTF = false;
         return dialog;
       },
       [](QDialog& d) { static_cast<TTextTTSetupDlg&>(d).RTFChBox->click(); }},
      {"ButtonConfigDatabase",
       [] {
         TButtonConfigContext context;
         context.DefaultPanelText = QStringLiteral("Default");
         return std::make_unique<TfmOperatorKeyConfigForm>(nullptr, context);
       },
       [](QDialog& d) { static_cast<TfmOperatorKeyConfigForm&>(d).Pages->setCurrentIndex(2); }, true},
  };

  ShowEach(cases);
  return 0;
}
