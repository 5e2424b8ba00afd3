#pragma once

#include <string>

#include "sass/iniReader/IniFile.h"
#include "support/RelocationFile.h"

namespace initest {

// Writes the bytes to folder/name and returns the path.
std::string writeFile(const kztest::TemporaryFolder& folder, const std::string& name,
                      const std::string& bytes);

// A path that exists but cannot be opened for reading, even by root: a listening socket.
std::string makeSocket(const kztest::TemporaryFolder& folder, const std::string& name);

// An IniObject owned by the test scope.
class IniHandle {
public:
    IniHandle() : object_(sass::IniNew()) {}
    IniHandle(const IniHandle&) = delete;
    IniHandle& operator=(const IniHandle&) = delete;
    ~IniHandle() { sass::IniDispose(object_); }
    sass::IniObject* get() const { return object_; }

private:
    sass::IniObject* object_;
};

}  // namespace initest
