#pragma once

#include <cstdint>

// Narrow views of an attribute, each handing out one capability, so that every holder keeps
// only the one it needs.
namespace iattr {

class AuthorshipInfoInterface {
public:
    virtual bool isSetInternally() const = 0;
    virtual bool isSetByUser() const = 0;
    virtual ~AuthorshipInfoInterface() = default;
};

// Shares its authorship with DesiredWriterAccessibleInterface, so an attribute has one.
class AttributeInfoBaseInterface : public virtual AuthorshipInfoInterface {
public:
    virtual int32_t getId() const = 0;
    // Empty for a device-level attribute; valid while the attribute lives.
    virtual const char* getChannelName() const = 0;
};

class DirtyableInterface {
public:
    virtual void setDirty(bool dirty) = 0;
    virtual bool isDirty() const = 0;
    virtual ~DirtyableInterface() = default;
};

class ResetableInterface {
public:
    virtual void reset() = 0;
    virtual ~ResetableInterface() = default;
};

// What a registry holds of every attribute, whatever its value type.
class AttributeBaseInterface : public AttributeInfoBaseInterface,
                               public DirtyableInterface,
                               public ResetableInterface {};

// The typed access of the sessions. Exists for more value types than attributes do, so that a
// request for one of the others fails as a wrong type.
template <typename T>
class PublicAPIAttributeInterface {
public:
    virtual void setValue(T value) = 0;
    virtual T getValue() = 0;
    virtual T getDesiredValue() const = 0;
    virtual ~PublicAPIAttributeInterface() = default;
};

// The public operations forward to the do-operations that an attribute implements.
template <typename T>
class APIAttribute : public AttributeBaseInterface, public PublicAPIAttributeInterface<T> {
public:
    virtual T doGetValue() = 0;
    virtual void doSetValue(const T& value) = 0;
    virtual T doGetDesiredValue() const = 0;

    void setValue(T value) final { doSetValue(value); }
    T getValue() final { return doGetValue(); }
    T getDesiredValue() const final { return doGetDesiredValue(); }
};

// Marker of a complete attribute of value type T.
template <typename T>
class AttributeAccessibleInterface {
protected:
    ~AttributeAccessibleInterface() = default;
};

template <typename T>
class CoercedReaderAccessibleInterface {
public:
    virtual T getCoerced() const = 0;
    virtual ~CoercedReaderAccessibleInterface() = default;
};

template <typename T>
class CoercedWriterAccessibleInterface {
public:
    virtual void setCoerced(const T& value) = 0;
    virtual ~CoercedWriterAccessibleInterface() = default;
};

template <typename T>
class DesiredReaderAccessibleInterface {
public:
    virtual T getDesired() const = 0;
    virtual ~DesiredReaderAccessibleInterface() = default;
};

template <typename T>
class DesiredWriterAccessibleInterface : public DesiredReaderAccessibleInterface<T>,
                                         public virtual AuthorshipInfoInterface {
public:
    virtual void setDesired(const T& value) = 0;
};

template <typename T>
class DefaultInfoInterface {
public:
    virtual T getDefault() const = 0;
    virtual ~DefaultInfoInterface() = default;
};

// Everything an attribute offers; what its hooks receive.
template <typename T>
class AttributeInterface : public virtual APIAttribute<T>,
                           public virtual AttributeAccessibleInterface<T>,
                           public virtual CoercedReaderAccessibleInterface<T>,
                           public virtual CoercedWriterAccessibleInterface<T>,
                           public virtual DesiredWriterAccessibleInterface<T>,
                           public virtual DefaultInfoInterface<T> {
public:
    virtual AttributeInterface& asAttributeInterface() = 0;
    ~AttributeInterface() override = default;
};

}  // namespace iattr
