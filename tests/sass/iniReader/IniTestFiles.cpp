/*
 * Creates the files that the INI tests read. writeFile stores the exact bytes, zero bytes
 * included, at a path in a temporary folder. makeSocket binds a Unix socket at such a path, giving
 * a path that exists but cannot be opened as a file. Both return the path and throw
 * std::runtime_error on failure.
 */
#include "IniTestFiles.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace initest {

std::string writeFile(const kztest::TemporaryFolder& folder, const std::string& name,
                      const std::string& bytes) {
    const std::string path = folder.file(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's fail state stays set, so this one check after flush catches a failed open as
    // well as a failed write.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string makeSocket(const kztest::TemporaryFolder& folder, const std::string& name) {
    const std::string path = folder.file(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, so a path as long as the array is
    // refused.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("socket path too long: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);  // the socket file stays behind
    }
    if (!bound) {
        throw std::runtime_error("cannot bind " + path);
    }
    return path;
}

}  // namespace initest
