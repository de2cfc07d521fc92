// Prints the ANSI code page the process runs under; scripts/test insists on 932.
#include <windows.h>

#include <cstdio>

int main() {
  std::printf("%u\n", GetACP());
  return 0;
}
