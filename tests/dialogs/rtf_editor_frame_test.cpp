// The rich-text editor frame: what is typed and formatted survives saving as RTF (read back
// by unrtf as well as by our reader), drops open one text file and nothing else, links are
// never followed, find says when a text is missing, zoom enlarges every size without changing
// the RTF, and undo and redo are offered exactly when the text has something to take back.

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QAction>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QUrl>
#include <functional>
#include <QImage>
#include <gtest/gtest.h>

#include "app/language.h"
#include "dialogs/rtf_editor_frame.h"
#include "support/dialog_test_env.h"
#include "support/test_env.h"

namespace {

struct TShownFrame {
  bool Modules = (EnsureDesignerModules(), true);
  TRTFEditorFrame Frame;
  TShownFrame() {
    Frame.resize(600, 300);
    Frame.show();
    Frame.InitRTFEditor();
  }
};

// Typed key by key, letters beyond ASCII included.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
  }
}

// Whether the text from position on is bold.
bool BoldAt(const QTextDocument& document, int position) {
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(position + 1);
  return cursor.charFormat().fontWeight() >= QFont::Bold;
}

// unrtf's reading of an RTF file: its plain text (where unrtf writes the characters of
// Latin-1 as such and every other one as "?") and whether its HTML reading makes a bold run of the text from "g" on.
// Null when unrtf is missing.
QString ReadByUnrtf(const QString& file, bool* boldRun) {
  const auto run = [&](const QString& format) {
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {format, file});
    if (!unrtf.waitForFinished(30000) || unrtf.exitCode() != 0) return QString();
    return QString::fromLatin1(unrtf.readAllStandardOutput());
  };
  const QString text = run(QStringLiteral("--text"));
  if (text.isNull()) return text;
  *boldRun = run(QStringLiteral("--html")).contains(QStringLiteral("<b>g"));
  QStringList lines;
  for (const QString& line : text.split(u'\n'))
    if (!line.startsWith(QStringLiteral("###")) && !line.startsWith(QStringLiteral("-----"))) lines.append(line);
  return lines.join(u'\n').trimmed();
}

TEST(RTFEditorFrame, ABoldRunAndAPolishWordSurviveSavingAndUnrtfReadsTheSame) {
  TScriptedBoxes boxes;
  QString rtf;
  {
    TShownFrame shown;
    TRTFEditor* editor = shown.Frame.Editor;
    TypeText(editor, QStringLiteral("Zażółć gęślą"));
    QTextCursor last = editor->textCursor();
    last.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 5);
    editor->setTextCursor(last);
    shown.Frame.BoldBtn->click();
    EXPECT_EQ(shown.Frame.PlainText(), "Zażółć gęślą");
    rtf = shown.Frame.SaveRtf();
  }
  EXPECT_TRUE(rtf.startsWith("{\\rtf"));
  for (const QChar c : rtf) ASSERT_LT(c.unicode(), 128) << "RTF is 7-bit text";
  TShownFrame reloaded;
  reloaded.Frame.LoadRtf(rtf);
  EXPECT_EQ(reloaded.Frame.PlainText(), "Zażółć gęślą");
  EXPECT_FALSE(BoldAt(*reloaded.Frame.Editor->document(), 2));
  EXPECT_TRUE(BoldAt(*reloaded.Frame.Editor->document(), 8));
  // Saved again, nothing grows.
  EXPECT_EQ(reloaded.Frame.SaveRtf(), rtf);

  const QString file = TestEnv::FreshFolder("rtf_editor") + "/bold.rtf";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(rtf.toLatin1());
  out.close();
  bool boldRun = false;
  const QString byUnrtf = ReadByUnrtf(file, &boldRun);
  if (byUnrtf.isNull()) GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh)";
  EXPECT_EQ(byUnrtf, QString::fromUtf8("Za?ó?? g??l?"));
  EXPECT_TRUE(boldRun);
}

// Bold with nothing selected applies to what is typed next, after a space and in an empty text;
// the words already typed keep their weight.
TEST(RTFEditorFrame, BoldWithoutASelectionAppliesToWhatIsTypedNext) {
  TScriptedBoxes boxes;
  for (const QString& before : {QStringLiteral("abc "), QString()}) {
    SCOPED_TRACE(before.toStdString());
    TShownFrame shown;
    TRTFEditor* editor = shown.Frame.Editor;
    editor->setFocus();
    TypeText(editor, before);
    shown.Frame.BoldBtn->click();
    TypeText(editor, QStringLiteral("de"));
    EXPECT_EQ(shown.Frame.PlainText(), before + QStringLiteral("de"));
    if (!before.isEmpty()) {
      EXPECT_FALSE(BoldAt(*editor->document(), 0));
    }
    EXPECT_TRUE(BoldAt(*editor->document(), before.size())) << shown.Frame.SaveRtf().toStdString();
    EXPECT_TRUE(BoldAt(*editor->document(), before.size() + 1));
  }
}

