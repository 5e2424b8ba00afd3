// The memory tests ask for impossible sizes and expect null; under AddressSanitizer that needs
// allocator_may_return_null, which this hook sets without any environment variable.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
