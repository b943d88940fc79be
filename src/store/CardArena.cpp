#include "store/CardArena.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace store {

namespace {

// Under AddressSanitizer every block is a heap block of its own, so that a
// card used after its book is gone is reported, not read from a reused chunk.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEveryBlockOnHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kEveryBlockOnHeap = true;
#else
constexpr bool kEveryBlockOnHeap = false;
#endif
#else
constexpr bool kEveryBlockOnHeap = false;
#endif

}  // namespace

CardArena::CardArena() = default;

namespace {

// Chunks come straight from the kernel, 2 MiB aligned and asked for as huge
// pages where the system allows it: a big book then takes one page fault per
// chunk instead of one per 4 KiB, which is a good part of its loading time.
void* MapChunk(std::size_t size) {
  const std::size_t align = size;
  void* p = ::mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t start = (base + align - 1) & ~(align - 1);
  if (start > base) ::munmap(p, start - base);
  const std::uintptr_t tail = base + size + align - (start + size);
  if (tail) ::munmap(reinterpret_cast<void*>(start + size), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

}  // namespace

// The helper of PrepareAhead: keeps up to kReady chunks mapped and touched.
struct CardArena::Ahead {
  static constexpr std::size_t kReady = 4;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<void*> ready;
  bool stop = false;
  std::thread thread;

  Ahead() : thread([this] { Run(); }) {}
  ~Ahead() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
    for (void* c : ready) ::munmap(c, kChunk);
  }
  void Run() noexcept {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
      if (ready.size() >= kReady) {
        wake.wait(lock);
        continue;
      }
      lock.unlock();
      void* c = nullptr;
      try {
        c = MapChunk(kChunk);
        for (std::size_t off = 0; off < kChunk; off += 4096) static_cast<volatile char*>(c)[off] = 0;
      } catch (const std::bad_alloc&) {
        c = nullptr;
      }
      lock.lock();
      if (!c) return;  // the reader maps its own
      ready.push_back(c);
    }
  }
  void* Take() {
    void* c = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (ready.empty()) return nullptr;
      c = ready.front();
      ready.pop_front();
    }
    wake.notify_one();
    return c;
  }
};

void CardArena::PrepareAhead(bool on) {
  aheadWanted_ = on;
  if (!on) ahead_.reset();
}

void* CardArena::TakeChunk() {
  if (aheadWanted_ && !ahead_ && chunks_.size() >= 2) {
    try {
      ahead_ = std::make_unique<Ahead>();
    } catch (const std::system_error&) {
      aheadWanted_ = false;  // no thread to be had: map as before
    }
  }
  if (ahead_)
    if (void* c = ahead_->Take()) return c;
  return MapChunk(kChunk);
}

CardArena::~CardArena() {
  ahead_.reset();
  for (void* c : chunks_) ::munmap(c, kChunk);
  for (Big* b = bigs_.next; b != &bigs_;) {
    Big* next = b->next;
    ::operator delete(b);
    b = next;
  }
}

void* CardArena::NewChunkBlock(std::size_t size) {
  if (static_cast<std::size_t>(end_ - cur_) < size) {
    chunks_.reserve(chunks_.size() + 1);  // may throw before the chunk is taken
    cur_ = static_cast<char*>(TakeChunk());
    end_ = cur_ + kChunk;
    chunks_.push_back(cur_);
  }
  void* p = cur_;
  cur_ += size;
  return p;
}

void* CardArena::do_allocate(std::size_t bytes, std::size_t align) {
  if (bytes == 0) bytes = 1;
  if (kEveryBlockOnHeap || bytes > kSmallMax || align > kGrain) {
    // A link of 16 bytes keeps the block aligned as the heap's are.
    static_assert(sizeof(Big) == 16);
    if (align > alignof(std::max_align_t)) throw std::bad_alloc();
    auto* b = static_cast<Big*>(::operator new(sizeof(Big) + bytes));
    b->prev = &bigs_;
    b->next = bigs_.next;
    bigs_.next->prev = b;
    bigs_.next = b;
    return b + 1;
  }
  const std::size_t cls = (bytes + kGrain - 1) / kGrain;
  if (FreeBlock* f = free_[cls]) {
    free_[cls] = f->next;
    return f;
  }
  return NewChunkBlock(cls * kGrain);
}

void CardArena::do_deallocate(void* p, std::size_t bytes, std::size_t align) {
  if (dropping_ || !p) return;
  if (bytes == 0) bytes = 1;
  if (kEveryBlockOnHeap || bytes > kSmallMax || align > kGrain) {
    Big* b = static_cast<Big*>(p) - 1;
    b->prev->next = b->next;
    b->next->prev = b->prev;
    ::operator delete(b);
    return;
  }
  const std::size_t cls = (bytes + kGrain - 1) / kGrain;
  auto* f = static_cast<FreeBlock*>(p);
  f->next = free_[cls];
  free_[cls] = f;
}

}  // namespace store
