/*
 * Builds one row of controls for each object of a label that wants a value, and writes the answers
 * back together when OK is pressed. The constructor reads the settings, lays out the controls and
 * walks the label's models once; AddRow gives an asked one a date picker, a combo box or a line
 * edit, which later code tells apart by casting. OK leads through accept to CheckAndApply, which
 * changes models only after the checks pass, while Cancel and Back leave them untouched. Rows hold
 * plain pointers to models the label owns, so the label must outlive the dialog.
 */
#include "designer/new_values_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/customer_counters.h"
#include "app/date_codes.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/string_list.h"
#include "app/ui/on_screen_keyboard.h"
#include "app/user_messages.h"
#include "app/value_list_file.h"
#include "base/ansi_codec.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "document/thermal_label.h"
#include "model/ob_model_bitmap_picture_intf.h"

namespace {

const QString kNewValuesSettingsSection = QStringLiteral("Settings");

constexpr int kClientWidth = 717;
constexpr int kClientHeight = 458;
// Row distance at zoom 1. AddRow multiplies it by the zoom factor, so at 1.5 the third row starts
// at 2 * 28 * 1.5 = 84.
constexpr int kRowPitch = 28;
constexpr int kQVLength = 10;

// A label's date format as a date picker shows it: the program's codes (d, m after h is the
// minute, n the minute, quoted literals) turned into Qt's.
QString PickerFormat(const QString& pattern) {
  QString out;
  // Set by an hour code and kept across separators, so that a following m or mm means minutes:
  // hh:mm stays hh:mm, while dd.mm becomes dd.MM.
  bool afterHour = false;
  // Qt reads bare letters as codes, so literal text goes between single quotes, with a quote
  // inside it doubled.
  const auto quote = [&out](const QString& literal) {
    if (literal.isEmpty()) return;
    QString escaped = literal;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    out += QLatin1Char('\'') + escaped + QLatin1Char('\'');
  };
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      // A quote without a partner takes the rest of the pattern; i then lands past the end and the
      // loop stops.
      const qsizetype end = pattern.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      quote(pattern.mid(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    const QChar lower = c.toLower();
    // Upper and lower case count as the same code, so Dd is one run of two. The whole run is
    // consumed below, even when fewer letters are written out.
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower) ++run;
    if (lower == QLatin1Char('d')) {
      // Five or more d stand for a whole date; d to dddd are codes Qt knows itself.
      out += run >= 5 ? QStringLiteral("yyyy-MM-dd") : QString(int(run), QLatin1Char('d'));
      afterHour = false;
    } else if (lower == QLatin1Char('m')) {
      if (afterHour && run <= 2) {
        out += QString(int(run), QLatin1Char('m'));
      } else {
        // Qt's longest month code is MMMM, so longer runs are cut to four.
        out += QString(int(std::min<qsizetype>(run, 4)), QLatin1Char('M'));
      }
      afterHour = false;
    } else if (lower == QLatin1Char('n')) {
      out += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
    } else if (lower == QLatin1Char('y')) {
      out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
      afterHour = false;
    } else if (lower == QLatin1Char('h')) {
      out += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h");
      afterHour = true;
    } else if (lower == QLatin1Char('s')) {
      out += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
    } else if (lower == QLatin1Char('z')) {
      out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
    } else if (lower == QLatin1Char('t')) {
      out += run >= 2 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    } else if (lower == QLatin1Char('/')) {
      // Slashes are shown as hyphens: dd/mm/yyyy appears as dd-MM-yyyy.
      out += QString(int(run), QLatin1Char('-'));
    } else if (c.isLetter()) {
      // Letters without a meaning here are quoted, or Qt could take them for codes of its own.
      quote(pattern.mid(i, run));
    } else {
      out += pattern.mid(i, run);
    }
    i += run;
  }
  return out;
}

}  // namespace

// AddRow joins the name to the label's folder, so both kinds of slash are refused on every
// platform, as are a zero character and two dots in a row even inside a name: "Size 3.5" passes,
// "a..b" does not.
bool IsPlainFileName(const QString& name) {
  if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QChar(0)))
    return false;
  return name != QLatin1String(".") && !name.contains(QLatin1String(".."));
}

// ---- the customer counter's edit ----

TQVCounterEdit::TQVCounterEdit(QWidget* parent) : QLineEdit(parent) {
  // This limit is the one that holds for these edits; AddRow does not put the model's maximum
  // length on them.
  setMaxLength(kQVLength);
  new TQVCounterTyping(this);
}

