#pragma once
// A panel for editing formatted (RTF) text inside another dialog: the editor with two format
// bars (face, size, zoom; bold, italic, underline, strike-out, alignment, bullets, sub- and
// superscript), a context menu (clipboard, open a file, find, undo, redo) and a line naming
// the markup tags linked values may carry. Content goes in and out as RTF through the
// program's reader and writer.
//
// What may come from outside is held to text: links in the text stay text (a click opens
// nothing), and a drop opens one .rtf or .txt file as the document and refuses anything else
// with a message (no file is inserted as an object, nothing is run).

#include <QImage>
#include <QString>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;

// The rich-edit control: drops are filtered as said above.
class TRTFEditor : public QTextEdit {
  Q_OBJECT

 public:
  explicit TRTFEditor(QWidget* parent = nullptr);

  // Called with the one file a drop brings; the frame opens it.
  std::function<void(const QString& file)> OpenDroppedFile;
  // Called with the message for a refused drop.
  std::function<void(const QString& message)> RefuseDrop;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TRTFEditorFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TRTFEditorFrame(QWidget* parent = nullptr);

  TRTFEditor* Editor = nullptr;
  QToolBar* FontBar = nullptr;    // face, size and zoom
  QToolBar* FormatBar = nullptr;  // the format buttons
  QFontComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QComboBox* ZoomComboBox = nullptr;
  QToolButton* BoldBtn = nullptr;
  QToolButton* ItalicBtn = nullptr;
  QToolButton* UnderlineBtn = nullptr;
  QToolButton* StrikeOutBtn = nullptr;
  QToolButton* LeftBtn = nullptr;
  QToolButton* CenterBtn = nullptr;
  QToolButton* RightBtn = nullptr;
  QToolButton* JustifyBtn = nullptr;
  QToolButton* BulletsBtn = nullptr;
  QToolButton* SubscriptBtn = nullptr;
  QToolButton* SuperscriptBtn = nullptr;
  QMenu* EditPopupMenu = nullptr;
  QAction* CutAction = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PasteAction = nullptr;
  QAction* OpenAction = nullptr;
  QAction* FindAction = nullptr;
  QAction* UndoAction = nullptr;
  QAction* RedoAction = nullptr;
  QLabel* DescriptionLbl = nullptr;

  // The file chooser of Open (none when cancelled) and the text to find (none when
  // cancelled); tests answer instead.
  std::function<std::optional<QString>(QWidget* owner)> ChooseFileToOpen;
  std::function<std::optional<QString>(const QString& selected, QWidget* owner)> AskTextToFind;

  void LocalizeFromRes();
  // Prepares the editor once after creation: title, format bar, menu states, focus.
  void InitRTFEditor();
  // Once before the frame is freed.
  void FinishRTFEditor();

  void LoadRtf(const QString& rtf);
  QString SaveRtf() const;
  QString PlainText() const;
  // "Untitled", or the file opened and the program's name.
  QString Title() const { return FTitle; }

  // Opens an .rtf or .txt file as the document; any other file, or one that cannot be read,
  // is refused with a message and changes nothing. True when opened.
  bool OpenFile(const QString& file);
  // Selects the next occurrence of text after the caret; a warning when there is none.
  bool FindNext(const QString& text);
  // The zoom in percent (25-300): how large the text shows, not how large it is.
  void SetZoom(int percent);
  int Zoom() const { return FZoom; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyZoom();
  void RefreshFormatBar();
  void UpdateMenuStates();
  void MergeFormat(const std::function<void(QTextCharFormat&)>& change);
  void OpenClick();
  void FindClick();

  bool FUpdating = false;
  int FZoom = 100;
  QImage FZoomDevice;  // the resolution the text is laid out for while zoomed
  QString FTitle;
  QString FFileName;
};
