// The tag iterator over an enumerator that the test scripts, including one that cannot clone.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sysapix/HResultException.h"
#include "sysapix/propbag/TagIterator.h"

namespace {

constexpr HRESULT kCloneFailure = static_cast<HRESULT>(0x8007000Eu);

// Hands out its tags one by one; Clone answers `cloneAnswer` and gives nothing. Lives on the
// test's stack, so the count only shows whether every reference taken was given back.
class UncloneableTags : public IpqSysEnumPropertyTag {
public:
    explicit UncloneableTags(std::vector<uint32_t> tags) : tags_(std::move(tags)) {}

    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        if (iid != kzcom::kIID_IUnknown) {
            *out = nullptr;
            return static_cast<HRESULT>(0x80004002u);
        }
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return 0;
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }
    HRESULT Next(uint32_t count, uint32_t* tags, uint32_t* fetched) override {
        uint32_t given = 0;
        while (given < count && next_ < tags_.size()) {
            tags[given++] = tags_[next_++];
        }
        *fetched = given;
        return given == count ? 0 : 1;
    }
    HRESULT Skip(uint32_t) override { return static_cast<HRESULT>(0x80004001u); }
    HRESULT Reset() override {
        next_ = 0;
        return 0;
    }
    HRESULT Clone(IpqSysEnumPropertyTag** copy) override {
        *copy = nullptr;
        return cloneAnswer;
    }

    uint32_t references = 0;
    HRESULT cloneAnswer = kCloneFailure;

private:
    std::vector<uint32_t> tags_;
    size_t next_ = 0;
};

TEST(TagIteratorTest, ACopyWhoseCloneFailsRaisesTheClonesAnswerAndKeepsTheOriginal) {
    UncloneableTags tags({7, 9});
    {
        sysapix::TagIterator walking(&tags);
        ASSERT_EQ(*walking, 7u);
        try {
            sysapix::TagIterator copy(walking);
            ADD_FAILURE() << "the copy was made";
        } catch (const sysapix::HResultException& error) {
            EXPECT_EQ(error.hresult(), kCloneFailure);
        }
        // The original walks on undisturbed.
        ++walking;
        ASSERT_NE(walking, sysapix::TagIterator());
        EXPECT_EQ(*walking, 9u);
        ++walking;
        EXPECT_EQ(walking, sysapix::TagIterator());
    }
    EXPECT_EQ(tags.references, 0u);

    // A copy of the end needs no clone.
    const sysapix::TagIterator end;
    EXPECT_EQ(sysapix::TagIterator(end), sysapix::TagIterator());
}

}  // namespace
