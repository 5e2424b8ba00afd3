#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "atut/MultitonInterface.h"
#include "atut/RecursiveMutex.h"
#include "kzvold/tStatus.h"

namespace atut {

// How a cache keeps its keys: as they are, except that a text given as a pointer is kept as a
// copy and compared as text.
template <typename Key>
struct StoredKey {
    using Type = Key;
};
template <>
struct StoredKey<const char*> {
    using Type = std::string;
};

// Process-wide cache of immutable products, built once per key by the factory and kept until the
// cache is destroyed. Keys are ordered by their own order (std::string and const char*: byte for
// byte). The factory runs under the cache's recursive mutex, so it may itself ask this cache for
// another key.
template <typename Factory>
class Multiton : public MultitonInterface<Factory> {
public:
    using Key = typename MultitonInterface<Factory>::Key;
    using Product = typename MultitonInterface<Factory>::Product;

    // factory: not owned; must outlive the cache. A mutex that cannot be made is raised as the
    // platform status -52003 (kzerr::Exception), unless an exception is already propagating.
    explicit Multiton(Factory* factory) : Multiton(factory, nKZVOLDS100::tStatus()) {}

    Multiton(const Multiton&) = delete;
    Multiton& operator=(const Multiton&) = delete;

    ~Multiton() override {
        for (auto& entry : products_) {
            factory_->destroy(entry.second);
        }
    }

    Product* get(const Key& key) override {
        RecursiveMutexLock lock(mutex_);
        const auto found = products_.find(key);
        if (found != products_.end()) {
            return found->second;
        }
        Product* product = factory_->create(key);
        try {
            products_.emplace(key, product);
        } catch (...) {
            factory_->destroy(product);
            throw;
        }
        return product;
    }

    std::vector<Product*> products() override {
        RecursiveMutexLock lock(mutex_);
        std::vector<Product*> result;
        result.reserve(products_.size());
        for (const auto& entry : products_) {
            result.push_back(entry.second);
        }
        return result;
    }

private:
    Multiton(Factory* factory, nKZVOLDS100::tStatus&& status) : mutex_(status), factory_(factory) {
        nKZVOLDS100::tStatus::throwIfFailed(status);
    }

    std::map<typename StoredKey<Key>::Type, Product*, std::less<>> products_;
    RecursiveMutex mutex_;
    Factory* factory_;
};

}  // namespace atut
