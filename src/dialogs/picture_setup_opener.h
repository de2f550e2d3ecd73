#pragma once
// The property dialogs of pictures and pictograms. A picture opens the picture dialog,
// which takes a new file through the designer's file question and the dithering chooser;
// on OK the object takes the answers, the picture of its database field or of the new file,
// and its new bounds. A pictogram opens the pictogram dialog; on OK its first part takes the
// pictogram's bounds. A pictogram's answer is false even when confirmed: the dialog has
// already changed the object, and nothing is left for the caller to do.

class TDesignerDialogs;

void RegisterPictureSetupDialogs(TDesignerDialogs& dialogs);
