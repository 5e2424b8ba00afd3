/*
 * Defines the exact byte layouts of the blocks exchanged with the module's driver, one struct per
 * request shape, with padding written out as named members. blank() produces a zeroed block of any
 * of them, and address() turns a pointer into the 64-bit integer a block carries. The layout macro
 * checks each struct's total size, the offset of its code field and that it has no implicit
 * padding. The request files fill one input struct, pair it with a blank output struct and pass
 * both to the exchange code, which sends them with their sizeof sizes.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Input and output blocks of the module's requests: records with natural alignment, the
// arguments in order and then the caller's status code (input) or the results and then the
// driver's status code (output). Pointers travel as 8-byte addresses, flags as one byte.
namespace kzhx6 {
namespace wire {

// A block with every byte zero, padding included, so what reaches the driver is exact.
template <typename Block>
Block blank() {
    // The memset and the raw byte transfer are valid only for trivially copyable types, so any
    // other type fails to compile here.
    static_assert(std::is_trivially_copyable<Block>::value, "blocks are plain bytes");
    Block block;
    std::memset(&block, 0, sizeof block);
    return block;
}

template <typename Pointer>
uint64_t address(Pointer* pointer) {
    // The pointer goes through uintptr_t and is then widened to 64 bits, so every pointer fills
    // one 8-byte field whatever the platform's pointer width.
    return reinterpret_cast<uintptr_t>(pointer);
}

// Padding is spelled out as members: the compiler may leave implicit padding bytes undefined
// even after a memset, and every byte of a block reaches the driver.
#define KZHX6_BLOCK_LAYOUT(Block, size, codeOffset)                              \
    static_assert(sizeof(Block) == (size), #Block " size");                      \
    static_assert(offsetof(Block, code) == (codeOffset), #Block " code offset"); \
    static_assert(std::has_unique_object_representations<Block>::value, #Block   \
                  " has "                                                        \
                  "implicit padding")

// ---- outputs

struct StatusOut {
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(StatusOut, 4, 0);

struct Uint32Out {
    uint32_t value;
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Uint32Out, 8, 4);

struct Uint64Out {
    uint64_t value;
    int32_t code;
    uint8_t padding0[4];
};
// value takes 8 bytes and code takes 4. The explicit 4-byte tail brings the size to 16, the
// multiple of 8 that uint64_t alignment requires.
KZHX6_BLOCK_LAYOUT(Uint64Out, 16, 8);

struct FlagOut {
    uint8_t value;
    // Three reserved bytes keep code at offset 4 after the one-byte value.
    uint8_t reserved[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(FlagOut, 8, 4);

// ---- inputs shared by several requests

struct CodeIn {
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(CodeIn, 4, 0);

struct Uint32In {
    uint32_t value;
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Uint32In, 8, 4);

struct AddressIn {
    uint64_t address;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(AddressIn, 16, 8);

// ---- switch state

struct ResetAndLockIn {
    uint64_t value;
    uint32_t value2;
    uint8_t lock;
    uint8_t padding0[3];
    int32_t code;
    uint8_t padding1[4];
};
// Layout: value at 0, value2 at 8, lock at 12, three padding bytes, code at 16 and a 4-byte tail,
// 24 bytes in all.
KZHX6_BLOCK_LAYOUT(ResetAndLockIn, 24, 16);
// Pins the flag byte's position, which the size and code-offset checks alone do not fix.
static_assert(offsetof(ResetAndLockIn, lock) == 12, "ResetAndLockIn layout");

struct ExecuteCommandsIn {
    uint64_t words;
    uint32_t count;
    uint8_t commit;
    uint8_t padding0[3];
    int32_t code;
    uint8_t padding1[4];
};
KZHX6_BLOCK_LAYOUT(ExecuteCommandsIn, 24, 16);
static_assert(offsetof(ExecuteCommandsIn, commit) == 12, "ExecuteCommandsIn layout");

struct SetRelayCountIn {
    uint32_t relay;
    uint32_t count;
    int32_t code;
};
// Three 4-byte fields need no padding: 12 bytes, with code at 8.
KZHX6_BLOCK_LAYOUT(SetRelayCountIn, 12, 8);

// ---- device windows

struct CommitWindowIn {
    uint64_t name;
    // Callers pass a 32-bit length, but it takes a full 64-bit slot in the block.
    uint64_t nameLength;
    uint64_t offset;
    uint64_t size;
    uint8_t force;
    uint8_t padding0[3];
    int32_t code;
};
// Four 8-byte fields fill 32 bytes, force sits at 32, and three padding bytes follow. The code at
// 36 ends the block at exactly 40.
KZHX6_BLOCK_LAYOUT(CommitWindowIn, 40, 36);

struct NameIn {
    uint64_t name;
    uint64_t nameLength;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(NameIn, 24, 16);

struct WriteRangeIn {
    uint64_t name;
    uint64_t nameLength;
    uint64_t data;
    uint64_t offset;
    uint64_t size;
    uint8_t force;
    uint8_t padding0[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(WriteRangeIn, 48, 44);

struct ReadRangeIn {
    uint64_t name;
    uint64_t nameLength;
    uint64_t offset;
    uint64_t size;
    uint64_t output;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(ReadRangeIn, 48, 40);

struct WriteCachedRangeIn {
    uint64_t name;
    uint64_t nameLength;
    uint64_t data;
    uint64_t offset;
    uint64_t size;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(WriteCachedRangeIn, 48, 40);

struct RefreshRangeIn {
    uint64_t name;
    uint64_t nameLength;
    uint64_t offset;
    uint64_t size;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(RefreshRangeIn, 40, 32);

// ---- storage maps

struct CommitStorageMapIn {
    uint64_t name;
    uint64_t nameLength;
    uint8_t force;
    uint8_t padding0[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(CommitStorageMapIn, 24, 20);

struct FieldIn {
    uint64_t name;
    uint64_t nameLength;
    uint32_t fieldOffset;
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(FieldIn, 24, 20);

struct RawIn {
    uint64_t name;
    uint64_t nameLength;
    uint32_t fieldOffset;
    // Four bytes after the 32-bit fieldOffset move index to offset 24, an 8-byte boundary.
    uint8_t padding0[4];
    uint64_t index;
    uint64_t count;
    uint64_t data;
    uint64_t elementSize;
    int32_t code;
    uint8_t padding1[4];
};
// index is at 24, count at 32, data at 40, elementSize at 48, code at 56, and the tail covers 60
// to 63.
KZHX6_BLOCK_LAYOUT(RawIn, 64, 56);

// ---- on-board controller, named by the shape of their fields

struct Arm00In {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint32_t d;
    uint8_t flag;
    uint8_t padding0[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Arm00In, 32, 28);

// Needs no padding members: 8 + 8 + 4 + 4 bytes give 24, with code at 20.
struct ArmWordsIn {  // 0x208101, 0x208103, 0x20810A
    uint64_t a;
    uint64_t b;
    uint32_t c;
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(ArmWordsIn, 24, 20);

struct Arm02In {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint8_t flag;
    uint8_t padding0[3];
    int32_t code;
    uint8_t padding1[4];
};
KZHX6_BLOCK_LAYOUT(Arm02In, 32, 24);

struct Arm08In {
    uint64_t a;
    uint64_t b;
    uint8_t flag;
    uint8_t padding0[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Arm08In, 24, 20);

struct Arm09In {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint32_t d;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(Arm09In, 32, 24);

struct Arm0BIn {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint8_t padding0[4];
    uint64_t d;
    uint64_t e;
    uint8_t flag;
    uint8_t padding1[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Arm0BIn, 48, 44);

struct ArmWideIn {  // 0x20810C, 0x20810E, 0x208110
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint8_t padding0[4];
    uint64_t d;
    int32_t code;
    uint8_t padding1[4];
};
KZHX6_BLOCK_LAYOUT(ArmWideIn, 40, 32);

struct Arm0DIn {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint8_t padding0[4];
    uint64_t d;
    uint64_t e;
    int32_t code;
    uint8_t padding1[4];
};
KZHX6_BLOCK_LAYOUT(Arm0DIn, 48, 40);

struct Arm0FIn {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    uint8_t padding0[4];
    uint64_t d;
    uint8_t flag;
    uint8_t padding1[3];
    int32_t code;
};
KZHX6_BLOCK_LAYOUT(Arm0FIn, 40, 36);

struct Arm11In {
    uint64_t a;
    uint64_t b;
    uint32_t c;
    // inOut fills the 4 bytes after c, so d lands on offset 24 with no padding between.
    uint32_t inOut;
    uint64_t d;
    uint64_t e;
    int32_t code;
    uint8_t padding0[4];
};
KZHX6_BLOCK_LAYOUT(Arm11In, 48, 40);
// Pins inOut, which armRequest11 both sends and replaces with the driver's answer.
static_assert(offsetof(Arm11In, inOut) == 20, "Arm11In layout");

#undef KZHX6_BLOCK_LAYOUT

}  // namespace wire
}  // namespace kzhx6
