// The label's text replacements: the workbook lookups of [SzukanieTekstu], read when the
// label was made, that a TrueType text runs when it takes a value from outside.
#include "document/data_sources/workbook_lookup.h"
#include "document/thermal_label.h"

QList<IModelLabel::TTextReplacement> TThermalLabel::TextReplacements() const {
  return {{FReplFilename1, FReplTableName1, FReplSrcObject1, FReplDstObject1, FReplSrcColumn1, FReplDstColumn1},
          {FReplFilename2, FReplTableName2, FReplSrcObject2, FReplDstObject2, FReplSrcColumn2, FReplDstColumn2}};
}

std::optional<QString> TThermalLabel::LookupReplacementText(const TTextReplacement& replacement,
                                                            const QString& key) const {
  return LookupWorkbookValue(replacement.FileName, replacement.SourceColumn, replacement.TargetColumn, key,
                             replacement.SheetName);
}
