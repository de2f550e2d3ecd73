#pragma once
// "--help" and "--version": answered before anything else starts, so that they need no
// display, read no settings and write nothing (not even the first start's INI file).

#include <cstdio>
#include <optional>

// When the first argument asks for the usage (--help, -h) or the version (--version, -v),
// writes it to out and returns the exit status 0; nothing for any other argument.
std::optional<int> AnswerInformationArgument(int argc, char** argv, std::FILE* out);