// ---- the dialog ----

TAskForm::TAskForm(TThermalLabel& label, TMyIniFile* ini, QWidget* parent)
    : TLocalizedForm(parent), FLabel(label), FIni(ini) {
  setObjectName(QStringLiteral("AskForm"));
  setProperty("Tag", 1);  // the buttons are placed here, not by the base class
  setFont(QFont(QStringLiteral("Arial"), 9));
  setFixedSize(kClientWidth, kClientHeight);
  // Without an INI the other settings keep the defaults of their declarations; only the
  // information object's name has to be given here.
  if (FIni) {
    FSelectAskListText = FIni->ReadBool(kNewValuesSettingsSection, QStringLiteral("SelectAskListText"), false);
    FZefiraName =
        FIni->ReadString(kNewValuesSettingsSection, QStringLiteral("NazwaZZefiraa"), QStringLiteral("Nazwa_z_Zefiraa"));
    FAlignRight = FIni->ReadBool(kNewValuesSettingsSection, QStringLiteral("AskWindowAlignRight"), false);
    FZoomFactor = FIni->ReadFloat(kNewValuesSettingsSection, QStringLiteral("AskWindowZoomFactor"), 1.0);
    FScreenKeyboard = FIni->ReadBool(kNewValuesSettingsSection, QStringLiteral("OnScreenKeyboard"), false);
  } else {
    FZefiraName = QStringLiteral("Nazwa_z_Zefiraa");
  }
  // Written as a negation so that NaN is replaced as well as zero and negative factors.
  if (!(FZoomFactor > 0)) FZoomFactor = 1.0;

  // Buttons from the right edge: Cancel, OK, Back; sized for the screen's pixel density.
  const double scale = logicalDpiX() / 96.0;
  // At 96 dpi the buttons are 90 by 25 with gaps of 14, their top at 458 - 14 - 25 = 419; at 144
  // dpi they are 135 by 37 with gaps of 21, their top at 400. The dialog's own size does not
  // scale.
  const int buttonWidth = static_cast<int>(90 * scale);
  const int buttonHeight = static_cast<int>(25 * scale);
  const int gap = static_cast<int>(14 * scale);
  const int buttonsTop = kClientHeight - gap - buttonHeight;
  FCancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
  FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  FCancelBtn->setGeometry(kClientWidth - gap - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  FOKBtn = new QPushButton(this);
  FOKBtn->setObjectName(QStringLiteral("OKBtn"));
  FOKBtn->setGeometry(FCancelBtn->x() - gap - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  FOKBtn->setDefault(true);
  FBackBtn = new QPushButton(this);
  FBackBtn->setObjectName(QStringLiteral("BackBtn"));
  FBackBtn->setGeometry(FOKBtn->x() - gap - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(FBackBtn, &QPushButton::clicked, this, [this] { done(kAskBackResult); });

  // Zoomed rows take room from the scrolling area, not from the buttons.
  const int shrink = static_cast<int>(std::trunc(buttonHeight * (FZoomFactor - 1)));
  FBevel = new QFrame(this);
  FBevel->setObjectName(QStringLiteral("Bevel1"));
  FBevel->setFrameShape(QFrame::HLine);
  FBevel->setFrameShadow(QFrame::Sunken);
  FBevel->setGeometry(8, buttonsTop - 10 - shrink, kClientWidth - 16, 2);
  FAskBeforeEachLabelChBox = new QCheckBox(this);
  FAskBeforeEachLabelChBox->setObjectName(QStringLiteral("AskBeforeEachLabelChBox"));
  FAskBeforeEachLabelChBox->setGeometry(8, FBevel->y() - 26, 400, 22);
  WatchForKeyboard(FAskBeforeEachLabelChBox);

  const char* headingNames[] = {"Label1", "Label2", "Label3", "Label4"};
  const int headingLefts[] = {13, 173, 478, 620};
  for (int i = 0; i < 4; ++i) {
    FHeadings[i] = new QLabel(this);
    FHeadings[i]->setObjectName(QString::fromLatin1(headingNames[i]));
    FHeadings[i]->setGeometry(headingLefts[i], 8, i == 3 ? 90 : 150, 18);
  }
  // The object names are right-aligned, so their heading is too; this replaces the place given in
  // the loop.
  FHeadings[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FHeadings[0]->setGeometry(8, 8, 155, 18);

  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
  FScrollBox->setGeometry(8, 30, kClientWidth - 16, FAskBeforeEachLabelChBox->y() - 4 - 30);
  FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel keeps the size set by this code instead of following the view, which is what lets it
  // grow longer than the view and scroll.
  FScrollBox->setWidgetResizable(false);
  FRowsPanel = new QWidget;
  FRowsPanel->setObjectName(QStringLiteral("RowsPanel"));
  FRowsPanel->resize(FScrollBox->width() - FScrollBox->verticalScrollBar()->sizeHint().width() - 4,
                     FScrollBox->height() - 4);
  FScrollBox->setWidget(FRowsPanel);

  // One model can give a row, the information line, both or neither. The order of the models
  // becomes the order of the rows, and so decides which counter sets the print quantity.
  for (const auto& model : FLabel.ThModels()) {
    // A counter that takes its value from other objects has nothing to ask.
    if (model->GetAsk() && !(model->GetIsCounter() && model->GetLink())) AddRow(model.get());
    if (model->GetObjectName() == FZefiraName) AddInformationLine(model.get());
  }
  // The panel ends 8 pixels below the lowest value control, but is never made shorter than it was.
  int bottom = FRowsPanel->height();
  for (const auto& row : FAskList) bottom = std::max(bottom, row->ValueControl->geometry().bottom() + 8);
  FRowsPanel->resize(FRowsPanel->width(), bottom);
  FinishCreate();
}

TAskForm::~TAskForm() = default;

// Uses the headings, check box and buttons without testing them, so it may run only after the
// constructor has made them.
void TAskForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strNewValues")));
  FHeadings[0]->setText(GetLangText(QStringLiteral("strName")));
  FHeadings[1]->setText(GetLangText(QStringLiteral("strStartValue")));
  FHeadings[2]->setText(GetLangText(QStringLiteral("strEndValue")));
  FHeadings[3]->setText(GetLangText(QStringLiteral("strDontPrint")));
  FAskBeforeEachLabelChBox->setText(GetLangText(QStringLiteral("strAskBeforeEachLabel")));
  FBackBtn->setText(GetLangText(QStringLiteral("strBack")));
  FOKBtn->setText(GetLangText(QStringLiteral("strNext")));
  FCancelBtn->setText(GetLangText(QStringLiteral("strCancel")));
}

// Sends the control's events through eventFilter first. The three buttons are not watched, so
// focus on them does not start the on-screen keyboard.
void TAskForm::WatchForKeyboard(QWidget* control) { control->installEventFilter(this); }

void TAskForm::AddRow(IThObjectModel* model) {
  const int n = static_cast<int>(FAskList.size());
  // Truncated once, after multiplying, so that rounding does not add up from row to row.
  const int y = static_cast<int>(std::trunc(n * kRowPitch * FZoomFactor));
  const auto zoomed = [this](int size) { return static_cast<int>(std::trunc(size * FZoomFactor)); };
  QFont rowFont = font();
  // Qt does not accept a point size below 1, which a small zoom could produce.
  rowFont.setPointSize(std::max(1, zoomed(font().pointSize())));

  auto row = std::make_unique<TAskRow>();
  row->Obj = model;
  // CheckAndApply decides by this state on opening, not by the box as it is ticked later, whether
  // a QV counter is checked.
  row->WasInvisible = model->GetInvisible();
  const QString name = model->GetObjectName();

  row->NameLabel = new QLabel(name + QLatin1Char(':'), FRowsPanel);
  row->NameLabel->setFont(rowFont);
  row->NameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->NameLabel->setGeometry(5, y + 7, 155, zoomed(row->NameLabel->sizeHint().height()));

  // Zero means no limit: length control is off or the maximum is not positive.
  const int maxLength = model->GetLengthControl() && model->GetMaxTextLength() > 0 ? model->GetMaxTextLength() : 0;
  const QString folder = QFileInfo(FLabel.FileName()).absolutePath();
  // An object "Size" of a label in the folder Labels leads to Labels/Size.txt. The path is used
  // only after the name has passed IsPlainFileName.
  const QString listFile = folder + QLatin1Char('/') + name + QStringLiteral(".txt");
  if (model->GetIsDate()) {
    auto* picker = new QDateTimeEdit(FRowsPanel);
    picker->setFont(rowFont);
    picker->setCalendarPopup(true);
    // The custom codes are expanded for the model's present date before the rest is turned into
    // Qt's codes. This format is for display only; CheckAndApply writes the text in the model's
    // own format.
    picker->setDisplayFormat(PickerFormat(ExpandCustomDateCodes(model->GetDateFormat(), model->GetDate())));
    picker->setDateTime(Delphi::DoubleToDateTime(model->GetDate()));
    picker->setGeometry(165, y + 7, 155, zoomed(21));
    row->ValueControl = picker;
  } else if (!FLabel.FileName().isEmpty() && IsPlainFileName(name) && QFileInfo(listFile).isFile()) {
    auto* combo = new QComboBox(FRowsPanel);
    combo->setFont(rowFont);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(ReadValueListFile(listFile));
    // Must come after addItems, because filling an empty combo box selects its first entry and
    // would replace the object's text.
    combo->setEditText(model->GetText());
    if (maxLength > 0) combo->lineEdit()->setMaxLength(maxLength);
    combo->setGeometry(165, y + 7, 300, zoomed(21));
    row->ValueControl = combo;
    row->IsComboBox = true;
  } else {
    QLineEdit* edit = model->IsQVCounter() ? new TQVCounterEdit(FRowsPanel) : new QLineEdit(FRowsPanel);
    edit->setFont(rowFont);
    edit->setText(model->IsQVCounter() ? QVTypedValue(model->GetText()) : model->GetText());
    // Qt cuts a text that is already longer than the new limit, so an overlong value appears
    // shortened.
    if (maxLength > 0 && !model->IsQVCounter()) edit->setMaxLength(maxLength);
    edit->setGeometry(165, y + 5, 300, zoomed(25));
    // Read back by eventFilter when the edit gets the focus. End value edits lack the property, so
    // there the caret goes to the end.
    edit->setProperty("SelectAll", FSelectAskListText);
    row->ValueControl = edit;
  }
  row->ValueControl->setObjectName(QStringLiteral("Value%1").arg(n + 1));
  // A picture has no value to type: only its don't-print box is used.
  if (ModelAs<IObModelBitmapPicture>(model)) row->ValueControl->setVisible(false);
  WatchForKeyboard(row->ValueControl);

  row->EndValueEdit = model->IsQVCounter() ? new TQVCounterEdit(FRowsPanel) : new QLineEdit(FRowsPanel);
  row->EndValueEdit->setObjectName(QStringLiteral("EndValue%1").arg(n + 1));
  row->EndValueEdit->setFont(rowFont);
  row->EndValueEdit->setGeometry(470, y + 5, 140, zoomed(25));
  // The edit exists for each row, so other code can read it without a null test; where it is
  // hidden it normally stays empty.
  row->EndValueEdit->setVisible(model->GetIsCounter() && model->GetStep() != 0);
  WatchForKeyboard(row->EndValueEdit);

  row->DontPrintBox = new QCheckBox(FRowsPanel);
  row->DontPrintBox->setObjectName(QStringLiteral("CheckBox%1").arg(n + 1));
  row->DontPrintBox->setChecked(model->GetInvisible());
  // Tab passes over these boxes and goes from value to value; a click or setFocus still reaches
  // them.
  row->DontPrintBox->setFocusPolicy(Qt::ClickFocus);
  row->DontPrintBox->move(FRowsPanel->width() - 25, y + zoomed(4));
  WatchForKeyboard(row->DontPrintBox);
  FAskList.push_back(std::move(row));
}

void TAskForm::AddInformationLine(IThObjectModel* model) {
  // The text is read once, so a value changed in a row does not show here while the dialog is
  // open.
  FInformationLine = new QLabel(model->GetText(), FRowsPanel);
  FInformationLine->setObjectName(QStringLiteral("InformationLine"));
  FInformationLine->setWordWrap(true);
  FInformationLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont big = font();
  big.setBold(true);
  big.setPointSize(20);
  FInformationLine->setFont(big);
  FInformationLine->setGeometry(5, FScrollBox->height() - 80, 450, 65);
}

// The cases are tried in order: on-screen keyboard, right edge of the work area when area.Left is
// -1, right edge of the given area, and otherwise the middle of the whole screen. Without a screen
// the dialog stays where it is.
void TAskForm::Place(const TAskArea& area) {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->availableGeometry();
  // Before the window is shown its frame size may lack the decorations; the result is at least the
  // widget's own size.
  const QSize size = frameGeometry().size().expandedTo(this->size());
  if (FScreenKeyboard) {
    // Room for the keyboard below: the top of the work area, centred across.
    move(desktop.x() + static_cast<int>(std::trunc((screen->geometry().width() - size.width()) / 2.0)), desktop.y());
  } else if (FAlignRight && area.Left == -1) {
    // QRect::right() is the last pixel inside, hence the 1: on a work area from 0 to 1919 a window
    // 717 wide starts at 1920 - 717 = 1203.
    move(desktop.right() + 1 - size.width(), desktop.y() + (desktop.height() - size.height()) / 2);
  } else if (FAlignRight) {
    move(area.Left + area.Width - size.width(), area.Top + (area.Height - size.height()) / 2);
  } else {
    const QRect whole = screen->geometry();
    move(whole.x() + (whole.width() - size.width()) / 2, whole.y() + (whole.height() - size.height()) / 2);
  }
}

void TAskForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  FOKBtn->setFocus();
  // The first row gets the focus one turn of the event loop after OK had it, so entering it is a
  // real focus change that eventFilter answers. A row with a hidden value control uses its box;
  // without rows OK keeps the focus.
  QTimer::singleShot(0, this, [this] {
    if (FAskList.empty()) return;
    const TAskRow& first = *FAskList.front();
    if (first.ValueControl->isVisible())
      first.ValueControl->setFocus();
    else
      first.DontPrintBox->setFocus();
  });
}

// Handles focus and Tab for the watched controls. A combo box is watched as a whole, so the caret
// handling below does not apply to the edit inside it.
bool TAskForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    ShowOnScreenKeyboard(FIni);
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !qobject_cast<TQVCounterEdit*>(edit)) {
      // Select all or put the caret after the text, once the edit's own focus handling ran.
      const bool selectAll = edit->property("SelectAll").toBool();
      QTimer::singleShot(0, edit, [edit, selectAll] { selectAll ? edit->selectAll() : edit->end(false); });
    }
  } else if (event->type() == QEvent::KeyPress && TabOnLastRowConfirms && !FAskList.empty() &&
             watched == FAskList.back()->ValueControl && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    // The key is swallowed after the click; otherwise Tab would also move the focus, even when a
    // failed check has just set it.
    FOKBtn->click();
    return true;
  }
  return TLocalizedForm::eventFilter(watched, event);
}

