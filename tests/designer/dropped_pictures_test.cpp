// Files dropped on a label window on a 1366 x 768 desktop with a window manager: another
// program of the display (a child of this test program playing a file manager) drags them
// with the real pointer and lets them go over the label, through the X drag-and-drop
// protocol. An unreadable picture says so and the next file still becomes a picture object
// where it was dropped, selected alone and undoable; a database binds the label and a label
// opens in a window of its own. A picture dropped so near the edge that it reaches past the
// label warns, naming it.
#include <QAction>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/user_messages.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "designer/undo_list.h"
#include "model/picture/bitmap_picture_kind.h"
#include "support/designer_test_env.h"
#include "support/real_pointer.h"
#include "support/test_env.h"

namespace {

using namespace RealPointer;

// The files a drag source offers, one a line, in this variable of its environment; it goes
// once the file named by the second variable exists (the target reads the files from it
// after the drop).
constexpr char DraggedFilesVariable[] = "VEROLANT_TEST_DRAGGED_FILES";
constexpr char DragDoneVariable[] = "VEROLANT_TEST_DRAG_DONE";

// A small window that starts dragging its files when it is pressed.
class TFileDragSource : public QWidget {
 public:
  explicit TFileDragSource(const QStringList& files) : FFiles(files) {
    setWindowTitle(QStringLiteral("File drag source"));
    resize(200, 150);
  }
  Qt::DropAction Dropped = Qt::IgnoreAction;
  bool Ended = false;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : FFiles) urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    drag->setMimeData(data);
    Dropped = drag->exec(Qt::CopyAction);
    Ended = true;
  }

 private:
  QStringList FFiles;
};

// The drag source itself: started by the test below on its display, it shows its window,
// says where its middle is on the screen ("AT x y"), drags its files once pressed and says
// how the drag ended ("DROPPED n", the drop action).
TEST(DroppedPicturesSource, DISABLED_DragsItsFilesOnce) {
  if (!OnRealDisplay()) GTEST_SKIP() << "started by DroppedPictures on a real display";
  TFileDragSource source(QString::fromLocal8Bit(qgetenv(DraggedFilesVariable)).split('\n', Qt::SkipEmptyParts));
  // In the corner below the label, over no part of it.
  source.move(1366 - 240, 768 - 200);
  source.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&source, 20000));
  const QPoint middle = source.mapToGlobal(source.rect().center());
  std::printf("AT %d %d\n", middle.x(), middle.y());
  std::fflush(stdout);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.Ended; }, 60000));
  std::printf("DROPPED %d\n", int(source.Dropped));
  std::fflush(stdout);
  const QString done = QString::fromLocal8Bit(qgetenv(DragDoneVariable));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(done); }, 60000));
}

// The label window of a new 100 x 50 mm label at zoom 1, maximized in the shown main window.
struct TDropTarget {
  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;

  TDropTarget() {
    RegisterBitmapPictureModelKind();
    Window = Designer.NewLabelMaximizedAtZoomOne();
  }
  bool Show() {
    Designer.MainForm->showMaximized();
    return ShowActive(Designer.MainForm.get());
  }
};

// Another program of the display (a child of this test program playing a file manager) that
// drags files over a label window's surface and lets them go there. It stays until the object
// goes: the window reads the dropped files from it after the drop has ended.
class TFileDrag {
 public:
  explicit TFileDrag(const QString& folder) : FDone(folder + "/drag-done") {}
  ~TFileDrag() {
    QFile(FDone).open(QIODevice::WriteOnly);
    if (FSource.state() != QProcess::NotRunning && !FSource.waitForFinished(10000))
      FSource.kill(), FSource.waitForFinished(5000);
  }
  TFileDrag(const TFileDrag&) = delete;
  TFileDrag& operator=(const TFileDrag&) = delete;

  // True once the drop at target (a point of the surface) has ended with the files copied.
  bool DropOnto(TMDIChild& window, const QStringList& files, const QPoint& target) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(DraggedFilesVariable, files.join('\n'));
    env.insert(DragDoneVariable, FDone);
    FSource.setProcessEnvironment(env);
    FSource.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=DroppedPicturesSource.DISABLED_DragsItsFilesOnce"});
    if (!FSource.waitForStarted(10000) || !SourceSaid("AT ")) return false;
    const QStringList at = Said.section("AT ", 1).section('\n', 0, 0).split(' ');
    if (at.size() != 2) return false;
    // Pressed on the source, dragged over the label in steps and let go at the target.
    const QPoint from(at[0].toInt(), at[1].toInt()), to = window.PaintBoxPanel()->mapToGlobal(target);
    QStringList commands{"mousemove", at[0], at[1], "sleep", "0.3", "mousedown", "1", "sleep", "0.5"};
    for (int step = 1; step <= 10; ++step) {
      const QPoint p = from + (to - from) * step / 10;
      commands += {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1"};
    }
    commands += {"sleep", "0.3", "mouseup", "1"};
    return XDo(commands, 0) && SourceSaid("DROPPED ") &&
           Said.contains(QStringLiteral("DROPPED %1").arg(int(Qt::CopyAction)));
  }

