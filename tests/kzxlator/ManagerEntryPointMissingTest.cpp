// A translator-manager library without one of its entry points (the stand-in's partial copy is
// on this program's loader path): the session gives up on it, and does not load it again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kzxlator/Session.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"
#include "support/RelocationFile.h"

namespace {

using kztest::OwnedStatus;

TEST(ManagerEntryPointMissing, LookupsFailWithTheSymbolErrorAfterOneLoad) {
    const kztest::TemporaryFolder folder;
    const std::string log = folder.file("calls");
    ::setenv("KZXLATOR_STANDIN_LOG", log.c_str(), 1);
    ::setenv("KZXLATOR_STANDIN_NAMES", "mgr_a,mgr_b", 1);

    OwnedStatus err;
    kzxlator::SessionPtr session(kzxlator::Session::create(err));
    EXPECT_EQ(nullptr, session->getXlator("mgr_a", err));
    EXPECT_EQ(-52005, err.code);
    const char* loader = kzerr::JsonText::findMember(err.text(), "kzdynlib_debug");
    EXPECT_EQ("failed to get symbol", kztest::stringMember(loader, "debug"));
    EXPECT_EQ("kzxlatormgr_destroyXlator", kztest::stringMember(loader, "kzdynlib_symbol"));

    OwnedStatus second;
    EXPECT_EQ(nullptr, session->getXlator("mgr_b", second));
    EXPECT_STREQ(err.text(), second.text());
    session.reset();

    // Loaded once, no manager session, unloaded at once.
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ((std::vector<std::string>{"load", "unload"}), lines);
    EXPECT_EQ(nullptr, dlopen("libkzxlator.so.1", RTLD_NOW | RTLD_NOLOAD));
}

}  // namespace