// A date picker is neither of the two types and gives an empty string, so callers must treat dates
// separately.
QString TAskForm::ValueText(const TAskRow& row) {
  if (auto* combo = qobject_cast<QComboBox*>(row.ValueControl)) return combo->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(row.ValueControl)) return edit->text();
  return QString();
}

// The focus moves after the message. When several rows fail, the last visible one warned about
// ends up with it.
void TAskForm::Warn(const QString& text, QWidget* focus) {
  ShowMessageBox(GetLangText(QStringLiteral("strWarning")), text, TMsgIcon::Error);
  if (focus && focus->isVisible()) focus->setFocus();
}

// With the defaults, prefix 3 and "S", the value "1234567" becomes "123S4567". Other objects, or a
// dialog without an INI, get the value back unchanged; a negative prefix length counts as 0.
QString TAskForm::CustomerInsertion(const QString& objectName, const QString& value) const {
  if (!FIni) return value;
  const QString section = QStringLiteral("Tervin");
  const QString target = FIni->ReadString(section, QStringLiteral("ObjectName"), QStringLiteral("KodTervinu"));
  if (objectName.compare(target, Qt::CaseInsensitive) != 0) return value;
  const int prefix = std::max(0, FIni->ReadInteger(section, QStringLiteral("PrefixLength"), 3));
  const QString insert = FIni->ReadString(section, QStringLiteral("StringToInsert"), QStringLiteral("S"));
  // A value shorter than the prefix gets the insertion at its end: "12" becomes "12S".
  if (value.size() < prefix) return value + insert;
  return value.left(prefix) + insert + value.mid(prefix);
}

