#pragma once
// PCX as a picture format of the program: after RegisterPCXPictureFormat, picture objects,
// picture files and database pictures read .pcx files through the one picture loader
// (app/picture_files.h), with its size limit and error texts. Start-up calls it once.

void RegisterPCXPictureFormat();
