#pragma once
// The label of the picture tests: the model tests' stand-in with a printer of 203 dots per
// inch and a switch for colour support; picture files written into a test's folder.

#include <gtest/gtest.h>

#include <QFile>
#include <pugixml.hpp>
#include <sstream>

#include "app/language.h"
#include "base/my_exception.h"
#include "model/load_context.h"
#include "model/picture/bitmap_picture_model.h"
#include "model/support/fake_label.h"
#include "support/picture_bytes.h"
#include "support/test_env.h"
#include "support/test_files.h"

class TPictureLabel : public TFakeLabel {
 public:
  TPictureLabel() { ThPrinter = &Printer; }
  bool ColorSupport() const override { return Colour; }

  TFakePrinter Printer{203};
  bool Colour = true;
};

class PictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLanguageLists();
    LoadLanguage("EN");
  }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Label.LabelFile = Folder + QStringLiteral("/label.xml");
  }

  // A picture file in the test's folder.
  QString WritePicture(const QString& name, const QByteArray& bytes) {
    const QString path = Folder + u'/' + name;
    WriteAll(path, bytes);
    return path;
  }

  // The object's XML record as text.
  static std::string RecordText(IThObjectModel& model) {
    pugi::xml_document doc;
    model.SaveXML(doc.append_child("Component"));
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent);
    return out.str();
  }

  // A new picture object of this label read from a record text.
  std::unique_ptr<TBitmapPictureModel> ReadRecord(const std::string& text, TLoadContext& load) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    auto model = std::make_unique<TBitmapPictureModel>(&Label);
    EXPECT_TRUE(model->LoadXML(doc.child("Component"), load));
    return model;
  }

  // The picture "Photo", 200 by 100, that takes its picture from file, read as a version 1.35
  // label holds it.
  std::unique_ptr<TBitmapPictureModel> ReadPhotoRecordOfFile(const QString& file, TLoadContext& load) {
    load.Version = 1.35;
    return ReadRecord(
        "<Component><ObjectName>Photo</ObjectName><WidthMM>200</WidthMM><HeightMM>100</HeightMM>"
        "<InternalStore>0</InternalStore><BitmapFilename>" +
            file.toStdString() + "</BitmapFilename></Component>",
        load);
  }

  // Count of pixels darker than mid grey.
  static int DarkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128;
    return count;
  }

  TPictureLabel Label;
  QString Folder;
};
