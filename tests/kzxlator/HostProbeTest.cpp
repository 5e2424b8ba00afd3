// The host-language probe in programs without the whole host: built once without any host
// function, and once with a host that has GetLangStr (answering "Japanese") but no PStrCmp.
#include <gtest/gtest.h>

#include <cstring>

#include "kzxlator/HostLanguage.h"

#ifdef KZ_TEST_HOST_WITHOUT_PSTRCMP
extern "C" __attribute__((visibility("default"))) void GetLangStr(unsigned char* buffer) {
    buffer[0] = 8;
    std::memcpy(buffer + 1, "Japanese", 8);
}
#endif

namespace {

TEST(HostProbe, IncompleteHostMeansEnglish) {
    EXPECT_EQ(0u, kzxlator::detectHostLanguage());
}

}  // namespace
