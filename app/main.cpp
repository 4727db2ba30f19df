#include <cstdio>

int main() {
  std::printf("Kestrane 0.9.1\n");
  return 0;
}
