// The memory a loaded book keeps its cards in: blocks cut from large chunks
// mapped from the kernel, with a helper thread that prepares chunks ahead
// while a big book is read.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace store {

// Where the cards of a loaded book keep their lists and values. A book owns
// one: loading puts every list and value of 100,000 cards into a few large
// chunks instead of a million heap blocks, and when the book goes, Drop()
// turns the single frees into nothing and the chunks are released at once.
// Freed blocks are reused while the book lives, so a ReLoad that merges
// every card again does not grow it.
class CardArena final : public std::pmr::memory_resource {
 public:
  CardArena();
  CardArena(const CardArena&) = delete;
  CardArena& operator=(const CardArena&) = delete;
  ~CardArena() override;
  // From now on deallocation is a no-op; only the owner of every block in
  // here may call it, just before all of them go.
  void Drop() noexcept { dropping_ = true; }
  // Bytes taken from the kernel for chunks; they do not show in the heap's
  // own statistics.
  std::size_t MappedBytes() const noexcept { return chunks_.size() * kChunk; }
  // While a big book is read, a helper thread maps and touches the next
  // chunks ahead of the reader: the kernel's zeroing of fresh pages, a good
  // part of loading, then runs on another core. It starts only once the
  // book has taken a few chunks, so small books never start it; off again,
  // chunks made ahead and not taken are given back.
  void PrepareAhead(bool on);

 private:
  void* do_allocate(std::size_t bytes, std::size_t align) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override;
  bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }

  // Blocks up to kSmallMax bytes are cut from large chunks in steps of 8
  // bytes and kept on one free list per size when freed; bigger ones come
  // from the heap with a link in front, so that they go with the arena too.
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kSmallMax = 1024;
  static constexpr std::size_t kChunk = std::size_t(2) << 20;
  struct FreeBlock { FreeBlock* next; };
  struct Big { Big* prev; Big* next; };
  void* NewChunkBlock(std::size_t size);

  struct Ahead;
  void* TakeChunk();

  FreeBlock* free_[kSmallMax / kGrain + 1] = {};
  std::vector<void*> chunks_;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  Big bigs_{&bigs_, &bigs_};
  bool dropping_ = false;
  bool aheadWanted_ = false;
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace store
