#pragma once

#include <memory>
#include <string>

#include <cjson/cJSON.h>

namespace kzjsonlh {

// Deletes a cJSON tree with cJSON's own deallocator.
struct cJSONDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};

// Scope object owning one cJSON tree, or none. Movable, not copyable.
class cJSONHolder {
public:
    explicit cJSONHolder(cJSON* item = nullptr) : item_(item) {}

    // Parses the text into the holder, dropping the tree held before; a text that does not parse
    // leaves the holder empty and raises -52005 "jsonErrorsInvalidJSON".
    void fromText(const char* text);
    void fromText(const std::string& text) { fromText(text.c_str()); }

    cJSON* get() const { return item_.get(); }

    // Hands the tree to the caller; the holder becomes empty.
    cJSON* release() { return item_.release(); }

    // Deletes the held tree and takes the given one.
    void reset(cJSON* item = nullptr) { item_.reset(item); }

private:
    std::unique_ptr<cJSON, cJSONDeleter> item_;
};

}  // namespace kzjsonlh
