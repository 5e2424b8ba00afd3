#pragma once

#include <vector>

namespace atut {

// A process-wide cache that hands out one product per key, built on first use.
template <typename Factory>
class MultitonInterface {
public:
    using Key = typename Factory::Key;
    using Product = typename Factory::Product;

    virtual ~MultitonInterface() = default;

    virtual Product* get(const Key& key) = 0;
    // Every product built so far, in key order.
    virtual std::vector<Product*> products() = 0;
};

}  // namespace atut
