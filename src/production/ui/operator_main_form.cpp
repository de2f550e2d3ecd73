/*
 * Shows a button panel as a grid in the operator's window and hands back the section of the button
 * pressed. SetPanel supplies the INI object; the show event then has BuildGrid create the buttons
 * from the panel's sections and starts the autostart timer. Mouse clicks, shortcut keys and the
 * autostart all end in the button's click, so ButtonClicked alone stores the chosen section and
 * closes the window. LayoutButtons and SetButtonPicture work out the cells from FColumns and
 * FLines, which BuildGrid sets.
 */
#include "production/ui/operator_main_form.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/picture_files.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "base/delphi_rtl.h"
#include "production/operator/workbook_buttons.h"
#include "production/operator_grid.h"
#include "production/panels/panel_model.h"
#include "production/panels/panel_upgrade.h"
#include "production/panels/panel_values.h"

namespace {

// The button's glyph: every pixel of the picture's top-left colour is left out, as a glyph's
// transparent colour is.
QImage GlyphWithTransparentColour(const QImage& picture, const QColor& transparent) {
  // The loop below treats a scan line as an array of QRgb, which holds for 32-bit formats such as
  // this one.
  QImage glyph = picture.convertToFormat(QImage::Format_ARGB32);
  if (!transparent.isValid()) return glyph;
  // Alpha is forced to opaque on both sides, so colours are compared without it: a
  // half-transparent 0x80FF00FF matches the key 0xFFFF00FF and becomes 0, fully transparent.
  const QRgb key = transparent.rgb() | 0xFF000000u;
  for (int y = 0; y < glyph.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
    for (int x = 0; x < glyph.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  return glyph;
}

// The caption (its lines centred) above the glyph, 4 pixels apart, on a transparent ground.
QImage CaptionAboveGlyph(const QString& caption, const QFont& font, const QColor& colour, const QImage& glyph) {
  QString text = caption;
  // Removes an ampersand that no other follows: "&Print" becomes "Print" and "A&&B" becomes "A&B".
  // Longer runs still hold a pair afterwards, which the next line reduces: "&&&X" goes to "&&X"
  // and then to "&X".
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));  // mnemonic marks
  text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  const QFontMetrics metrics(font);
  // The huge rectangle keeps the text from wrapping, so only the caption's own line breaks count.
  const QRect textRect = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignHCenter | Qt::AlignTop, text);
  const int gap = 4;
  // A caption of 80 x 16 over a glyph of 48 x 48 gives an image of 80 x 68, with the glyph drawn
  // at x = 16, y = 20.
  QImage both(std::max(textRect.width(), glyph.width()), textRect.height() + gap + glyph.height(),
              QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be filled before anything is painted on it.
  both.fill(Qt::transparent);
  QPainter painter(&both);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRect(0, 0, both.width(), textRect.height()), Qt::AlignHCenter | Qt::AlignTop, text);
  painter.drawImage((both.width() - glyph.width()) / 2, textRect.height() + gap, glyph);
  return both;
}

const QString kPanel = QStringLiteral("Panel");

// Red is in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
// The top byte is ignored.
QColor ColorOf(int color) {
  const auto value = static_cast<std::uint32_t>(color);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace

// Translates a Qt key into the Windows virtual-key code that PressShortcut compares with a
// button's Tag. Digits and letters have the same number in both; keypad 5 becomes 101 and F5
// becomes 116. Keys outside these ranges give 0, meaning no shortcut.
int ShortcutCodeOfKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
  return 0;
}

