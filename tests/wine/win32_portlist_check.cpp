// Prints the COM ports Windows lists as present (PresentComPorts), one
// number a line, for the window tests to compare with the system's list.
#include <cstdio>

#include "win32portlist.h"

int main() {
  for (const int port : corvane::PresentComPorts()) std::printf("%d\n", port);
  return 0;
}
