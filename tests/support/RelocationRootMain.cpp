// kztest_relocation_root <root> <relocation file> [<topology folder>]
// Fixture set-up of relocated tests: a fresh root with the relocated directories, and the
// stand-in's table pointing at them.
#include <cstdio>
#include <exception>

#include "support/RelocationFile.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <root> <relocation file> [<topology folder>]\n", argv[0]);
        return 2;
    }
    try {
        kztest::makeRelocationRoot(argv[1], argv[2], argc == 4 ? argv[3] : "");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
