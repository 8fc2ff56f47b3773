#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "usage: qvhost --root <machine-root> <command>\n");
  return 2;
}
