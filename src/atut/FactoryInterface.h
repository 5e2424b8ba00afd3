#pragma once

namespace atut {

// Builds the products that a Multiton caches. create reports failures by exceptions; destroy
// deletes a product that create made and ignores null.
template <typename KeyType, typename ProductType>
class FactoryInterface {
public:
    using Key = KeyType;
    using Product = ProductType;

    virtual ~FactoryInterface() = default;

    // A new product owned by the caller.
    virtual Product* create(const Key& key) = 0;
    virtual void destroy(Product* product) = 0;
};

}  // namespace atut
