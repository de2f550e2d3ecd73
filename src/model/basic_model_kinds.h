#pragma once
// Registers the printer-font text, counter, date/time text, rectangle and line models
// with the model factory. Start-up calls it once, before any label is read.

void RegisterBasicModelKinds();