// Works in three passes over the rows: checks, print quantity, then writing. A failure in the
// first two returns false before any model has been changed, so the operator can correct the
// values and press OK again.
bool TAskForm::CheckAndApply() {
  bool valid = true;
  for (const auto& row : FAskList) {
    IThObjectModel* model = row->Obj;
    const QString name = model->GetObjectName();
    const QString value = ValueText(*row);
    if (model->IsQVCounter() && !row->WasInvisible) {
      // The check shows its own message; the rows after the first failure are not tested.
      if (!CheckQVCounterText(value, false)) {
        row->ValueControl->setFocus();
        return false;
      }
      if (!CheckQVCounterText(row->EndValueEdit->text(), true)) {
        row->EndValueEdit->setFocus();
        return false;
      }
    }
    // Dates and hidden controls have no text to check. isVisibleTo ignores whether the dialog
    // itself is shown, and a row scrolled out of view still counts as visible.
    if (qobject_cast<QDateTimeEdit*>(row->ValueControl) || !row->ValueControl->isVisibleTo(this)) continue;
    // From here a failure only clears valid, so each faulty row gets its message. An empty value
    // can get two, one for its length and one for being empty.
    if (model->GetLengthControl()) {
      if (value.size() > model->GetMaxTextLength()) {
        Warn(GetLangText(QStringLiteral("strTextLengthBeyondMaximum")) + QStringLiteral(": ") + name,
             row->ValueControl);
        valid = false;
      } else if (value.size() < model->GetMinTextLength()) {
        Warn(GetLangText(QStringLiteral("strTextLengthBelowMinimum")) + QStringLiteral(": ") + name, row->ValueControl);
        valid = false;
      }
    }
    // A single space counts as empty here; two spaces do not.
    if (model->GetCannotBeEmpty() && (value.isEmpty() || value == QLatin1String(" "))) {
      Warn(GetLangText(QStringLiteral("strValueCannotBeEmpty")) + QStringLiteral(": ") + name + QLatin1Char('.'),
           row->ValueControl);
      valid = false;
    }
  }
  if (!valid) return false;

  // The print quantity from the first visible counter with an end value. It is worked out
  // before anything is written, so values without digits stop the dialog with nothing half
  // done.
  std::optional<int> quantity;
  for (const auto& row : FAskList) {
    IThObjectModel* model = row->Obj;
    const QString end = row->EndValueEdit->text();
    if (row->DontPrintBox->isChecked() || !model->GetIsCounter() || end.isEmpty() || model->GetStep() == 0) continue;
    try {
      // A difference of 20 with a step of 5 gives 4, and so 5 labels, as the first and the last
      // both count. Counting down gives -4, which abs turns into the same 5; equal values give 1.
      int count = DigitsValueDifference(ValueText(*row), end) / model->GetStep();
      if (count < 1) count = std::abs(count);
      quantity = count + 1;
    } catch (const EMyException& e) {
      Warn(e.Message() + QStringLiteral(": ") + model->GetObjectName(), row->EndValueEdit);
      return false;
    }
    break;
  }
  // Without a usable end value the label keeps the quantity it had.
  if (quantity) FLabel.FPrintQuantity = *quantity;

  for (const auto& row : FAskList) {
    IThObjectModel* model = row->Obj;
    model->SetInvisible(row->DontPrintBox->isChecked());
    if (model->IsQVCounter() && !row->WasInvisible) {
      model->SetText(GetShortCodeNumber(ValueText(*row)));
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(row->ValueControl)) {
      const double date = Delphi::DateTimeToDouble(picker->dateTime());
      // The date flag is off while the date and its text are set and comes back on last, so the
      // object remains a date.
      model->SetIsDate(false);
      model->SetDate(date);
      QString text;
      FormatDateWithOffset(model->GetDateFormat(), model->GetDateOffsetKind(), text, 0, date, false);
      model->SetText(text);
      model->SetIsDate(true);
    } else if (row->ValueControl->isVisibleTo(this)) {
      const QString value = CustomerInsertion(model->GetObjectName(), ValueText(*row));
      model->SetText(value);
    }
    // The model has its new value by now, so clients updated here can draw on it.
    const TStringList& clients = model->Clients();
    for (int c = 0; c < clients.Count(); ++c) {
      const QString client = clients[c];
      // A client entry counts up to its first dot: "Price.Text" leads to the object "Price", and
      // an entry without a dot is the name itself. Names with no object in the label are skipped.
      const QString clientName =
          client.left(client.indexOf(QLatin1Char('.')) < 0 ? client.size() : client.indexOf(QLatin1Char('.')));
      if (IThObjectModel* other = FLabel.GetModel(clientName)) {
        other->UpdateValue(false);
        if (ObjectChanged) ObjectChanged(other);
      }
    }
    // Reported for each row, also when the value stayed as it was, and after its clients.
    if (ObjectChanged) ObjectChanged(model);
  }
  return true;
}

// Without the base call the dialog stays open, which is how a failed check returns to the
// operator.
void TAskForm::accept() {
  if (CheckAndApply()) TLocalizedForm::accept();
}

// Accepting, cancelling and Back all end here, and Back comes directly, without CheckAndApply.
// FClosed makes sure that the keyboard is put away only once.
void TAskForm::done(int result) {
  TLocalizedForm::done(result);
  if (FClosed) return;
  FClosed = true;
  HideOnScreenKeyboard(FIni);
}