// Each alignment button shows a drawn icon, and the four icons differ.
TEST(RTFEditorFrame, TheAlignmentButtonsShowIconsOfTheirOwn) {
  TScriptedBoxes boxes;
  TShownFrame shown;
  QList<QImage> drawn;
  for (QToolButton* button :
       {shown.Frame.LeftBtn, shown.Frame.CenterBtn, shown.Frame.RightBtn, shown.Frame.JustifyBtn}) {
    SCOPED_TRACE(button->objectName().toStdString());
    ASSERT_FALSE(button->icon().isNull());
    const QImage image = button->icon().pixmap(16, 16).toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
    EXPECT_FALSE(drawn.contains(image));
    drawn.append(image);
  }
}

// A drop of the files given on the editor's surface.
void Drop(TRTFEditor* editor, const QStringList& files) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
  data->setUrls(urls);
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor->viewport(), &enter);
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(editor->viewport(), &drop);
  delete data;
}

// The tool bar never overflows into a » button: its pop-up took the next click away from the
// editor. The frame keeps every button on the bar, however narrow it is asked to be.
TEST(RTFEditorFrame, EveryToolBarButtonStaysOnTheBarWithNoOverflowButton) {
  TShownFrame shown;
  shown.Frame.resize(200, 300);
  QCoreApplication::processEvents();
  for (QToolButton* button : shown.Frame.FormatBar->findChildren<QToolButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString());
    if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
      EXPECT_FALSE(button->isVisible());
    } else if (!button->text().isEmpty()) {
      EXPECT_TRUE(button->isVisible());
    }
  }
}

