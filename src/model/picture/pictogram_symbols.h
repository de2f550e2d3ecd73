#pragma once
// The pictogram set: hazard pictograms drawn as SVG pictures, built into the program
// (resources/pictograms/, in the order of its index pictograms.xml), drawn at any size.
//
// A pictogram's key is its file name without the extension in upper case; "FRAME" is the
// red diamond border the symbols stand in. The set is read once and never changed, so one
// set serves every label and thread: start-up makes it (CreatePictogramSet, through the
// settings object's pictogram hooks) and frees it at the end; PictogramSet() reads it on
// first use when nobody made it (tests, tools).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TPictogramSymbols {
 public:
  // The key of the border.
  static constexpr const char* FrameName = "FRAME";

  // Reads the built-in set. A picture the index names but the resources lack is left out.
  TPictogramSymbols();
  // A set from an index text and a folder holding its SVG files (tests).
  TPictogramSymbols(const QByteArray& indexXml, const QString& folder);

  // The keys in the set's order, without "FRAME" when noBorderName is true.
  QStringList GetPictogramNames(bool noBorderName) const;
  // Position of the key equal to the upper-cased name; -1 when none.
  int IndexOf(const QString& name) const;
  // The SVG text of a key given exactly (keys are upper case); empty when unknown.
  QByteArray SvgOf(const QString& name) const;

  // The pictogram stretched to width × height on white: a null image when the name is not a
  // key as given (so "skull" gives nothing, "SKULL" the skull). With Format_Mono the two
  // colours are the ink and white: red for "FRAME" and for an empty name, black otherwise.
  // Any other format is drawn in 32 bits and converted.
  QImage GetBitmap(const QString& name, int width, int height, QImage::Format format) const;
  // The pictogram inside the border: the dark strokes of both kept. Without a border in the
  // set, the pictogram alone.
  QImage GetBitmapWithBorder(const QString& name, int width, int height, QImage::Format format) const;

 private:
  void Read(const QByteArray& indexXml, const QString& folder);

  struct TRecord {
    QString Key;
    QByteArray Svg;
  };
  std::vector<TRecord> FRecords;
};

// The set every label shares; see the header comment.
std::shared_ptr<const TPictogramSymbols> PictogramSet();
void CreatePictogramSet();
void ReleasePictogramSet();
