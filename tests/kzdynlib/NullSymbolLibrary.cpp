// A small library for the loader tests: one ordinary function and one symbol whose address is
// null (an absolute symbol at 0).
extern "C" __attribute__((visibility("default"))) int kz_test_answer() {
    return 42;
}

__asm__(".globl kz_test_null_symbol\n.set kz_test_null_symbol, 0\n");
