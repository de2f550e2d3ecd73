#pragma once
// [Settings] TrueAutoLineBreaksImage: TrueType texts on screen are drawn at the label printer's
// resolution, so their lines break on screen where they break in print. The main window draws
// by it and the program options edit it (shown inverted, as smoothing on screen); both read it
// here, so a missing key means the same to both: on, as stored INI files have always meant.

class TMyIniFile;

inline constexpr bool DefaultTrueAutoLineBreaksImage = true;

bool ReadTrueAutoLineBreaksImage(const TMyIniFile& ini);
void WriteTrueAutoLineBreaksImage(TMyIniFile& ini, bool value);
