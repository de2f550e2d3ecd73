#include "dialogs/rtf_editor_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "model/truetype/rtf_reader.h"
#include "model/truetype/rtf_writer.h"

namespace {

// The files a drop or Open may bring in.
bool IsTextFile(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  return suffix == QLatin1String("rtf") || suffix == QLatin1String("txt");
}

// The one local file of a drop; none when it brings no file, several, or not local ones.
std::optional<QString> DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
  return urls.first().toLocalFile();
}

QToolButton* NewToolButton(QToolBar* bar, const char* name, const QString& text, bool checkable = true) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  // A format button acts on the editor: the keyboard stays there, so typing goes on after a click.
  button->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(button);
  return button;
}

// An alignment button's icon: four lines set as the alignment sets text. Drawn, not taken from
// a font, so every desktop shows it (no installed font need hold an arrow glyph).
QIcon RtfAlignmentIcon(Qt::Alignment alignment) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  for (int line = 0; line < 4; ++line) {
    const int length = alignment == Qt::AlignJustify || line % 2 == 0 ? 14 : 8;
    const int left = alignment == Qt::AlignHCenter ? (16 - length) / 2 : alignment == Qt::AlignRight ? 15 - length : 1;
    painter.fillRect(left, 2 + line * 4, length, 2, Qt::black);
  }
  painter.end();  // a pixmap still painted on cannot be copied into the icon
  return QIcon(pixmap);
}

}  // namespace

// ---- Editor ----

TRTFEditor::TRTFEditor(QWidget* parent) : QTextEdit(parent) {
  setTabChangesFocus(false);
  setAcceptRichText(true);
  // Links are text: the editor never opens them.
  setTextInteractionFlags(Qt::TextEditorInteraction);
  // The text keeps 6 pixels from the left and right edges.
  setViewportMargins(6, 0, 6, 0);
}

bool TRTFEditor::canInsertFromMimeData(const QMimeData* source) const {
  if (source->hasUrls()) return false;  // files are opened by a drop, never inserted
  return QTextEdit::canInsertFromMimeData(source);
}

void TRTFEditor::insertFromMimeData(const QMimeData* source) {
  if (source->hasUrls()) {
    // A pasted file list is taken as its names, never as the files.
    if (source->hasText()) insertPlainText(source->text());
    return;
  }
  QTextEdit::insertFromMimeData(source);
}

void TRTFEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  QTextEdit::dragEnterEvent(event);
}

void TRTFEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  QTextEdit::dragMoveEvent(event);
}

void TRTFEditor::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls()) {
    QTextEdit::dropEvent(event);
    return;
  }
  event->acceptProposedAction();
  const std::optional<QString> file = DroppedFile(data);
  if (file && IsTextFile(*file)) {
    if (OpenDroppedFile) OpenDroppedFile(*file);
  } else if (RefuseDrop) {
    RefuseDrop(GetLangText("strRTFDropRefused"));
  }
}

// ---- Frame ----