TEST(RTFEditorFrame, ADropOpensOneTextFileAndRefusesEverythingElse) {
  const QString folder = TestEnv::FreshFolder("rtf_drops");
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(folder + '/' + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  const QString script = write("run.sh", "#!/bin/sh\ntouch " + folder.toUtf8() + "/ran\n");
  QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
  const QString picture = write("logo.png", QByteArray::fromHex("89504e470d0a1a0a"));
  const QString text = write("note.txt", "Łódź 12\n");
  const QString rtf = write("note.rtf", "{\\rtf1\\ansi \\b Bold\\b0  text\\par}");

  const struct {
    QStringList Files;
    bool Opened;
    QString Shown;
  } cases[] = {
      {{script}, false, "kept"}, {{picture}, false, "kept"},  {{text, rtf}, false, "kept"},
      {{folder}, false, "kept"}, {{text}, true, "Łódź 12\n"}, {{rtf}, true, "Bold text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Files.join(',').toStdString());
    TScriptedBoxes boxes;
    TShownFrame shown;
    shown.Frame.Editor->setPlainText("kept");
    Drop(shown.Frame.Editor, c.Files);
    EXPECT_EQ(shown.Frame.PlainText(), c.Shown);
    EXPECT_EQ(boxes.Texts(), c.Opened ? QStringList{} : QStringList{GetLangText("strRTFDropRefused")});
  }
  EXPECT_FALSE(QFile::exists(folder + "/ran"));
  // A pasted file list is never taken as the files.
  TShownFrame shown;
  auto* pasted = new QMimeData;
  pasted->setUrls({QUrl::fromLocalFile(picture)});
  QGuiApplication::clipboard()->setMimeData(pasted);
  shown.Frame.Editor->setPlainText("");
  shown.Frame.Editor->paste();
  EXPECT_FALSE(shown.Frame.Editor->document()->toRawText().contains(QChar::ObjectReplacementCharacter));
  EXPECT_FALSE(shown.Frame.PasteAction->isEnabled());
}

TEST(RTFEditorFrame, AClickOnALinkOpensNothing) {
  TScriptedBoxes boxes;
  // Whatever the desktop would open goes to this browser's source instead.
  QTextBrowser catcher;
  for (const char* scheme : {"https", "http", "file", "mailto"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "setSource");
  TShownFrame shown;
  TRTFEditor* editor = shown.Frame.Editor;
  editor->setHtml(
      QStringLiteral("<a href=\"https://example.invalid/run\">open me</a> and "
                     "<a href=\"file:///bin/sh\">this</a>"));
  for (const int position : {2, 15}) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    const QPoint at = editor->cursorRect(cursor).center();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QCoreApplication::processEvents();
  for (const char* scheme : {"https", "http", "file", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  EXPECT_TRUE(catcher.source().isEmpty()) << catcher.source().toString().toStdString();
  EXPECT_EQ(editor->toPlainText(), "open me and this");
}

TEST(RTFEditorFrame, FindSelectsTheNextMatchAndNamesAMissingText) {
  TScriptedBoxes boxes;
  TShownFrame shown;
  shown.Frame.Editor->setPlainText("one two one");
  shown.Frame.AskTextToFind = [](const QString&, QWidget*) { return std::optional<QString>("one"); };
  shown.Frame.FindAction->trigger();
  EXPECT_EQ(shown.Frame.Editor->textCursor().selectionStart(), 0);
  shown.Frame.FindAction->trigger();
  EXPECT_EQ(shown.Frame.Editor->textCursor().selectionStart(), 8);
  shown.Frame.AskTextToFind = [](const QString&, QWidget*) { return std::optional<QString>("three"); };
  shown.Frame.FindAction->trigger();
  EXPECT_EQ(boxes.Texts(), QStringList{GetLangText("strFindText").replace("%s", "three")});
  // Undo takes back what was typed.
  QTest::keyClicks(shown.Frame.Editor, "x");
  EXPECT_TRUE(shown.Frame.UndoAction->isEnabled());
  shown.Frame.UndoAction->trigger();
  EXPECT_EQ(shown.Frame.PlainText(), "one two one");
}

// The height the editor lays the text out in, in pixels.
double LaidOutHeight(const TRTFEditorFrame& frame) {
  return frame.Editor->document()->documentLayout()->documentSize().height();
}

TEST(RTFEditorFrame, ZoomEnlargesTextOfEverySizeAndLeavesTheRtfAsItWas) {
  // One paragraph whose size the text sets (20 pt), one without a size of its own.
  const QString sized = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs40 Large\\par}");
  const QString plain = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 Default\\par}");
  for (const QString& rtf : {sized, plain}) {
    SCOPED_TRACE(rtf.toStdString());
    TShownFrame shown;
    shown.Frame.LoadRtf(rtf);
    const QString saved = shown.Frame.SaveRtf();
    const double normal = LaidOutHeight(shown.Frame);
    ASSERT_GT(normal, 0);
    shown.Frame.ZoomComboBox->setCurrentText("200");
    EXPECT_EQ(shown.Frame.Zoom(), 200);
    EXPECT_NEAR(LaidOutHeight(shown.Frame) / normal, 2.0, 0.25);
    EXPECT_EQ(shown.Frame.SaveRtf(), saved);
    EXPECT_FALSE(shown.Frame.UndoAction->isEnabled()) << "zooming is nothing to undo";
    // The zoom stays when another text is loaded, and 100 gives the first size back.
    shown.Frame.LoadRtf(rtf);
    EXPECT_NEAR(LaidOutHeight(shown.Frame) / normal, 2.0, 0.25);
    shown.Frame.ZoomComboBox->setCurrentText("100");
    EXPECT_DOUBLE_EQ(LaidOutHeight(shown.Frame), normal);
  }
}

TEST(RTFEditorFrame, UndoAndRedoAreOfferedExactlyWhenThereIsSomethingToTakeBack) {
  TShownFrame shown;
  TRTFEditorFrame& frame = shown.Frame;
  const QString file = TestEnv::FreshFolder("rtf_undo") + "/note.txt";
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("from a file");
  }
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    bool Undo, Redo;
  };
  const TStep steps[] = {
      {"start", [] {}, false, false},
      {"typed", [&] { QTest::keyClicks(frame.Editor, "ab"); }, true, false},
      {"undone", [&] { frame.UndoAction->trigger(); }, false, true},
      {"redone", [&] { frame.RedoAction->trigger(); }, true, false},
      {"bold",
       [&] {
         frame.Editor->selectAll();
         frame.BoldBtn->click();
       },
       true, false},
      {"undone again", [&] { frame.UndoAction->trigger(); }, true, true},
      {"loaded", [&] { frame.LoadRtf(QStringLiteral("{\\rtf1\\ansi new\\par}")); }, false, false},
      {"typed after the load", [&] { QTest::keyClicks(frame.Editor, "c"); }, true, false},
      {"file opened", [&] { frame.OpenFile(file); }, false, false},
  };
  for (const TStep& step : steps) {
    step.Act();
    EXPECT_EQ(frame.UndoAction->isEnabled(), step.Undo) << step.Name;
    EXPECT_EQ(frame.RedoAction->isEnabled(), step.Redo) << step.Name;
  }
  EXPECT_EQ(frame.PlainText(), "from a file");
}

}  // namespace
