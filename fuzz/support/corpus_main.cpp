// The main of a fuzz target in the normal build (support/corpus_run.h): runs the files and
// folders named on the command line once each through the target.
#include "support/corpus_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return fuzz::RunCorpus(arguments, LLVMFuzzerTestOneInput);
}