TRTFEditorFrame::TRTFEditorFrame(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The face, size and zoom lists stand on a bar of their own above the format buttons: on one
  // bar the two made the editor, and the dialogs holding it, wider than a small screen.
  FontBar = new QToolBar(this);
  FontBar->setObjectName(QStringLiteral("FontBar"));
  FormatBar = new QToolBar(this);
  FormatBar->setObjectName(QStringLiteral("FormatBar"));
  FontName = new QFontComboBox(FontBar);
  FontName->setObjectName(QStringLiteral("FontName"));
  // As wide as a usual face name, not as the longest installed one: the longest made the bar,
  // and with it the dialog, wider than a small screen.
  FontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FontName->setMinimumContentsLength(18);
  FontBar->addWidget(FontName);
  FontSize = new QSpinBox(FontBar);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setRange(1, 1638);
  FontSize->setValue(8);
  FontBar->addWidget(FontSize);
  // The boxes' own line edits get the keys: Return there is the frame's (eventFilter).
  for (QWidget* box : {static_cast<QWidget*>(FontSize), static_cast<QWidget*>(FontName)}) {
    box->installEventFilter(this);
    if (auto* edit = box->findChild<QLineEdit*>()) edit->installEventFilter(this);
  }
  ZoomComboBox = new QComboBox(FontBar);
  ZoomComboBox->setObjectName(QStringLiteral("ZoomComboBox"));
  for (int percent = 25; percent <= 300; percent += 25) ZoomComboBox->addItem(QString::number(percent));
  ZoomComboBox->setCurrentText(QStringLiteral("100"));
  FontBar->addWidget(ZoomComboBox);
  BoldBtn = NewToolButton(FormatBar, "BoldBtn", QStringLiteral("B"));
  ItalicBtn = NewToolButton(FormatBar, "ItalicBtn", QStringLiteral("I"));
  UnderlineBtn = NewToolButton(FormatBar, "UnderlineBtn", QStringLiteral("U"));
  StrikeOutBtn = NewToolButton(FormatBar, "StrikeOutBtn", QStringLiteral("S"));
  FormatBar->addSeparator();
  LeftBtn = NewToolButton(FormatBar, "LeftBtn", QStringLiteral("⯇"));
  CenterBtn = NewToolButton(FormatBar, "CenterBtn", QStringLiteral("≡"));
  RightBtn = NewToolButton(FormatBar, "RightBtn", QStringLiteral("⯈"));
  JustifyBtn = NewToolButton(FormatBar, "JustifyBtn", QStringLiteral("☰"));
  const std::pair<QToolButton*, Qt::Alignment> icons[] = {{LeftBtn, Qt::AlignLeft},
                                                          {CenterBtn, Qt::AlignHCenter},
                                                          {RightBtn, Qt::AlignRight},
                                                          {JustifyBtn, Qt::AlignJustify}};
  for (const auto& [button, alignment] : icons) {
    button->setAutoExclusive(true);
    button->setIcon(RtfAlignmentIcon(alignment));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  FormatBar->addSeparator();
  BulletsBtn = NewToolButton(FormatBar, "BulletsBtn", QStringLiteral("•"));
  FormatBar->addSeparator();
  SubscriptBtn = NewToolButton(FormatBar, "SubscriptBtn", QStringLiteral("x₂"));
  SuperscriptBtn = NewToolButton(FormatBar, "SuperscriptBtn", QStringLiteral("x²"));
  layout->addWidget(FontBar);
  layout->addWidget(FormatBar);
  // A bar narrower than its buttons hides the rest behind a » button whose pop-up eats the
  // next click; the frame is never narrower than either whole bar instead.
  FontBar->setMinimumWidth(FontBar->sizeHint().width());
  FormatBar->setMinimumWidth(FormatBar->sizeHint().width());

  Editor = new TRTFEditor(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(Editor, 1);
  DescriptionLbl = new QLabel(this);
  DescriptionLbl->setObjectName(QStringLiteral("DescriptionLbl"));
  DescriptionLbl->setWordWrap(true);
  DescriptionLbl->setTextFormat(Qt::PlainText);  // the tags are named, not applied
  layout->addWidget(DescriptionLbl);

  EditPopupMenu = new QMenu(this);
  EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
  CutAction = EditPopupMenu->addAction(QString(), QKeySequence::Cut, Editor, &QTextEdit::cut);
  CopyAction = EditPopupMenu->addAction(QString(), QKeySequence::Copy, Editor, &QTextEdit::copy);
  PasteAction = EditPopupMenu->addAction(QString(), QKeySequence::Paste, Editor, &QTextEdit::paste);
  EditPopupMenu->addSeparator();
  OpenAction = EditPopupMenu->addAction(QString(), this, &TRTFEditorFrame::OpenClick);
  FindAction = EditPopupMenu->addAction(QString(), QKeySequence::Find, this, &TRTFEditorFrame::FindClick);
  EditPopupMenu->addSeparator();
  UndoAction = EditPopupMenu->addAction(QString(), QKeySequence::Undo, Editor, &QTextEdit::undo);
  RedoAction = EditPopupMenu->addAction(QString(), QKeySequence::Redo, Editor, &QTextEdit::redo);
  connect(Editor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { EditPopupMenu->popup(Editor->mapToGlobal(at)); });

  // Character format: the selection, or the word at the caret.
  connect(BoldBtn, &QToolButton::toggled, this, [this](bool on) {
    MergeFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  });
  connect(ItalicBtn, &QToolButton::toggled, this,
          [this](bool on) { MergeFormat([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
  connect(UnderlineBtn, &QToolButton::toggled, this,
          [this](bool on) { MergeFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
  connect(StrikeOutBtn, &QToolButton::toggled, this,
          [this](bool on) { MergeFormat([on](QTextCharFormat& f) { f.setFontStrikeOut(on); }); });
  connect(FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    const QString family = font.family();
    MergeFormat([family](QTextCharFormat& f) { f.setFontFamilies({family}); });
  });
  connect(FontSize, &QSpinBox::valueChanged, this, [this](int points) {
    if (points > 0) MergeFormat([points](QTextCharFormat& f) { f.setFontPointSize(points); });
  });
  const auto script = [this] {
    const auto alignment = SuperscriptBtn->isChecked() ? QTextCharFormat::AlignSuperScript
                           : SubscriptBtn->isChecked() ? QTextCharFormat::AlignSubScript
                                                       : QTextCharFormat::AlignNormal;
    MergeFormat([alignment](QTextCharFormat& f) { f.setVerticalAlignment(alignment); });
  };
  connect(SuperscriptBtn, &QToolButton::toggled, this, [this, script](bool on) {
    if (on && !FUpdating) SubscriptBtn->setChecked(false);
    script();
  });
  connect(SubscriptBtn, &QToolButton::toggled, this, [this, script](bool on) {
    if (on && !FUpdating) SuperscriptBtn->setChecked(false);
    script();
  });
  // Paragraph format.
  const std::pair<QToolButton*, Qt::Alignment> alignments[] = {{LeftBtn, Qt::AlignLeft},
                                                               {CenterBtn, Qt::AlignHCenter},
                                                               {RightBtn, Qt::AlignRight},
                                                               {JustifyBtn, Qt::AlignJustify}};
  for (const auto& [button, alignment] : alignments)
    connect(button, &QToolButton::clicked, this, [this, alignment] {
      if (!FUpdating) Editor->setAlignment(alignment | Qt::AlignAbsolute);
    });
  connect(BulletsBtn, &QToolButton::toggled, this, [this](bool on) {
    if (FUpdating) return;
    QTextCursor cursor = Editor->textCursor();
    if (on) {
      cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
      list->remove(cursor.block());
      QTextBlockFormat block = cursor.blockFormat();
      block.setIndent(0);
      cursor.setBlockFormat(block);
    }
  });
  connect(ZoomComboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) { SetZoom(text.toInt()); });
  // A face or zoom chosen from its list hands the keyboard back to the text.
  for (QComboBox* box : {static_cast<QComboBox*>(FontName), ZoomComboBox})
    connect(box, &QComboBox::activated, this, [this] { Editor->setFocus(Qt::OtherFocusReason); });
  connect(Editor, &QTextEdit::cursorPositionChanged, this, &TRTFEditorFrame::RefreshFormatBar);
  connect(Editor, &QTextEdit::selectionChanged, this, &TRTFEditorFrame::UpdateMenuStates);
  connect(Editor, &QTextEdit::undoAvailable, UndoAction, &QAction::setEnabled);
  connect(Editor, &QTextEdit::redoAvailable, RedoAction, &QAction::setEnabled);
  Editor->OpenDroppedFile = [this](const QString& file) {
    if (OpenFile(file)) window()->activateWindow();
  };
  Editor->RefuseDrop = [](const QString& message) {
    ShowMessageBox(GetLangText("strWarning"), message, TMsgIcon::Warning);
  };
  LocalizeFromRes();
}

void TRTFEditorFrame::LocalizeFromRes() {
  DescriptionLbl->setText(u' ' + GetLangText("strRTFTagsActive"));
  FontName->setToolTip(GetLangText("strFontName"));
  FontSize->setToolTip(GetLangText("strSize"));
  BoldBtn->setToolTip(GetLangText("strToolbarBold"));
  ItalicBtn->setToolTip(GetLangText("strToolbarItalic"));
  UnderlineBtn->setToolTip(GetLangText("strToolbarUnderline"));
  StrikeOutBtn->setToolTip(GetLangText("strToolbarStrikeOut"));
  LeftBtn->setToolTip(GetLangText("strToolbarAlignLeft"));
  CenterBtn->setToolTip(GetLangText("strToolbarAlignCenter"));
  RightBtn->setToolTip(GetLangText("strToolbarAlignRight"));
  JustifyBtn->setToolTip(GetLangText("strJustification"));
  BulletsBtn->setToolTip(GetLangText("strToolbarBullets"));
  SuperscriptBtn->setToolTip(GetLangText("strToolbarSuperscript"));
  SubscriptBtn->setToolTip(GetLangText("strToolbarSubscript"));
  CutAction->setText(GetLangText("strCut"));
  CopyAction->setText(GetLangText("strCopy"));
  PasteAction->setText(GetLangText("strPaste"));
  OpenAction->setText(GetLangText("strOpenFromFile"));
  FindAction->setText(GetLangText("strFind"));
  UndoAction->setText(GetLangText("strUndo"));
  RedoAction->setText(GetLangText("strRedo"));
}

void TRTFEditorFrame::InitRTFEditor() {
  FTitle = QStringLiteral("Untitled");
  RefreshFormatBar();
  // Paste only while the clipboard holds something the editor takes.
  const auto clipboardChanged = [this] {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    PasteAction->setEnabled(data && Editor->canPaste() && !data->hasUrls());
  };
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
  clipboardChanged();
  UpdateMenuStates();
  UndoAction->setEnabled(Editor->document()->isUndoAvailable());
  RedoAction->setEnabled(Editor->document()->isRedoAvailable());
  Editor->setFocus(Qt::OtherFocusReason);
}

void TRTFEditorFrame::FinishRTFEditor() { disconnect(QApplication::clipboard(), nullptr, this, nullptr); }

void TRTFEditorFrame::LoadRtf(const QString& rtf) {
  ReadRtf(rtf, *Editor->document());
  // The \par that closes the last paragraph leaves an empty one behind: without this, every
  // load and save would add a line.
  QTextDocument* document = Editor->document();
  if (document->blockCount() > 1 && document->lastBlock().text().isEmpty()) {
    QTextCursor cursor(document->lastBlock());
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  // What was loaded is where editing starts: nothing before it to undo.
  document->clearUndoRedoStacks();
  document->setModified(false);
  ApplyZoom();
  RefreshFormatBar();
}

QString TRTFEditorFrame::SaveRtf() const { return WriteRtf(*Editor->document()); }

QString TRTFEditorFrame::PlainText() const { return Editor->toPlainText(); }

bool TRTFEditorFrame::OpenFile(const QString& file) {
  QFile in(file);
  if (!IsTextFile(file)) {
    ShowMessageBox(GetLangText("strWarning"), GetLangText("strRTFDropRefused"), TMsgIcon::Warning);
    return false;
  }
  if (!in.open(QIODevice::ReadOnly)) {
    ShowMessageBox(GetLangText("strError"), in.errorString(), TMsgIcon::Error);
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (QFileInfo(file).suffix().toLower() == QLatin1String("rtf")) {
    // RTF is 7-bit text: anything else is carried by its escapes.
    LoadRtf(QString::fromLatin1(bytes));
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    Editor->setPlainText(text);
    Editor->document()->clearUndoRedoStacks();
    ApplyZoom();
  }
  FFileName = file;
  FTitle = QStringLiteral("%1 - %2").arg(QFileInfo(file).fileName(), QApplication::applicationName());
  Editor->document()->setModified(false);
  return true;
}

bool TRTFEditorFrame::FindNext(const QString& text) {
  if (text.isEmpty()) return false;
  if (Editor->find(text)) return true;
  QTextCursor start = Editor->textCursor();
  start.movePosition(QTextCursor::Start);
  const QTextCursor found = Editor->document()->find(text, start);
  if (!found.isNull()) {
    Editor->setTextCursor(found);
    return true;
  }
  ShowMessageBox(GetLangText("strWarning"), GetLangText("strFindText").replace(QStringLiteral("%s"), text),
                 TMsgIcon::Warning);
  return false;
}

void TRTFEditorFrame::SetZoom(int percent) {
  if (percent <= 0) return;
  FZoom = percent;
  ApplyZoom();
}

void TRTFEditorFrame::ApplyZoom() {
  // Zoom is a view of the text, never a change of it: the document keeps its font sizes and
  // its undo steps, and is laid out for a device whose resolution is the screen's times the
  // zoom, so every size (set in the text or not) grows alike.
  QTextDocument* document = Editor->document();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  if (FZoom == 100) {
    layout->setPaintDevice(nullptr);
  } else {
    const double dotsPerMetre = Editor->logicalDpiY() / 0.0254 * FZoom / 100.0;
    FZoomDevice = QImage(1, 1, QImage::Format_RGB32);
    FZoomDevice.setDotsPerMeterX(static_cast<int>(Delphi::Round(dotsPerMetre)));
    FZoomDevice.setDotsPerMeterY(static_cast<int>(Delphi::Round(dotsPerMetre)));
    layout->setPaintDevice(&FZoomDevice);
  }
  document->markContentsDirty(0, document->characterCount());
  Editor->viewport()->update();
}

void TRTFEditorFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RefreshFormatBar();
}

bool TRTFEditorFrame::eventFilter(QObject* watched, QEvent* event) {
  // Return in the size or face box applies what was typed there and goes back to the text; it
  // must not reach the dialog holding the frame, whose default button would close it.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == FontSize || watched->parent() == FontSize) {
        FontSize->interpretText();
        const int points = FontSize->value();
        MergeFormat([points](QTextCharFormat& f) { f.setFontPointSize(points); });
      } else {
        const QString family = FontName->currentText().trimmed();
        if (!family.isEmpty()) MergeFormat([family](QTextCharFormat& f) { f.setFontFamilies({family}); });
      }
      Editor->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TRTFEditorFrame::MergeFormat(const std::function<void(QTextCharFormat&)>& change) {
  if (FUpdating) return;
  QTextCursor cursor = Editor->textCursor();
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  QTextCharFormat format;
  change(format);
  cursor.mergeCharFormat(format);
  Editor->mergeCurrentCharFormat(format);
}

void TRTFEditorFrame::RefreshFormatBar() {
  FUpdating = true;
  const QTextCharFormat format = Editor->currentCharFormat();
  BoldBtn->setChecked(format.fontWeight() >= QFont::Bold);
  ItalicBtn->setChecked(format.fontItalic());
  UnderlineBtn->setChecked(format.fontUnderline());
  StrikeOutBtn->setChecked(format.fontStrikeOut());
  SuperscriptBtn->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
  SubscriptBtn->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
  BulletsBtn->setChecked(Editor->textCursor().currentList() != nullptr);
  if (format.fontPointSize() > 0) FontSize->setValue(static_cast<int>(format.fontPointSize()));
  if (!format.fontFamilies().toStringList().isEmpty())
    FontName->setCurrentFont(QFont(format.fontFamilies().toStringList().first()));
  const Qt::Alignment alignment = Editor->alignment();
  (alignment & Qt::AlignHCenter   ? CenterBtn
   : alignment & Qt::AlignRight   ? RightBtn
   : alignment & Qt::AlignJustify ? JustifyBtn
                                  : LeftBtn)
      ->setChecked(true);
  FUpdating = false;
  UpdateMenuStates();
}

void TRTFEditorFrame::UpdateMenuStates() {
  const bool selected = Editor->textCursor().hasSelection();
  CutAction->setEnabled(selected);
  CopyAction->setEnabled(selected);
}

void TRTFEditorFrame::OpenClick() {
  const auto choose = ChooseFileToOpen ? ChooseFileToOpen : [](QWidget* owner) -> std::optional<QString> {
    const QString file = QFileDialog::getOpenFileName(owner, QString(), QCoreApplication::applicationDirPath(),
                                                      QStringLiteral("RTF (*.rtf);;Text (*.txt)"));
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
  if (const std::optional<QString> file = choose(this)) OpenFile(*file);
}

void TRTFEditorFrame::FindClick() {
  const auto ask =
      AskTextToFind ? AskTextToFind : [](const QString& selected, QWidget* owner) -> std::optional<QString> {
    bool ok = false;
    const QString text = QInputDialog::getText(owner, GetLangText("strFind"), GetLangText("strFind") + u':',
                                               QLineEdit::Normal, selected, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  if (const std::optional<QString> text = ask(Editor->textCursor().selectedText(), this)) FindNext(*text);
  Editor->setFocus(Qt::OtherFocusReason);
}