  QString Said;  // what the drag source said so far

 private:
  bool SourceSaid(const QString& word) {
    return QTest::qWaitFor(
        [&] {
          Said += QString::fromLocal8Bit(FSource.readAllStandardOutput());
          return Said.contains(word);
        },
        30000);
  }

  QString FDone;
  QProcess FSource;
};

TEST(DroppedPictures, AnUnreadablePictureSaysSoAndTheNextFilesArePictureDatabaseAndLabel) {
  RUN_ON_REAL_DESKTOP();
  TDropTarget target;
  TDesignerUnderTest& designer = target.Designer;
  TMDIChild* window = target.Window;
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(target.Show());
  window->ThermalLabel().SetModified(false);

  QStringList databases;
  designer.Dialogs->Register(TDesignerDialog::OpenDatabase, [&](const TDesignerDialogContext& context) {
    databases << context.FileName;
    return true;
  });
  const QString folder = TestEnv::FreshFolder("dropped_pictures");
  const QString table = folder + "/records.csv", labelFile = TestEnv::Fixture("labels/drawn.xml");
  QFile csv(table);
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("Name\nA\n");
  csv.close();
  const QString broken = folder + "/broken.png", good = folder + "/logo.png";
  QFile text(broken);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture at all\n");
  text.close();
  QImage logo(40, 24, QImage::Format_RGB32);
  logo.fill(Qt::black);
  ASSERT_TRUE(logo.save(good));

  // Let go 20 mm from the label's left and 10 mm from its top.
  TFileDrag drag(folder);
  ASSERT_TRUE(drag.DropOnto(*window, {broken, good, table, labelFile}, QPoint(160, 80))) << drag.Said.toStdString();

  const auto boxes = [&] {
    QStringList texts;
    for (const TMessageBoxRequest& box : designer.Dialogs->Boxes) texts << box.Text;
    return (texts + designer.Dialogs->Errors).join(" | ").toStdString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->ObjectCount() == 1; }, 20000)) << boxes();
  TThermalObject* picture = window->ObjectAt(0);
  EXPECT_EQ(QPoint(picture->GetLeftMM(), picture->GetTopMM()), QPoint(200, 100));
  EXPECT_EQ(window->Selected(), QList<TThermalObject*>{picture});
  EXPECT_TRUE(window->ThermalLabel().GetModified());
  ASSERT_EQ(designer.Dialogs->Boxes.size(), 1);
  EXPECT_EQ(designer.Dialogs->Boxes[0].Text, GetLangText("strUnsupportedImageFile"));
  EXPECT_EQ(designer.Dialogs->Boxes[0].Text, QStringLiteral("Unsupported image file, or not an image!"));

  EXPECT_EQ(databases, QStringList{table});
  ASSERT_TRUE(QTest::qWaitFor([&] { return designer.MainForm->MdiArea()->subWindowList().size() == 2; }, 20000));

  // One undo step takes the picture away.
  ASSERT_EQ(window->UndoList().Count(), 1);
  window->EditUndoItemClick();
  EXPECT_EQ(window->ObjectCount(), 0);
}

// A picture dropped so near the label's right edge that its own size reaches past it warns,
// naming it, as a drawn object does, and stays where it was dropped; one that fits says
// nothing.
TEST(DroppedPictures, APictureDroppedPastTheLabelsEdgeWarnsAndIsKept) {
  RUN_ON_REAL_DESKTOP();
  TDropTarget target;
  TMDIChild* window = target.Window;
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(target.Show());
  QStringList warnings;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    warnings << request.Text;
    return request.DefaultResult;
  });
  const QString folder = TestEnv::FreshFolder("dropped_past_the_edge");
  const QString wide = folder + "/wide.png";
  QImage band(400, 40, QImage::Format_RGB32);  // 50 mm wide at 203 dpi
  band.fill(Qt::black);
  ASSERT_TRUE(band.save(wide));

  // Let go 80 mm from the label's left: the picture reaches about 30 mm past its edge.
  TFileDrag drag(folder);
  const bool dropped = drag.DropOnto(*window, {wide}, QPoint(640, 80));
  const bool placed = dropped && QTest::qWaitFor([&] { return window->ObjectCount() == 1; }, 20000);
  SetMessageBoxHandler(previous);
  ASSERT_TRUE(dropped) << drag.Said.toStdString();
  ASSERT_TRUE(placed) << warnings.join(" | ").toStdString();
  TThermalObject* picture = window->ObjectAt(0);
  EXPECT_EQ(picture->GetLeftMM(), 800);
  EXPECT_GT(picture->GetLeftMM() + picture->GetWidthMM(), 1000);
  EXPECT_EQ(warnings, QStringList{GetLangText("strObjectLeavesLabel") + ": " + picture->ObjectName()});
}

}  // namespace
