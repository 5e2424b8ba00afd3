#pragma once

#include <boost/core/noncopyable.hpp>

namespace atat {

// Decides which values an attribute accepts and what a requested value becomes. A refusal is
// thrown as kzerr::Exception so that the caller can add its own details.
template <typename T>
class Range : private boost::noncopyable {
public:
    virtual ~Range() = default;

    virtual T coerce(const T& requested) const = 0;
    virtual bool equal(const T& lhs, const T& rhs) const = 0;
};

}  // namespace atat
