#pragma once
// Saving and reading one object's record, XML and binary, for the model kind tests.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <pugixml.hpp>
#include <sstream>

#include "model/load_context.h"
#include "model/record_stream.h"
#include "model/th_object_model_intf.h"

inline QString SaveRecordXml(IThObjectModel& model) {
  pugi::xml_document document;
  model.SaveXML(document.append_child("Component"));
  std::ostringstream out;
  document.save(out, "  ");
  return QString::fromStdString(out.str());
}

// Reads a Component element (whole text, or its children when it lacks the element).
inline bool LoadRecordXml(IThObjectModel& model, const QString& xml, QStringList& log) {
  const QByteArray bytes =
      (xml.contains(QStringLiteral("<Component")) ? xml : "<Component>" + xml + "</Component>").toUtf8();
  pugi::xml_document document;
  EXPECT_TRUE(document.load_buffer(bytes.constData(), bytes.size()));
  TLoadContext load;
  const bool result = model.LoadXML(document.child("Component"), load);
  log << load.Warnings;
  return result;
}

inline QByteArray SaveRecordBinary(IThObjectModel& model, double version) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  TRecordWriter writer(buffer, version);
  model.Save(writer);
  return bytes;
}

// Reads a record and reports how many bytes it consumed.
inline bool LoadRecordBinary(IThObjectModel& model, QByteArray bytes, double version, QStringList& log,
                             qint64* consumed = nullptr) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TRecordReader reader(buffer, version);
  TLoadContext load;
  load.Version = version;
  const bool result = model.Load(reader, load);
  log << load.Warnings;
  if (consumed) *consumed = buffer.pos();
  return result;
}
