#include <cstdio>

int main() {
  std::fputs("kormail: the application is not built yet\n", stderr);
  return 1;
}