TOperatorMainForm::TOperatorMainForm(TUserLevel userLevel, const QString& programFolder, const QString& graphicsFolder,
                                     QWidget* parent)
    : TLocalizedForm(parent), FUserLevel(userLevel), FProgramFolder(programFolder), FGraphicsFolder(graphicsFolder) {
  setObjectName(QStringLiteral("OperatorMainForm"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setProperty("Tag", 1);  // no OK and Cancel row to lay out
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TitleLbl = new QLabel(this);
  TitleLbl->setObjectName(QStringLiteral("TitleLbl"));
  TitleLbl->setAlignment(Qt::AlignCenter);
  TitleLbl->setFixedHeight(32);
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setPixelSize(27);
  TitleLbl->setFont(titleFont);
  layout->addWidget(TitleLbl);
  pnButtons = new QWidget(this);
  pnButtons->setObjectName(QStringLiteral("pnButtons"));
  pnButtons->installEventFilter(this);
  layout->addWidget(pnButtons, 1);
  AutostartTimer.setInterval(20);
  AutostartTimer.setSingleShot(true);
  connect(&AutostartTimer, &QTimer::timeout, this, [this] { AutostartTimerTimer(); });
  resize(800, 632);
  FinishCreate();
}

TOperatorMainForm::~TOperatorMainForm() = default;

// Stores the text without touching the label; BuildGrid puts it there at the next build.
void TOperatorMainForm::LocalizeFromRes() { TytulNapis = GetLangText(QStringLiteral("strChooseLabelToPrint")); }

// The INI object is used in place, not copied, so it must live as long as the window may build its
// grid from it. Null is allowed and gives a window without buttons. The previous choice is cleared
// so it cannot be taken for a new one.
void TOperatorMainForm::SetPanel(TMyIniFile* panel, const QString& autostartButton) {
  FPanel = panel;
  SelectButton.clear();
  AutostartButton = autostartButton;
}

void TOperatorMainForm::SetPlace(double left, double top, double width, double height, const QRect& workArea) {
  const QRect place = OperatorWindowRect(left, top, width, height, workArea);
  // An empty rectangle stands for no place of its own: the window fills the work area, maximized.
  if (place.isEmpty()) {
    setGeometry(workArea);
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(place);
  }
}

// Brings the window back, disabled, after accept() has hidden it. The flag makes showEvent skip
// the rebuild and the autostart, so the existing buttons stay as they were.
void TOperatorMainForm::StayBehindButtonWork() {
  setEnabled(false);
  FStayingBehind = true;
  show();  // the show event comes before show() returns
  FStayingBehind = false;
}

void TOperatorMainForm::ShowPanelAgain() {
  // Hiding first makes the next show deliver a show event, which rebuilds the grid. The caller
  // does that showing.
  if (isVisible()) hide();
  setEnabled(true);
}

void TOperatorMainForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (FStayingBehind) return;
  BuildGrid();
  AutostartTimer.start();
}

void TOperatorMainForm::BuildGrid() {
  qDeleteAll(FButtons);
  FButtons.clear();
  TitleLbl->setText(TytulNapis);
  if (!FPanel) return;
  // Runs before the reads below, so that they see the panel as this call leaves it.
  UpdateButtonsFromFolder(*FPanel, FProgramFolder);
  const int version = FPanel->ReadInteger(kPanel, QStringLiteral("Version"), 1);
  int columns = FPanel->ReadInteger(kPanel, QStringLiteral("Columns"), 2);
  int lines = FPanel->ReadInteger(kPanel, QStringLiteral("Lines"), 6);
  // A count out of range falls back to the default and is not clamped: 7 columns become 2, and 16
  // lines become 6.
  if (columns < 1 || columns > 6) columns = 2;
  if (lines < 1 || lines > 15) lines = 6;
  try {
    UpgradePanelIni(*FPanel, version, lines, columns);
  } catch (const EMyException& e) {
    // The panel stays as its file has it (nothing was moved); the operator learns why its
    // buttons are missing, and the grid is shown as the file stands.
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
  }
  // Must be set before the loop, because SetButtonPicture measures a cell with them.
  FColumns = columns;
  FLines = lines;
  const QString description = FPanel->ReadString(kPanel, QStringLiteral("Description"), QString());
  if (!description.isEmpty()) TitleLbl->setText(description);

  for (int line = 1; line <= lines; ++line) {
    for (int column = 1; column <= columns; ++column) {
      const QString section = PanelButtonSection(column, line);
      const TPanelButton b = ReadPanelButton(*FPanel, section);
      auto* button = new QToolButton(pnButtons);
      button->setObjectName(QStringLiteral("btn%1_%2").arg(column).arg(line));
      // Ties the button to its INI section; ButtonClicked and the autostart read it back.
      button->setProperty("Section", section);
      const bool visible = PanelButtonShown(b) && !(b.VisibleOnlyForAdmin && FUserLevel != ulAdmin);
      QFont font(b.FontName);
      // QFont rejects point sizes of 0 or less, hence the lower limit of 1.
      font.setPointSize(std::max(1, b.FontSize));
      font.setBold(b.FontStyle == QLatin1String("bold") || b.FontStyle == QLatin1String("boldItalic"));
      font.setItalic(b.FontStyle == QLatin1String("italic") || b.FontStyle == QLatin1String("boldItalic"));
      button->setFont(font);
      QPalette palette = button->palette();
      palette.setColor(QPalette::ButtonText, ColorOf(b.FontColor));
      button->setPalette(palette);
      const QString caption = ExpandCaptionKeys(b.Caption, *FPanel, section);
      // "&" marks a mnemonic as on Windows buttons; a lone "&" is shown as written.
      button->setText(caption);
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      // Comes after the font, colour and text are set, since layout 3 paints the caption into the
      // icon with them.
      if (b.PictureEnabled && !b.PictureName.isEmpty())
        SetButtonPicture(b.PictureName, button, b.PictureLayout, !caption.isEmpty());
      button->setProperty("Tag", b.Shortcut);
      button->setFocusPolicy(Qt::StrongFocus);
      connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
      // Buttons that may not be shown still join FButtons; the shortcut and autostart loops skip
      // them by isHidden().
      button->setVisible(visible);
      FButtons << button;
    }
  }
  LayoutButtons();
}

void TOperatorMainForm::LayoutButtons() {
  for (QToolButton* button : std::as_const(FButtons)) {
    // For btn3_12 the underscore is at index 4, so the column is the one character from index 3
    // and the line is the rest, 12.
    const QString name = button->objectName();  // btnC_L
    const qsizetype split = name.indexOf(QLatin1Char('_'));
    const int column = name.mid(3, split - 3).toInt();
    const int line = name.mid(split + 1).toInt();
    button->setGeometry(OperatorButtonRect(pnButtons->width(), pnButtons->height(), FColumns, FLines, column, line));
  }
}

bool TOperatorMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnButtons && event->type() == QEvent::Resize) LayoutButtons();
  return TLocalizedForm::eventFilter(watched, event);
}

