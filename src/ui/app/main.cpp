// corvane and corvane-zh: the same program, built once for each language.
#include "corvaneapp.h"

int main(int argc, char** argv) {
#ifdef CORVANE_CHINESE_BUILD
  return corvane::RunCorvane(argc, argv, corvane::Build::Chinese);
#else
  return corvane::RunCorvane(argc, argv, corvane::Build::English);
#endif
}
