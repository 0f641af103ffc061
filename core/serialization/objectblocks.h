#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace serialization {

// Builds the objects of class T that one array of an archive reads, side by side in blocks of
// memory, each block holding the archive's image that their text fields view. A day's list is
// then a few allocations instead of one per object, and so is freeing it. Each object is
// handed out as a shared_ptr that shares the ownership of its block, so that an object kept
// anywhere keeps its block, and with it the image, alive.
template <class T>
class ObjectBlocks {
  public:
    // No real record is this short; a count that promises more objects than the bytes left can
    // hold at this size only gets blocks as the objects turn up.
    static constexpr uint64_t kRecordBytesAtLeast = 64;

    ObjectBlocks(std::shared_ptr<const void> image, uint32_t count)
        : mImage(std::move(image)), mLeft(count) {}

    // Consecutive objects go to different blocks in turn. Releasing a list's objects in order then
    // never updates one block's use count twice in a row, which would make each update wait for the
    // one before it.
    static constexpr size_t kLanes = 8;

    // A default-constructed T in its lane's block; bytesLeft bounds the size of a new block.
    std::shared_ptr<T> make(uint64_t bytesLeft) {
        Lane& lane = mLanes[mMade++ % kLanes];
        if (!lane.block || lane.block->constructed == lane.block->capacity) {
            const uint64_t room = bytesLeft / kRecordBytesAtLeast + 1;
            const uint64_t promised = std::min<uint64_t>(std::max<uint32_t>(mLeft, 1), room);
            startBlock(lane, static_cast<size_t>((promised + kLanes - 1) / kLanes));
        }
        if (mLeft > 0) {
            --mLeft;
        }
        Block& block = *lane.block;
        // Default-initialised: the constructor sets every field, so the memory is written once.
        T* object = ::new (static_cast<void*>(block.objects + block.constructed)) T;
        ++block.constructed;
        mLast = &lane;
        return std::shared_ptr<T>(lane.owner, object);
    }

    // What keeps the object last made alive: its block.
    const std::shared_ptr<const void>& lastBlock() const { return mLast->owner; }

    // Where the reader keeps that block in a table of its own: kNoEntry until the reader says.
    static constexpr size_t kNoEntry = SIZE_MAX;
    size_t& lastBlockEntry() { return mLast->entry; }

  private:
    struct Block {
        explicit Block(size_t room) : objects(std::allocator<T>().allocate(room)), capacity(room) {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block() {
            // Each object is exactly a T: its destructor needs no virtual call.
            for (size_t i = 0; i < constructed; ++i) {
                objects[i].T::~T();
            }
            std::allocator<T>().deallocate(objects, capacity);
        }

        std::shared_ptr<const void> image;  // destroyed after the objects that view it
        T* objects;
        size_t capacity;
        size_t constructed = 0;
    };

    struct Lane {
        Block* block = nullptr;             // the block being filled
        std::shared_ptr<const void> owner;  // its ownership
        size_t entry = kNoEntry;            // the reader's for the block
    };

    void startBlock(Lane& lane, size_t capacity) {
        auto block = std::make_shared<Block>(capacity);
        block->image = mImage;
        lane.block = block.get();
        lane.owner = std::move(block);
        lane.entry = kNoEntry;
    }

    std::shared_ptr<const void> mImage;
    uint32_t mLeft;  // objects the array still promises
    std::array<Lane, kLanes> mLanes;
    size_t mMade = 0;
    Lane* mLast = nullptr;  // the lane of the object last made
};

}  // namespace serialization