void TOperatorMainForm::SetButtonPicture(const QString& fileName, QToolButton* button, int layout, bool hasCaption) {
  QString file = fileName;
  // A stored path that does not exist is retried by its bare file name in the graphics folder. The
  // two are simply joined, so FGraphicsFolder must end with a separator. If that fails too, the
  // button keeps its text alone.
  if (!QFileInfo(file).isFile()) file = FGraphicsFolder + QFileInfo(fileName).fileName();
  TDecodedPicture picture;
  if (!QFileInfo(file).isFile() || !LoadBitmap32FromFile(file, picture)) return;
  const QImage& image = picture.Bitmap32;
  // The first cell serves as the measure for any button. A later resize moves the buttons but does
  // not scale their pictures again.
  const QRect place = OperatorButtonRect(pnButtons->width(), pnButtons->height(), FColumns, FLines, 1, 1);
  int spaceWidth = place.width() - 6;
  int spaceHeight = place.height() - 6;
  if (hasCaption) {
    // Layouts 1 and 2 put the caption beside the picture, so the width is limited to 60 percent of
    // the cell; otherwise the height is.
    if (layout == 1 || layout == 2)
      spaceWidth = int(Delphi::Trunc(place.width() * 0.6));
    else
      spaceHeight = int(Delphi::Trunc(place.height() * 0.6));
  }
  QSize size = image.size();
  // Pictures are shrunk in proportion, never enlarged. In a 200 x 100 cell with a caption and
  // layout 1 the space is 120 x 94; a 300 x 150 picture has the ratio 2.5 and becomes 120 x 60.
  if (spaceWidth > 0 && spaceHeight > 0 && (size.width() > spaceWidth || size.height() > spaceHeight)) {
    const double ratio = std::max(double(size.width()) / spaceWidth, double(size.height()) / spaceHeight);
    size = QSize(std::max(1, int(Delphi::Trunc(size.width() / ratio))),
                 std::max(1, int(Delphi::Trunc(size.height() / ratio))));
  }
  // The transparent colour is read from the unscaled picture, before smoothing can blend its
  // corner with the neighbouring pixels.
  const QImage glyph = GlyphWithTransparentColour(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                                  image.isNull() ? QColor() : image.pixelColor(0, 0));
  if (hasCaption && layout == 3) {
    // The caption above the picture: the tool button knows only text beside or under its icon,
    // so both are drawn into the icon.
    const QImage both =
        CaptionAboveGlyph(button->text(), button->font(), button->palette().color(QPalette::ButtonText), glyph);
    button->setIcon(QIcon(QPixmap::fromImage(both)));
    button->setIconSize(both.size());
    // The button's text stays set, so icon-only style is needed to keep the caption from appearing
    // twice.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return;
  }
  button->setIcon(QIcon(QPixmap::fromImage(glyph)));
  button->setIconSize(size);
  if (!hasCaption)
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  else if (layout == 1 || layout == 2)
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  else
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Right-to-left direction moves the icon to the right of the text.
  if (layout == 2) button->setLayoutDirection(Qt::RightToLeft);
}

void TOperatorMainForm::ButtonClicked(QToolButton* button) {
  SelectButton = button->property("Section").toString();
  accept();
}

void TOperatorMainForm::PressShortcut(int code) {
  // Code 0 must stop here, or it would match the buttons whose Tag is 0.
  if (code == 0) return;
  for (QToolButton* button : std::as_const(FButtons)) {
    if (button->property("Tag").toInt() != code || button->isHidden()) continue;
    button->click();
    // While the window stays open the loop goes on, so a further button with the same code is
    // pressed too.
    if (!isVisible()) return;  // the press closed the window
  }
}

void TOperatorMainForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Escape; taking the key here keeps the panel open.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  TLocalizedForm::keyPressEvent(event);
}

void TOperatorMainForm::keyReleaseEvent(QKeyEvent* event) {
  // Of the modifiers only the keypad one matters, so Ctrl+A acts like A.
  const int code = ShortcutCodeOfKey(event->key(), event->modifiers());
  if (code != 0) {
    PressShortcut(code);
    event->accept();
    return;
  }
  TLocalizedForm::keyReleaseEvent(event);
}

void TOperatorMainForm::AutostartTimerTimer() {
  AutostartTimer.stop();
  // The section is copied and cleared before the click, so one SetPanel call starts a button at
  // most once, even if the window is shown again.
  const QString section = AutostartButton;
  AutostartButton.clear();
  if (section.isEmpty()) return;
  // Only a button the user could press here: one of the grid that is shown. A hidden or
  // administrator-only button, [Panel] or a section outside the grid leaves the panel waiting.
  for (QToolButton* button : std::as_const(FButtons))
    if (!button->isHidden() && button->property("Section").toString().compare(section, Qt::CaseInsensitive) == 0) {
      button->click();
      return;
    }
}
