// Files dropped on a label window on a 1366 x 768 desktop with a window manager: another
// program of the display (a child of this test program playing a file manager) drags them
// with the real pointer and lets them go over the label, through the X drag-and-drop
// protocol. An unreadable picture says so and the next file still becomes a picture object
// where it was dropped, selected alone and undoable; a database binds the label and a label
// opens in a window of its own.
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

TEST(DroppedPictures, AnUnreadablePictureSaysSoAndTheNextFilesArePictureDatabaseAndLabel) {
  RUN_ON_REAL_DESKTOP();
  RegisterBitmapPictureModelKind();
  TDesignerUnderTest designer;
  designer.MainForm->LabelNewItemClick();
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  window->SetSize(1000, 500);
  window->DoZoom(1.0);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->showMaximized();
  designer.MainForm->showMaximized();
  ASSERT_TRUE(ShowActive(designer.MainForm.get()));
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

  // The other program of the display, dragging both files.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(DraggedFilesVariable, QStringList{broken, good, table, labelFile}.join('\n'));
  const QString done = folder + "/drag-done";
  env.insert(DragDoneVariable, done);
  QProcess source;
  source.setProcessEnvironment(env);
  source.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=DroppedPicturesSource.DISABLED_DragsItsFilesOnce"});
  ASSERT_TRUE(source.waitForStarted(10000));
  struct TStop {
    QProcess& Source;
    QString Done;
    ~TStop() {
      QFile(Done).open(QIODevice::WriteOnly);
      if (!Source.waitForFinished(10000)) Source.kill(), Source.waitForFinished(5000);
    }
  } stop{source, done};
  QString said;
  const auto sourceSaid = [&](const QString& word) {
    return QTest::qWaitFor(
        [&] {
          said += QString::fromLocal8Bit(source.readAllStandardOutput());
          return said.contains(word);
        },
        30000);
  };
  ASSERT_TRUE(sourceSaid("AT ")) << said.toStdString();
  const QStringList at = said.section("AT ", 1).section('\n', 0, 0).split(' ');
  ASSERT_EQ(at.size(), 2) << said.toStdString();

  // Pressed on the source, dragged over the label in steps and let go 20 mm from its left
  // and 10 mm from its top.
  const QPoint target(160, 80);
  const QPoint from(at[0].toInt(), at[1].toInt()), to = window->PaintBoxPanel()->mapToGlobal(target);
  QStringList commands{"mousemove", at[0], at[1], "sleep", "0.3", "mousedown", "1", "sleep", "0.5"};
  for (int step = 1; step <= 10; ++step) {
    const QPoint p = from + (to - from) * step / 10;
    commands += {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.1"};
  }
  commands += {"sleep", "0.3", "mouseup", "1"};
  ASSERT_TRUE(XDo(commands, 0));
  ASSERT_TRUE(sourceSaid("DROPPED ")) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("DROPPED %1").arg(int(Qt::CopyAction)))) << said.toStdString();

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

}  // namespace
