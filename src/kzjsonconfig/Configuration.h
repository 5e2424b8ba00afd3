#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonlh/cJSONHolder.h"

namespace kzjsonconfig {

class AttributeProviderInterface;
class DeviceIteratorInterface;
class LockableFile;
class UpdateableInterface;

// One transaction on the configuration file. Construction locks the file, reads it, merges the
// stored devices with those the iterator reports (through the provider) and commits what the
// load itself changed; destruction unlocks without committing. The file stays locked in between,
// so all that is done with data() is atomic for other threads and processes.
//
// A file of a newer format that this software still reads is served but never written: the
// load's commit is skipped and a commit that would change what was served raises
// kzpql::kErrorFileTooNewForSoftware.
//
// A stored entry whose token or alias is not UTF-8 or holds a NUL is left out of the data (and
// so of the items), logged, and written back as it was read. One with a NUL, which the parser
// cuts, cannot be written back unchanged: such a file is served but not written, like a newer
// one, and a commit that would change it fails naming the entry.
class Configuration : private boost::noncopyable {
public:
    // `iterator` must not be null; `provider` null fills nothing; `listener` may be null.
    Configuration(LockableFile* file, DeviceIteratorInterface* iterator,
                  AttributeProviderInterface* provider, UpdateableInterface* listener);
    virtual ~Configuration();

    ConfigurationData& data() { return data_; }
    const ConfigurationData& data() const { return data_; }

    // Writes the persisted document when it differs from the file's (member order aside) and
    // tells the listener.
    void commit();

private:
    void load(DeviceIteratorInterface* iterator, AttributeProviderInterface* provider);
    bool isSetAside(const std::string& token) const;
    // The persisted root with the entries set aside back in their places.
    kzjsonlh::cJSONHolder document() const;

    ConfigurationData data_;
    LockableFile* file_;
    kzjsonlh::cJSONHolder fileCopy_;  // the document as last read, written or served
    UpdateableInterface* listener_;
    bool servedOnly_ = false;
    uint32_t fileVersion_ = 0;
    // Entries left out of the data, with their positions in the file's "devices".
    std::vector<std::pair<size_t, kzjsonlh::cJSONHolder>> setAside_;
    std::string unwritable_;  // the first set-aside entry that holds a NUL
};

}  // namespace kzjsonconfig
