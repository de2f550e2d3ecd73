#pragma once
// A PDF of sheet pictures, one picture covering each page, written straight to a device as the
// pages come. Every picture goes lossless in the smallest form that keeps its dots: one bit per
// dot when it holds only black and white (a thermal label), eight bits of grey when it holds
// grey levels only (smoothed text edges), colour otherwise; packed by run lengths, then
// deflated. Qt's PDF writer would make a
// JPEG of every picture or, when asked for lossless pictures, colour with a soft mask; for
// labels of a few objects that was most of the printing time and three times the file size.
//
// Only the small cross-reference table of the pages stays in memory, so a job of many
// thousand sheets costs no more memory than a job of one. A thread of the writer's own
// run-length encodes and deflates each sheet while the caller draws the next (one sheet at a
// time); the page reaches the device with the next AddPage or with Finish, and a failure to
// encode or write it is answered there.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
struct TPdfSheetBuffers;

class TPdfSheetWriter {
 public:
  // device is open for writing and outlives the writer; dpi is the pictures' resolution.
  TPdfSheetWriter(QIODevice* device, double dpi, const QString& title, const QString& creator);
  ~TPdfSheetWriter();

  // One page of widthPt x heightPt points (1/72 inch) with the picture at its top left, one
  // dot of the picture per dot of the resolution. False when the device refuses the bytes.
  bool AddPage(const QImage& picture, double widthPt, double heightPt) {
    return AddPage(picture, widthPt, heightPt, picture.rect());
  }
  // The same for a picture that is white outside inked: the rows above and below it are not
  // read (a label's objects often leave bands of the sheet untouched).
  bool AddPage(const QImage& picture, double widthPt, double heightPt, const QRect& inked);
  // Writes the page tree, the cross-reference table and the trailer. False when the device
  // refuses the bytes.
  bool Finish();
  int PageCount() const { return FPages; }

 private:
  // Writes the page handed to the encoding thread last, once the thread is through with it.
  bool WritePending();
  int NewObject();  // the next object's number, its offset the device's position now
  bool Write(const QByteArray& bytes);
  bool WriteObject(int number, const QByteArray& body);
  bool WriteStream(int number, const QByteArray& dictionary, const QByteArray& data);

  QIODevice* FDevice;
  double FDpi;
  QString FTitle;
  QString FCreator;
  qint64 FPosition = 0;
  bool FFailed = false;
  std::vector<qint64> FOffsets;  // by object number - 1
  std::vector<int> FPageObjects;
  int FPages = 0;
  std::unique_ptr<TPdfSheetBuffers> FBuffers;  // kept from page to page
  static constexpr int kCatalog = 1;
  static constexpr int kPages = 2;
};
