#pragma once
// Writes a label document as label XML: the declaration, the root "Verolant" with its
// label-level elements in their fixed order, then ShowBackground, SaveToLog, Components
// (each object through its own model writer) and BarcodeVerifyingSettings.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

class TThermalLabel;

// The "type" attribute of the root.
inline constexpr const char* LabelXmlTypeText = "VerolantLabel";

// Fills an empty document. Writing also settles the offsets the way a save does (the
// offsets from the label follow the working ones), so call it only for a real save or copy.
void SaveLabelXML(TThermalLabel& label, pugi::xml_document& doc, const QString& encoding);

// The document as indented text in the given encoding ("UTF-8", "UTF-16", "ISO-8859-2",
// "windows-1250" ...). An encoding this program cannot write gives UTF-8, declared so.
QByteArray LabelXmlBytes(TThermalLabel& label, const QString& encoding);
